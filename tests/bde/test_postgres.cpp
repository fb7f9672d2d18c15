// The ODBC connection against a PostgreSQL server of the test program's own,
// through the "PostgreSQL Unicode" driver.
#include "roundtrip.h"

#include "adapters/bde/odbcconnection.h"
#include "rtl/exceptions.h"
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
    TODBCConnection Connection;
    OpenNewDatabase(Connection, QStringLiteral("round_trip"));
    const QString Long = LongText(20000);
    CheckRoundTrip(Connection,
                   {
                       {"SMALLINT", "-7", QVariant(qint64(-7))},
                       {"INTEGER", "-42", QVariant(qint64(-42))},
                       {"BIGINT", "9007199254740993", QVariant(qint64(9007199254740993))},
                       {"DOUBLE PRECISION", "2.5", QVariant(2.5)},
                       {"NUMERIC(10,2)", "12.25", QVariant(12.25)},
                       {"VARCHAR(20)", "'Größe ✓ ''q'''", QVariant(QStringLiteral("Größe ✓ 'q'"))},
                       {"TEXT", "'" + Long + "'", QVariant(Long)},
                       {"TEXT", "''", QVariant(QString(""))},
                       {"BYTEA", "'\\x00ff10'", QVariant(QByteArray("\x00\xFF\x10", 3))},
                       {"DATE", "'2024-02-29'", QVariant(QDate(2024, 2, 29))},
                       {"TIME", "'13:45:07'", QVariant(QTime(13, 45, 7))},
                       {"TIMESTAMP", "'2024-02-29 13:45:07.250'",
                        QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7, 250)))},
                   });
}

TEST_F(PostgresTest, ScriptRunsInOrderAndTheCatalogShowsItsTables)
{
    TODBCConnection Connection;
    OpenNewDatabase(Connection, QStringLiteral("catalog"));
    // A function body holds semicolons, so the script delimits with "^".
    Connection.ExecuteScript(QStringLiteral(
        "-- ## TargetDB: PostgreSQL; Delimiter: ^;\n"
        "CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)^\n"
        "CREATE TABLE customer_note (customer_id INTEGER REFERENCES customer, note TEXT)^\n"
        "CREATE FUNCTION note_count(c INTEGER) RETURNS BIGINT AS $$\n"
        "  SELECT count(*) FROM customer_note WHERE customer_id = c;\n"
        "$$ LANGUAGE SQL^\n"
        "INSERT INTO customer VALUES (1, 'Ann'), (2, 'Bob')^\n"
        "INSERT INTO customer_note VALUES (2, 'first'), (2, 'second')^\n"));

    const TQueryRows Rows = Connection.Query(
        QStringLiteral("SELECT name, note_count(id) AS notes FROM customer ORDER BY id"));
    EXPECT_EQ(Rows.Columns, QStringList({"name", "notes"}));
    EXPECT_EQ(Rows.Rows, QList<QVariantList>({{"Ann", qint64(0)}, {"Bob", qint64(2)}}));

    QStringList Tables = Connection.Tables();
    Tables.sort();
    EXPECT_EQ(Tables, QStringList({"customer", "customer_note"}));
    EXPECT_EQ(Connection.Columns(QStringLiteral("customer_note")),
              QStringList({"customer_id", "note"}));
}

TEST_F(PostgresTest, ErrorsCarryTheServerMessageAndTheStatement)
{
    TODBCConnection Connection;
    Connection.Open(Cluster->ConnectionString());
    const QString Statement = QStringLiteral("SELECT * FROM nowhere");
    try {
        Connection.Execute(Statement);
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &Error) {
        EXPECT_TRUE(Error.Message().startsWith(
            QStringLiteral("[42P01] ERROR: relation \"nowhere\" does not exist")))
            << Error.Message().toStdString();
        EXPECT_TRUE(Error.Message().endsWith(u'\n' + Statement));
    }
    // Autocommit: the failed statement leaves no aborted transaction behind.
    EXPECT_EQ(Connection.Query(QStringLiteral("SELECT 1")).Rows,
              QList<QVariantList>({{qint64(1)}}));
}

TEST_F(PostgresTest, CreatingAnExistingDatabaseFails)
{
    try {
        Cluster->CreateDatabase(QStringLiteral("postgres"));
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("already exists")))
            << Error.Message().toStdString();
    }
}

TEST(PostgresClusterTest, StopEndsTheServerAndRemovesItsFolder)
{
    TPostgresCluster Cluster;
    QString Error;
    ASSERT_TRUE(Cluster.Start(&Error)) << "PostgreSQL did not start: " << Error.toStdString();
    const QString Folder = Cluster.Folder();
    const QString ConnectionString = Cluster.ConnectionString();
    EXPECT_TRUE(QFileInfo(Folder + QStringLiteral("/data/PG_VERSION")).isFile());
    EXPECT_GT(Cluster.Port(), 0);
    {
        TODBCConnection Connection;
        Connection.Open(ConnectionString);
        EXPECT_TRUE(Connection.Connected());
    }

    Cluster.Stop();
    EXPECT_FALSE(Cluster.Running());
    EXPECT_FALSE(QFileInfo::exists(Folder));
    TODBCConnection Connection;
    EXPECT_THROW(Connection.Open(ConnectionString), EDatabaseError);
}

} // namespace
