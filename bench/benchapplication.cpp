#include "benchapplication.h"

#include <QApplication>

QApplication *BenchApplication()
{
    static int argc = 1;
    static char name[] = "DovOrvane";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto *application = new QApplication(argc, argv);
    return application;
}
