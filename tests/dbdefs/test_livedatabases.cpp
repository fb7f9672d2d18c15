// The whole round through the adapter libraries as the program loads them,
// on each real engine: connect, scripts, SQL into datasets, the version
// record, reverse engineering by both routes, and the errors of a wrong
// password, a missing database and a server that is down.
#include "adapterlibraries.h"
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/dovadapter.h"
#include "adapters/ib/ibdatabase.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"

#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include "tests/support/firebirdserver.h"
#include "tests/support/pgcluster.h"
#include "tests/support/schemadifferences.h"

#include "tests/support/errors.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One engine's database made from the reference schema, and the entry that
// reaches it through an adapter library.
class LiveDatabase : public testing::TestWithParam<const char *>
{
protected:
    // Each step needs the one before it: the profile shapes the reference schema, and
    // CreateDatabase writes that schema's script and fills in the connection values of the entry
    // added just above it. A failed ASSERT here makes the framework pass over the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        UseAdapterLibraries();
        // The handler keeps this fixture's address, so TearDown must take it out again. Errors
        // given to it gather in FErrors, which WholeRound expects to stay empty.
        DatabaseDescriptions().ApplicationErrorHandler = [this](const Exception &e) {
            FErrors << e.Message();
        };
        FEngine = QString::fromLatin1(GetParam());
        FProfile = DbdefsProfile(FEngine);
        ASSERT_TRUE(FProfile);
        BuildEngineReferenceSchema(FOriginal, *FProfile);
        // The registry owns the entry. FEntry is a bare pointer to it and is valid only until
        // TearDown clears the registry.
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = QStringLiteral("Live");
        FEntry->TargetDB = FEngine;
        ASSERT_NO_FATAL_FAILURE(CreateDatabase());
    }
    void TearDown() override
    {
        DatabaseDescriptions().Clear();
        DatabaseDescriptions().ApplicationErrorHandler = nullptr;
    }

    // The const_cast is needed because GetCreateSchemaSQL takes a pointer to a schema that is not
    // const.
    QString CreateScript() const
    {
        return FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
               FProfile->GetCreateSchemaSQL(const_cast<TDatabaseSchema *>(&FOriginal));
    }

    // Makes the database with the adapter classes directly, not through the entry under test, then
    // gives the entry its connection values and sets FDirect. Firebird has its own branch and
    // returns early; SQLite and PostgreSQL differ only in how they connect and share the ODBC code
    // at the end. Only the Firebird branch names an adapter, the others keep the one a new entry
    // has.
    void CreateDatabase()
    {
        const QString script = CreateScript();
        // One column for each kind of value that WholeRound reads back: integer, float, string,
        // timestamp and scaled number. The table is no part of FOriginal, so it reaches the
        // compared schemas only through the catalog.
        const QStringList values = {
            QStringLiteral("CREATE TABLE LIVE_VALUES (I INTEGER, D DOUBLE PRECISION, "
                           "S VARCHAR(20), T TIMESTAMP, N NUMERIC(9,2))"),
            QStringLiteral("INSERT INTO LIVE_VALUES VALUES (7, 2.5, 'text', "
                           "'2024-03-05 10:20:30', 12.34)")};
        if (FEngine == QStringLiteral("Firebird")) {
            FFile = FFolder.filePath(QStringLiteral("live.fdb"));
            TIBDatabase database;
            database.CreateDatabase(FFile);
            database.ExecuteScript(script);
            for (const QString &statement : values)
                database.Execute(statement);
            FEntry->AdapterName = QStringLiteral("IB\\FB");
            FEntry->ConnectionString = FFile;
            FEntry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey"));
            // A new connection is opened for each query and is gone when the lambda returns, so
            // the dataset handed back must not depend on it.
            FDirect = [this](const QString &SQL) {
                TIBDatabase database;
                database.Open(FFile);
                return database.OpenQuery(SQL);
            };
            return;
        }
        TODBCConnection database;
        if (FEngine == QStringLiteral("SQLite")) {
            FFile = FFolder.filePath(QStringLiteral("live.db"));
            // With NoCreat=1 the driver refuses a file that does not exist instead of making an
            // empty one. The missing file case of ErrorsLeaveNothingOpen rests on this.
            FEntry->ConnectionString =
                QStringLiteral("DRIVER=SQLite3;Database=%1;FKSupport=1;NoCreat=1").arg(FFile);
            // An empty file is a valid empty SQLite database. It has to be there first, because
            // the connection string forbids creating it.
            QFile(FFile).open(QIODevice::WriteOnly);
            database.Open(FEntry->ConnectionString);
        } else {
            QString problem;
            ASSERT_TRUE(FServer.Start(&problem)) << problem.toStdString();
            FServer.CreateDatabase(QStringLiteral("live"));
            database.Open(FServer.ConnectionString(QStringLiteral("live")));
            // Passwords are checked from now on.
            database.Execute(QStringLiteral("ALTER USER postgres PASSWORD 'secret'"));
            // The new rules replace the whole file: local sockets stay open to all, while TCP on
            // loopback, which the entry uses, asks for a password. The user's password is set
            // before this, so the new rule has something to check against.
            QFile hba(FServer.Folder() + QStringLiteral("/data/pg_hba.conf"));
            ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
            hba.write("local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n");
            hba.close();
            // The server reads the rules again only when told to, so the file is closed first.
            // Rules apply when a connection is made, so the one already open goes on working for
            // the script below.
            database.Query(QStringLiteral("SELECT pg_reload_conf()"));
            FEntry->ConnectionString = PostgreSQLConnection(FServer.Port());
            // The password goes into the parameters and not into the connection string, so a test
            // can change it alone.
            FEntry->Params()->SetText(QStringLiteral("Password=secret"));
        }
        database.ExecuteScript(script);
        for (const QString &statement : values)
            database.Execute(statement);
        // The string is captured by value, so later changes to the entry's connection string do
        // not reach FDirect.
        const QString connection = ODBCDirect();
        FDirect = [connection](const QString &SQL) {
            TODBCConnection direct;
            direct.Open(connection);
            return direct.OpenQuery(SQL);
        };
    }
    static QString PostgreSQLConnection(int Port)
    {
        return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;"
                              "Database=live;Uid=postgres")
            .arg(Port);
    }
    // A direct connection does not see the entry's parameters, so for PostgreSQL the password is
    // appended here. SQLite needs none.
    QString ODBCDirect() const
    {
        return FEngine == QStringLiteral("SQLite")
                   ? FEntry->ConnectionString
                   : FEntry->ConnectionString + QStringLiteral(";Pwd=secret");
    }

    // The schema the catalog import gives, read on a connection of its own.
    void CatalogImport(TDatabaseSchema &Schema)
    {
        Schema.SetTargetDB(FEngine);
        ReverseEngineerSchema(*FProfile, &Schema, FDirect);
        // The library import is told that this table is the system table, so it is taken out here
        // for the two schemas to match. Deleting a null pointer does nothing, so a catalog without
        // the table is fine too.
        delete Schema.GetTableDefs()->Find(QStringLiteral("SysTable"));
    }

    QString FEngine;
    TEngineProfilePtr FProfile;
    TDatabaseSchema FOriginal;
    QTemporaryDir FFolder;
    QString FFile;
    // Constructed for every engine but started only for PostgreSQL.
    TPostgresCluster FServer;
    // Runs one query outside the entry, and so gives the import that the entry's own results are
    // measured against.
    TInfoSchemaQueryEvent FDirect;
    TDovDatabaseDescription *FEntry = nullptr;
    QStringList FErrors;
};

// Runs on one connection from start to end. The steps build on each other: the script run on
// opening changes the row read next, and the version table is dropped before the schemas are
// imported.
TEST_P(LiveDatabase, WholeRound)
{
    // The row was inserted with S = 'text', so reading 'opened' below shows that this script ran
    // as part of connecting.
    FEntry->SetAfterOpenScript(QStringLiteral("UPDATE LIVE_VALUES SET S = 'opened'"));
    FEntry->SetConnected(true);
    EXPECT_EQ(FErrors, QStringList());
    EXPECT_EQ(OpenConnections(FEntry->AdapterName), 1);

    std::unique_ptr<TDataSet> rows;
    FEntry->ExecuteSQL(QStringLiteral("SELECT I, D, S, T, N FROM LIVE_VALUES"), &rows);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->FieldCount(), 5);
    EXPECT_EQ(rows->Fields(0)->AsInteger(), 7);
    EXPECT_DOUBLE_EQ(rows->Fields(1)->AsFloat(), 2.5);
    EXPECT_EQ(rows->Fields(2)->AsString().trimmed(), QStringLiteral("opened"));
    // In this format nn stands for minutes, since mm is already the month.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), rows->Fields(3)->AsDateTime()),
              QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_DOUBLE_EQ(rows->Fields(4)->AsFloat(), 12.34);
    rows.reset();

    // Every column of the reference schema's table of all types comes back typed.
    FEntry->ExecuteSQL(QStringLiteral("SELECT * FROM \"ALL_TYPES\""), &rows);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->FieldCount(),
              FOriginal.GetTableDefs()->Find(QStringLiteral("ALL_TYPES"))->GetFieldDefs()->Count());
    for (int i = 0; i < rows->FieldCount(); ++i)
        EXPECT_NE(rows->Fields(i)->DataType(), DB::TFieldType::ftUnknown)
            << rows->Fields(i)->FieldName().toStdString();
    // Emptied first, so that the check after the DELETE sees what that call left and not the
    // dataset of the SELECT. The only row has I = 7, so the DELETE matches nothing and the row
    // stays.
    rows.reset();
    FEntry->ExecuteSQL(QStringLiteral("DELETE FROM LIVE_VALUES WHERE I = 0"), &rows);
    EXPECT_FALSE(rows);

    // The version record: none yet, then written and rewritten.
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersionFrom(QStringLiteral("VERSIONS"))), "N/A");
    // ReadSchemaVersion and WriteSchemaVersion take no table name and get it from this callback.
    // The read above came before it was set and had to name the table itself.
    DatabaseDescriptions().DocumentSystemTableName = [] { return QStringLiteral("VERSIONS"); };
    // The minor number is shown with two digits, so (1, 5) reads back as 1.05. The second write
    // must replace the record, giving 2.03.
    FEntry->WriteSchemaVersion(MakeVersion(1, 5));
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), "1.05");
    FEntry->WriteSchemaVersion(MakeVersion(2, 3));
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), "2.03");
    // A table name cannot be bound as a parameter, so text that is more than a name has to be
    // turned down with this message.
    EXPECT_EQ(ErrorOf([&] { FEntry->ReadSchemaVersionFrom(QStringLiteral("X; DROP TABLE T")); }),
              QStringLiteral("\"X; DROP TABLE T\" is not a valid name for the system table"));
    DatabaseDescriptions().DocumentSystemTableName = nullptr;
    // Dropped before the imports, so that VERSIONS is in none of the schemas compared.
    FEntry->ExecuteSQL(QStringLiteral("DROP TABLE VERSIONS"));

    // Reverse engineering: through the catalog queries, through the
    // library's command, and straight from the catalog agree.
    TDatabaseSchema expected, byCatalog, byLibrary;
    CatalogImport(expected);
    byCatalog.SetTargetDB(FEngine);
    FEntry->ReverseEngineer(&byCatalog, true);
    EXPECT_EQ(SchemaDifferences(&expected, &byCatalog), QStringList());
    // The library gets the system table's name by one command before the next asks for the schema,
    // which comes back as a byte array in the command's value and is loaded like a saved schema.
    TDovCommandData table{TVariant(QStringLiteral("SysTable"))};
    FEntry->ExecuteCommand(adcSetSystemTable, table);
    TDovCommandData bytes;
    FEntry->ExecuteCommand(adcReverseEngineer, bytes);
    byLibrary.LoadFromString(VarArrayToStr(bytes.Value));
    EXPECT_EQ(SchemaDifferences(&expected, &byLibrary), QStringList());
    // Two empty schemas would also show no differences, so this makes sure that something was
    // imported.
    EXPECT_GE(byLibrary.GetTableDefs()->Count(), 3);

    FEntry->SetConnected(false);
    EXPECT_EQ(OpenConnections(FEntry->AdapterName), 0);
    EXPECT_EQ(FErrors, QStringList());
}

TEST_P(LiveDatabase, ErrorsLeaveNothingOpen)
{
    // Returns the error text so that a caller can look at it further. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    const auto refused = [this](const QString &Why) {
        const QString error = ErrorOf([&] { FEntry->SetConnected(true); });
        EXPECT_NE(error, QString()) << Why.toStdString();
        EXPECT_FALSE(FEntry->Connected()) << Why.toStdString();
        EXPECT_EQ(OpenConnections(FEntry->AdapterName), 0) << Why.toStdString();
        return error;
    };
    if (FEngine == QStringLiteral("PostgreSQL")) {
        FEntry->Params()->SetText(QStringLiteral("Password=wrong"));
        EXPECT_TRUE(refused(QStringLiteral("wrong password")).contains(QStringLiteral("password")));
        // The right password is put back, so that the next refusal can only come from the stopped
        // server.
        FEntry->Params()->SetText(QStringLiteral("Password=secret"));
        const int port = FServer.Port();
        FServer.Stop();
        FEntry->ConnectionString = PostgreSQLConnection(port);
        refused(QStringLiteral("server down"));
        return;
    }
    // CreateDatabase has already made the file, so it is removed to get the missing file case.
    QFile::remove(FFile);
    if (FEngine == QStringLiteral("Firebird")) {
        FEntry->ConnectionString = FFile;
        refused(QStringLiteral("missing file"));
        // A server that is not running on the loopback port.
        FEntry->ConnectionString = QStringLiteral("127.0.0.1/1:") + FFile;
        refused(QStringLiteral("server down"));
    } else {
        refused(QStringLiteral("missing file"));
    }
}

// The strings are the engine names that the fixture compares with. No name generator is given, so
// the tests are told apart by index: 0 is Firebird, 1 SQLite, 2 PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, LiveDatabase,
                         testing::Values("Firebird", "SQLite", "PostgreSQL"));

// A database on a Firebird server of the test's own on loopback, and the
// entry that reaches it through the adapter library. Each failure to connect
// must give a clear error and leave nothing open, and connecting must work
// again once its cause is gone. One server serves the suite; a test that
// stops it starts it again.
class FirebirdServerDatabase : public testing::Test
{
protected:
    // Runs once before the first test. A failure is not reported here but kept in StartError,
    // which SetUp passes on for each test.
    static void SetUpTestSuite()
    {
        Server = TFirebirdServer::StartNew(&StartError);
        if (!Server)
            return;
        try {
            TIBDatabase database;
            database.CreateDatabase(Server->DatabaseURL(DatabaseFile), QStringLiteral("SYSDBA"),
                                    Server->Password());
            database.Execute(QStringLiteral("CREATE TABLE SERVED (I INTEGER, S VARCHAR(20))"));
            database.Execute(QStringLiteral("INSERT INTO SERVED VALUES (42, 'served')"));
        } catch (const Exception &e) {
            StartError = e.Message();
            Server->Remove();
        }
    }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        SKIP_WITHOUT_FIREBIRD_SERVER(Server, StartError);
        // A test that fails between stopping the server and resuming it leaves it down. Starting
        // it here keeps that failure from spreading to the tests after it.
        ASSERT_TRUE(Server->Running() || Server->Resume(&StartError))
            << "The Firebird server did not start: " << StartError.toStdString();
        UseAdapterLibraries();
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = QStringLiteral("Served");
        FEntry->AdapterName = QStringLiteral("IB\\FB");
        FEntry->ConnectionString = Server->DatabaseURL(DatabaseFile);
        SetPassword(Server->Password());
    }
    void TearDown() override { DatabaseDescriptions().Clear(); }

    // Replaces the whole parameter text, so the user name has to be written again with each
    // password.
    void SetPassword(const QString &Password)
    {
        FEntry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=") + Password);
    }
    int OpenServerConnections() const { return OpenConnections(FEntry->AdapterName); }

    // Connecting fails with an error holding Expected and leaves the entry
    // closed with no connection open in the library.
    void ExpectRefused(const QString &Expected)
    {
        const QString error = ErrorOf([this] { FEntry->SetConnected(true); });
        EXPECT_TRUE(error.contains(Expected)) << error.toStdString();
        EXPECT_FALSE(FEntry->Connected());
        EXPECT_EQ(OpenServerConnections(), 0);
    }
    // Connects, reads the row back and closes again.
    void ConnectAndQuery()
    {
        // If connecting fails, this ASSERT leaves only this method and not the test that called
        // it. The tests call it as their last step, so nothing runs on after such a failure.
        ASSERT_NO_THROW(FEntry->SetConnected(true));
        EXPECT_EQ(OpenServerConnections(), 1);
        std::unique_ptr<TDataSet> rows;
        FEntry->ExecuteSQL(QStringLiteral("SELECT I, S FROM SERVED"), &rows);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->Fields(0)->AsInteger(), 42);
        EXPECT_EQ(rows->Fields(1)->AsString(), QStringLiteral("served"));
        // The dataset is released before the connection it came from is closed.
        rows.reset();
        FEntry->SetConnected(false);
        EXPECT_FALSE(FEntry->Connected());
        EXPECT_EQ(OpenServerConnections(), 0);
    }

    static inline const QString DatabaseFile = QStringLiteral("served.fdb");
    // Shared by the tests of the suite: made in SetUpTestSuite, destroyed in TearDownTestSuite,
    // and null if the server could not be started.
    static inline std::unique_ptr<TFirebirdServer> Server;
    static inline QString StartError;
    TDovDatabaseDescription *FEntry = nullptr;
};

TEST_F(FirebirdServerDatabase, RightPasswordConnectsAndQueries)
{
    ConnectAndQuery();
}

TEST_F(FirebirdServerDatabase, WrongPassword)
{
    SetPassword(QStringLiteral("wrong"));
    ExpectRefused(QStringLiteral("Your user name and password are not defined"));
    // The same entry is used again, which shows that a refused login does not spoil it for a later
    // one.
    SetPassword(Server->Password());
    ConnectAndQuery();
}

TEST_F(FirebirdServerDatabase, MissingDatabaseFile)
{
    const QString missing = Server->DatabaseURL(QStringLiteral("missing.fdb"));
    FEntry->ConnectionString = missing;
    ExpectRefused(QStringLiteral("No such file or directory"));
    // The server runs on this machine, so its folder can be looked at directly: the failed attempt
    // must not have created the file.
    EXPECT_FALSE(QFile::exists(QDir(Server->Folder()).filePath(QStringLiteral("missing.fdb"))));
    FEntry->ConnectionString = Server->DatabaseURL(DatabaseFile);
    ConnectAndQuery();
}

TEST_F(FirebirdServerDatabase, ServerDown)
{
    Server->Stop();
    ExpectRefused(QStringLiteral("Unable to complete network request to host \"127.0.0.1\""));
    QString problem;
    // Resume brings back the same server with its data, so the row (42, 'served') is still there
    // for the query that follows.
    ASSERT_TRUE(Server->Resume(&problem)) << problem.toStdString();
    ConnectAndQuery();
}

TEST_F(FirebirdServerDatabase, ServerGoesDownWhileConnected)
{
    // Connected before the server stops, so the error comes from a command on an open link and not
    // from connecting, as it does in ServerDown.
    FEntry->SetConnected(true);
    Server->Stop();
    const QString error =
        ErrorOf([this] { FEntry->ExecuteSQL(QStringLiteral("SELECT I FROM SERVED")); });
    EXPECT_TRUE(error.contains(QStringLiteral("Error reading data from the connection")))
        << error.toStdString();
    // Closing what the server ended is no error.
    EXPECT_EQ(ErrorOf([this] { FEntry->SetConnected(false); }), QString());
    EXPECT_FALSE(FEntry->Connected());
    EXPECT_EQ(OpenServerConnections(), 0);
    QString problem;
    ASSERT_TRUE(Server->Resume(&problem)) << problem.toStdString();
    ConnectAndQuery();
}

} // namespace
