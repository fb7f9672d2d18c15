// The data access of the adapter libraries' connections, through the
// libraries loaded as the program loads them, on each real engine: the data
// provider list, data commands over tables, queries and statements, key
// range cursors, record copies and transactions.
#include "adapters/common/datacommand.h"
#include "adapters/common/dovadapter.h"
#include "adapters/common/dovconnection.h"
#include "adapters/common/rangecursor.h"
#include "adapters/common/sqldatasets.h"
#include "adapters/ib/ibdatabase.h"

#include "data/types/dataproviders.h"
#include "data/types/parameters.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include "tests/support/errors.h"
#include "tests/support/pgcluster.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include "tests/support/testpaths.h"
#include <gtest/gtest.h>

namespace {

// The adapter of a library loaded at run time; the library stays loaded
// for the whole program, as the program keeps its libraries.
std::shared_ptr<TDovAdapter> LoadAdapter(const QString &Path)
{
    // The map lives as long as the program and has one entry for each path, so later cases share
    // the adapter the first one loaded. A failed load leaves the entry null, and the next call
    // tries again.
    static std::map<QString, std::shared_ptr<TDovAdapter>> adapters;
    std::shared_ptr<TDovAdapter> &adapter = adapters[Path];
    if (!adapter) {
        auto *library = new QLibrary(Path);
        // resolve loads the library when needed and gives null when the export cannot be found,
        // which the callers turn into a failed assertion.
        auto function = reinterpret_cast<TGetDovDBAdapters>(library->resolve(DovDBAdaptersExport));
        if (!function)
            return nullptr;
        TDovAdapterList list;
        function(list);
        adapter = std::dynamic_pointer_cast<TDovAdapter>(list.front());
        // Done once on the shared instance, so the cases open their connections without a login
        // callback.
        adapter->OnLogin = nullptr;
    }
    return adapter;
}

// A new database on the one server of the program's PostgreSQL cases: its
// connection string, or empty with the reason in Error.
QString NewPostgresDatabase(QString &Error)
{
    // The first call starts the server and later calls only add databases to it. startError keeps
    // the reason of a failed start, because Start is not tried again and every later case has to
    // report the same reason.
    static std::unique_ptr<TPostgresCluster> cluster;
    static QString startError;
    static int databases = 0;
    if (!cluster) {
        cluster = std::make_unique<TPostgresCluster>();
        cluster->Start(&startError);
    }
    Error = startError;
    if (!cluster->Running())
        return {};
    // The counter rises before it is used, giving data1, data2 and so on, so that cases on the
    // shared server do not see each other's tables.
    const QString name = QStringLiteral("data%1").arg(++databases);
    cluster->CreateDatabase(name);
    return cluster->ConnectionString(name);
}

// Gives each case a new database on the engine named by the test parameter, with three rows in
// PEOPLE: 1 Ann in Cork, 5 O'Brien in Derry and 7 Cian in Cork. The cases count on these rows, on
// Cork standing twice, on the quote in O'Brien and on 6 being a key that no row has, so a change
// to the rows reaches many expectations.
class DataAccess : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        FEngine = QString::fromLatin1(GetParam());
        if (FEngine == "Firebird") {
            FAdapter = LoadAdapter(TestPaths::Built("DovIB"));
            ASSERT_TRUE(FAdapter);
            // The library opens existing databases: the file is made first.
            const QString path = FFolder.filePath("data.fdb");
            TIBDatabase().CreateDatabase(path);
            FHandle = FAdapter->OpenConnection("Data", "IB\\FB", path, "User_Name=SYSDBA");
        } else if (FEngine == "SQLite") {
            FAdapter = LoadAdapter(TestPaths::Built("DovBDE"));
            ASSERT_TRUE(FAdapter);
            const QString path = FFolder.filePath("data.db");
            // SQLite takes an empty file as an empty database. The temporary QFile closes it at
            // the end of the statement, before the driver opens it.
            QFile(path).open(QIODevice::WriteOnly);
            FHandle = FAdapter->OpenConnection(
                "Data", "BDE\\ODBC", QStringLiteral("SQLite3:\\\\DATABASE NAME\\%1").arg(path), "");
        } else {
            FAdapter = LoadAdapter(TestPaths::Built("DovBDE"));
            ASSERT_TRUE(FAdapter);
            QString error;
            const QString database = NewPostgresDatabase(error);
            ASSERT_FALSE(database.isEmpty()) << "PostgreSQL did not start: " << error.toStdString();
            FHandle = FAdapter->OpenConnection("Data", "BDE\\ODBC", database, "");
        }
        FConnection = FAdapter->FindConnection(FHandle);
        // A fatal failure in SetUp makes GoogleTest pass over the test body, so the cases use
        // FConnection without checking it.
        ASSERT_TRUE(FConnection);
        Exec("CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
             "CITY VARCHAR(30))");
        Exec("INSERT INTO PEOPLE (ID, NAME, CITY) VALUES (1, 'Ann', 'Cork')");
        Exec("INSERT INTO PEOPLE (ID, NAME, CITY) VALUES (5, 'O''Brien', 'Derry')");
        Exec("INSERT INTO PEOPLE (ID, NAME, CITY) VALUES (7, 'Cian', 'Cork')");
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when FAdapter may still be null, and after a
        // case that closed the connection itself and reset FAdapter.
        if (FAdapter)
            FAdapter->CloseConnection(FHandle);
    }

    // Drops the dataset that ExecSQL returns; Column is the helper that reads it.
    void Exec(const QString &SQL) { FConnection->ExecSQL(SQL); }
    // The values of the first column of a select, as text.
    QStringList Column(const QString &SQL)
    {
        QStringList values;
        std::unique_ptr<TDataSet> rows = FConnection->ExecSQL(SQL);
        // Values are trimmed because a CHAR column can come back padded with blanks, which would
        // make the same value compare differently from engine to engine.
        for (rows->First(); !rows->Eof(); rows->Next())
            values.append(rows->Fields(0)->AsString().trimmed());
        return values;
    }
    // The values of a field over the records of an open dataset.
    static QStringList Values(TDataSet *DataSet, const QString &Field)
    {
        QStringList values;
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
            values.append(DataSet->FieldByName(Field)->AsString().trimmed());
        return values;
    }
    // Keys holds field names joined by semicolons. With several of them, Values is an array with
    // one value for each, in the same order. The table of the new cursor is not open yet: a case
    // that reads it calls Table()->Open() first.
    std::unique_ptr<TDBRangeCursor> Cursor(const QString &Table, const QString &Keys,
                                           const TVariant &Values, const QString &Condition = {},
                                           bool CaseInsensitive = false)
    {
        TDovRangeArgs args;
        args.TableName = Table;
        args.KeyFields = Keys;
        args.KeyValues = Values;
        args.Condition = Condition;
        args.CaseInsensitive = CaseInsensitive;
        return FConnection->CreateRangeCursor(args);
    }

    // Selects the branch in SetUp and the expectations that differ between engines. SetUp treats a
    // name other than Firebird and SQLite as PostgreSQL.
    QString FEngine;
    // Holds the Firebird or SQLite database file. It is removed with the fixture object, after
    // TearDown has closed the connection.
    QTemporaryDir FFolder;
    std::shared_ptr<TDovAdapter> FAdapter;
    int FHandle = 0;
    // Not owned here: it is looked up by FHandle and must not be used once CloseConnection has run
    // for that handle.
    TDovConnection *FConnection = nullptr;
};

// Clearing the name takes the connection off the provider list and setting one puts it back.
// Setting the same name twice must still leave a single entry, hence the count of 1.
TEST_P(DataAccess, ConnectionsAreDataProvidersWhileTheyHaveANameAndLive)
{
    EXPECT_TRUE(DataProviders().contains(FConnection));
    FConnection->SetDatabaseName({});
    EXPECT_FALSE(DataProviders().contains(FConnection));
    FConnection->SetDatabaseName("Data");
    FConnection->SetDatabaseName("Data");
    EXPECT_EQ(DataProviders().count(FConnection), 1);
    FAdapter->CloseConnection(FHandle);
    // The connection was just closed, so its pointer serves only as an address to look for and is
    // not followed.
    EXPECT_FALSE(DataProviders().contains(FConnection));
    // A null pointer keeps TearDown from closing the same handle again. The adapter itself lives
    // on in LoadAdapter's map.
    FAdapter.reset();
}

// Takes one command through its states: unprepared, prepared, executed, read to the end, and
// unprepared again through a new text. The checks after each step pin down what the command offers
// in that state.
TEST_P(DataAccess, TableCommandHandsOutEveryRow)
{
    std::unique_ptr<TDovDataSetCommand> command = FConnection->CreateCommand();
    EXPECT_FALSE(command->GetPrepared());
    EXPECT_EQ(ErrorOf([&] { command->Next(); }),
              "Unable to perform this operation. Command is not prepared");
    // Before an execution the count is -1 and not 0, which would read as a statement that touched
    // no rows.
    EXPECT_EQ(command->GetRowsAffected(), -1);
    command->SetCommandType(dctTable);
    command->SetCommandText("PEOPLE");
    command->SetPrepared(true);
    ASSERT_EQ(command->Fields()->Count(), 3);
    EXPECT_EQ(command->Fields()->Items(0)->GetParamType(), dptOutput);
    EXPECT_EQ(command->Fields()->Items(0)->GetDataType(), ddtInteger);
    // Text columns are strings, or wide strings where the driver reports them so.
    EXPECT_TRUE(command->Fields()->Items(1)->GetDataType() == ddtString ||
                command->Fields()->Items(1)->GetDataType() == ddtWideString);
    command->Execute();
    QStringList names;
    command->BeginFetch();
    // Execute leaves the command on the first row, so the loop reads a value before it calls Next.
    // Calling Next first would lose a row.
    while (!command->GetEof()) {
        names.append(VarToStr(command->Fields()->FindParam("NAME")->GetValue()));
        command->Next();
    }
    command->EndFetch();
    // A table command names no order, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, QStringList({"Ann", "Cian", "O'Brien"}));
    // At the end the fields hold no values.
    EXPECT_TRUE(VarIsNull(command->Fields()->Items(0)->GetValue()));
    // A new text unprepares.
    command->SetCommandText("NO_SUCH_TABLE");
    EXPECT_FALSE(command->GetPrepared());
    // The table does not exist, so executing must fail, and the failure must leave neither the
    // prepared state nor a dataset behind.
    EXPECT_NE(ErrorOf([&] { command->Execute(); }), "");
    EXPECT_FALSE(command->GetPrepared());
    EXPECT_FALSE(command->DataSet());
}

// CITY is added with a type beforehand, while MINID has to come from the text when the command is
// prepared, as an input of unknown type. The :NOT stands inside quotes and is plain text, so the
// count is 2 and not 3.
TEST_P(DataAccess, QueryCommandGainsTheParametersOfItsText)
{
    std::unique_ptr<TDovDataSetCommand> command = FConnection->CreateCommand();
    command->SetCommandType(dctQuery);
    command->Params()->AddParameter("CITY", dptInput, 30, ddtString)->SetValue(TVariant("Cork"));
    command->SetCommandText("SELECT NAME FROM PEOPLE WHERE CITY = :CITY AND ID > :MINID AND NAME "
                            "<> ':NOT' ORDER BY ID");
    command->SetPrepared(true);
    ASSERT_EQ(command->Params()->Count(), 2);
    const TDovParameter *minId = command->Params()->FindParam("MINID");
    ASSERT_TRUE(minId);
    EXPECT_EQ(minId->GetDataType(), ddtUnknown);
    EXPECT_EQ(minId->GetParamType(), dptInput);
    // The name is found without regard to case, so MinId sets MINID. With 0 as the lower bound
    // both Cork rows, 1 and 7, pass.
    command->Params()->SetParamValue("MinId", TVariant(0));
    command->Execute();
    QStringList names;
    for (; !command->GetEof(); command->Next())
        names.append(VarToStr(command->Fields()->Items(0)->GetValue()));
    EXPECT_EQ(names, QStringList({"Ann", "Cian"}));
    // A value with a quote stays a value.
    command->Params()->SetParamValue("CITY", TVariant("x' OR 'a' = 'a"));
    command->Execute();
    // Pasted into the text, the value would make the condition CITY = 'x' OR 'a' = 'a' and let
    // rows through. Bound, it is a city that no row has. The command runs again here without being
    // prepared a second time.
    EXPECT_TRUE(command->GetEof());
}

// A statement command has no fields; what RETURNING yields arrives as an output parameter that
// execution adds under the column's name. Inserting ID 9 gives NEW_ID the value 9 + 100 = 109.
TEST_P(DataAccess, StatementCommandReturnsItsOutputParameters)
{
    std::unique_ptr<TDovDataSetCommand> command = FConnection->CreateCommand();
    command->SetCommandType(dctStatement);
    command->SetCommandText(
        "INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME) RETURNING ID + 100 AS NEW_ID");
    command->SetPrepared(true);
    EXPECT_EQ(command->Fields()->Count(), 0);
    command->Params()->SetParamValue("ID", TVariant(9));
    command->Params()->SetParamValue("NAME", TVariant("Nora"));
    command->Execute();
    EXPECT_TRUE(command->GetEof());
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE WHERE ID = 9"), QStringList({"Nora"}));
    const TDovParameter *newId = command->Params()->FindParam("NEW_ID");
    if (FEngine == "SQLite") {
        // The SQLite ODBC driver hands out no rows for a RETURNING clause.
        EXPECT_FALSE(newId);
        return;
    }
    ASSERT_TRUE(newId);
    EXPECT_EQ(newId->GetParamType(), dptOutput);
    EXPECT_EQ(newId->GetValue().ToInteger(), 109);
}

// The provider matters at two moments: a null one is refused on construction, while one taken away
// later raises its error at Execute.
TEST_P(DataAccess, CommandsNeedAProvider)
{
    EXPECT_EQ(ErrorOf([] { TDovDataSetCommand command(nullptr); }),
              "Invalid data provider object assigned");
    TDovDataSetCommand command(FConnection);
    command.SetProvider(nullptr);
    EXPECT_EQ(ErrorOf([&] { command.Execute(); }), "Data provider object is not assigned");
}

// Each key field gives its own condition with a placeholder, and the values travel apart from the
// text as two parameters. The text is compared in upper case because engines differ in the case
// they report names in.
TEST_P(DataAccess, KeyRangeOfSeveralFieldsFiltersTheTable)
{
    std::unique_ptr<TDBRangeCursor> cursor =
        Cursor("PEOPLE", "ID;NAME", VarArrayOf({TVariant(5), TVariant("O'Brien")}));
    EXPECT_EQ(cursor->Table()->Range().SQL.toUpper(), "(ID = ?) AND (NAME = ?)");
    EXPECT_EQ(cursor->Table()->Range().Params.size(), 2);
    cursor->Table()->Open();
    EXPECT_EQ(Values(cursor->Table(), "CITY"), QStringList({"Derry"}));
}

// Without regard to case, cork matches rows 1 and 7, and the condition ID > 1 drops row 1, which
// leaves Cian.
TEST_P(DataAccess, KeyRangeWithConditionAndCase)
{
    std::unique_ptr<TDBRangeCursor> cursor =
        Cursor("PEOPLE", "CITY", TVariant("cork"), "ID > 1", true);
    cursor->Table()->Open();
    EXPECT_EQ(Values(cursor->Table(), "NAME"), QStringList({"Cian"}));
    // With case respected the same key finds nothing, since the stored text is Cork.
    cursor = Cursor("PEOPLE", "CITY", TVariant("cork"));
    cursor->Table()->Open();
    EXPECT_TRUE(cursor->Table()->IsEmpty());
    // An empty table name is refused while the cursor is being made, before there is a table to
    // open.
    EXPECT_EQ(ErrorOf([&] { Cursor("", "ID", TVariant(1)); }),
              "Invalid parameters supplied to range cursor");
}

// Key values with quotes or backslashes select by value only, under every
// server setting: they are bound, with an index and without.
TEST_P(DataAccess, KeyValuesWithQuotesStayValues)
{
    // Gives NAME an index of its own, so the lookups by NAME alone run on an indexed key, while
    // the pairs ID;NAME and ID;CITY below have no index that covers both fields.
    Exec("CREATE UNIQUE INDEX PEOPLE_NAME ON PEOPLE (NAME)");
    const TVariant hostile("x' OR 'a' = 'a");
    std::unique_ptr<TDBRangeCursor> cursor = Cursor("PEOPLE", "NAME", TVariant("O'Brien"));
    cursor->Table()->Open();
    EXPECT_EQ(Values(cursor->Table(), "CITY"), QStringList({"Derry"}));
    // Together with the case flag this gives four variants: with and without a condition, each
    // respecting and ignoring case. If the value became part of the filter text, its OR would let
    // rows in and IsEmpty would fail.
    for (const QString &condition : {QString(), QStringLiteral("ID > 0")}) {
        cursor = Cursor("PEOPLE", "NAME", hostile, condition);
        cursor->Table()->Open();
        EXPECT_TRUE(cursor->Table()->IsEmpty()) << condition.toStdString();
        cursor = Cursor("PEOPLE", "NAME", hostile, condition, true);
        cursor->Table()->Open();
        EXPECT_TRUE(cursor->Table()->IsEmpty()) << condition.toStdString();
    }
    cursor = Cursor("PEOPLE", "ID;NAME", VarArrayOf({TVariant(5), hostile}));
    cursor->Table()->Open();
    EXPECT_TRUE(cursor->Table()->IsEmpty());
    // A value ending in a backslash, where the server reads a backslash in a
    // string as an escape.
    if (FEngine == "PostgreSQL")
        Exec("SET standard_conforming_strings = off");
    // The value is Derry followed by one backslash. In a literal read with escapes that backslash
    // would take the closing quote with it and the string would run on; as a bound value it is
    // just a city that no row has.
    cursor = Cursor("PEOPLE", "ID;CITY", VarArrayOf({TVariant(5), TVariant("Derry\\")}));
    cursor->Table()->Open();
    EXPECT_TRUE(cursor->Table()->IsEmpty());
    // The same key pair with the right city finds row 5, so the empty result before it comes from
    // the backslash and not from the way the range is built.
    cursor = Cursor("PEOPLE", "ID;CITY", VarArrayOf({TVariant(5), TVariant("Derry")}));
    cursor->Table()->Open();
    EXPECT_EQ(Values(cursor->Table(), "NAME"), QStringList({"O'Brien"}));
    // Text that is no number is refused for a number key.
    EXPECT_NE(ErrorOf([&] { Cursor("PEOPLE", "ID", TVariant("1 OR 1 = 1"))->Table()->Open(); }),
              QString());
    // All three rows are still there, so none of the key values changed the table.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM PEOPLE"), QStringList({"3"}));
}

// ID is the primary key and so has an index. The key then becomes a range with one bound
// parameter, and the Filter text of the table stays empty.
TEST_P(DataAccess, KeyOfAnIndexIsABoundRange)
{
    std::unique_ptr<TDBRangeCursor> cursor = Cursor("PEOPLE", "ID", TVariant(5));
    EXPECT_EQ(cursor->Table()->Range().SQL.toUpper(), "ID = ?");
    EXPECT_TRUE(cursor->Table()->Filter().isEmpty());
    cursor->Table()->Open();
    EXPECT_EQ(Values(cursor->Table(), "NAME"), QStringList({"O'Brien"}));
}

// Goes from the key of a master record to its detail records. The relation taken with rsMaster has
// VISITS as its foreign table, and the key 7 selects visits 1 and 3, Sligo and Mayo.
TEST_P(DataAccess, RelationCursorShowsTheDetailRecords)
{
    Exec("CREATE TABLE VISITS (ID INTEGER NOT NULL PRIMARY KEY, PERSON_ID INTEGER, "
         "PLACE VARCHAR(20))");
    Exec("INSERT INTO VISITS VALUES (1, 7, 'Sligo')");
    Exec("INSERT INTO VISITS VALUES (2, 1, 'Galway')");
    Exec("INSERT INTO VISITS VALUES (3, 7, 'Mayo')");
    // The VISITS table made above has no FOREIGN KEY clause. The link exists only in this schema
    // model, and the cursor is built from the model alone.
    TDatabaseSchema schema;
    AddKeyedTable(schema, "PEOPLE");
    TTableDefinition *visits = AddKeyedTable(schema, "VISITS");
    AddField(visits, "PERSON_ID");
    TRelationship *link = AddForeignKey(schema, "FK_VISITS", "VISITS", "PEOPLE", "PERSON_ID");
    TRelation *toVisits = link->GetRelation(rsMaster);
    ASSERT_TRUE(toVisits);
    ASSERT_EQ(toVisits->GetForeignTable(), "VISITS");
    std::unique_ptr<TDBRangeCursor> cursor =
        FConnection->CreateRelationCursor(toVisits, TVariant(7));
    cursor->Table()->Open();
    QStringList places = Values(cursor->Table(), "PLACE");
    places.sort();
    EXPECT_EQ(places, QStringList({"Mayo", "Sligo"}));
    EXPECT_EQ(ErrorOf([&] { FConnection->CreateRelationCursor(nullptr, TVariant(7)); }),
              "Invalid parameters supplied to range cursor");
}

// PEOPLE_COPY has a NOTE column that PEOPLE lacks. It tells an edit in place from a delete and
// insert, because only the edit keeps the note.
TEST_P(DataAccess, UpdateFromCopiesTheRecordsOfAnotherCursor)
{
    Exec("CREATE TABLE PEOPLE_COPY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
         "CITY VARCHAR(30), NOTE VARCHAR(30))");
    std::unique_ptr<TDBRangeCursor> source = Cursor("PEOPLE", "CITY", TVariant("Cork"));
    std::unique_ptr<TDBRangeCursor> target = Cursor("PEOPLE_COPY", "CITY", TVariant("Cork"));
    // An empty target takes every record.
    target->UpdateFrom(source.get());
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE_COPY ORDER BY ID"), QStringList({"Ann", "Cian"}));
    // Several records: the target is emptied and filled again.
    Exec("UPDATE PEOPLE SET NAME = 'Anne' WHERE ID = 1");
    // The first copy already read the source, so it is read again here; otherwise the target could
    // be filled with the old name Ann.
    source->Table()->Refresh();
    target->UpdateFrom(source.get());
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE_COPY ORDER BY ID"), QStringList({"Anne", "Cian"}));
    // One record on each side is edited in place: a column the source lacks
    // keeps its value.
    Exec("INSERT INTO PEOPLE_COPY (ID, NAME, CITY, NOTE) VALUES (5, 'Old', 'Derry', 'kept')");
    std::unique_ptr<TDBRangeCursor> one = Cursor("PEOPLE", "CITY", TVariant("Derry"));
    std::unique_ptr<TDBRangeCursor> oneCopy = Cursor("PEOPLE_COPY", "CITY", TVariant("Derry"));
    oneCopy->UpdateFrom(one.get());
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE_COPY WHERE ID = 5"), QStringList({"O'Brien"}));
    EXPECT_EQ(Column("SELECT NOTE FROM PEOPLE_COPY WHERE ID = 5"), QStringList({"kept"}));
    // An empty source empties the target.
    std::unique_ptr<TDBRangeCursor> none = Cursor("PEOPLE", "CITY", TVariant("Nowhere"));
    target->UpdateFrom(none.get());
    // Row 5 stays because its city is Derry, and the target's range covers only Cork. Emptying a
    // target reaches no record outside its range.
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE_COPY ORDER BY ID"), QStringList({"O'Brien"}));
}

// The same delete runs twice, first rolled back and then committed, so that whether Ann survives
// depends on the end of the transaction alone.
TEST_P(DataAccess, TransactionsCommitAndRollBack)
{
    EXPECT_FALSE(FConnection->InTransaction());
    FConnection->StartTransaction();
    EXPECT_TRUE(FConnection->InTransaction());
    Exec("DELETE FROM PEOPLE WHERE ID = 1");
    FConnection->Rollback();
    EXPECT_FALSE(FConnection->InTransaction());
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE WHERE ID = 1"), QStringList({"Ann"}));
    FConnection->StartTransaction();
    Exec("DELETE FROM PEOPLE WHERE ID = 1");
    FConnection->Commit();
    EXPECT_TRUE(Column("SELECT NAME FROM PEOPLE WHERE ID = 1").isEmpty());
    // The first Commit ended the transaction, so a second one has nothing to end and must raise an
    // error instead of passing quietly.
    EXPECT_EQ(ErrorOf([&] { FConnection->Commit(); }), "Transaction is not active");
}

// A version table that exists but holds no row gets the version as its one
// row; later versions replace it.
TEST_P(DataAccess, VersionGoesIntoAnEmptyVersionTable)
{
    Exec("CREATE TABLE VERSIONS (VERINFO CHAR(20))");
    FConnection->SetSystemTableName("VERSIONS");
    // The minor number is written with two digits, so version 1, 5 is stored and shown as 1.05.
    FConnection->SetSchemaVersion(MakeVersion(1, 5));
    EXPECT_EQ(Column("SELECT VERINFO FROM VERSIONS"), QStringList({"1.05"}));
    EXPECT_EQ(FConnection->VersionLabel(), "1.05");
    FConnection->SetSchemaVersion(MakeVersion(2, 3));
    // A list of exactly one value also shows that the second version replaced the row instead of
    // adding another.
    EXPECT_EQ(Column("SELECT VERINFO FROM VERSIONS"), QStringList({"2.03"}));
    EXPECT_EQ(VersionToStr(FConnection->GetSchemaVersion()), "2.03");
}

// Changes go in through the open table and are checked with separate selects, so the expectations
// see what reached the database and not what the table holds in memory.
TEST_P(DataAccess, TablesWriteTheirChangesBack)
{
    std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable("PEOPLE");
    // The order by ID decides where First, Next, Last and Prior land, and the steps below count on
    // it.
    table->SetIndexFieldNames("ID");
    table->Open();
    EXPECT_EQ(Values(table.get(), "NAME"), QStringList({"Ann", "O'Brien", "Cian"}));
    table->First();
    table->Edit();
    table->FieldByName("CITY")->SetAsString("Kerry");
    table->Post();
    table->Append();
    table->FieldByName("ID")->SetAsInteger(8);
    table->FieldByName("NAME")->SetAsString("Liam");
    table->Post();
    // Last is the appended row 8, and one step back is row 7.
    table->Last();
    table->Prior();
    table->Delete(); // Cian
    EXPECT_EQ(Column("SELECT CITY FROM PEOPLE WHERE ID = 1"), QStringList({"Kerry"}));
    EXPECT_EQ(Column("SELECT NAME FROM PEOPLE ORDER BY ID"),
              QStringList({"Ann", "O'Brien", "Liam"}));
    // A record that went from the table meanwhile is not changed silently.
    Exec("DELETE FROM PEOPLE WHERE ID = 5");
    // The first record is 1 and the next is 5, the row just deleted by a separate statement. The
    // open table still shows it, so the missing row is noticed only when a change is written.
    table->First();
    table->Next();
    table->Edit();
    table->FieldByName("CITY")->SetAsString("Sligo");
    EXPECT_EQ(ErrorOf([&] { table->Post(); }), "Record not found or changed by another user");
    // The refused Post leaves the edit open; Cancel ends it so that Delete can be tried on the
    // same record.
    table->Cancel();
    EXPECT_EQ(ErrorOf([&] { table->Delete(); }), "Record not found or changed by another user");
    // The table name is checked when the table is made, and a text with more than a name in it is
    // refused as a whole.
    EXPECT_EQ(ErrorOf([&] { FConnection->CreateTable("PEOPLE; DROP TABLE PEOPLE"); }),
              "\"PEOPLE; DROP TABLE PEOPLE\" is not a valid table name");
}

// Column names with quotes, with and without a key, reach the statements
// only as quoted names: the values travel as parameters of their own.
TEST_P(DataAccess, TablesWriteColumnsNamedWithQuotes)
{
    // The doubled quote in the SQL stands for one, so the column is really named it"s o'k.
    Exec(R"(CREATE TABLE QUOTED (ID INTEGER NOT NULL PRIMARY KEY, "it""s o'k" VARCHAR(20)))");
    // Without a key a record has to be found by its column values, so both odd names take part in
    // finding it. The colon in a:b must not be taken for the start of a parameter.
    Exec(R"(CREATE TABLE QUOTED_LOOSE ("it""s o'k" VARCHAR(20), "a:b" VARCHAR(20)))");
    Exec(R"(INSERT INTO QUOTED (ID, "it""s o'k") VALUES (1, 'before'))");
    Exec(R"(INSERT INTO QUOTED_LOOSE ("it""s o'k", "a:b") VALUES ('before', 'x'))");
    for (const char *name : {"QUOTED", "QUOTED_LOOSE"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable(name);
        table->Open();
        table->Edit();
        // FieldByName takes the bare name with a single double quote; only SQL text needs it
        // doubled.
        table->FieldByName(R"(it"s o'k)")->SetAsString("after");
        EXPECT_EQ(ErrorOf([&] { table->Post(); }), "");
        EXPECT_EQ(Column(QStringLiteral(R"(SELECT "it""s o'k" FROM %1)").arg(name)),
                  QStringList({"after"}));
        table->Append();
        // Only QUOTED has an ID column, and its new row needs a key other than 1.
        if (table->FindField("ID"))
            table->FieldByName("ID")->SetAsInteger(2);
        table->FieldByName(R"(it"s o'k)")->SetAsString("new");
        EXPECT_EQ(ErrorOf([&] { table->Post(); }), "");
        // The edited row goes, so the appended one is all that the select may still find.
        table->First();
        table->Delete();
        EXPECT_EQ(Column(QStringLiteral(R"(SELECT "it""s o'k" FROM %1)").arg(name)),
                  QStringList({"new"}));
    }
}

// Key 5 is found and becomes the current record. No row has key 6, and the failed search must not
// move the position, so NAME still reads O'Brien afterwards.
TEST_P(DataAccess, FindKeyLocatesByTheIndex)
{
    std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable("PEOPLE");
    table->SetIndexFieldNames("ID");
    table->Open();
    // The Firebird connection does not offer this search, so the case checks that it says so and
    // ends.
    if (FEngine == "Firebird") {
        EXPECT_EQ(ErrorOf([&] { FConnection->FindKey(table.get(), TVariant(5), 1); }),
                  "Capability not supported");
        return;
    }
    EXPECT_TRUE(FConnection->FindKey(table.get(), TVariant(5), 1));
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "O'Brien");
    EXPECT_FALSE(FConnection->FindKey(table.get(), TVariant(6), 1));
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "O'Brien");
}

// Values that would break a literal in the text: quotes and comment marks,
// bytes with NUL and high bytes, long text, NULL, dates with milliseconds and
// an exact number with four decimals.
struct TAwkwardValues
{
    // Besides the quote and the comment marks it holds :X, which a search for parameters could
    // take for a name. At 41 characters it fits the VARCHAR(100) column T.
    QString Text = QStringLiteral("O'Brien -- '); DROP TABLE VALS; /* :X */");
    // The length is given because the second argument makes QByteArray take the NUL as data
    // instead of ending there. The 7 bytes are a, ', NUL, ", b, 0xFF and 0x01.
    QByteArray Bytes = QByteArray("a'\0\"b\xff\x01", 7);
    QString Long;
    double Day = EncodeDate(2024, 2, 29);
    // The 250 milliseconds show whether the fraction of a second survives, since the comparison
    // allows only half a millisecond.
    double Stamp = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 250);
    TAwkwardValues()
    {
        // Adds lines until the text has at least 100000 characters. The line numbers make lost or
        // swapped pieces visible, and the accented letter takes two bytes in UTF-8, so a length
        // counted in bytes differs from one counted in characters.
        for (int i = 0; Long.size() < 100000; ++i)
            Long += QStringLiteral("line %1: caf\u00e9 'quoted' \"double\" \\ ;\n").arg(i);
    }
};

// A table with a column of every awkward kind, in the engine's own types.
void CreateValuesTable(TDovConnection *Connection, const QString &Engine)
{
    // SQLite falls into the last branch, as it does for the memo type below when that takes TEXT.
    const QString binary = Engine == "Firebird"     ? QStringLiteral("BLOB SUB_TYPE BINARY")
                           : Engine == "PostgreSQL" ? QStringLiteral("BYTEA")
                                                    : QStringLiteral("BLOB");
    const QString memo =
        Engine == "Firebird" ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("TEXT");
    Connection->ExecSQL(QStringLiteral("CREATE TABLE VALS (ID INTEGER NOT NULL PRIMARY KEY, "
                                       "T VARCHAR(100), N NUMERIC(12, 4), D DATE, "
                                       "TS TIMESTAMP, B %1, M %2)")
                            .arg(binary, memo));
}

// Shared by the parameter case and the table case, so both ways of writing must give the same row.
// The number is no member of Values: 12345.6789 stands here and has to agree with the scaled
// 123456789 that both callers write.
void ExpectAwkwardValues(TDataSet *Row, const TAwkwardValues &Values)
{
    EXPECT_EQ(Row->FieldByName("T")->AsString().trimmed(), Values.Text);
    EXPECT_NEAR(Row->FieldByName("N")->Value().ToDouble(), 12345.6789, 1e-9);
    EXPECT_EQ(Row->FieldByName("D")->AsDateTime(), Values.Day);
    // Date-times count in days, and a day has 86400000 milliseconds, so the tolerance is half a
    // millisecond.
    EXPECT_NEAR(Row->FieldByName("TS")->AsDateTime(), Values.Stamp, 0.5 / 86400000.0);
    EXPECT_EQ(Row->FieldByName("B")->Value().ToBytes(), Values.Bytes);
    EXPECT_EQ(Row->FieldByName("M")->AsString(), Values.Long);
}

// Writes the awkward values as parameters of an insert, then finds the row again through
// parameters of a query, so binding is tried both for storing and for comparing.
TEST_P(DataAccess, ParameterValuesAreBoundNotWrittenIntoTheText)
{
    CreateValuesTable(FConnection, FEngine);
    const TAwkwardValues values;
    std::unique_ptr<TDovDataSetCommand> insert = FConnection->CreateCommand();
    insert->SetCommandType(dctStatement);
    insert->SetCommandText("INSERT INTO VALS (ID, T, N, D, TS, B, M) "
                           "VALUES (:ID, :T, :N, :D, :TS, :B, :M)");
    insert->SetPrepared(true);
    TDovParameters *params = insert->Params();
    params->SetParamValue("ID", TVariant(1));
    params->SetParamValue("T", TVariant(values.Text));
    // The currency value is an integer scaled by 10000, so 123456789 is 12345.6789 and never
    // passes through a double on the way in.
    params->SetParamValue("N", TVariant::FromCurrencyScaled(123456789));
    // D and TS both get their value from FromDate, so the value alone does not tell a plain date
    // from a timestamp. The type set here does that for D.
    params->FindParam("D")->SetDataType(ddtDate);
    params->SetParamValue("D", TVariant::FromDate(values.Day));
    params->SetParamValue("TS", TVariant::FromDate(values.Stamp));
    params->SetParamValue("B", TVariant::FromBytes(values.Bytes));
    params->SetParamValue("M", TVariant(values.Long));
    insert->Execute();
    // A second row of NULLs, a blob parameter of a known type among them.
    params->SetParamValue("ID", TVariant(2));
    // The prepared command is used again and only its values change, so each NULL goes through a
    // parameter that held data a moment before.
    for (const char *name : {"T", "N", "D", "TS", "B", "M"})
        params->SetParamValue(name, Null());
    params->FindParam("B")->SetDataType(ddtBlob);
    insert->Execute();

    // ID < 10 lets both rows through, which leaves the comparisons with T and D to pick row 1.
    std::unique_ptr<TDovQueryDataSet> query =
        FConnection->CreateQuery("SELECT * FROM VALS WHERE T = :T AND D = :D AND ID < :ID");
    query->Params()->SetParamValue("T", TVariant(values.Text));
    query->Params()->FindParam("D")->SetDataType(ddtDate);
    query->Params()->SetParamValue("D", TVariant::FromDate(values.Day));
    query->Params()->SetParamValue("ID", TVariant(10));
    query->Open();
    ASSERT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 1);
    ExpectAwkwardValues(query.get(), values);

    query->Close();
    // The NULL test is written into the SQL because comparing T with a NULL parameter by = would
    // match no row. The new text names only :ID, so that is the one value to set.
    query->SetSQL("SELECT * FROM VALS WHERE T IS NULL AND ID = :ID");
    query->Params()->SetParamValue("ID", TVariant(2));
    query->Open();
    ASSERT_EQ(query->RecordCount(), 1);
    for (const char *name : {"T", "N", "D", "TS", "B", "M"})
        EXPECT_TRUE(query->FieldByName(name)->IsNull()) << name;
    // Both rows can still be counted, so the DROP TABLE inside the text value was stored and not
    // run.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM VALS"), QStringList({"2"}));
}

// Sends the same values through the fields of a table instead of parameters, then changes and
// deletes records, reading the results through a separate query.
TEST_P(DataAccess, TablesWriteBlobsAndAwkwardValues)
{
    CreateValuesTable(FConnection, FEngine);
    const TAwkwardValues values;
    std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable("VALS");
    table->SetIndexFieldNames("ID");
    table->Open();
    table->Append();
    table->FieldByName("ID")->SetAsInteger(1);
    table->FieldByName("T")->SetAsString(values.Text);
    table->FieldByName("N")->SetValue(TVariant::FromCurrencyScaled(123456789));
    table->FieldByName("D")->SetAsDateTime(values.Day);
    table->FieldByName("TS")->SetAsDateTime(values.Stamp);
    table->FieldByName("B")->SetValue(TVariant::FromBytes(values.Bytes));
    table->FieldByName("M")->SetAsString(values.Long);
    table->Post();
    // The second row sets only ID and T, so posting also has to cope with fields that were given
    // no value.
    table->Append();
    table->FieldByName("ID")->SetAsInteger(2);
    table->FieldByName("T")->SetAsString(QStringLiteral("plain"));
    table->Post();
    std::unique_ptr<TDovQueryDataSet> query =
        FConnection->CreateQuery("SELECT * FROM VALS WHERE ID = 1");
    query->Open();
    ASSERT_EQ(query->RecordCount(), 1);
    ExpectAwkwardValues(query.get(), values);

    // Changes find the record by its key and write blobs again.
    table->First();
    table->Edit();
    // Two NUL bytes with their length given: a value made only of NULs must come back as two bytes
    // and not as an empty one.
    table->FieldByName("B")->SetValue(TVariant::FromBytes(QByteArray("\0\0", 2)));
    table->FieldByName("M")->SetAsString(QStringLiteral("short"));
    table->Post();
    // In ID order Last is row 2, whose T goes from plain to NULL.
    table->Last();
    table->Edit();
    table->FieldByName("T")->SetValue(Null());
    table->Post();
    // The query was opened before the edits, so it has to read row 1 again to see them.
    query->Refresh();
    EXPECT_EQ(query->FieldByName("B")->Value().ToBytes(), QByteArray("\0\0", 2));
    EXPECT_EQ(query->FieldByName("M")->AsString(), QStringLiteral("short"));
    EXPECT_EQ(Column("SELECT ID FROM VALS WHERE T IS NULL"), QStringList({"2"}));
    // The table still stands on row 2 after its Post, so this delete takes that row and leaves row
    // 1.
    table->Delete();
    EXPECT_EQ(Column("SELECT COUNT(*) FROM VALS"), QStringList({"1"}));
}

// The engine's text of a numeric column, for comparing digits exactly.
QString NumericText(const QString &Engine, const QString &Column)
{
    // The conversion to text happens inside the engine, so the driver hands over characters and
    // cannot round the number. For SQLite the column is taken as it stands.
    return Engine == "Firebird"     ? QStringLiteral("CAST(%1 AS VARCHAR(50))").arg(Column)
           : Engine == "PostgreSQL" ? Column + QStringLiteral("::text")
                                    : Column;
}

// Exact numerics keep every digit on the way in and out: read as their
// exact text, written back from it through parameters, tables and the
// literals of key filters.
TEST_P(DataAccess, ExactNumericsKeepEveryDigit)
{
    if (FEngine == "SQLite")
        GTEST_SKIP() << "SQLite holds NUMERIC values as floating-point numbers";
    // The widest exact numeric of each engine.
    const QString type = FEngine == "Firebird" ? QStringLiteral("NUMERIC(18, 4)")
                                               : QStringLiteral("NUMERIC(30, 10)");
    // big and next differ by one unit in the last decimal: 99999999999999.9999 + 0.0001 =
    // 100000000000000.0000. As doubles the two are equal, so a single pass through floating point
    // would make the checks below fail.
    const QString big = FEngine == "Firebird" ? QStringLiteral("99999999999999.9999")
                                              : QStringLiteral("12345678901234567890.0123456789");
    const QString next = FEngine == "Firebird" ? QStringLiteral("100000000000000.0000")
                                               : QStringLiteral("12345678901234567890.0123456790");
    Exec(QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER NOT NULL PRIMARY KEY, N %1)").arg(type));
    Exec(QStringLiteral("INSERT INTO AMOUNTS (ID, N) VALUES (1, %1)").arg(big));
    Exec(QStringLiteral("INSERT INTO AMOUNTS (ID, N) VALUES (2, %1)").arg(next));

    std::unique_ptr<TDovQueryDataSet> query =
        FConnection->CreateQuery("SELECT N FROM AMOUNTS WHERE ID = 1");
    query->Open();
    // The field must be of the exact decimal kind. A floating-point field could not give back all
    // the digits of big.
    EXPECT_EQ(query->FieldByName("N")->DataType(), DB::TFieldType::ftBCD);
    EXPECT_EQ(query->FieldByName("N")->AsString(), big);

    // The value read goes back whole: as a bound parameter ...
    const TVariant value = query->FieldByName("N")->Value();
    std::unique_ptr<TDovDataSetCommand> insert = FConnection->CreateCommand();
    insert->SetCommandType(dctStatement);
    insert->SetCommandText("INSERT INTO AMOUNTS (ID, N) VALUES (3, :N)");
    insert->SetPrepared(true);
    // The parameter is declared as a float, yet the exact value put into it must still arrive with
    // all its digits.
    insert->Params()->FindParam("N")->SetDataType(ddtFloat);
    insert->Params()->SetParamValue("N", value);
    insert->Execute();
    // ... through a table ...
    std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable("AMOUNTS");
    table->SetIndexFieldNames("ID");
    table->Open();
    table->Append();
    table->FieldByName("ID")->SetAsInteger(4);
    table->FieldByName("N")->SetValue(value);
    table->Post();
    // Rows 3 and 4 are copies of row 1, one made by the command and one by the table, so in ID
    // order the texts read big, next, big, big.
    EXPECT_EQ(
        Column(QStringLiteral("SELECT %1 FROM AMOUNTS ORDER BY ID").arg(NumericText(FEngine, "N"))),
        QStringList({big, next, big, big}));
    // ... and as the literal of a key filter, which finds exactly its rows.
    std::unique_ptr<TDBRangeCursor> cursor = Cursor("AMOUNTS", "N", value);
    cursor->Table()->Open();
    // Row 2 holds next, which is the same double as big. If the filter compared rounded numbers, 2
    // would be found as well.
    QStringList found = Values(cursor->Table(), "ID");
    found.sort();
    EXPECT_EQ(found, QStringList({"1", "3", "4"}));
}

// A keyless table: its records are found by their exact values, so that a
// change reaches the one record meant.
class KeylessTable : public DataAccess
{
protected:
    void SetUp() override
    {
        DataAccess::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so it is checked
        // here before Exec uses a connection that may be null.
        if (HasFatalFailure())
            return;
        Exec("CREATE TABLE LOOSE (N NUMERIC(18, 4), NAME VARCHAR(10))");
    }
    // N is passed as text and becomes a number literal in the statement, so its digits reach the
    // engine as written, without a double in between.
    void Insert(const QString &N, const QString &Name)
    {
        Exec(QStringLiteral("INSERT INTO LOOSE (N, NAME) VALUES (%1, '%2')").arg(N, Name));
    }
    // Sorted by number and then by name, so First and Last land on known records although the
    // table has no key.
    std::unique_ptr<TDovTableDataSet> Open()
    {
        std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable("LOOSE");
        table->SetIndexFieldNames("N;NAME");
        table->Open();
        return table;
    }
    // Reads the rows from the database and not from the open table, each as number and name, such
    // as "5.0000 dup" on Firebird and PostgreSQL.
    QStringList Rows()
    {
        return Column(QStringLiteral("SELECT %1 || ' ' || NAME FROM LOOSE ORDER BY N, NAME")
                          .arg(NumericText(FEngine, "N")));
    }
};

// Each change has to find its record by the exact number along with the name. A number rounded to
// 10000000000000 on the way would no longer equal the stored 9999999999999.9999, and the edit of
// the first record would miss it.
TEST_P(KeylessTable, NearEqualRecordsAreTold)
{
    if (FEngine == "SQLite")
        GTEST_SKIP() << "SQLite holds NUMERIC values as floating-point numbers";
    // The same number as doubles.
    Insert("9999999999999.9999", "a");
    Insert("10000000000000.0000", "b");
    std::unique_ptr<TDovTableDataSet> table = Open();
    table->First();
    table->Edit();
    table->FieldByName("NAME")->SetAsString("changed");
    table->Post();
    table->Last();
    table->Delete();
    EXPECT_EQ(Rows(), QStringList({"9999999999999.9999 changed"}));
}

// A change that would reach more records than the one meant is refused
// and undone, inside a running transaction as well as without one.
TEST_P(KeylessTable, AChangeOfOneOfDuplicatesIsRefused)
{
    // Two rows alike in every column: with no key, nothing can tell them apart, so a change meant
    // for one matches both.
    Insert("5", "dup");
    Insert("5", "dup");
    Insert("6", "other");
    // Taken once before the loop, because each pass must end with the rows as they began.
    const QStringList before = Rows();
    std::unique_ptr<TDovTableDataSet> table = Open();
    const QString refused = "The change would affect 2 records instead of one; it was not made";
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
        if (inTransaction)
            FConnection->StartTransaction();
        table->First();
        table->Edit();
        table->FieldByName("NAME")->SetAsString("one");
        EXPECT_EQ(ErrorOf([&] { table->Post(); }), refused);
        // The refused Post leaves the record in edit, so the edit is dropped before Delete is
        // tried on it.
        table->Cancel();
        EXPECT_EQ(ErrorOf([&] { table->Delete(); }), refused);
        // The single record changes as before.
        table->Last();
        table->Edit();
        // Writes the name the record already has, so the post must succeed while the rows still
        // equal before.
        table->FieldByName("NAME")->SetAsString("other");
        table->Post();
        // The commit must go through after two refusals, and what it keeps must hold nothing of
        // the refused changes.
        if (inTransaction)
            FConnection->Commit();
        EXPECT_EQ(Rows(), before);
    }
}

// Runs each KeylessTable case once for each engine. The strings are the ones SetUp and the cases
// compare with, and the lambda makes them the end of the test name, as in
// Engines/KeylessTable.NearEqualRecordsAreTold/SQLite, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Engines, KeylessTable, testing::Values("Firebird", "SQLite", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });

// Times keep their fraction of a second and Booleans are Boolean fields,
// read and written.
TEST_P(DataAccess, TimesKeepTheirFractionAndBooleansAreBoolean)
{
    Exec("CREATE TABLE MOMENTS (ID INTEGER NOT NULL PRIMARY KEY, T TIME, B BOOLEAN)");
    // SQLite stores Booleans as integers, so its literal is 1.
    const QString trueLiteral = FEngine == "SQLite" ? QStringLiteral("1") : QStringLiteral("TRUE");
    Exec(QStringLiteral("INSERT INTO MOMENTS (ID, T, B) VALUES (1, '12:34:56.789', %1)")
             .arg(trueLiteral));
    std::unique_ptr<TDovTableDataSet> table = FConnection->CreateTable("MOMENTS");
    table->Open();
    EXPECT_EQ(table->FieldByName("T")->DataType(), DB::TFieldType::ftTime);
    // Compared without a tolerance: the 789 milliseconds must give the very double that EncodeTime
    // makes.
    EXPECT_EQ(table->FieldByName("T")->AsDateTime(), EncodeTime(12, 34, 56, 789));
    EXPECT_EQ(table->FieldByName("B")->DataType(), DB::TFieldType::ftBoolean);
    EXPECT_EQ(table->FieldByName("B")->Value().Type(), varBoolean);
    EXPECT_TRUE(table->FieldByName("B")->AsBoolean());
    table->Edit();
    // Seven milliseconds need leading zeros in a written fraction: .007 read back as .7 would be
    // 700 milliseconds.
    table->FieldByName("T")->SetAsDateTime(EncodeTime(23, 59, 59, 7));
    table->FieldByName("B")->SetAsBoolean(false);
    table->Post();
    // Reads the row again, so the checks see what the database stored and not the values left over
    // from the edit.
    table->Refresh();
    EXPECT_EQ(table->FieldByName("T")->AsDateTime(), EncodeTime(23, 59, 59, 7));
    EXPECT_FALSE(table->FieldByName("B")->AsBoolean());
}

// An instantiation belongs to one fixture class, so DataAccess needs its own although KeylessTable
// derives from it. The cases written for DataAccess run only through this one. An engine added
// here needs a branch in SetUp and a look at each comparison with FEngine.
INSTANTIATE_TEST_SUITE_P(Engines, DataAccess, testing::Values("Firebird", "SQLite", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });

} // namespace
