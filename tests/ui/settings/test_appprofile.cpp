/*
 * Checks how an application profile turns its storage kind and path into a settings file, and how
 * it reads, writes and seeds sections of that file. The fixture points a profile at temporary
 * user, system and program folders, so nothing outside them is written. Tests either write through
 * the profile and compare the section's text, or put a file into a machine folder with WriteIni
 * and let CopyMachineSection bring a section over. The path rules run as a table of cases on the
 * same fixture.
 */
#include "ui/settings/appprofile.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class AppProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FProfile.SetUserFolder(FUser.path());
        // The program folder comes last, as the application's directory does in the defaults.
        FProfile.SetMachineFolders({FSystem.path(), FProgram.path()});
    }
    QString UserFile(const QString &Name) const { return QDir(FUser.path()).filePath(Name); }
    // UpdateFile also creates missing folders on the way, such as "Dovetta Software" in a fresh
    // temporary folder.
    static void WriteIni(const QString &FileName, const QString &Text)
    {
        TMemIniFile ini(FileName);
        ini.SetText(Text);
        ini.UpdateFile();
    }
    // Each entry ends in CRLF, so a section holding only k=system gives "k=system\r\n" and an
    // emptied one gives "".
    QString SectionText(const QString &Section)
    {
        TStringList values;
        FProfile.ReadSectionValues(Section, &values);
        return values.Text();
    }

    // Members are destroyed in reverse order: the profile goes first, while its folders still
    // exist.
    QTemporaryDir FUser, FSystem, FProgram;
    TDovAppProfile FProfile;
};

TEST_F(AppProfile, DefaultsToTheUsersConfigurationFolder)
{
    // A fresh profile is needed, since SetUp has already replaced the folders of FProfile.
    TDovAppProfile profile;
    EXPECT_EQ(profile.UserFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_EQ(profile.MachineFolders().last(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(profile.MachineFolders().contains(profile.UserFolder()));
}

struct TPathCase
{
    TDovAppProfile::TDovProfileStorage StoreIn;
    const char *RegIniPath;
    const char *Expected; // relative to the user folder unless it begins with "/" or "C:"
};

class AppProfilePaths : public AppProfile, public ::testing::WithParamInterface<TPathCase>
{
};

TEST_P(AppProfilePaths, FileName)
{
    FProfile.SetStoreIn(GetParam().StoreIn);
    FProfile.SetRegIniPath(QString::fromUtf8(GetParam().RegIniPath));
    QString expected = QString::fromUtf8(GetParam().Expected);
    // An empty path falls back to the name of the running program. completeBaseName cuts only the
    // last suffix, so "a.b.exe" would give "a.b.ini".
    if (expected == "<program>.ini")
        expected = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".ini";
    // Absolute paths are compared as they stand. The drive form is tested by its text, because it
    // has no leading slash and would otherwise be joined to the user folder.
    if (!expected.startsWith('/') && !expected.startsWith("C:"))
        expected = UserFile(expected);
    EXPECT_EQ(FProfile.GetIniFileName(), expected);
}

// For an ini file a leading backslash is dropped and the others become slashes, but a drive path
// keeps its backslashes. For the registry kind a leading "Software\" is dropped and ".ini" added,
// so "Vendor\Tool", which has no such prefix, becomes "Vendor/Tool.ini".
INSTANTIATE_TEST_SUITE_P(
    Cases, AppProfilePaths,
    ::testing::Values(TPathCase{TDovAppProfile::psIniFile, "orvane.ini", "orvane.ini"},
                      TPathCase{TDovAppProfile::psIniFile, "\\orvane.ini", "orvane.ini"},
                      TPathCase{TDovAppProfile::psIniFile, "sub\\orvane.ini", "sub/orvane.ini"},
                      TPathCase{TDovAppProfile::psIniFile, "", "<program>.ini"},
                      TPathCase{TDovAppProfile::psIniFile, "C:\\Data\\orvane.ini",
                                "C:\\Data\\orvane.ini"},
                      TPathCase{TDovAppProfile::psIniFile, "/etc/orvane.ini", "/etc/orvane.ini"},
                      TPathCase{TDovAppProfile::psRegistry, "Software\\Dovetta Software\\Orvane3",
                                "Dovetta Software/Orvane3.ini"},
                      TPathCase{TDovAppProfile::psRegistry, "Vendor\\Tool", "Vendor/Tool.ini"}));

// The message of the error that creating the profile's store raises.
QString StoreError(TDovAppProfile &Profile)
{
    // Only EComponentError is turned into text; another exception type leaves the function and
    // fails the test.
    try {
        Profile.CreateIniFile();
    } catch (const EComponentError &e) {
        return e.Message();
    }
    return "no error";
}

TEST_F(AppProfile, StoreErrors)
{
    // No path has been set yet, which the registry kind does not accept. A profile without a name
    // appears as "(default)" in the message.
    FProfile.SetStoreIn(TDovAppProfile::psRegistry);
    EXPECT_EQ(StoreError(FProfile), "Invalida registry path specified for profile (default)");
    FProfile.SetProfileName("Mine");
    EXPECT_EQ(StoreError(FProfile), "Invalida registry path specified for profile Mine");
    FProfile.SetStoreIn(TDovAppProfile::psCustom);
    EXPECT_EQ(StoreError(FProfile), "Registry or Ini file is not assigned");
    // A handler that leaves the store unassigned ends in the same error as having no handler.
    FProfile.OnCreateRegFile = [](TDovAppProfile *, const QString &, TCustomIniFile *&) {};
    EXPECT_EQ(StoreError(FProfile), "Registry or Ini file is not assigned");
}

TEST_F(AppProfile, CustomStoreComesFromTheHandler)
{
    FProfile.SetStoreIn(TDovAppProfile::psCustom);
    FProfile.SetRegIniPath("custom-name");
    QString seen;
    // The handler returns its store through the reference parameter. It receives the path
    // unchanged: no folder or ".ini" is added to a custom name.
    FProfile.OnCreateRegFile = [&](TDovAppProfile *, const QString &Name, TCustomIniFile *&Store) {
        seen = Name;
        Store = new TMemIniFile(QString{});
        Store->WriteString("S", "k", "v");
    };
    EXPECT_EQ(FProfile.CreateIniFile()->ReadString("S", "k", ""), "v");
    EXPECT_EQ(seen, "custom-name");
}

TEST_F(AppProfile, FindAppProfileByNameOrDefault)
{
    TDovAppProfile other;
    other.SetProfileName("Second");
    FProfile.SetProfileName("First");
    // Names are matched without regard to case.
    EXPECT_EQ(FindAppProfile("second"), &other);
    EXPECT_EQ(FindAppProfile("FIRST"), &FProfile);
    EXPECT_EQ(FindAppProfile("none"), nullptr);
    // An empty name asks for the default profile, and none is marked yet.
    EXPECT_EQ(FindAppProfile(""), nullptr);
    other.SetDefaultProfile(true);
    // Both profiles are now marked. FProfile was created first and marked last, so either rule
    // would choose it.
    FProfile.SetDefaultProfile(true);
    EXPECT_EQ(FindAppProfile(""), &FProfile);
    {
        // A profile can be found only while it lives. If it stayed registered after its scope, the
        // last lookup would return a dangling pointer.
        TDovAppProfile gone;
        gone.SetProfileName("Gone");
        EXPECT_EQ(FindAppProfile("Gone"), &gone);
    }
    EXPECT_EQ(FindAppProfile("Gone"), nullptr);
}

TEST_F(AppProfile, SectionsReadAndWritten)
{
    FProfile.SetStoreIn(TDovAppProfile::psRegistry);
    FProfile.SetRegIniPath("Software\\Dovetta Software\\Orvane3");
    TStringList lines;
    // Lines are split at the first equals sign, so "k=a=b" is key k with value "a=b". A line
    // without one is stored as a value under an empty key, which is the blank second line in the
    // key list below.
    lines.SetText("IB\\FB=libDovIB.so\r\nno equals sign\r\nk=a=b");
    FProfile.WriteSectionValues("Adapters", &lines);
    EXPECT_EQ(SectionText("Adapters"), "IB\\FB=libDovIB.so\r\n=no equals sign\r\nk=a=b\r\n");
    TStringList keys;
    FProfile.ReadSection("Adapters", &keys);
    EXPECT_EQ(keys.Text(), "IB\\FB\r\n\r\nk\r\n");

    // WriteSection takes the lines as keys with empty values, so "one" becomes "one=".
    lines.SetText("one\r\ntwo");
    FProfile.WriteSection("ProjectGroups", &lines);
    EXPECT_EQ(SectionText("ProjectGroups"), "one=\r\ntwo=\r\n");
    lines.SetText("three");
    // Writing replaces the whole section: the keys one and two are gone afterwards.
    FProfile.WriteSection("ProjectGroups", &lines);
    EXPECT_EQ(SectionText("ProjectGroups"), "three=\r\n");
    EXPECT_TRUE(QFileInfo::exists(UserFile("Dovetta Software/Orvane3.ini")));
    EXPECT_EQ(FProfile.GetMainSection(), "OPTIONS");
    // Blanks around the name are trimmed.
    FProfile.SetMainSectionName("  Main ");
    EXPECT_EQ(FProfile.GetMainSection(), "Main");
}

TEST_F(AppProfile, MachineSectionIsCopiedOnceOnly)
{
    FProfile.SetStoreIn(TDovAppProfile::psRegistry);
    FProfile.SetRegIniPath("Software\\Dovetta Software\\Orvane3");
    WriteIni(QDir(FProgram.path()).filePath("Dovetta Software/Orvane3.ini"),
             "[Adapters]\nIB\\FB=/opt/orvane/libDovIB.so\nBDE\\ODBC=/opt/orvane/libDovBDE.so\n");

    // A section that no machine folder has must not leave an empty user file behind.
    FProfile.CopyMachineSection("Missing");
    EXPECT_FALSE(QFileInfo::exists(FProfile.GetIniFileName()));

    FProfile.CopyMachineSection("Adapters");
    EXPECT_EQ(SectionText("Adapters"),
              "IB\\FB=/opt/orvane/libDovIB.so\r\nBDE\\ODBC=/opt/orvane/libDovBDE.so\r\n");

    // The user empties the section: it stays empty.
    TStringList none;
    // Writing an empty list keeps the section itself, and its presence is what stops a second
    // copy. Testing for entries instead would bring the machine's values back.
    FProfile.WriteSectionValues("Adapters", &none);
    FProfile.CopyMachineSection("Adapters");
    EXPECT_EQ(SectionText("Adapters"), "");

    // The system folder comes before the program folder.
    WriteIni(QDir(FSystem.path()).filePath("Dovetta Software/Orvane3.ini"), "[Other]\nk=system\n");
    FProfile.CopyMachineSection("Other");
    EXPECT_EQ(SectionText("Other"), "k=system\r\n");
}

TEST_F(AppProfile, IniProfileSeedsFromTheProgramFolder)
{
    FProfile.SetStoreIn(TDovAppProfile::psIniFile);
    FProfile.SetRegIniPath("orvane.ini");
    WriteIni(QDir(FProgram.path()).filePath("orvane.ini"), "[Adapters]\nIB\\FB=x\n");
    // The machine folders are searched for the same relative name as the user's file, here plain
    // "orvane.ini".
    FProfile.CopyMachineSection("Adapters");
    EXPECT_EQ(SectionText("Adapters"), "IB\\FB=x\r\n");
    // The program folder's file is only read.
    EXPECT_EQ(TMemIniFile(QDir(FProgram.path()).filePath("orvane.ini")).GetText(),
              "[Adapters]\nIB\\FB=x\n\n");
}

} // namespace
