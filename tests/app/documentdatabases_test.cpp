// The document module's saved connections: the default connection, names
// and ids, the automation client's entries and the change notifications.
#include "apptest.h"

#include "app/document/document.h"
#include "app/options/options.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from three stored connections and a module that reads them. Changes collects
// the name and kind of every DatabaseChanged signal sent after the constructor connects to it.
struct DocumentDatabases : ::testing::Test
{
    // The profile is declared before the module that is built on it, so it is destroyed after the
    // module.
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module;
    QList<QPair<QString, int>> Changes;

    DocumentDatabases()
    {
        // The number near the end of each line is the entry's id: the tests find Stock by 7 and
        // Ledger by 9.
        TStringList lines;
        lines.Add(QStringLiteral("Sales=**IB\\FB|/db/s.fdb|Firebird||4||"));
        lines.Add(QStringLiteral("Stock=**BDE\\ODBC|DRIVER=SQLite3;Database=/db/t.db|SQLite||7||"));
        lines.Add(QStringLiteral("Ledger=**IB\\FB|/db/l.fdb|Firebird||9||"));
        Test.Profile->WriteSectionValues(QStringLiteral("Databases"), &lines);
        Module = std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
        QObject::connect(Module.get(), &TdmSchema::DatabaseChanged,
                         [this](TDovDatabaseDescription *Entry, int Kind) {
                             Changes.append({Entry->DatabaseName, Kind});
                         });
    }
    // FDefaultDB lives in the application's options and not in the fixture, so a value left here
    // would choose the default connection of a later test.
    ~DocumentDatabases() override { AppOptions()->FDefaultDB = 0; }
};

} // namespace

TEST_F(DocumentDatabases, DefaultIsTheFirstOrTheOptionsIdWhileItExists)
{
    AppOptions()->FDefaultDB = 0;
    EXPECT_EQ(Module->GetDefaultDatabaseName(), QStringLiteral("Sales"));
    // Names are matched without regard to case: LEDGER finds Ledger, whose id 9 becomes the
    // default.
    Module->SetDefaultDatabase(Module->FindDatabaseByName(QStringLiteral("LEDGER")));
    EXPECT_EQ(Module->GetDefaultDatabaseID(), 9);
    EXPECT_EQ(Module->GetDefaultDatabaseName(), QStringLiteral("Ledger"));
    // A null entry is ignored and does not clear the default.
    Module->SetDefaultDatabase(nullptr);
    EXPECT_EQ(Module->GetDefaultDatabaseID(), 9);
    // An id of 0 falls back to the first entry, but 5, which no entry has, gives no default at all
    // and an empty name.
    AppOptions()->FDefaultDB = 5;
    EXPECT_EQ(Module->GetDefaultDatabase(), nullptr);
    EXPECT_EQ(Module->GetDefaultDatabaseName(), QString());
    EXPECT_EQ(Module->FindDatabaseByID(7)->DatabaseName, QStringLiteral("Stock"));
    EXPECT_EQ(Module->FindDatabaseByName(QStringLiteral("none")), nullptr);
}

TEST_F(DocumentDatabases, ClientEntriesAreNeverWrittenAndRefreshAsksAgain)
{
    int asked = 0;
    Module->OnEnumDatabases = [&] {
        ++asked;
        Module->AddClientDatabase(20, QStringLiteral("Client"), QStringLiteral("BDE\\ODBC"),
                                  QStringLiteral("SQLite"), QStringLiteral("DSN=x"));
    };
    Module->RefreshClientDatabases();
    Module->RefreshClientDatabases();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(DatabaseDescriptions().Count(), 4);
    TDovDatabaseDescription *client = Module->FindDatabaseByID(20);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->IsExternal());
    EXPECT_EQ(client->TargetDB, QStringLiteral("SQLite"));
    // The client names its connection by its id in the commands it is sent.
    EXPECT_EQ(client->Handle, 20);
    // The first copy went with the refresh and was announced as deleted.
    EXPECT_EQ(Changes, (QList<QPair<QString, int>>{{QStringLiteral("Client"), 2}}));
    // The module goes before the profile is read, so that whatever its destruction saves is
    // already there.
    Module.reset();
    TStringList saved;
    Test.Profile->ReadSectionValues(QStringLiteral("Databases"), &saved);
    EXPECT_EQ(saved.Count(), 3);
    EXPECT_FALSE(saved.Text().contains(QStringLiteral("Client")));
}

// Asked twice before it answered, a client adds a connection twice: the
// later entry takes the place of the earlier, whoever adds it.
TEST_F(DocumentDatabases, AClientEntryTakesThePlaceOfOneWithItsHandle)
{
    // First and Other raise the count from 3 to 5. Second has the handle 20 of First, which is
    // removed and announced, so the count stays at 5.
    for (const auto &[id, name] : {std::pair{20, "First"}, {21, "Other"}, {20, "Second"}})
        Module->AddClientDatabase(id, QString::fromLatin1(name), QStringLiteral("BDE\\ODBC"),
                                  QStringLiteral("SQLite"), QStringLiteral("DSN=x"));
    EXPECT_EQ(DatabaseDescriptions().Count(), 5);
    EXPECT_EQ(Module->FindDatabaseByID(20)->DatabaseName, QStringLiteral("Second"));
    EXPECT_EQ(Module->FindDatabaseByID(21)->DatabaseName, QStringLiteral("Other"));
    EXPECT_EQ(Changes, (QList<QPair<QString, int>>{{QStringLiteral("First"), 2}}));
}

TEST_F(DocumentDatabases, DeletedEntryIsAnnounced)
{
    // The entry is deleted in the list itself, not through the module, and is announced all the
    // same. Index 1 is Stock, and its name must still be readable when the signal arrives.
    DatabaseDescriptions().Delete(1);
    EXPECT_EQ(Changes, (QList<QPair<QString, int>>{{QStringLiteral("Stock"), 2}}));
}
