// The program's start: the font configuration read on a thread beside the
// start gives the window the same fonts, metrics and picture as read where
// the window first needs it.
#include "tests/support/testpaths.h"

#include <QDir>
#include <QImage>
#include <QProcess>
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
