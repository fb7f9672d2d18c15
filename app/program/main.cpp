// DovOrvane: reads the SQL history, starts the document module, the script
// host and the main window, runs the message loop, frees the window before
// the modules, and writes the history last.
#include "app/automation/automationserver.h"
#include "app/common/editorcommon.h"
#include "app/options/sqlhistory.h"
#include "app/shell/application.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstart.h"

#include "rtl/objects/heapreserve.h"
#include "ui/settings/appprofile.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // A large document is read into memory that is quicker to touch first.
    ReserveHeapInHugePages();
    // The font configuration is read on another core while the program starts.
    TFontConfigWarmup fonts;
    // What a command leaves to the event loop is shown; the program goes on.
    TDovApplication application(argc, argv);
    // Registering for automation, or unregistering, is all such a start does.
    if (QString error; HandleRegistration(QApplication::arguments(), error)) {
        if (error.isEmpty())
            return 0;
        std::fputs(qPrintable(error + QLatin1Char('\n')), stderr);
        return 1;
    }
    InitializeProgram();
    int result = 0;
    {
        TDovAppProfile profile;
        profile.SetDefaultProfile(true);
        profile.SetRegIniPath(SAppProfilePath);
        TDovProgram program(&profile, QCoreApplication::applicationDirPath(),
                            QApplication::arguments(), &fonts);
        program.Window()->show();
        result = QApplication::exec();
    }
    RunCommand(nullptr, [] { SQLHistory()->SaveToFile(); });
    return result;
}
