// The ODBC connection against SQLite files through the SQLite3 driver.
#include "roundtrip.h"

#include "adapters/bde/odbcconnection.h"
#include "rtl/text/exceptions.h"
#include "tests/support/errors.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test an empty SQLite database of its own, opened through the ODBC driver, so no test
// sees the tables of another. The path comes from ConnectionString, which lets a test close the
// connection and open the same file again.
class SqliteConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running, so nothing is
        // opened under a folder that was not made.
        ASSERT_TRUE(Folder.isValid());
        Connection.Open(ConnectionString(), omCreate);
    }

    QString ConnectionString() const
    {
        return QStringLiteral("DRIVER=SQLite3;Database=") + Folder.filePath("test.db");
    }

    // Declared before Connection, so it is destroyed after it: the connection is gone by the time
    // the folder and the database file are removed.
    QTemporaryDir Folder;
    TODBCConnection Connection;
};

// A missing database file is refused with its name, whether the connection
// string names it or not as the last attribute, and made only when asked.
TEST(SqliteMissingFile, IsRefusedUnlessCreatingIsAsked)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing.db");
    // The first form has the path as its last attribute. The second puts braces round the values,
    // writes the key in capitals and lets another attribute follow the path.
    for (const QString &text : {QStringLiteral("DRIVER=SQLite3;Database=%1"),
                                QStringLiteral("DRIVER={SQLite3};DATABASE={%1};FKSupport=1")}) {
        TODBCConnection connection;
        const QString error = ErrorOf([&] { connection.Open(text.arg(missing)); });
        EXPECT_TRUE(error.contains(missing)) << error.toStdString();
        EXPECT_FALSE(connection.Connected());
        EXPECT_FALSE(QFile::exists(missing));
    }
    // The path is the one just refused twice, so only omCreate can account for the file being made
    // now.
    TODBCConnection connection;
    connection.Open(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(missing), omCreate);
    EXPECT_TRUE(connection.Connected());
    EXPECT_TRUE(QFile::exists(missing));
}

TEST_F(SqliteConnectionTest, ValuesComeBackWithTheirTypes)
{
    // The text goes between single quotes below without any doubling, so it must not hold a quote
    // itself.
    const QString longText = LongText(20000);
    // Each entry is a declared type, the SQL literal to store and the value expected back.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through one would show
    // as ...992. The byte array is given its length because its first byte is zero.
    CheckRoundTrip(Connection,
                   {
                       {"INTEGER", "-42", QVariant(qint64(-42))},
                       {"BIGINT", "9007199254740993", QVariant(qint64(9007199254740993))},
                       {"DOUBLE", "2.5", QVariant(2.5)},
                       {"NUMERIC(10,2)", "12.25", QVariant(12.25)},
                       {"VARCHAR(20)", "'Größe ✓ ''q'''", QVariant(QStringLiteral("Größe ✓ 'q'"))},
                       {"TEXT", "'" + longText + "'", QVariant(longText)},
                       {"TEXT", "''", QVariant(QString(""))},
                       {"BLOB", "X'00FF10'", QVariant(QByteArray("\x00\xFF\x10", 3))},
                       {"DATE", "'2024-02-29'", QVariant(QDate(2024, 2, 29))},
                       {"TIME", "'13:45:07'", QVariant(QTime(13, 45, 7))},
                       {"TIMESTAMP", "'2024-02-29 13:45:07.250'",
                        QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7, 250)))},
                       {"BIT", "1", QVariant(true)},
                   });
}

TEST_F(SqliteConnectionTest, ScriptHonoursItsDelimiterAndRunsInOrder)
{
    // The trigger's body holds semicolons, so the script delimits with "^".
    Connection.ExecuteScript(
        QStringLiteral("-- ## TargetDB: SQLite; Delimiter: ^;\n"
                       "CREATE TABLE item (id INTEGER PRIMARY KEY, name VARCHAR(30))^\n"
                       "CREATE TABLE audit (note VARCHAR(60))^\n"
                       "CREATE TRIGGER item_added AFTER INSERT ON item\n"
                       "BEGIN\n"
                       "  INSERT INTO audit VALUES ('added ' || new.name);\n"
                       "END^\n"
                       "INSERT INTO item VALUES (1, 'first')^\n"
                       "INSERT INTO item VALUES (2, 'second')^\n"
                       "UPDATE item SET name = name || '!' WHERE id = 2^\n"));

    // The trigger noted "added second" at the insert, before the update appended "!", so the item
    // reads "second!" while its note does not. This holds only if the statements ran in the order
    // of the script.
    const TQueryRows items =
        Connection.Query(QStringLiteral("SELECT id, name FROM item ORDER BY id"));
    EXPECT_EQ(items.Columns, QStringList({"id", "name"}));
    EXPECT_EQ(items.Rows, QList<QVariantList>({{qint64(1), "first"}, {qint64(2), "second!"}}));
    const TQueryRows notes =
        Connection.Query(QStringLiteral("SELECT note FROM audit ORDER BY note"));
    EXPECT_EQ(notes.Rows, QList<QVariantList>({{"added first"}, {"added second"}}));
}

TEST_F(SqliteConnectionTest, ScriptStopsAtTheFirstError)
{
    const QString message = RaisedMessage<EDatabaseError>([this] {
        Connection.ExecuteScript(QStringLiteral("CREATE TABLE t (a INTEGER);\n"
                                                "INSERT INTO t VALUES (1);\n"
                                                "INSERT INTO missing VALUES (2);\n"
                                                "INSERT INTO t VALUES (3);\n"));
    });
    // The failing statement stands on the last line of the message, without the ";" that ended it
    // in the script.
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nINSERT INTO missing VALUES (2)")))
        << message.toStdString();
    // The row 1 stays and the row 3 is absent: what ran before the error is kept, and nothing
    // after it runs.
    EXPECT_EQ(Connection.Query(QStringLiteral("SELECT a FROM t")).Rows,
              QList<QVariantList>({{qint64(1)}}));
}

TEST_F(SqliteConnectionTest, ErrorsCarryTheDriverMessageAndTheStatement)
{
    const QString statement = QStringLiteral("SELECT * FROM nowhere");
    // Both messages are made before the loop starts, one through Execute and one through Query,
    // and must pass the same checks.
    for (const QString &message :
         {RaisedMessage<EDatabaseError>([&] { Connection.Execute(statement); }),
          RaisedMessage<EDatabaseError>([&] { Connection.Query(statement); })}) {
        const QStringList lines = message.split(u'\n');
        // With fewer than two lines, the first and the last would be the same one, and the checks
        // below could not tell the driver's message from the statement.
        ASSERT_GE(lines.size(), 2) << message.toStdString();
        // HY000 is the ODBC state for a general error; the driver's own text follows it on the
        // same line.
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[HY000] ")));
        EXPECT_TRUE(lines.first().contains(QStringLiteral("no such table: nowhere")))
            << message.toStdString();
        EXPECT_EQ(lines.last(), statement);
    }
    // The connection stays usable after an error.
    EXPECT_EQ(Connection.Query(QStringLiteral("SELECT 1 + 1")).Rows.value(0).value(0).toInt(), 2);
}

TEST_F(SqliteConnectionTest, QueryOfAStatementWithoutRowsIsEmpty)
{
    // The statement does run although it returns nothing: the query below reads the table it made.
    const TQueryRows rows = Connection.Query(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    EXPECT_TRUE(rows.Columns.isEmpty());
    EXPECT_TRUE(rows.Rows.isEmpty());
    // A query that finds no rows still names its columns, unlike a statement that has no result at
    // all.
    EXPECT_EQ(Connection.Query(QStringLiteral("SELECT a FROM t")).Columns, QStringList({"a"}));
}

TEST_F(SqliteConnectionTest, CatalogListsTablesAndColumnsInOrder)
{
    Connection.ExecuteScript(
        QStringLiteral("CREATE TABLE order_line (id INTEGER, qty INTEGER, price DOUBLE);\n"
                       "CREATE TABLE orderXline (other INTEGER);\n"
                       "CREATE VIEW big_line AS SELECT * FROM order_line WHERE qty > 10;\n"));
    // Sorted here so that the check does not depend on the order the catalog gives. "orderXline"
    // comes first because "X" precedes "_" in character code. The view is not among the tables.
    QStringList tables = Connection.Tables();
    tables.sort();
    EXPECT_EQ(tables, QStringList({"orderXline", "order_line"}));
    // "_" is a wildcard of the catalog call: only the named table counts.
    EXPECT_EQ(Connection.Columns(QStringLiteral("order_line")),
              QStringList({"id", "qty", "price"}));
    // An unknown table gives an empty list, not an error.
    EXPECT_TRUE(Connection.Columns(QStringLiteral("missing")).isEmpty());
}

TEST_F(SqliteConnectionTest, CloseEndsTheConnectionAndOpenStartsAgain)
{
    EXPECT_TRUE(Connection.Connected());
    // This table is the mark by which the reopened database is known to be the same file.
    Connection.Execute(QStringLiteral("CREATE TABLE kept (a INTEGER)"));
    Connection.Close();
    EXPECT_FALSE(Connection.Connected());
    EXPECT_EQ(
        RaisedMessage<EDatabaseError>([this] { Connection.Execute(QStringLiteral("SELECT 1")); }),
        SODBCNotConnected);
    EXPECT_EQ(RaisedMessage<EDatabaseError>([this] { Connection.Tables(); }), SODBCNotConnected);

    // No omCreate is needed, since the file exists since SetUp.
    Connection.Open(ConnectionString());
    EXPECT_TRUE(Connection.Connected());
    EXPECT_EQ(Connection.Tables(), QStringList({"kept"}));
}

TEST(ODBCConnectionTest, OpenFailureNamesTheProblemAndLeavesItClosed)
{
    TODBCConnection connection;
    try {
        connection.Open(QStringLiteral("DRIVER={No Such Driver};Database=x"));
        // Reached only if Open returns normally. An exception of another type passes the handler
        // below and fails the test as well.
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("No Such Driver")))
            << error.Message().toStdString();
    }
    EXPECT_FALSE(connection.Connected());
}

} // namespace
