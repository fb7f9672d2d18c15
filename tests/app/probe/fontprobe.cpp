// A program for the font tests: it starts the program's main window over a
// new document in a profile folder of its own, with the font configuration
// read on a thread of its own from its first moment (argument "warm") or
// where the window first needs it ("cold"), and writes what the window shows: the
// application font's family, style and metrics on standard output and the
// painted window to the file named by its second argument.
#include "app/document/document.h"
#include "app/shell/application.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstart.h"

#include "probeprofile.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <optional>

int main(int argc, char *argv[])
{
    std::optional<TFontConfigWarmup> fonts;
    if (argc > 1 && std::strcmp(argv[1], "warm") == 0)
        fonts.emplace();
    TDovApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    InitializeProgram();
    QTemporaryDir folder;
    TDovAppProfile profile;
    UseProbeFolder(profile, folder.path());
    TDovProgram program(&profile, folder.path(), {QStringLiteral("DovOrvane")},
                        fonts ? &*fonts : nullptr);
    program.Window()->show();
    if (!QTest::qWaitForWindowExposed(program.Window()))
        return 3;
    if (!program.Window()->grab().save(arguments.at(2)))
        return 4;
    const QFont font = program.Window()->font();
    const QFontInfo info(font);
    const QFontMetricsF metrics(font);
    std::printf("%s|%s|%d|%.3f|%.3f|%.3f|%d\n", qPrintable(info.family()),
                qPrintable(info.styleName()), info.pixelSize(), metrics.height(),
                metrics.averageCharWidth(), metrics.horizontalAdvance(QStringLiteral("Tables")),
                int(QFontDatabase::families().size()));
    return 0;
}
