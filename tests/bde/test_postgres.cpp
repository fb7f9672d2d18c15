// The ODBC connection against a PostgreSQL server of the test program's own,
// through the "PostgreSQL Unicode" driver.
#include "roundtrip.h"

#include "adapters/bde/bdeconnectiondialog.h"
#include "adapters/bde/databaseurl.h"
#include "adapters/bde/dovbdeadapter.h"
#include "adapters/bde/odbcconnection.h"
#include "adapters/bde/odbcsources.h"
#include "adapters/bde/postgresqltarget.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "tests/support/answermodal.h"
#include "tests/support/errors.h"
#include "tests/support/pgcluster.h"
#include "userdatasources.h"

#include <QDateTime>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Runs the ODBC connection, the connection dialog and the database adapter against a real
// PostgreSQL server, and compares what they return with what the server itself reports. The
// fixture starts one cluster for its whole suite, so databases and roles made by one test are
// still there for the next and their names must not repeat. Tests of the adapter open a
// connection, work through its integer handle and close it by that handle, either on an adapter
// from GetDovDBAdapters or on one they build. Two tests do without the shared server: one just
// reads connection strings, the other stops a cluster of its own.
extern "C" void GetDovDBAdapters(TDovAdapterList &Adapters);

namespace {

// One server serves the tests of the suite; a test fails, naming the reason,
// when the server could not be started.
class PostgresTest : public testing::Test
{
protected:
    // Called by googletest once, before the first test of the suite. A failed start is not
    // reported here: the reason stays in StartError, and SetUp fails each test with it.
    static void SetUpTestSuite()
    {
        Cluster = std::make_unique<TPostgresCluster>();
        Cluster->Start(&StartError);
    }
    // Destroys the cluster after the suite's last test instead of leaving the static pointer to
    // the end of the program.
    static void TearDownTestSuite() { Cluster.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(Cluster->Running()) << "PostgreSQL did not start: " << StartError.toStdString();
    }

    // A new database of the cluster, connected.
    void OpenNewDatabase(TODBCConnection &Connection, const QString &Name)
    {
        // The database has to exist before the connection string can name it, and the name must be
        // new to the cluster, since creating an existing one throws.
        Cluster->CreateDatabase(Name);
        Connection.Open(Cluster->ConnectionString(Name));
    }

    // Static because googletest builds a new fixture object for each test, while the server and
    // its start error have to outlast them.
    static inline std::unique_ptr<TPostgresCluster> Cluster;
    static inline QString StartError;
};

TEST_F(PostgresTest, ValuesComeBackWithTheirTypes)
{
    TODBCConnection connection;
    OpenNewDatabase(connection, QStringLiteral("round_trip"));
    const QString longText = LongText(20000);
    // Each entry gives a column type, an SQL literal and the value expected back. 9007199254740993
    // is 2^53 + 1, which a double cannot hold, so a detour through floating point would show.
    // NUMERIC comes back as text, which keeps all 30 digits of the longer one. The time
    // 23:59:59.9999 is cut to 999 milliseconds; rounding would carry it over midnight. The BYTEA
    // starts with a zero byte, so its length must not be taken from a terminator.
    CheckRoundTrip(connection,
                   {
                       {"SMALLINT", "-7", QVariant(qint64(-7))},
                       {"INTEGER", "-42", QVariant(qint64(-42))},
                       {"BIGINT", "9007199254740993", QVariant(qint64(9007199254740993))},
                       {"DOUBLE PRECISION", "2.5", QVariant(2.5)},
                       {"NUMERIC(10,2)", "12.25", QVariant(QStringLiteral("12.25"))},
                       {"NUMERIC(30,10)", "12345678901234567890.0123456789",
                        QVariant(QStringLiteral("12345678901234567890.0123456789"))},
                       {"VARCHAR(20)", "'Größe ✓ ''q'''", QVariant(QStringLiteral("Größe ✓ 'q'"))},
                       {"TEXT", "'" + longText + "'", QVariant(longText)},
                       {"TEXT", "''", QVariant(QString(""))},
                       {"BYTEA", "'\\x00ff10'", QVariant(QByteArray("\x00\xFF\x10", 3))},
                       {"DATE", "'2024-02-29'", QVariant(QDate(2024, 2, 29))},
                       {"TIME", "'13:45:07'", QVariant(QTime(13, 45, 7))},
                       {"TIME", "'23:59:59.9999'", QVariant(QTime(23, 59, 59, 999))},
                       {"TIMESTAMP", "'2024-02-29 13:45:07.250'",
                        QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7, 250)))},
                       {"BOOLEAN", "TRUE", QVariant(true)},
                   });
}

// Rows come through bound columns; values longer than their column claims
// (a VARCHAR without length is described with 255 characters) and NULLs come
// back as read value by value.
TEST_F(PostgresTest, RowsReadThroughBoundColumnsMatchRowsReadValueByValue)
{
    TODBCConnection connection;
    OpenNewDatabase(connection, QStringLiteral("blocks"));
    // NULLs fall on multiples of 7, 5 and 3, so they meet values in changing combinations. Row 101
    // has an s of 5000 times 'ä€' plus its number, 10003 characters against the 255 the driver
    // claims. The random UUIDs are stored by the INSERT, so two readings of a row still see the
    // same one.
    connection.ExecuteScript(QStringLiteral(
        "CREATE TABLE block (id INTEGER, r DOUBLE PRECISION, n NUMERIC(9,2), s VARCHAR, "
        "c CHAR(3), d DATE, t TIME, ts TIMESTAMP, flag BOOLEAN, u UUID, note TEXT);\n"
        "INSERT INTO block SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 0.25 END, i / 8.0, "
        "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 100 = 1 THEN repeat('ä€', 5000) || i "
        "ELSE 'r' || i END, 'c' || (i % 10), DATE '2024-02-29' + i, TIME '13:45:07', "
        "TIMESTAMP '2024-03-05 10:20:30.125' + i * INTERVAL '1 hour', i % 2 = 0, "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE gen_random_uuid() END, 'note' "
        "FROM generate_series(1, 700) i;\n"));
    // The list names the columns to read and leaves out note, the table's TEXT column.
    CheckBoundReading(connection, QStringLiteral("id, r, n, s, c, d, t, ts, flag, u"));
}

// The statements depend on their order: customer_note refers to customer, the function body reads
// customer_note, and the inserts need both tables. Run in another order, the script would fail at
// the server.
TEST_F(PostgresTest, ScriptRunsInOrderAndTheCatalogShowsItsTables)
{
    TODBCConnection connection;
    OpenNewDatabase(connection, QStringLiteral("catalog"));
    // A function body holds semicolons, so the script delimits with "^".
    connection.ExecuteScript(QStringLiteral(
        "-- ## TargetDB: PostgreSQL; Delimiter: ^;\n"
        "CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)^\n"
        "CREATE TABLE customer_note (customer_id INTEGER REFERENCES customer, note TEXT)^\n"
        "CREATE FUNCTION note_count(c INTEGER) RETURNS BIGINT AS $$\n"
        "  SELECT count(*) FROM customer_note WHERE customer_id = c;\n"
        "$$ LANGUAGE SQL^\n"
        "INSERT INTO customer VALUES (1, 'Ann'), (2, 'Bob')^\n"
        "INSERT INTO customer_note VALUES (2, 'first'), (2, 'second')^\n"));

    // Calling the function proves that its body arrived whole despite the semicolon in it: Ann has
    // no notes and Bob has two.
    const TQueryRows rows = connection.Query(
        QStringLiteral("SELECT name, note_count(id) AS notes FROM customer ORDER BY id"));
    EXPECT_EQ(rows.Columns, QStringList({"name", "notes"}));
    EXPECT_EQ(rows.Rows, QList<QVariantList>({{"Ann", qint64(0)}, {"Bob", qint64(2)}}));

    QStringList tables = connection.Tables();
    // The tables are sorted because their order is not part of the check; the columns below are
    // expected in the order of their declaration.
    tables.sort();
    EXPECT_EQ(tables, QStringList({"customer", "customer_note"}));
    EXPECT_EQ(connection.Columns(QStringLiteral("customer_note")),
              QStringList({"customer_id", "note"}));
}

// The connection dialog's server fields reach the server they name.
TEST_F(PostgresTest, TheDialogsServerFieldsReachTheServer)
{
    Cluster->CreateDatabase(QStringLiteral("dialog"));
    TfrmBDEOpenDatabase dialog({}, ODBCDrivers());
    dialog.SetConnectionString(QStringLiteral("DRIVER=PostgreSQL Unicode"));
    // The dialog is never shown, so isVisible would be false for each of its widgets. isVisibleTo
    // asks whether the panel would appear along with the dialog, which here follows from the
    // driver set above.
    ASSERT_TRUE(dialog.pnlServer->isVisibleTo(&dialog));
    QTest::keyClicks(dialog.edServer, QStringLiteral("127.0.0.1"));
    QTest::keyClicks(dialog.edPort, QString::number(Cluster->Port()));
    QTest::keyClicks(dialog.edDatabase, QStringLiteral("dialog"));
    QTest::keyClicks(dialog.edUser, QStringLiteral("postgres"));
    TStringList params;
    TODBCConnection connection;
    connection.Open(ODBCConnectionString(dialog.ComposeConnectionString(), &params));
    // The server is asked where the session ended up, so a field lost on the way from the dialog
    // to the driver shows as a wrong value. The cast of an inet to text adds the "/32".
    const TQueryRows rows = connection.Query(QStringLiteral(
        "SELECT current_database(), current_user, inet_server_port(), inet_server_addr()::text"));
    EXPECT_EQ(rows.Rows, QList<QVariantList>({{QStringLiteral("dialog"), QStringLiteral("postgres"),
                                               Cluster->Port(), QStringLiteral("127.0.0.1/32")}}));
}

TEST_F(PostgresTest, ErrorsCarryTheServerMessageAndTheStatement)
{
    TODBCConnection connection;
    connection.Open(Cluster->ConnectionString());
    const QString statement = QStringLiteral("SELECT * FROM nowhere");
    try {
        connection.Execute(statement);
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &error) {
        // The message opens with the SQLSTATE in brackets, 42P01 for an unknown table, and closes
        // with the statement on a line of its own. Checking the two ends leaves open what the
        // driver puts between them.
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("[42P01] ERROR: relation \"nowhere\" does not exist")))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().endsWith(u'\n' + statement));
    }
    // Autocommit: the failed statement leaves no aborted transaction behind.
    EXPECT_EQ(connection.Query(QStringLiteral("SELECT 1")).Rows,
              QList<QVariantList>({{qint64(1)}}));
}

// Opened on a string from elsewhere, the connection dialog shows the port
// and the user the driver takes: the string it writes back logs in as the
// same user on the same server as the string it was given.
TEST_F(PostgresTest, TheDialogShowsThePortAndUserTheDriverUses)
{
    TODBCConnection admin;
    admin.Open(Cluster->ConnectionString());
    // alice can log in as well, so picking the wrong user out of a string shows as a wrong name
    // rather than as a failed connection.
    admin.Execute(QStringLiteral("CREATE ROLE alice LOGIN"));
    const QString port = QString::number(Cluster->Port());
    // Logs in with a string and returns "user:port" as the server sees them. The connection is
    // local, so it ends with the call.
    const auto login = [](const QString &ConnectionString) {
        TStringList params;
        TODBCConnection connection;
        connection.Open(ODBCConnectionString(ConnectionString, &params));
        const TQueryRows rows =
            connection.Query(QStringLiteral("SELECT current_user || ':' || inet_server_port()"));
        // value() yields an empty value when there is no row, so a missing result fails the
        // comparison instead of indexing past the end.
        return rows.Rows.value(0).value(0).toString();
    };
    const QString head = QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;");
    // Each string names one setting twice, and the later one counts: Port=1 loses to the real port
    // behind an empty part, and UID=alice loses to Username=postgres, another name for the same
    // setting.
    const QStringList strings = {head + "Port=1;Database=postgres;;Port=" + port + ";UID=postgres",
                                 head + "Port=" + port +
                                     ";Database=postgres;UID=alice;Username=postgres"};
    for (const QString &original : strings) {
        SCOPED_TRACE(original.toStdString());
        QObject owner;
        QString shown;
        // Has to be set up before EditBDEConnectionString, which does not return until its dialog
        // is closed. The answer notes the user and port on display, then accepts with Enter.
        AnswerModal<TfrmBDEOpenDatabase>(&owner, [&shown](TfrmBDEOpenDatabase *Dialog) {
            shown = Dialog->edUser->text() + ':' + Dialog->edPort->text();
            QTest::keyClick(Dialog, Qt::Key_Enter);
        });
        // The dialog's result is written into the string passed in, so a copy is edited and the
        // original stays for the comparison.
        QString edited = original;
        ASSERT_TRUE(EditBDEConnectionString(edited));
        // The original's login comes first, to establish what the driver makes of the string; the
        // fields shown and the edited string are then held to the same user and port.
        EXPECT_EQ(login(original), "postgres:" + port);
        EXPECT_EQ(shown, "postgres:" + port);
        EXPECT_EQ(login(edited), "postgres:" + port);
    }
}

// The password prompt names the user the connection string logs in as.
TEST_F(PostgresTest, ThePasswordPromptNamesTheUserOfTheString)
{
    Cluster->AddPasswordRole(QStringLiteral("cashier"), QStringLiteral("till"));
    TDovAdapterList adapters;
    GetDovDBAdapters(adapters);
    auto adapter = std::dynamic_pointer_cast<TDovBDEAdapter>(adapters.front());
    // The adapter must come with a login handler of its own, as the prompt that handler shows is
    // what this test reads.
    ASSERT_TRUE(adapter && adapter->OnLogin);
    QObject owner;
    QString prompt;
    // Prepared before OpenConnection, which waits inside the prompt until it is answered.
    AnswerModal<QInputDialog>(&owner, [&prompt](QInputDialog *Dialog) {
        prompt = Dialog->labelText();
        QTest::keyClicks(Dialog->findChild<QLineEdit *>(), QStringLiteral("till"));
        QTest::keyClick(Dialog->findChild<QLineEdit *>(), Qt::Key_Enter);
    });
    // The string carries no password, so the server refuses the first login and the prompt
    // appears. Username follows UID and wins, which is why the prompt must say cashier and not
    // nobody.
    const int handle = adapter->OpenConnection(
        QStringLiteral("pg_shop_app"), QStringLiteral("BDE\\ODBC"),
        QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=%1;"
                       "Database=postgres;UID=nobody;Username=cashier")
            .arg(Cluster->Port()),
        QString());
    EXPECT_EQ(prompt, "Password of cashier for pg_shop_app:");
    adapter->CloseConnection(handle);
}

// The password is asked for only when the server refuses the login; any
// other failure to connect comes back as it is.
TEST_F(PostgresTest, OnlyARefusedLoginAsksForThePassword)
{
    Cluster->AddPasswordRole(QStringLiteral("clerk"), QStringLiteral("secret"));
    TDovAdapterList adapters;
    GetDovDBAdapters(adapters);
    ASSERT_EQ(adapters.size(), 1u);
    auto adapter = std::dynamic_pointer_cast<TDovBDEAdapter>(adapters.front());
    ASSERT_TRUE(adapter);
    // Leaves out user and password; they reach OpenConnection apart from the string, in the Params
    // text of each case.
    const auto url = [](int Port, const QString &Database) {
        return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2")
            .arg(Port)
            .arg(Database);
    };
    struct TCase
    {
        // Name doubles as the connection's name, so "Login to no password was cancelled" speaks of
        // the case called "no password". An empty Entered stands for a cancelled prompt.
        QString Name, URL, Params, Entered;
        bool Asked, Connects;
        // A part of the expected message; when Connects is true it is not used and the message
        // must be empty.
        QString Error;
    };
    // A port other than the cluster's own, so that the connection is refused: 1, or 2 should the
    // cluster itself be on 1.
    const int down = Cluster->Port() == 1 ? 2 : 1;
    const TCase cases[] = {
        {"wrong password",
         url(Cluster->Port(), "postgres"),
         "\"User Name=clerk\",\"Password=wrong\"",
         "secret",
         true,
         true,
         {}},
        {"no password",
         url(Cluster->Port(), "postgres"),
         "\"User Name=clerk\",\"Password=\"",
         {},
         true,
         false,
         "Login to no password was cancelled"},
        {"unknown database",
         url(Cluster->Port(), "nosuchdb"),
         "\"User Name=clerk\",\"Password=secret\"",
         {},
         false,
         false,
         "\"nosuchdb\""},
        {"server down",
         url(down, "postgres"),
         "\"User Name=clerk\",\"Password=secret\"",
         {},
         false,
         false,
         "Connection refused"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        bool asked = false;
        // Replaces the handler for this case. It refers to asked and c of the current turn, so it
        // must not be called after that turn. Returning false reports the login as cancelled.
        adapter->OnLogin = [&](const QString &Name, const QString &User, QString &Password) {
            asked = true;
            EXPECT_EQ(Name, c.Name);
            EXPECT_EQ(User, "clerk");
            Password = c.Entered;
            return !c.Entered.isEmpty();
        };
        // Read anew for each case because the connection that succeeds is not closed: the first
        // case raises the count by one and the others must leave it there.
        const int before = adapter->ConnectionCount();
        const QString error =
            ErrorOf([&] { adapter->OpenConnection(c.Name, "BDE\\ODBC", c.URL, c.Params); });
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(adapter->ConnectionCount(), before + (c.Connects ? 1 : 0));
        if (c.Connects)
            EXPECT_EQ(error, QString());
        else
            EXPECT_TRUE(error.contains(c.Error)) << error.toStdString();
    }
}

// The client library's parameters of a connection string, read as the
// driver reads it: a data source's settings under the string's own, the last
// of a name (by any of its names) winning, the driver's port when none is
// given; another driver, a data source not found and the driver's own client
// library options are refused.
TEST(PostgreSQLTarget, ReadsTheStringAsTheDriverDoes)
{
    QTemporaryDir folder;
    // The strings with DSN=shop below are resolved through this data source, so the object is kept
    // to the end of the test although no line uses its name. The folder is declared first and
    // therefore outlives it.
    const TUserDataSources sources(folder, QStringLiteral("[shop]\nDriver=PostgreSQL Unicode\n"
                                                          "Servername=db.example\nPort=6543\n"
                                                          "Database=shop\nUsername=clerk\n"));
    // Turns a target into "keyword=value" texts in their order, or into its problem as the single
    // text, so that one comparison serves both outcomes.
    const auto params = [](const QString &String) {
        const TPostgreSQLTarget target = PostgreSQLTarget(String);
        QStringList texts;
        for (const auto &[keyword, value] : target.Params)
            texts << QString::fromUtf8(keyword + '=' + value);
        return target.Problem.isEmpty() ? texts : QStringList{target.Problem};
    };
    // UID=u comes first and loses to Username=w. No port is given, so 5432 is filled in, and
    // SSLmode is passed on under the library's lower-case keyword.
    EXPECT_EQ(params(QStringLiteral("DRIVER={PostgreSQL Unicode};Server=h;Database=d;UID=u;"
                                    "PWD=p;Username=w;SSLmode=require")),
              (QStringList{"host=h", "port=5432", "dbname=d", "user=w", "password=p",
                           "sslmode=require"}));
    // The string's Database replaces the one of the data source, while host, port and user come
    // from the source. The braces keep the semicolon inside the password.
    EXPECT_EQ(params(QStringLiteral("DSN=shop;Database=other;PWD={a;b}")),
              (QStringList{"host=db.example", "port=6543", "dbname=other", "user=clerk",
                           "password=a;b"}));
    EXPECT_EQ(params(QStringLiteral("DRIVER=SQLite3;Database=/tmp/x.db")),
              QStringList{SPostgreSQLNoDriver});
    EXPECT_EQ(params(QStringLiteral("DSN=elsewhere")),
              QStringList{SPostgreSQLNoDataSource.arg(QStringLiteral("elsewhere"))});
    EXPECT_EQ(params(QStringLiteral("DSN=shop;pqopt={sslrootcert=/x}")),
              QStringList{SPostgreSQLOwnOptions.arg(QStringLiteral("pqopt"))});
}

// The values of Runs run apart (adcExecuteApart) on the connection Handle of
// Adapter, "<null>" standing for none.
QStringList RunApart(TDovBDEAdapter &Adapter, int Handle, const QList<QStringList> &Runs)
{
    // One variant for each run, itself an array of that run's statements, so the command gets an
    // array of arrays.
    QList<TVariant> runs;
    for (const QStringList &run : Runs) {
        QList<TVariant> statements;
        for (const QString &statement : run)
            statements << TVariant(statement);
        runs << VarArrayOf(statements);
    }
    // Carries the runs in and the results out: after ExecuteCommand its Value is an array with one
    // value for each run.
    TDovCommandData data{VarArrayOf(runs)};
    Adapter.ExecuteCommand(Handle, adcExecuteApart, data);
    QStringList values;
    // The bounds are taken from the array itself, so the loop does not depend on where its index
    // starts.
    for (int i = VarArrayLowBound(data.Value, 1); i <= VarArrayHighBound(data.Value, 1); ++i)
        values << (VarIsNull(data.Value[i]) ? QStringLiteral("<null>") : VarToStr(data.Value[i]));
    return values;
}

// Statements run apart reach the server whole, on a session of their own:
// the server refuses a text of two statements that the ODBC driver would
// split and run; each run sees its own work and keeps none of it, and a
// failing statement ends only its run.
TEST_F(PostgresTest, StatementsApartReachTheServerWhole)
{
    TDovBDEAdapter adapter;
    adapter.OnLogin = nullptr;
    const int handle = adapter.OpenConnection(QStringLiteral("apart"), QStringLiteral("BDE\\ODBC"),
                                              Cluster->ConnectionString(), QString());
    // Run 1 gives the value of its last statement, 5. Run 2 is one text with two statements, which
    // the server refuses. Run 3 counts 0 tables, so nothing of the first two was kept. Run 4 fails
    // at its first statement and never gets to SELECT 1. In run 5 the semicolons within a literal,
    // a quoted name and a comment do no harm, and "t" is the server's text for true. Run 6 can
    // create the table again; having no rows, it gives no value.
    EXPECT_EQ(RunApart(adapter, handle,
                       {{"CREATE TABLE apart (x integer)", "INSERT INTO apart VALUES (5)",
                         "SELECT sum(x) FROM apart"},
                        {"CREATE TABLE apart (x integer); INSERT INTO apart VALUES (6)"},
                        {"SELECT count(*) FROM pg_class WHERE relname = 'apart'"},
                        {"SELECT * FROM missing", "SELECT 1"},
                        {"SELECT 'a;b' AS \"c;d\" -- ;", "SELECT pg_backend_pid() <> 0"},
                        {"CREATE TABLE apart (x integer)"}}),
              (QStringList{"5", "<null>", "0", "<null>", "t", "<null>"}));
    // A second, ordinary connection looks once more after the runs, as the last of them created
    // the table without an error and must not have kept it either.
    TODBCConnection own;
    own.Open(Cluster->ConnectionString());
    EXPECT_EQ(own.Query(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'apart'"))
                  .Rows.value(0)
                  .value(0),
              QVariant(qint64(0)));
    adapter.CloseConnection(handle);
}

// A session apart logs in to the server, database and user of the
// connection's data source with the password entered for the connection;
// a connection that names options of the driver's client library sends
// nothing.
TEST_F(PostgresTest, StatementsApartFollowTheDataSourceAndTheLogin)
{
    Cluster->AddPasswordRole(QStringLiteral("auditor"), QStringLiteral("ledger"));
    QTemporaryDir folder;
    const TUserDataSources sources(folder, QStringLiteral("[pgsource]\nDriver=PostgreSQL Unicode\n"
                                                          "Servername=127.0.0.1\nPort=%1\n"
                                                          "Database=postgres\nUsername=nobody\n")
                                               .arg(Cluster->Port()));
    TDovBDEAdapter adapter;
    adapter.OnLogin = nullptr;
    // The source names the user nobody while the parameters name auditor, so the session apart can
    // answer "auditor" only if it takes over the login of the connection and not that of the
    // source.
    const int handle = adapter.OpenConnection(
        QStringLiteral("source"), QStringLiteral("BDE\\ODBC"), QStringLiteral("DSN=pgsource"),
        QStringLiteral("\"User Name=auditor\",\"Password=ledger\""));
    EXPECT_EQ(RunApart(adapter, handle,
                       {{"SELECT current_user || '@' || current_database() || ':' || "
                         "inet_server_port()"}}),
              QStringList{QStringLiteral("auditor@postgres:%1").arg(Cluster->Port())});
    adapter.CloseConnection(handle);

    // Opening with pqopt succeeds through the driver; the refusal comes when statements are to run
    // apart, and names the option that caused it.
    const int options = adapter.OpenConnection(
        QStringLiteral("options"), QStringLiteral("BDE\\ODBC"),
        Cluster->ConnectionString() + QStringLiteral(";pqopt={application_name=elsewhere}"),
        QString());
    EXPECT_EQ(ErrorOf([&] { RunApart(adapter, options, {{"SELECT 1"}}); }),
              SPostgreSQLOwnOptions.arg(QStringLiteral("pqopt")));
    adapter.CloseConnection(options);
}

TEST_F(PostgresTest, CreatingAnExistingDatabaseFails)
{
    try {
        // A new cluster already holds a database called postgres, so no preparation is needed for
        // the clash.
        Cluster->CreateDatabase(QStringLiteral("postgres"));
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("already exists")))
            << error.Message().toStdString();
    }
}

TEST(PostgresClusterTest, StopEndsTheServerAndRemovesItsFolder)
{
    // A cluster of its own, since stopping the shared one would fail the fixture's remaining
    // tests.
    TPostgresCluster cluster;
    QString error;
    ASSERT_TRUE(cluster.Start(&error)) << "PostgreSQL did not start: " << error.toStdString();
    // Folder and connection string are fetched while the server runs, because the checks after
    // Stop still need them.
    const QString folder = cluster.Folder();
    const QString connectionString = cluster.ConnectionString();
    // PostgreSQL keeps PG_VERSION in its data directory. Finding it here gives the later check
    // that the folder is gone its meaning.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/data/PG_VERSION")).isFile());
    EXPECT_GT(cluster.Port(), 0);
    {
        // The block ends the connection before Stop, so this test holds no session open while the
        // server shuts down.
        TODBCConnection connection;
        connection.Open(connectionString);
        EXPECT_TRUE(connection.Connected());
    }

    cluster.Stop();
    EXPECT_FALSE(cluster.Running());
    EXPECT_FALSE(QFileInfo::exists(folder));
    TODBCConnection connection;
    // The same string connected a moment ago, so the failure now comes from the stopped server and
    // not from a bad string.
    EXPECT_THROW(connection.Open(connectionString), EDatabaseError);
}

} // namespace
