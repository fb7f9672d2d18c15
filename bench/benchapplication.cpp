/*
 * Both overloads end in one static pointer, so the platform is set before the application is
 * built, and a later call's Make is ignored.
 */
#include "benchapplication.h"

#include <QApplication>

QApplication *BenchApplication()
{
    return BenchApplication([](int &Argc, char **Argv) { return new QApplication(Argc, Argv); });
}

QApplication *BenchApplication(QApplication *(*Make)(int &Argc, char **Argv))
{
    // QApplication keeps referring to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "DovOrvane";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *application = Make(argc, argv);
    return application;
}
