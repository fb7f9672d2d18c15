// DovOrvane: reads the SQL history, starts the document module, the script
// host and the main window, runs the message loop, frees the window before
// the modules, and writes the history last.
#include "app/automation/automationserver.h"
#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/options/sqlhistory.h"
#include "app/shell/application.h"
#include "app/shell/mainwindow.h"

#include "rtl/objects/heapreserve.h"
#include "script/scripting/scripting.h"
#include "ui/settings/appprofile.h"

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // A large document is read into memory that is quicker to touch first.
    ReserveHeapInHugePages();
    // What a command leaves to the event loop is shown; the program goes on.
    TDovApplication application(argc, argv);
    // Registering for automation, or unregistering, is all such a start does.
    if (QString error; HandleRegistration(QApplication::arguments(), error)) {
        if (error.isEmpty())
            return 0;
        std::fputs(qPrintable(error + QLatin1Char('\n')), stderr);
        return 1;
    }
    QApplication::setApplicationName(SAppTitle);
    // The desktop matches the windows to the installed desktop file and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dovorvane"));
    QApplication::setWindowIcon(ProgramIcon());
    InitializeEditorCommon();
    // An unreadable history is reported; the program starts with none.
    RunCommand(nullptr, [] { SQLHistory()->LoadFromFile(); });
    int result = 0;
    {
        TDovAppProfile profile;
        profile.SetDefaultProfile(true);
        profile.SetRegIniPath(SAppProfilePath);
        const auto module = std::make_unique<TdmSchema>(&profile);
        // An unreadable macro file is reported; the macros of the texts still run.
        TdmScripting scripting(nullptr, QCoreApplication::applicationDirPath(),
                               GetProductFolder(TProductFolder::AppData));
        RunCommand(nullptr, [&scripting] { scripting.DataModuleCreate(); });
        // SQL macros of a document read from a file run with the file, process
        // and object-creation functions disabled: the file may come from
        // anyone. A new document's macros are the user's own.
        module->OnExpandMacros = [&scripting, schema = module.get()](const QStringList &Lines) {
            QStringList lines = Lines;
            scripting.ExpandMacros(lines, schema->IsNewSchema() ? TMacroTrust::OwnDocument
                                                                : TMacroTrust::OtherDocument);
            return lines;
        };
        TfrmSchemaEditor window(module.get(), QApplication::arguments());
        window.show();
        result = QApplication::exec();
        module->OnExpandMacros = nullptr;
    }
    RunCommand(nullptr, [] { SQLHistory()->SaveToFile(); });
    return result;
}
