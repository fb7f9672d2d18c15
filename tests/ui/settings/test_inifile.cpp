/*
 * Checks the ini file class: how text becomes sections and keys, how values survive the way to
 * disk and back, and which files are refused. Tests of parsing and lookup use an object without a
 * file name and stay in memory. Those that need the disk work in a temporary folder, call
 * UpdateFile to write and often read back with a second object. The last tests cover large inputs
 * and unsuitable files.
 */
#include "rtl/streams/fileio.h"
#include "tests/support/errors.h"
#include "tests/support/hostilefiles.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct TIniCase
{
    const char *Key;
    const char *Value;
};

class IniFileRoundTrip : public ::testing::TestWithParam<TIniCase>
{
};

TEST_P(IniFileRoundTrip, KeyAndValueSurviveSaveAndLoad)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("round.ini");
    const QString key = QString::fromUtf8(GetParam().Key);
    const QString value = QString::fromUtf8(GetParam().Value);
    {
        // The writing object is gone before the second one reads, so the value can come only from
        // the file.
        TMemIniFile ini(name);
        ini.WriteString("Adapters", key, value);
        ini.UpdateFile();
    }
    TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadString("Adapters", key, "missing"), value);
    TStringList keys;
    ini.ReadSection("Adapters", &keys);
    // A key or value written without proper quoting could split into several entries, which the
    // count reveals. It is an ASSERT because the next line indexes the list.
    ASSERT_EQ(keys.Count(), 1);
    EXPECT_EQ(keys[0], key);
}

// The texts hold what a plain key=value line would lose or misread: equals signs in the key,
// blanks at the ends, quotes, line breaks, a leading bracket or semicolon, a final backslash, an
// empty value and letters beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Texts, IniFileRoundTrip,
                         ::testing::Values(TIniCase{"IB\\FB", "/usr/lib/libDovIB.so"},
                                           TIniCase{"BDE\\ODBC", "C:\\Program Files\\x.dll"},
                                           TIniCase{"a/b\\c", "line one\r\nline two\nthree"},
                                           TIniCase{"key=with=equals", "value=with=equals"},
                                           TIniCase{"  blanks  ", "  padded  "},
                                           TIniCase{"\"quoted", "\"x\""},
                                           TIniCase{"[bracket", ";not a comment"},
                                           TIniCase{"back\\", "ends\\"}, TIniCase{"empty", ""},
                                           TIniCase{"ümlaut", "ünïcode ✓"}));

TEST(IniFile, SectionsAndKeysAreFoundInAnyCase)
{
    TMemIniFile ini(QString{});
    ini.WriteString("Options", "Name", "one");
    // The second write finds the existing entry and changes only its value. The spelling of the
    // first write stays, hence "Name=two".
    ini.WriteString("OPTIONS", "NAME", "two");
    EXPECT_EQ(ini.ReadString("options", "name", ""), "two");
    TStringList values;
    ini.ReadSectionValues("Options", &values);
    EXPECT_EQ(values.Text(), "Name=two\r\n");
}

TEST(IniFile, HandWrittenFileReadsAsItLooks)
{
    TMemIniFile ini(QString{});
    // Comments are skipped and blanks around the equals sign trimmed. Backslashes stay literal, so
    // C:\bin keeps its form, a line without an equals sign becomes a key with an empty value, and
    // an unpaired quote remains part of the value.
    ini.SetText("; comment\r\n[Adapters]\r\nIB\\FB = libDovIB.so\r\n"
                "BDE\\ODBC=C:\\bin\\DovBDE.dll\r\nnoequals\r\n\r\n[Other]\r\nx=\"unterminated\r\n");
    TStringList values;
    ini.ReadSectionValues("Adapters", &values);
    EXPECT_EQ(values.Text(),
              "IB\\FB=libDovIB.so\r\nBDE\\ODBC=C:\\bin\\DovBDE.dll\r\nnoequals=\r\n");
    EXPECT_EQ(ini.ReadString("Other", "x", ""), "\"unterminated");
}

TEST(IniFile, EmptySectionIsKeptAndErasedSectionIsGone)
{
    TMemIniFile ini(QString{});
    ini.WriteString("A", "k", "v");
    // ClearSection removes the entries but keeps the section; EraseSection removes both.
    // CopyMachineSection in the profile depends on that difference.
    ini.ClearSection("A");
    EXPECT_TRUE(ini.SectionExists("A"));
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("A"));
}

TEST(IniFile, NumbersAndBooleans)
{
    TMemIniFile ini(QString{});
    ini.WriteInteger("S", "Left", -12);
    ini.WriteBool("S", "Visible", true);
    ini.WriteString("S", "Bad", "twelve");
    EXPECT_EQ(ini.ReadInteger("S", "Left", 0), -12);
    EXPECT_TRUE(ini.ReadBool("S", "Visible", false));
    // Text that is no number gives the caller's default, just as a missing key does, and raises
    // nothing.
    EXPECT_EQ(ini.ReadInteger("S", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 5), 5);
}

TEST(IniFile, FileIsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    // The folders do not exist yet; UpdateFile has to create them.
    const QString name = dir.filePath("sub/folder/owner.ini");
    TMemIniFile ini(name);
    ini.WriteString("S", "Password", "x");
    ini.UpdateFile();
    const QFileDevice::Permissions permissions = QFile::permissions(name);
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // None of the group's or others' bits may be set, as a settings file can hold a password.
    EXPECT_FALSE(permissions & others);
}

TEST(IniFile, DovMemIniFileWritesItselfBackWhenFreed)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("back.ini");
    {
        // UpdateFile is not called: the destructor writes the file at the end of the scope.
        TDovMemIniFile ini(name);
        ini.WriteString("S", "k", "v");
    }
    EXPECT_EQ(TMemIniFile(name).ReadString("S", "k", ""), "v");
}

TEST(IniFile, FailedWriteIsReported)
{
    QTemporaryDir dir;
    // A regular file now stands where a folder is needed, so the path below it cannot be created
    // and the write has to fail.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TMemIniFile ini(dir.filePath("file/under/a/file.ini"));
    ini.WriteString("S", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), EStreamError);
}

// 100,000 sections, or one section written 100,000 times, are read and
// looked up in time linear in the text.
// Small sections are searched in turn and large ones through an index: on
// either side, and across the size between, a repeated key reads as its first
// entry and deleting that brings the next one forward.
TEST(IniFile, RepeatedKeysOfSmallAndLargeSectionsReadTheFirstEntry)
{
    // The repeated key adds one entry, so the sections hold 4, 16, 17, 18 and 41.
    for (const int count : {3, 15, 16, 17, 40}) {
        QString text = QStringLiteral("[S]\n");
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("k%1=%1\n").arg(i);
        // The same key as k0 in another case, placed last, so that it differs from the first entry
        // in both position and value.
        text += QStringLiteral("K0=again\n");
        TMemIniFile ini(QString{});
        ini.SetText(text);
        EXPECT_EQ(ini.ReadString("s", "K0", ""), "0") << count;
        // Only the first entry goes. The later ones move up by one, and the loop below would find
        // wrong values if an index kept the old positions.
        ini.DeleteKey("S", "k0");
        EXPECT_EQ(ini.ReadString("s", "k0", ""), "again") << count;
        for (int i = 1; i < count; ++i)
            ASSERT_EQ(ini.ReadString("S", QStringLiteral("K%1").arg(i), ""), QString::number(i))
                << count;
        // A key added after lookups have begun must be found too.
        ini.WriteString("s", "NEW", "added");
        EXPECT_EQ(ini.ReadString("S", "new", ""), "added") << count;
    }
}

TEST(IniFile, ManySectionsAndRepeatedSectionsReadInLinearTime)
{
    constexpr int Count = 100000;
    QString sections;
    QString repeated;
    for (int i = 0; i < Count; ++i) {
        sections += QStringLiteral("[S%1]\nk=%1\n").arg(i);
        // The header alternates between two spellings of one section. The first, at i = 0, is
        // "SAME", and that spelling is the one reported.
        repeated += QStringLiteral("[%1]\nk%2=%2\n").arg(i % 2 ? "Same" : "SAME").arg(i);
    }
    TMemIniFile many(QString{});
    many.SetText(sections);
    TStringList names;
    many.ReadSections(&names);
    EXPECT_EQ(names.Count(), Count);
    // Looking through the sections in turn would take about 100,000 * 50,000 = 5 billion
    // comparisons here.
    for (int i = 0; i < Count; ++i)
        ASSERT_EQ(many.ReadString(QStringLiteral("s%1").arg(i), "k", ""), QString::number(i));

    TMemIniFile one(QString{});
    one.SetText(repeated);
    // The list still holds the names from before; ReadSections replaces them.
    one.ReadSections(&names);
    EXPECT_EQ(names.Text(), "SAME\r\n");
    for (int i = 0; i < Count; ++i)
        ASSERT_EQ(one.ReadString("same", QStringLiteral("K%1").arg(i), ""), QString::number(i));
    // Changes one entry and deletes its neighbour in a large section, then checks that the entry
    // after the gap is still found.
    one.WriteString("Same", "k7", "changed");
    one.DeleteKey("Same", "k8");
    EXPECT_EQ(one.ReadString("Same", "k7", ""), "changed");
    EXPECT_EQ(one.ReadString("Same", "k8", "gone"), "gone");
    EXPECT_EQ(one.ReadString("Same", "k9", ""), "9");
    one.EraseSection("same");
    EXPECT_FALSE(one.SectionExists("Same"));
}

// A settings file that is a pipe, a device, a folder or larger than
// MaxSettingsFileSize is refused with the reason.
TEST(IniFile, OnlyRegularFilesUpToTheLimitAreRead)
{
    QTemporaryDir dir;
    // The constructor itself reads the file, so the error is raised there. The binding is captured
    // under a new name, because C++ before C++20 does not let a lambda capture a structured
    // binding directly.
    for (const auto &[name, reason] : HostileFiles(dir, QStringLiteral("ini"), MaxSettingsFileSize))
        EXPECT_EQ(RaisedMessage<EFOpenError>([&file = name] { TMemIniFile ini(file); }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
}

} // namespace
