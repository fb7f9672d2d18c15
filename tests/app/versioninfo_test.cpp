// The version information of a program file: the build's block in the
// program itself, a block written by the test with an entry left out, and a
// file with none, which gives only its date.
#include "app/shell/versioninfo.h"

#include "tests/support/testpaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes small files with a known date and checks what ReadFileVersionInfo and GetVersionString
// make of them, then reads the built program. WriteProgramFile stamps each file with this fixed
// date, and InfoStrings flattens the eight text entries so that one comparison shows both what was
// read and what stayed empty.
const QDateTime SomeDate(QDate(2024, 3, 7), QTime(9, 5, 41));

QString WriteProgramFile(const QTemporaryDir &Folder, const QByteArray &Contents)
{
    const QString name = Folder.filePath(QStringLiteral("program"));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Contents);
    // Closed before the date is set, as writing would change the date again. It is reopened
    // because setFileTime needs an open file, and with ReadWrite because WriteOnly would empty it.
    file.close();
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(SomeDate, QFileDevice::FileModificationTime));
    return name;
}

// The order of this list is the order of the expected lists in the tests.
QStringList InfoStrings(const TVersionInfo &Info)
{
    return {Info.CompanyName,    Info.FileDescription,  Info.FileVersion, Info.InternalName,
            Info.LegalCopyright, Info.OriginalFilename, Info.ProductName, Info.ProductVersion};
}

} // namespace

TEST(VersionInfo, AFileWithoutVersionInformationGivesOnlyItsDate)
{
    QTemporaryDir folder;
    const QString name = WriteProgramFile(folder, QByteArray("no version here\n").repeated(100));
    TVersionInfo info;
    // A value from an earlier read, which must be cleared even though the file has nothing to
    // replace it with.
    info.ProductName = QStringLiteral("left over");
    ReadFileVersionInfo(name, info);
    EXPECT_EQ(InfoStrings(info), QStringList(8, QString()));
    EXPECT_EQ(info.FileDate, SomeDate);
    // Missing entries leave their places empty, hence the two spaces after "Version". The date is
    // written month first and without its 41 seconds.
    EXPECT_EQ(GetVersionString(name), QStringLiteral("Version  (Build , 03/07/2024 09:05)"));
}

TEST(VersionInfo, TheBlockIsReadWhereverItStandsInTheFile)
{
    QTemporaryDir folder;
    // Four of the eight entries; the others must come out empty. The two bytes after "Caf" are the
    // UTF-8 form of é.
    const QByteArray block = VersionBlockSignature() +
                             "\\StringFileInfo\\040904E4\\CompanyName=Maker\n"
                             "\\StringFileInfo\\040904E4\\FileVersion=1.2.0.77\n"
                             "\\StringFileInfo\\040904E4\\ProductName=Caf\xc3\xa9\n"
                             "\\StringFileInfo\\040904E4\\ProductVersion=1.2\n";
    // The filler puts the block far from the start of the file. The zero byte ends it, so the
    // InternalName entry behind it must not be read.
    const QString name =
        WriteProgramFile(folder, QByteArray(5000, 'x') + block + '\0' +
                                     "\\StringFileInfo\\040904E4\\InternalName=no\n");
    TVersionInfo info;
    ReadFileVersionInfo(name, info);
    EXPECT_EQ(InfoStrings(info), QStringList({"Maker", "", "1.2.0.77", "", "", "", "Café", "1.2"}));
    EXPECT_EQ(GetVersionString(name),
              QStringLiteral("Version 1.2 (Build 1.2.0.77, 03/07/2024 09:05)"));
}

TEST(VersionInfo, TheProgramCarriesTheBuildsVersion)
{
    TVersionInfo info;
    ReadFileVersionInfo(TestPaths::Built("Program"), info);
    EXPECT_EQ(info.ProductName, QStringLiteral("Dovetta Orvane"));
    EXPECT_EQ(info.CompanyName, QStringLiteral("Dovetta Software"));
    EXPECT_EQ(info.InternalName, QStringLiteral("DovOrvane"));
    EXPECT_EQ(info.OriginalFilename, QStringLiteral("DovOrvane"));
    EXPECT_FALSE(info.FileDescription.isEmpty());
    EXPECT_FALSE(info.LegalCopyright.isEmpty());
    // Two numbers joined by a point and nothing else, such as 3.1.
    EXPECT_TRUE(info.ProductVersion.contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$"))))
        << info.ProductVersion.toStdString();
    // The file version extends the product version: 3.1 would need a file version starting with
    // "3.1.0.".
    EXPECT_TRUE(info.FileVersion.startsWith(info.ProductVersion + QStringLiteral(".0.")))
        << info.FileVersion.toStdString();
    EXPECT_TRUE(info.FileDate.isValid());
}
