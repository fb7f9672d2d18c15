/*
 * Tests the Firebird adapter in layers: connection strings, the dialog that edits them, and the
 * adapter's commands on a real database file. The fixture creates the file, closes its own
 * connection and takes the adapter from the library's entry function. Tests then open a handle,
 * send commands through it and compare the value, the dataset or the error text that comes back.
 * Some tests work on the connection object itself, for what the commands do not show.
 */
#include "ibtestdatabase.h"

#include "adapters/ib/dovibadapter.h"
#include "adapters/ib/ibconnectiondialog.h"

#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include "tests/support/errors.h"

#include "tests/support/testpaths.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

// With C linkage the parameter type is not part of the symbol, so the linker would not notice if
// this declaration and the library's definition drifted apart.
extern "C" void GetDovDBAdapters(TDovAdapterList &Adapters);

namespace {

struct TIBStringCase
{
    // This is both the input of the parser and the expected output of the composer, so a case must
    // be spelled the way the composer writes it.
    const char *Text;
    bool Remote;
    const char *Server;
    TIBConnectionParts::TProtocol Protocol;
    const char *Database;
};

class IBConnectionStrings : public ::testing::TestWithParam<TIBStringCase>
{
};

TEST_P(IBConnectionStrings, ParseAndComposeAgain)
{
    const TIBStringCase &c = GetParam();
    const TIBConnectionParts parts = ParseIBConnectionString(c.Text);
    EXPECT_EQ(parts.Remote, c.Remote);
    EXPECT_EQ(parts.Server, c.Server);
    EXPECT_EQ(parts.Protocol, c.Protocol);
    EXPECT_EQ(parts.Database, c.Database);
    EXPECT_EQ(ComposeIBConnectionString(parts), c.Text);
}

// The separator decides the protocol: "srv:/opt" is TCP, a leading "//srv/" is named pipes and
// "srv@" is SPX, where the later colon stays in the database part, "db:x.fdb". A colon followed by
// a backslash or by nothing makes the whole string a local path, even with a long name before it
// as in "srv:\x". Local strings are expected to report ipTCP.
INSTANTIATE_TEST_SUITE_P(
    Cases, IBConnectionStrings,
    ::testing::Values(
        TIBStringCase{"srv:/opt/db/x.fdb", true, "srv", TIBConnectionParts::ipTCP, "/opt/db/x.fdb"},
        TIBStringCase{"C:\\db\\x.fdb", false, "", TIBConnectionParts::ipTCP, "C:\\db\\x.fdb"},
        TIBStringCase{"C:", false, "", TIBConnectionParts::ipTCP, "C:"},
        TIBStringCase{"srv:\\x", false, "", TIBConnectionParts::ipTCP, "srv:\\x"},
        TIBStringCase{"//srv/d:\\db\\x.fdb", true, "srv", TIBConnectionParts::ipNamedPipes,
                      "d:\\db\\x.fdb"},
        TIBStringCase{"srv@db:x.fdb", true, "srv", TIBConnectionParts::ipSPX, "db:x.fdb"},
        TIBStringCase{"/var/db/local.fdb", false, "", TIBConnectionParts::ipTCP,
                      "/var/db/local.fdb"}));

TEST(IBConnectionDialog, ShowsTheStringAndComposesOnOK)
{
    TfrmIBOpenDatabase dialog;
    EXPECT_EQ(dialog.windowTitle(), "Edit Database Connection");
    // A new dialog starts as local, so the server box is disabled until a string with a server is
    // parsed.
    EXPECT_FALSE(dialog.edServer->isEnabled());
    dialog.ParseConnectionString("//srv/d:\\db\\x.fdb");
    EXPECT_TRUE(dialog.rbRemote->isChecked());
    EXPECT_TRUE(dialog.edServer->isEnabled());
    EXPECT_EQ(dialog.cbxProtocol->currentText(), "NamedPipes");
    EXPECT_EQ(dialog.ComposeConnectionString(), "//srv/d:\\db\\x.fdb");
    dialog.grab().save(QDir::temp().filePath("orvane-ibconnectiondialog.png"));
    // Switching to local drops the server and the protocol but keeps the database box, so
    // "//srv/d:\db\x.fdb" becomes "d:\db\x.fdb".
    dialog.rbLocal->setChecked(true);
    EXPECT_FALSE(dialog.cbxProtocol->isEnabled());
    EXPECT_EQ(dialog.ComposeConnectionString(), "d:\\db\\x.fdb");
}

// The library's adapter over a fresh database file.
class DovIBAdapter : public IBTestDatabase
{
protected:
    void SetUp() override
    {
        IBTestDatabase::SetUp();
        // The base class leaves its connection open after creating the file. Closing it keeps the
        // file, and the tests reach it through connections of their own.
        Database.Close();
        TDovAdapterList adapters;
        GetDovDBAdapters(adapters);
        ASSERT_EQ(adapters.size(), 1u);
        // The member shares ownership, so the adapter does not depend on the local list, which
        // ends with this method. The assertion after the cast guards the dereference that follows
        // it.
        FAdapter = std::dynamic_pointer_cast<TDovIBAdapter>(adapters.front());
        ASSERT_TRUE(FAdapter);
        FAdapter->OnLogin = nullptr;
    }
    // Returns the handle that later commands need. No password is given, and with OnLogin cleared
    // nothing can answer a prompt.
    int Open() { return FAdapter->OpenConnection("Test", "IB\\FB", Path(), "User_Name=SYSDBA"); }
    QString Command(int Handle, int Code, const QString &Text = {})
    {
        // The same Value carries the argument in and the result out. A null Text, the default, is
        // sent as an empty variant, while an empty string that is not null would be sent as text.
        TDovCommandData data{Text.isNull() ? TVariant() : TVariant(Text)};
        FAdapter->ExecuteCommand(Handle, Code, data);
        return VarToStr(data.Value);
    }

    std::shared_ptr<TDovIBAdapter> FAdapter;
};

TEST_F(DovIBAdapter, NameAndDefaults)
{
    EXPECT_EQ(FAdapter->GetAdapterName(), "IB\\FB");
    QString params;
    FAdapter->GetDefaultParams(params);
    EXPECT_EQ(params, "\"User_Name=\",\"Password=\"");
    TStringList list;
    list.SetCommaText(params);
    // Reading the comma text strips the quotes and gives one line for each parameter, each ended
    // by CR LF, the last one too.
    EXPECT_EQ(list.Text(), "User_Name=\r\nPassword=\r\n");
}

TEST_F(DovIBAdapter, UnknownHandlesAndCommands)
{
    EXPECT_EQ(ErrorOf([&] { Command(0, adcGetVersion); }), "The database is not found or inactive");
    const int handle = Open();
    EXPECT_EQ(ErrorOf([&] { Command(handle + 1, adcGetVersion); }),
              "The database is not found or inactive");
    // Besides 1, this tries the number just after adcExecuteApart. A command added there would
    // make this expectation fail.
    for (int code : {1, int(adcExecuteApart) + 1})
        EXPECT_EQ(ErrorOf([&] { Command(handle, code); }),
                  "Selected operation is not supported by IB\\FB adapter");
    // Closing a handle that was never given out must be silent and leave the open connection
    // alone, so the count stays 1.
    FAdapter->CloseConnection(handle + 7);
    EXPECT_EQ(FAdapter->ConnectionCount(), 1);
    FAdapter->CloseConnection(handle);
    EXPECT_EQ(FAdapter->ConnectionCount(), 0);
    EXPECT_EQ(ErrorOf([&] { Command(handle, adcGetVersion); }),
              "The database is not found or inactive");
}

TEST_F(DovIBAdapter, SystemTableAndVersion)
{
    const int handle = Open();
    EXPECT_EQ(Command(handle, adcGetSystemTable), "");
    Command(handle, adcSetSystemTable, "VERSIONS");
    EXPECT_EQ(Command(handle, adcGetSystemTable), "VERSIONS");
    // No table called VERSIONS exists yet, and this must read as no version, not raise an error.
    EXPECT_EQ(Command(handle, adcGetVersion), "N/A");
    // The test never creates the table itself, so setting a version has to work without one. The
    // second value, 2.10, must then replace 1.05.
    Command(handle, adcSetVersion, "1.05");
    EXPECT_EQ(Command(handle, adcGetVersion), "1.05");
    Command(handle, adcSetVersion, "2.10");
    EXPECT_EQ(Command(handle, adcGetVersion), "2.10");
    // Setting a bad name is expected to pass. The error comes only when the name is used, here by
    // reading the version.
    Command(handle, adcSetSystemTable, "BAD NAME");
    EXPECT_EQ(ErrorOf([&] { Command(handle, adcGetVersion); }),
              "\"BAD NAME\" is not a valid name for the system table");
}

TEST_F(DovIBAdapter, ExecuteSQLGivesADatasetForSelectsOnly)
{
    const int handle = Open();
    Command(handle, adcExecuteSQL,
            "CREATE TABLE T1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))");
    Command(handle, adcExecuteSQL, "INSERT INTO T1 VALUES (1, 'one')");
    // No row has ID 5, so the statement text in Value is replaced by the number of changed rows,
    // 0, and no dataset is made.
    TDovCommandData data{TVariant(QStringLiteral("DELETE FROM T1 WHERE ID = 5"))};
    FAdapter->ExecuteCommand(handle, adcExecuteSQL, data);
    EXPECT_EQ(data.Value.ToInteger(), 0);
    EXPECT_FALSE(data.DataSet);
    // Value now holds the count from the DELETE, so it must be set again before the structure is
    // reused.
    data.Value = TVariant(QStringLiteral("SELECT ID, NAME FROM T1"));
    FAdapter->ExecuteCommand(handle, adcExecuteSQL, data);
    ASSERT_TRUE(data.DataSet);
    EXPECT_TRUE(data.DataSet->GetActive());
    EXPECT_EQ(data.DataSet->Fields(1)->AsString(), "one");
}

TEST_F(DovIBAdapter, ReverseEngineeringTwiceGivesTheSameTables)
{
    // The library reads the catalog with the program's engine profile.
    SetEngineProfileFolder(TestPaths::Dbdefs());
    const int handle = Open();
    Command(handle, adcExecuteSQL,
            "CREATE TABLE T1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))");
    Command(handle, adcExecuteSQL, "CREATE TABLE SYSTABLE (VERINFO CHAR(20))");
    // The name differs in case from the catalog's SYSTABLE but must still match it. The system
    // table is left out of the result, which is why one table is expected below and not two.
    Command(handle, adcSetSystemTable, "SysTable");
    TDatabaseSchema first, second;
    TDovCommandData data;
    FAdapter->ExecuteCommand(handle, adcReverseEngineer, data);
    first.LoadFromString(VarArrayToStr(data.Value));
    // The structure still holds the first result when it is passed again. The second run must
    // neither read that as input nor add to it, or the table count would no longer be 1.
    FAdapter->ExecuteCommand(handle, adcReverseEngineer, data);
    second.LoadFromString(VarArrayToStr(data.Value));
    ASSERT_EQ(first.GetTableDefs()->Count(), 1);
    ASSERT_EQ(second.GetTableDefs()->Count(), 1);
    const TTableDefinition *table = second.GetTableDefs()->Find("T1");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetFieldDefs()->Count(), 2);
    EXPECT_EQ(first.GetTableDefs()->Find("T1")->GetFieldDefs()->Count(), 2);
}

TEST_F(DovIBAdapter, MissingFileGivesItsErrorWithoutAskingAndLeavesNothing)
{
    bool asked = false;
    // The handler notes the call and accepts the login, so a prompt for the wrong kind of failure
    // would show in the flag.
    FAdapter->OnLogin = [&](const QString &, const QString &, QString &) { return asked = true; };
    const QString missing = Path("missing.fdb");
    const QString error =
        ErrorOf([&] { FAdapter->OpenConnection("Missing", "", missing, "User_Name=SYSDBA"); });
    EXPECT_TRUE(error.contains("missing.fdb")) << error.toStdString();
    EXPECT_FALSE(asked);
    // The failed open must not leave an entry behind, since no handle was returned with which to
    // close it.
    EXPECT_EQ(FAdapter->ConnectionCount(), 0);
}

TEST_F(DovIBAdapter, VersionLabelOfTheConnection)
{
    TIBDatabaseExt connection;
    connection.SetDatabaseURL(Path());
    connection.Params()->SetText("User_Name=SYSDBA");
    // While closed, the label falls back to "N/A" but asking for the version itself raises an
    // error.
    EXPECT_EQ(connection.VersionLabel(), "N/A");
    EXPECT_EQ(ErrorOf([&] { connection.GetSchemaVersion(); }),
              "Cannot perform this operation on a closed database");
    connection.SetConnected(true);
    EXPECT_EQ(connection.VersionLabel(), "N/A");
    // An empty system table reads as no version.
    connection.ExecSQL("CREATE TABLE SYSTABLE (VERINFO CHAR(20))");
    EXPECT_EQ(VersionToStr(connection.GetSchemaVersion()), "N/A");
    // VERINFO is CHAR(20), so the engine pads the value with blanks; the label read after
    // reconnecting must still be "1.01".
    connection.ExecSQL("INSERT INTO SYSTABLE VALUES ('1.01')");
    EXPECT_EQ(connection.VersionLabel(), "N/A"); // read once per connection
    connection.SetConnected(false);
    // Only a new connection reads the version again, since the label found before the row was
    // inserted is kept until then.
    connection.SetConnected(true);
    EXPECT_EQ(connection.VersionLabel(), "1.01");
    // A schema whose system table name is blank uses the connection's.
    auto schema = std::make_unique<TDatabaseSchema>();
    schema->SetSystemTableName("  ");
    connection.SetSchema(std::move(schema));
    connection.SetSchemaVersion(MakeVersion(3, 0));
    // The version written through the connection replaces 1.01, and the minor part is shown with
    // two digits: 3 and 0 give "3.00".
    EXPECT_EQ(VersionToStr(connection.GetSchemaVersion()), "3.00");
}

// Text is read and written in the connection's character set (lc_ctype),
// a single-byte one too; a column in NONE holds the bytes as written and is
// read in that set as well. "Grüße" is 47 72 FC DF 65 in ISO8859_1.
TEST_F(DovIBAdapter, TextInTheConnectionCharacterSet)
{
    // SetUp closed this connection, so it is opened again just to make the table and row 1.
    Database.Open(Path());
    Database.Execute("CREATE TABLE T (ID INTEGER, N VARCHAR(10) CHARACTER SET NONE, "
                     "L VARCHAR(10) CHARACTER SET ISO8859_1, W CHAR(6) CHARACTER SET WIN1252, "
                     "B BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1)");
    // The hex literal puts the five single-byte codes into the NONE column unconverted; the other
    // columns get their text from the statement.
    Database.Execute("INSERT INTO T VALUES (1, x'4772FCDF65', 'Grüße', 'Grüße', 'Grüße')");
    Database.Close();
    const QString text = QStringLiteral("Grüße");
    for (const char *charSet : {"UTF8", "ISO8859_1", "WIN1252"}) {
        SCOPED_TRACE(charSet);
        const bool singleByte = QByteArray(charSet) != "UTF8";
        const int handle = FAdapter->OpenConnection(
            "Test", "IB\\FB", Path(), QStringLiteral("User_Name=SYSDBA,lc_ctype=%1").arg(charSet));
        // Each call hands over a dataset that the caller owns, moved out of the local command
        // data.
        const auto row = [&](int Id) {
            TDovCommandData data{
                TVariant(QStringLiteral("SELECT N, L, W, B FROM T WHERE ID = %1").arg(Id))};
            FAdapter->ExecuteCommand(handle, adcExecuteSQL, data);
            return std::move(data.DataSet);
        };
        std::unique_ptr<TDataSet> rows = row(1);
        ASSERT_TRUE(rows);
        // Under UTF8 the bytes FC DF in the NONE column are not valid text, so this column is
        // compared only for the single-byte sets.
        if (singleByte) {
            EXPECT_EQ(rows->Fields(0)->AsString(), text);
        }
        EXPECT_EQ(rows->Fields(1)->AsString(), text);
        // W is CHAR(6) and the text has five characters, so it comes back with one blank.
        EXPECT_EQ(rows->Fields(2)->AsString(), text + u' ');
        EXPECT_EQ(rows->Fields(3)->AsString(), text);
        // Written through the connection, by the statement's text and by
        // parameters, the text reads back the same.
        TDovConnection *connection = FAdapter->FindConnection(handle);
        // Row 1 is kept for every character set, while rows 2 and 3 from the previous round are
        // removed and written again in the present set.
        connection->ExecChange("DELETE FROM T WHERE ID > 1");
        Command(handle, adcExecuteSQL, "INSERT INTO T VALUES (2, 'Öl ä', 'Öl ä', 'Öl ä', 'Öl ä')");
        const TDovBoundValue value{TVariant(QStringLiteral("Öl ä")), DB::TFieldType::ftString};
        connection->ExecChange("INSERT INTO T VALUES (3, ?, ?, ?, ?)",
                               {value, value, value, value});
        for (int id : {2, 3}) {
            rows = row(id);
            ASSERT_TRUE(rows);
            // Trimming removes the padding of W, where the four characters of "Öl ä" are followed
            // by two blanks.
            for (int field = 0; field < 4; ++field)
                EXPECT_EQ(rows->Fields(field)->AsString().trimmed(), "Öl ä") << id << ' ' << field;
        }
        // Text that the set cannot hold is refused, not changed.
        if (singleByte) {
            // WIN1252 has the euro sign but ISO8859_1 does not, and neither has the check mark. So
            // the check mark is the character that the message must name for both sets.
            const QString error =
                ErrorOf([&] { Command(handle, adcExecuteSQL, "SELECT '€✓' FROM RDB$DATABASE"); });
            EXPECT_TRUE(error.contains(QStringLiteral("✓"))) << error.toStdString();
        }
        FAdapter->CloseConnection(handle);
    }
}

// The table name is bound to the catalog query, never written into it.
TEST_F(DovIBAdapter, IndexesOfATableWhoseNameHasAQuote)
{
    TIBDatabaseExt connection;
    connection.SetDatabaseURL(Path());
    connection.Params()->SetText("User_Name=SYSDBA");
    connection.SetConnected(true);
    connection.ExecSQL("CREATE TABLE \"O'Hara\" (ID INTEGER NOT NULL PRIMARY KEY, NAME "
                       "VARCHAR(20))");
    connection.ExecSQL("CREATE TABLE PLAIN (ID INTEGER NOT NULL PRIMARY KEY)");
    const QList<TDovIndexDef> indexes = connection.GetIndexDefs("O'Hara");
    // The primary key creates the only index of this table, which is why it is unique and covers
    // ID.
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_TRUE(indexes.first().Unique);
    EXPECT_EQ(indexes.first().Fields, QStringList({"ID"}));
    // Pasted into the query text, this name would close the literal and add a condition that is
    // true for every row. As a bound value it is just a name that no table has.
    EXPECT_TRUE(connection.GetIndexDefs("x' OR 'a' = 'a").isEmpty());
    EXPECT_TRUE(connection.GetIndexDefs("PLAIN' OR 1 = 1 --").isEmpty());
    // The lower-case name finds PLAIN, while the mixed-case quoted name above is found as written,
    // so the lookup has to serve both.
    EXPECT_EQ(connection.GetIndexDefs("plain").size(), 1);
}

} // namespace
