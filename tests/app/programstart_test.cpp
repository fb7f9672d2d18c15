// The program's start: the font configuration read on a thread beside the
// start gives the window the same fonts, metrics and picture as read where
// the window first needs it; the first key pressed after the start reaches
// the window.
#include "tests/support/testpaths.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the font probe writes when it starts the window so: its standard
// output, and the painted window in Picture.
QString StartWindow(const QString &Fonts, const QString &Picture)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(TestPaths::Built("FontProbe"), {Fonts, Picture});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(ProgramStart, TheFontConfigurationReadBesideTheStartGivesTheSameWindow)
{
    QTemporaryDir folder;
    const QString cold = folder.filePath(QStringLiteral("cold.png"));
    const QString warm = folder.filePath(QStringLiteral("warm.png"));
    const QString coldFonts = StartWindow(QStringLiteral("cold"), cold);
    const QString warmFonts = StartWindow(QStringLiteral("warm"), warm);
    EXPECT_FALSE(coldFonts.isEmpty());
    EXPECT_EQ(warmFonts, coldFonts);
    const QImage coldPicture(cold);
    ASSERT_FALSE(coldPicture.isNull());
    EXPECT_EQ(QImage(warm), coldPicture);
}

TEST(ProgramStart, TheFirstKeyAfterTheStartShowsTheConnectionsWithoutAClickFirst)
{
    // An X server of its own, with no window manager to hand the keyboard to
    // the new window.
    const QString server = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (server.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xvfb-run and xdotool are not installed";
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local")));
    process.setProcessEnvironment(environment);
    process.start(server, {QStringLiteral("-a"), QStringLiteral("-s"),
                           QStringLiteral("-screen 0 1600x1000x24"), TestPaths::Built("KeyProbe")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}
