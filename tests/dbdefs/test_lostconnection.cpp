// A server that goes away while a connection entry is open: the command that
// meets the lost link fails and says so, the entry stays open, and once the
// server is back the next command connects again and works, without the user
// closing the entry first. On a Firebird server and on PostgreSQL through
// ODBC, both reached through the adapter libraries as the program loads them.
#include "adapterlibraries.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/connectionlost.h"
#include "adapters/ib/ibdatabase.h"

#include "data/connections/databasedescription.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"

#include "tests/support/errors.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/pgcluster.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An entry on a database whose table SERVED holds one row (42), and the
// server behind it, which the test stops and starts again.
class LostConnection : public testing::Test
{
protected:
    void SetUp() override
    {
        UseAdapterLibraries();
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = QStringLiteral("Served");
    }
    void TearDown() override { DatabaseDescriptions().Clear(); }

    int ServedValue()
    {
        std::unique_ptr<TDataSet> rows;
        FEntry->ExecuteSQL(QStringLiteral("SELECT I FROM SERVED"), &rows);
        return rows && rows->RecordCount() == 1 ? rows->Fields(0)->AsInteger() : -1;
    }

    // Queries, stops the server, queries again (which fails, twice), starts
    // the server and queries once more on the same entry and connection.
    void ExpectReconnectAfterRestart(const std::function<void()> &Stop,
                                     const std::function<bool(QString *)> &Start)
    {
        ASSERT_EQ(ServedValue(), 42);
        const int handle = FEntry->Handle;
        Stop();
        const QString error = ErrorOf([this] { ServedValue(); });
        EXPECT_TRUE(error.contains(SDovConnectionLost)) << error.toStdString();
        EXPECT_TRUE(FEntry->Connected());
        // While the server is down, a command fails to connect again.
        const QString down = ErrorOf([this] { ServedValue(); });
        EXPECT_FALSE(down.isEmpty());
        EXPECT_FALSE(down.contains(SDovConnectionLost)) << down.toStdString();
        QString problem;
        ASSERT_TRUE(Start(&problem)) << problem.toStdString();
        EXPECT_EQ(ErrorOf([this] { EXPECT_EQ(ServedValue(), 42); }), QString());
        EXPECT_EQ(FEntry->Handle, handle);
        EXPECT_EQ(OpenConnections(FEntry->AdapterName), 1);
    }

    TDovDatabaseDescription *FEntry = nullptr;
};

TEST_F(LostConnection, FirebirdServerRestarted)
{
    QString problem;
    if (!TFirebirdServer::Installed(&problem)) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << problem.toStdString();
        GTEST_SKIP() << problem.toStdString();
    }
    TFirebirdServer server;
    ASSERT_TRUE(server.Start(&problem)) << problem.toStdString();
    const QString url = server.DatabaseURL(QStringLiteral("served.fdb"));
    TIBDatabase database;
    database.CreateDatabase(url, QStringLiteral("SYSDBA"), server.Password());
    database.Execute(QStringLiteral("CREATE TABLE SERVED (I INTEGER)"));
    database.Execute(QStringLiteral("INSERT INTO SERVED VALUES (42)"));
    database.Close();
    FEntry->AdapterName = QStringLiteral("IB\\FB");
    FEntry->ConnectionString = url;
    FEntry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=") + server.Password());
    ExpectReconnectAfterRestart([&server] { server.Stop(); },
                                [&server](QString *Error) { return server.Resume(Error); });
}

TEST_F(LostConnection, PostgreSQLServerRestarted)
{
    TPostgresCluster cluster;
    QString problem;
    ASSERT_TRUE(cluster.Start(&problem)) << problem.toStdString();
    cluster.CreateDatabase(QStringLiteral("served"));
    TODBCConnection database;
    database.Open(cluster.ConnectionString(QStringLiteral("served")));
    database.Execute(QStringLiteral("CREATE TABLE SERVED (I INTEGER)"));
    database.Execute(QStringLiteral("INSERT INTO SERVED VALUES (42)"));
    database.Close();
    FEntry->AdapterName = QStringLiteral("BDE\\ODBC");
    FEntry->ConnectionString = cluster.ConnectionString(QStringLiteral("served"));
    ExpectReconnectAfterRestart([&cluster] { cluster.Suspend(); },
                                [&cluster](QString *Error) { return cluster.Resume(Error); });
}

} // namespace
