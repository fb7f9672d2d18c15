#pragma once

#include "app/document/document.h"
#include "app/shell/mainwindow.h"
#include "ui/settings/appprofile.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The program's main window over a new document, with its settings in a
// folder of its own, as the benchmarks of whole windows start it. Closing
// it at the end answers No to every question.
struct TBenchProgram
{
    QTemporaryDir Folder;
    TDovAppProfile Profile;
    std::unique_ptr<TdmSchema> Module;
    std::unique_ptr<TfrmSchemaEditor> Window;

    // Arguments follow the program's name, as on its command line.
    explicit TBenchProgram(const QStringList &Arguments = {});
    ~TBenchProgram();
    // Shows the window at the size of a large screen.
    void Show();
};
