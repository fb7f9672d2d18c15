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
class TTerminationSignal;

// Reads the font configuration (the system's font settings and the caches of
// its font folders) on a thread of its own from the program's first moment,
// before the application object is made: by the time the program first
// measures text it is read, and filling the font database takes a moment.
// Where the program is built without the font configuration library it
// reads nothing, and the font database reads it when first needed.
class ORVANE_APP_SHELL_EXPORT TFontConfigWarmup
{
public:
    TFontConfigWarmup();
    // Waits for the thread.
    ~TFontConfigWarmup();
    TFontConfigWarmup(const TFontConfigWarmup &) = delete;
    TFontConfigWarmup &operator=(const TFontConfigWarmup &) = delete;

    // Waits until the configuration is read, so that the first text does not
    // read it a second time meanwhile.
    void Wait();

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
    // with the macro file of the user's folder or of ProgramFolder, and,
    // once Fonts (when given) has read the font configuration, the main
    // window over the program's Arguments, not yet shown. SIGTERM closes
    // that window as the user's close does (TTerminationSignal).
    TDovProgram(TDovAppProfile *Profile, const QString &ProgramFolder, const QStringList &Arguments,
                TFontConfigWarmup *Fonts,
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
    std::unique_ptr<TTerminationSignal> FTermination;
};
