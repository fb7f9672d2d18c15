#include "app/shell/programstart.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/options/sqlhistory.h"
#include "app/shell/mainwindow.h"
#include "app/shell/terminationsignal.h"

#include "script/scripting/scripting.h"

#include <QApplication>

#ifdef ORVANE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

TFontConfigWarmup::TFontConfigWarmup()
{
#ifdef ORVANE_FONTCONFIG
    // The configuration is one for the process; the font database takes it
    // as read when it fills.
    FThread = std::thread([] { FcInit(); });
#endif
}

TFontConfigWarmup::~TFontConfigWarmup()
{
    Wait();
}

void TFontConfigWarmup::Wait()
{
    if (FThread.joinable())
        FThread.join();
}

void InitializeProgram()
{
    QApplication::setApplicationName(SAppTitle);
    // The desktop matches the windows to the installed desktop file and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dovorvane"));
    QApplication::setWindowIcon(ProgramIcon());
    InitializeEditorCommon();
}

TDovProgram::TDovProgram(TDovAppProfile *Profile, const QString &ProgramFolder,
                         const QStringList &Arguments, TFontConfigWarmup *Fonts,
                         const std::function<void(TdmSchema *)> &Prepare)
{
    // An unreadable history is reported; the program starts with none.
    RunCommand(nullptr, [] { SQLHistory()->LoadFromFile(); });
    FModule = std::make_unique<TdmSchema>(Profile);
    if (Prepare)
        Prepare(FModule.get());
    // An unreadable macro file is reported; the macros of the texts still run.
    FScripting = std::make_unique<TdmScripting>(nullptr, ProgramFolder,
                                                GetProductFolder(TProductFolder::AppData));
    RunCommand(nullptr, [this] { FScripting->DataModuleCreate(); });
    FModule->OnExpandMacros = [scripting = FScripting.get()](const QStringList &Lines) {
        QStringList lines = Lines;
        scripting->ExpandMacros(lines);
        return lines;
    };
    // The window measures text from its first widget on.
    if (Fonts)
        Fonts->Wait();
    FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(), Arguments);
    // SIGTERM closes the window as the user's close does; the Firebird
    // client puts its own handler in the place of the program's when it
    // first attaches a database, so each connection puts it back.
    FTermination =
        std::make_unique<TTerminationSignal>([window = FWindow.get()] { window->close(); });
    QObject::connect(FModule.get(), &TdmSchema::DatabaseChanged, FTermination.get(),
                     [termination = FTermination.get()] { termination->Reinstall(); });
}

TDovProgram::~TDovProgram()
{
    FTermination.reset();
    FWindow.reset();
    FModule->OnExpandMacros = nullptr;
}
