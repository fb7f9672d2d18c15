/*
 * Checks the text line in which a connection entry is kept in the profile, and the saving and
 * loading of the whole list. A line is built by GetProfileString and read back by
 * SetProfileString, with fields parted by "|" and a prefix of stars that tells which form it has.
 * Passwords take another path: saving moves them to a password store under the entry's id, and
 * loading puts them back into the parameters. Ids come from the global list, which remembers the
 * highest one read, so the order in which entries are read and written decides the numbers
 * expected here.
 */
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/connections/passwordstore.h"

#include "profilefolder.h"

#include "ui/settings/appprofile.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"

#include <gtest/gtest.h>

namespace {

class ProfileLines : public ::testing::Test
{
protected:
    // The tests expect exact ids and counts, so each starts with an emptied list.
    void SetUp() override { DatabaseDescriptions().Clear(); }
    void TearDown() override { DatabaseDescriptions().Clear(); }
};

// After the name come adapter, connection string, target, parameters, id and the two scripts,
// which lose blanks and line breaks at their ends. Writing the line gives an entry without an id
// the next one, here 4 after the highest 3, even though the entry is not in the list.
TEST_F(ProfileLines, EntryWithParametersAndScripts)
{
    TDovDatabaseDescription entry;
    entry.DatabaseName = "Sales";
    entry.AdapterName = "IB\\FB";
    entry.ConnectionString = "srv:/db/sales.fdb";
    entry.TargetDB = "Firebird";
    entry.Params()->SetText("User Name=SYSDBA\r\nRole=R1");
    entry.SetAfterOpenScript("  select 1  ");
    entry.SetBeforeCloseScript("commit\r\n");
    DatabaseDescriptions().RaiseMaxID(3);
    EXPECT_EQ(entry.GetProfileString(),
              "Sales=**IB\\FB|srv:/db/sales.fdb|Firebird|\"User Name=SYSDBA\",Role=R1|4|"
              "select 1|commit");
    EXPECT_EQ(entry.ID(), 4);
}

// The connection string holds the field separator and the escape character, and the script holds a
// line break, which would split the entry in an INI file if it were written as it is.
TEST_F(ProfileLines, SeparatorsAndLineBreaksSurvive)
{
    TDovDatabaseDescription entry;
    entry.DatabaseName = "Odd";
    entry.ConnectionString = "DRIVER=x|y;50%";
    entry.SetAfterOpenScript("insert into t values ('a|b');\r\nupdate t set x = 1");
    const QString line = entry.GetProfileString();
    EXPECT_FALSE(line.contains('\n'));
    TDovDatabaseDescription back;
    // The name ends at the first "=", and SetProfileString takes only what follows it. The later
    // ones belong to the value.
    back.SetProfileString(line.mid(line.indexOf('=') + 1));
    EXPECT_EQ(back.ConnectionString, entry.ConnectionString);
    EXPECT_EQ(back.AfterOpenScript(), entry.AfterOpenScript());
    // No adapter was set, and such an entry reads back with this one.
    EXPECT_EQ(back.AdapterName, "BDE\\ODBC");
}

// A line's value and the fields expected from it. The id stands last here, although in the line it
// comes before the scripts.
struct TLineCase
{
    const char *Value;
    const char *Adapter, *ConnectionString, *TargetDB, *Params, *After, *Before;
    int ID;
};

class ProfileLineForms : public ProfileLines, public ::testing::WithParamInterface<TLineCase>
{
};

TEST_P(ProfileLineForms, Read)
{
    const TLineCase &c = GetParam();
    TDovDatabaseDescription entry;
    entry.SetProfileString(QString::fromUtf8(c.Value));
    EXPECT_EQ(entry.AdapterName, c.Adapter);
    EXPECT_EQ(entry.ConnectionString, c.ConnectionString);
    EXPECT_EQ(entry.TargetDB, c.TargetDB);
    EXPECT_EQ(entry.Params()->Text(), c.Params);
    EXPECT_EQ(entry.ID(), c.ID);
    EXPECT_EQ(entry.AfterOpenScript(), c.After);
    EXPECT_EQ(entry.BeforeCloseScript(), c.Before);
}

// Without a star the first field is the connection string and the adapter is BDE\ODBC. One star
// puts the adapter first, and two stars add percent escapes, so "a%7Cb%0D%0Ac%25" is read as
// "a|b", a line break and "c%". Fields that are absent come out empty, and an id that is absent or
// no number is 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, ProfileLineForms,
    ::testing::Values(
        // The oldest form: no adapter field.
        TLineCase{"C:\\db\\x.db|Paradox|\"User Name=a\"|12|s1|s2", "BDE\\ODBC", "C:\\db\\x.db",
                  "Paradox", "User Name=a\r\n", "s1", "s2", 12},
        // The adapter form without escaping: "%7C" stays as it is.
        TLineCase{"*IB\\FB|a%7Cb|Firebird||5", "IB\\FB", "a%7Cb", "Firebird", "", "", "", 5},
        // Fewer fields; an id that is no number.
        TLineCase{"*IB\\FB|only", "IB\\FB", "only", "", "", "", "", 0},
        TLineCase{"**X|a%7Cb%0D%0Ac%25|T||seven", "X", "a|b\r\nc%", "T", "", "", "", 0}));

// Reading a line or setting an id raises the highest id even for entries outside the list. After 3
// and 7 the next is 8, which c takes.
TEST_F(ProfileLines, NewIdsFollowTheHighestRead)
{
    TDovDatabaseDescription a, b, c;
    a.SetProfileString("*X|a||||");
    a.SetIDText("3");
    b.SetProfileString("*X|b|||7");
    EXPECT_EQ(DatabaseDescriptions().MaxID(), 7);
    EXPECT_EQ(c.GetID(), 8);
    TDovDatabaseDescription d;
    d.SetProfileString("*X|d|||nonsense");
    EXPECT_EQ(d.ID(), 0);
    // An id of 0 means none yet, so writing the line gives d the next one, 9.
    d.GetProfileString();
    EXPECT_EQ(d.ID(), 9);
}

TEST_F(ProfileLines, DisplayTextAndAssign)
{
    TDovDatabaseDescription source;
    source.DatabaseName = "Sales";
    source.TargetDB = "Firebird";
    source.AdapterName = "IB\\FB";
    source.Params()->SetText("User Name=a");
    source.SetAfterOpenScript("x");
    // Gives the source an id, so that the 0 expected of the copy shows that ids are not copied.
    // Two entries with one id would share a saved password.
    source.GetID();
    EXPECT_EQ(source.GetDisplayText(), "Sales - Firebird via IB\\FB");
    TDovDatabaseDescription copy;
    copy.Assign(&source);
    // Assigning null leaves the copy as it was.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetDisplayText(), source.GetDisplayText());
    EXPECT_EQ(copy.Params()->Text(), "User Name=a\r\n");
    EXPECT_EQ(copy.AfterOpenScript(), "x");
    EXPECT_EQ(copy.ID(), 0);
}

// The store's key is the id, a dot and the parameter's name, as in "2.Password". The profile keeps
// the parameter with an empty value, and loading fills it from the store.
TEST_F(ProfileLines, PasswordsNeverStayInTheProfile)
{
    TProfileFolder folder;
    TDovAppProfile &profile = folder.Profile;
    TDovFilePasswordStore passwords(folder.PasswordFile());

    // An older profile holds a password in the clear.
    folder.WriteDatabases(
        {"Sales=*IB\\FB|/db/s.fdb|Firebird|\"User Name=SYSDBA\",Password=masterkey|2||",
         "Other=/db/o.db|SQLite||"});

    TDovDatabases &list = DatabaseDescriptions();
    list.LoadFromProfile(&profile, &passwords);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->Params()->Values("Password"), "masterkey");
    EXPECT_EQ(list.Items(1)->AdapterName, "BDE\\ODBC");
    list.SaveToProfile(&profile, &passwords);

    // Reads the file itself, so the check covers what was written and not what the profile object
    // holds.
    const QString text = TMemIniFile(profile.GetIniFileName()).GetText();
    EXPECT_FALSE(text.contains("masterkey")) << text.toStdString();
    EXPECT_TRUE(text.contains("Password=")) << text.toStdString();
    EXPECT_EQ(passwords.Read("2.Password"), "masterkey");
    // Neither the group nor others may read the password file.
    EXPECT_EQ(QFile::permissions(folder.PasswordFile()) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    list.Clear();
    list.LoadFromProfile(&profile, &passwords);
    EXPECT_EQ(list.Items(0)->Params()->Values("Password"), "masterkey");
    EXPECT_EQ(list.Items(0)->ID(), 2);
    // This entry's line had no id; the first save gave it the one after 2, and the line has kept
    // it.
    EXPECT_EQ(list.Items(1)->ID(), 3);

    // An emptied password leaves the store.
    TStringList *params = list.Items(0)->Params();
    params->Put(params->IndexOfName("Password"), "Password=");
    list.SaveToProfile(&profile, &passwords);
    EXPECT_EQ(passwords.Read("2.Password"), "");
}

// A password left behind could turn up in another connection, since new ids follow the highest one
// read and the id of a deleted last entry can be given again.
TEST_F(ProfileLines, ADeletedEntryTakesItsSavedPasswordAlong)
{
    TProfileFolder folder;
    TDovFilePasswordStore passwords(folder.PasswordFile());
    folder.WriteDatabases({"Sales=*IB\\FB|/db/s.fdb|Firebird|\"User_Name=SYSDBA\",Password=|2||",
                           "Stock=*IB\\FB|/db/t.fdb|Firebird|\"User_Name=SYSDBA\",Password=|3||"});
    // Stored under the ids in the lines above, whose own password values are empty.
    passwords.Write("2.Password", "sales pw");
    passwords.Write("3.Password", "stock pw");
    TDovDatabases &list = DatabaseDescriptions();
    list.LoadFromProfile(&folder.Profile, &passwords);
    ASSERT_EQ(list.Count(), 2);
    list.Delete(0);
    list.SaveToProfile(&folder.Profile, &passwords);
    EXPECT_EQ(passwords.Read("2.Password"), "");
    // Only the deleted entry's password goes; that of its neighbour stays.
    EXPECT_EQ(passwords.Read("3.Password"), "stock pw");
    EXPECT_FALSE(folder.Databases().contains("Sales"));
}

// The connection string is compared without regard to case. For an unknown one
// FindDatabaseDescription returns null, while GetDatabaseDescription raises an error that names
// it.
TEST_F(ProfileLines, LookupByConnectionString)
{
    auto entry = std::make_unique<TDovDatabaseDescription>();
    entry->ConnectionString = "/DB/Sales.fdb";
    TDovDatabaseDescription *added = DatabaseDescriptions().Add(std::move(entry));
    EXPECT_EQ(FindDatabaseDescription("/db/sales.FDB"), added);
    EXPECT_EQ(FindDatabaseDescription("/db/other"), nullptr);
    try {
        GetDatabaseDescription("/db/other");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Unable to locate database connection: /db/other");
    }
}

} // namespace

namespace {

// Entries whose names and fields hold what the line's own syntax uses.
const QStringList HostileTexts = {
    QStringLiteral("a=b"),        QStringLiteral("x%3Dy"),
    QStringLiteral("100%"),       QStringLiteral("%-A%zz%"),
    QStringLiteral("%00"),        QString::fromUtf16(u"nul\0tail", 8),
    QStringLiteral("p|q=r\r\ns"), QStringLiteral(" blank at ends "),
    QStringLiteral("**"),
};

} // namespace

// Saves texts full of separators, escapes and line breaks in the name and in the fields, and
// expects them back unchanged. Something like "%-A%zz%" is no valid escape, so it survives only if
// its percent signs are escaped when written.
TEST_F(ProfileLines, NamesAndFieldsRoundTripWhateverTheyHold)
{
    TProfileFolder folder;
    TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < HostileTexts.size(); ++i) {
        auto entry = std::make_unique<TDovDatabaseDescription>();
        entry->DatabaseName = HostileTexts[i];
        // The shifted index gives each entry different texts in its fields, so swapped fields
        // would be noticed. It wraps at the end: the last entry, named "**", gets "a=b" here and
        // "x%3Dy" as its target.
        entry->ConnectionString = HostileTexts[(i + 1) % HostileTexts.size()];
        entry->TargetDB = HostileTexts[(i + 2) % HostileTexts.size()];
        entry->SetAfterOpenScript(QStringLiteral("after ") + HostileTexts[i]);
        entry->SetBeforeCloseScript(QStringLiteral("before ") + HostileTexts[i]);
        list.Add(std::move(entry));
    }
    list.SaveToProfile(&folder.Profile, nullptr);
    list.Clear();
    QStringList damaged;
    list.LoadFromProfile(&folder.Profile, nullptr, &damaged);
    EXPECT_TRUE(damaged.isEmpty()) << damaged.join(u'\n').toStdString();
    ASSERT_EQ(list.Count(), HostileTexts.size());
    for (int i = 0; i < HostileTexts.size(); ++i) {
        const TDovDatabaseDescription *entry = list.Items(i);
        EXPECT_EQ(entry->DatabaseName, HostileTexts[i]);
        EXPECT_EQ(entry->ConnectionString, HostileTexts[(i + 1) % HostileTexts.size()]);
        EXPECT_EQ(entry->TargetDB, HostileTexts[(i + 2) % HostileTexts.size()]);
        // The expected scripts pass through the same setters, because scripts lose blanks at their
        // ends: the text " blank at ends " comes back without its last blank, while names and
        // connection strings keep theirs.
        TDovDatabaseDescription expected;
        expected.SetAfterOpenScript(QStringLiteral("after ") + HostileTexts[i]);
        expected.SetBeforeCloseScript(QStringLiteral("before ") + HostileTexts[i]);
        EXPECT_EQ(entry->AfterOpenScript(), expected.AfterOpenScript());
        EXPECT_EQ(entry->BeforeCloseScript(), expected.BeforeCloseScript());
    }
}

// In the form with two stars a percent sign must be followed by two hex digits. "%-A" in the
// connection string and "%4", cut short by the end of its field, both break this rule. Such an
// entry is left out as a whole and reported by its name, in the order of the lines.
TEST_F(ProfileLines, ADamagedLineIsReportedAndTheRestIsRead)
{
    TProfileFolder folder;
    folder.WriteDatabases({"Bad=**IB\\FB|%-A|Firebird||1||", "Worse=**IB\\FB|/db|Firebird|%4||",
                           "Good=**IB\\FB|/db/g.fdb|Firebird||3||"});
    TDovDatabases &list = DatabaseDescriptions();
    QStringList damaged;
    list.LoadFromProfile(&folder.Profile, nullptr, &damaged);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->DatabaseName, "Good");
    EXPECT_EQ(list.Items(0)->ConnectionString, "/db/g.fdb");
    EXPECT_EQ(damaged,
              QStringList({SDamagedProfileLine.arg("Bad"), SDamagedProfileLine.arg("Worse")}));
}
