// The program as it starts, from its application object to the main window
// with the document of the command line read: what it calls itself on the
// desktop and its icon, the editors' common routines, the SQL history, the
// document module, the script host with the user's macros and the main
// window. The program's body and its start-up benchmark both start it here.
#pragma once

#include "app/shell/export.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

class TdmSchema;
class TdmScripting;
class TDovAppProfile;
class TfrmSchemaEditor;

// Fills the font database on a thread of its own, so that it is ready on
// another core by the time the program first measures text. Made after the application object, gone
// before it: it waits for the thread.
class ORVANE_APP_SHELL_EXPORT TFontDatabaseWarmup
{
public:
    TFontDatabaseWarmup();
    ~TFontDatabaseWarmup();
    TFontDatabaseWarmup(const TFontDatabaseWarmup &) = delete;
    TFontDatabaseWarmup &operator=(const TFontDatabaseWarmup &) = delete;

private:
    std::thread FThread;
};

// The application's name, its desktop file and the windows' icon, and the
// editors' common routines.
ORVANE_APP_SHELL_EXPORT void InitializeProgram();

class ORVANE_APP_SHELL_EXPORT TDovProgram
{
public:
    // Reads the SQL history, makes the document module over Profile (Prepare,
    // when given, sees it before anything is read into it), the script host
    // with the macro file of the user's folder or of ProgramFolder, and the
    // main window over the program's Arguments, not yet shown.
    TDovProgram(TDovAppProfile *Profile, const QString &ProgramFolder,
                const QStringList &Arguments,
                const std::function<void(TdmSchema *)> &Prepare = nullptr);
    // The window goes before the script host and the document module; the
    // SQL history is left for the program to write when it ends.
    ~TDovProgram();

    TdmSchema *Module() const { return FModule.get(); }
    TfrmSchemaEditor *Window() const { return FWindow.get(); }

private:
    std::unique_ptr<TdmSchema> FModule;
    std::unique_ptr<TdmScripting> FScripting;
    std::unique_ptr<TfrmSchemaEditor> FWindow;
};
