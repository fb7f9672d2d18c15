/*
 * Builds the main window in order of dependence: application object, engine profile folder,
 * settings, module, then the window over that module.
 */
#include "benchprogram.h"

#include "benchapplication.h"
#include "schema/engine/engineprofileregistry.h"
#include "ui/editors/editorlist.h"

#include <QMessageBox>

TBenchProgram::TBenchProgram(const QStringList &Arguments)
{
    BenchApplication();
    SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
    Profile.SetRegIniPath(QStringLiteral("Orvane3"));
    Profile.SetUserFolder(Folder.path());
    Profile.SetMachineFolders({});
    Module = std::make_unique<TdmSchema>(&Profile);
    Window = std::make_unique<TfrmSchemaEditor>(
        Module.get(), QStringList{QStringLiteral("DovOrvane")} + Arguments);
}

TBenchProgram::~TBenchProgram()
{
    Module->ObjectEditors()->CloseAll(false);
    // Set before the close below, so that its questions get this answer.
    Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::No;
    };
    // Members then go in reverse order: Window, Module, Profile, Folder.
    Window->close();
}

void TBenchProgram::Show()
{
    Window->resize(1600, 1000);
    Window->show();
}
