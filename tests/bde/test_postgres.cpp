// The ODBC connection against a PostgreSQL server of the test program's own,
// through the "PostgreSQL Unicode" driver.
#include "roundtrip.h"

#include "adapters/bde/odbcconnection.h"
#include "rtl/text/exceptions.h"
#include "tests/support/pgcluster.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One server serves the tests of the suite; a test fails, naming the reason,
// when the server could not be started.
class PostgresTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Cluster = std::make_unique<TPostgresCluster>();
        Cluster->Start(&StartError);
    }
    static void TearDownTestSuite() { Cluster.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(Cluster->Running()) << "PostgreSQL did not start: " << StartError.toStdString();
    }

    // A new database of the cluster, connected.
    void OpenNewDatabase(TODBCConnection &Connection, const QString &Name)
    {
        Cluster->CreateDatabase(Name);
        Connection.Open(Cluster->ConnectionString(Name));
    }

    static inline std::unique_ptr<TPostgresCluster> Cluster;
    static inline QString StartError;
};

TEST_F(PostgresTest, ValuesComeBackWithTheirTypes)
{
    TODBCConnection connection;
    OpenNewDatabase(connection, QStringLiteral("round_trip"));
    const QString longText = LongText(20000);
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
    connection.ExecuteScript(QStringLiteral(
        "CREATE TABLE block (id INTEGER, r DOUBLE PRECISION, n NUMERIC(9,2), s VARCHAR, "
        "c CHAR(3), d DATE, t TIME, ts TIMESTAMP, flag BOOLEAN, u UUID, note TEXT);\n"
        "INSERT INTO block SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 0.25 END, i / 8.0, "
        "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 100 = 1 THEN repeat('ä€', 5000) || i "
        "ELSE 'r' || i END, 'c' || (i % 10), DATE '2024-02-29' + i, TIME '13:45:07', "
        "TIMESTAMP '2024-03-05 10:20:30.125' + i * INTERVAL '1 hour', i % 2 = 0, "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE gen_random_uuid() END, 'note' "
        "FROM generate_series(1, 700) i;\n"));
    CheckBoundReading(connection, QStringLiteral("id, r, n, s, c, d, t, ts, flag, u"));
}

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

    const TQueryRows rows = connection.Query(
        QStringLiteral("SELECT name, note_count(id) AS notes FROM customer ORDER BY id"));
    EXPECT_EQ(rows.Columns, QStringList({"name", "notes"}));
    EXPECT_EQ(rows.Rows, QList<QVariantList>({{"Ann", qint64(0)}, {"Bob", qint64(2)}}));

    QStringList tables = connection.Tables();
    tables.sort();
    EXPECT_EQ(tables, QStringList({"customer", "customer_note"}));
    EXPECT_EQ(connection.Columns(QStringLiteral("customer_note")),
              QStringList({"customer_id", "note"}));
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
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("[42P01] ERROR: relation \"nowhere\" does not exist")))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().endsWith(u'\n' + statement));
    }
    // Autocommit: the failed statement leaves no aborted transaction behind.
    EXPECT_EQ(connection.Query(QStringLiteral("SELECT 1")).Rows,
              QList<QVariantList>({{qint64(1)}}));
}

TEST_F(PostgresTest, CreatingAnExistingDatabaseFails)
{
    try {
        Cluster->CreateDatabase(QStringLiteral("postgres"));
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("already exists")))
            << error.Message().toStdString();
    }
}

TEST(PostgresClusterTest, StopEndsTheServerAndRemovesItsFolder)
{
    TPostgresCluster cluster;
    QString error;
    ASSERT_TRUE(cluster.Start(&error)) << "PostgreSQL did not start: " << error.toStdString();
    const QString folder = cluster.Folder();
    const QString connectionString = cluster.ConnectionString();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/data/PG_VERSION")).isFile());
    EXPECT_GT(cluster.Port(), 0);
    {
        TODBCConnection connection;
        connection.Open(connectionString);
        EXPECT_TRUE(connection.Connected());
    }

    cluster.Stop();
    EXPECT_FALSE(cluster.Running());
    EXPECT_FALSE(QFileInfo::exists(folder));
    TODBCConnection connection;
    EXPECT_THROW(connection.Open(connectionString), EDatabaseError);
}

} // namespace
