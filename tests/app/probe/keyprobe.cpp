// A program for the start tests, run on an X server without a window
// manager: it starts the program's main window over a new document in a
// profile folder of its own, presses Ctrl+Shift+D on the X server as the user
// does (xdotool), without a click into the window first, and reports through
// its exit code whether the DB Connections window then shows (0) or not (5).
#include "app/connections/databasesform.h"
#include "app/shell/application.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstart.h"

#include "probeprofile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char *argv[])
{
    TDovApplication application(argc, argv);
    InitializeProgram();
    QTemporaryDir folder;
    TDovAppProfile profile;
    UseProbeFolder(profile, folder.path());
    TDovProgram program(&profile, folder.path(), {QStringLiteral("DovOrvane")}, nullptr);
    TfrmSchemaEditor *window = program.Window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 3;
    QTest::qWait(200);
    if (window->Connections()->isVisible())
        return 4;
    if (QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("ctrl+shift+d")}) != 0)
        return 2;
    return QTest::qWaitFor([window] { return window->Connections()->isVisible(); }, 3000) ? 0 : 5;
}
