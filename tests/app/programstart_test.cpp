// The program's start: the font configuration read on a thread beside the
// start gives the window the same fonts, metrics and picture as read where
// the window first needs it; the first key pressed after the start reaches
// the window. SIGTERM ends the program after it has used an embedded Firebird
// database.
#include "adapters/ib/ibdatabase.h"
#include "rtl/data/dataset.h"
#include "tests/support/testpaths.h"

#include <QDir>
#include <QFile>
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

// SIGTERM, which a desktop session sends its programs when it ends, closes the
// window as the user's close does, also after the program has used an
// embedded Firebird database, whose client puts a handler of its own in the
// program's place: the program ends within a few seconds, its saved document
// and the database whole.
TEST(ProgramStart, SigtermEndsTheProgramAfterAnEmbeddedFirebirdConnection)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("stock.fdb"));
    TIBDatabase().CreateDatabase(database);
    const QString document = folder.filePath(QStringLiteral("shop.dsd"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(TestPaths::Built("TermProbe"),
                  {folder.path(), database, TestPaths::Built("DovIB"), document});
    ASSERT_TRUE(process.waitForReadyRead(60000)) << process.readAllStandardError().toStdString();
    ASSERT_EQ(process.readLine().trimmed(), "ready")
        << process.readAllStandardError().toStdString();
    QFile saved(document);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    process.terminate();
    const bool ended = process.waitForFinished(5000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    TIBDatabase opened;
    opened.Open(database);
    EXPECT_EQ(opened.ExecSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))->Fields(0)->AsInteger(),
              1);
    opened.Close();
}
