// Console commands and script runs on the real engines: the built-in
// commands, scripts statement by statement with their error block and
// callback, results that outlive their connection, and clear messages for a
// wrong password, a missing database and a server that is down.
#include "tests/support/testpaths.h"
#include "tools/console/sqlutils.h"

#include "adapters/ib/ibdatabase.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/memory/fetchdataset.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofileregistry.h"
#include "sql/sqllexer.h"
#include "ui/log/log.h"

#include "tests/support/errors.h"
#include "tests/support/pgcluster.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A fixed clock: every operation takes 12 ms.
TDovLogClock FixedClock()
{
    auto ticks = std::make_shared<qint64>(0);
    return {[ticks] { return (*ticks += 12); }, 1000, [] { return 45000.5; }};
}

class Console : public testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    void SetUp() override
    {
        DatabaseDescriptions().Clear();
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
        FEngine = QString::fromLatin1(GetParam());
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = QStringLiteral("Console");
        FEntry->TargetDB = FEngine;
        if (FEngine == QStringLiteral("Firebird")) {
            FFile = FFolder.filePath(QStringLiteral("console.fdb"));
            TIBDatabase().CreateDatabase(FFile);
            FEntry->AdapterName = QStringLiteral("IB\\FB");
            FEntry->ConnectionString = FFile;
            FEntry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey"));
        } else if (FEngine == QStringLiteral("SQLite")) {
            FFile = FFolder.filePath(QStringLiteral("console.db"));
            QFile(FFile).open(QIODevice::WriteOnly);
            FEntry->ConnectionString =
                QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(FFile);
        } else {
            QString problem;
            ASSERT_TRUE(FServer.Start(&problem)) << problem.toStdString();
            FServer.CreateDatabase(QStringLiteral("console"));
            FEntry->ConnectionString = PostgreSQLConnection(FServer.Port());
            FEntry->Params()->SetText(QStringLiteral("Password=secret"));
            Run(QStringLiteral("ALTER USER postgres PASSWORD 'secret'"));
            // Passwords are checked from now on.
            QFile hba(FServer.Folder() + QStringLiteral("/data/pg_hba.conf"));
            ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
            hba.write("local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n");
            hba.close();
            Run(QStringLiteral("SELECT pg_reload_conf()"));
        }
        FLog.Clear();
    }
    void TearDown() override { DatabaseDescriptions().Clear(); }

    static QString PostgreSQLConnection(int Port)
    {
        return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;"
                              "Database=console;Uid=postgres")
            .arg(Port);
    }
    bool RunsScriptsItself() const { return FEngine == QStringLiteral("PostgreSQL"); }

    // One console command with the log; the error text when it failed.
    QString Run(const QString &Command)
    {
        return ErrorOf([&] { ExecuteSQLCommand(FEntry, Command, FResult, FStatus, &FLog); });
    }
    QString LogText() const { return FLog.Lines()->Text(); }
    QString Version()
    {
        FLog.Clear();
        Run(QStringLiteral("getversion"));
        return FLog.Lines()->Count() > 2 ? FLog.Lines()->Strings(2) : QString();
    }

    QString FEngine;
    QTemporaryDir FFolder;
    QString FFile;
    TPostgresCluster FServer;
    TDovDatabaseDescription *FEntry = nullptr;
    std::unique_ptr<TDataSet> FResult;
    QString FStatus;
    TDovLog FLog{FixedClock()};
};

TEST_P(Console, BuiltInCommands)
{
    EXPECT_EQ(Run(QStringLiteral("  HELP  ")), QString());
    const QString help = SConsoleHelp;
    EXPECT_EQ(help.length(), 326);
    EXPECT_EQ(help.count(QStringLiteral("\r\n")), 7);
    EXPECT_TRUE(LogText().startsWith(QStringLiteral("Execute script\r\nHELP\r\n") + help))
        << LogText().toStdString();
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("\r\nStatement executed in 0.012 sec.\r\n")));
    EXPECT_EQ(FStatus, QStringLiteral("Executed in 0.012 sec."));

    EXPECT_EQ(Version(), QStringLiteral("Version = N/A"));
    EXPECT_EQ(Run(QStringLiteral("setversion 2.10")), QString());
    EXPECT_TRUE(LogText().contains(QStringLiteral("Success."))) << LogText().toStdString();
    EXPECT_EQ(Version(), QStringLiteral("Version = 2.10"));
    FLog.Clear();
    EXPECT_EQ(Run(QStringLiteral("GETVERSION")), QString());
    EXPECT_EQ(FLog.Lines()->Strings(2), QStringLiteral("Version = 2.10"));

    // A version that is not two whole numbers joined by a full stop, or that
    // cannot be stored, writes nothing and names the expected form.
    for (const QString &bad :
         {QStringLiteral("setversion"), QStringLiteral("setversion x.y"),
          QStringLiteral("setversion 0.5"), QStringLiteral("setversion 70000.5"),
          QStringLiteral("setversion 2.65536"), QStringLiteral("setversion 2.x"),
          QStringLiteral("setversion 2."), QStringLiteral("setversion 2"),
          QStringLiteral("setversion 1.5.7"), QStringLiteral("setversion abc"),
          QStringLiteral("setversion 1.-5"), QStringLiteral("setversion .5"),
          QStringLiteral("setversion +1.5")}) {
        FLog.Clear();
        EXPECT_EQ(Run(bad), QStringLiteral("Invalid version \"%1\": nothing was written. Use "
                                           "setversion <major>.<minor>, for example setversion 1.3")
                                .arg(bad.mid(11)))
            << bad.toStdString();
        EXPECT_EQ(FStatus, QStringLiteral("Error"));
        EXPECT_TRUE(LogText().contains(QStringLiteral("Statement execution failed")));
        EXPECT_EQ(Version(), QStringLiteral("Version = 2.10"));
    }

    // With a terminator it is SQL, which the engine refuses.
    FLog.Clear();
    EXPECT_NE(Run(QStringLiteral("getversion;")), QString());
    EXPECT_EQ(FStatus, QStringLiteral("Error"));
    EXPECT_EQ(FLog.Lines()->Strings(1), QStringLiteral("getversion;"));
    EXPECT_TRUE(FLog.Lines()->Strings(2).startsWith(QStringLiteral("Error: ")));
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("\r\nStatement execution failed\r\n")));
    EXPECT_EQ(FLog.Depth(), 0);

    // Without a log, help and getversion do nothing; setversion still writes.
    ExecuteSQLCommand(FEntry, QStringLiteral("setversion 3.1"), FResult, FStatus, nullptr);
    EXPECT_EQ(FStatus, QStringLiteral("Executed"));
    EXPECT_EQ(Version(), QStringLiteral("Version = 3.01"));
}

// Blanks and tabs, one or more, separate a command's name from its word.
TEST_P(Console, BlanksAndTabsEndACommandName)
{
    const std::pair<QString, QString> versions[] = {
        {QStringLiteral("setversion  2.3"), QStringLiteral("Version = 2.03")},
        {QStringLiteral("setversion\t2.4"), QStringLiteral("Version = 2.04")},
        {QStringLiteral("SetVersion \t 2.5\t"), QStringLiteral("Version = 2.05")}};
    for (const auto &[command, version] : versions) {
        EXPECT_EQ(Run(command), QString()) << command.toStdString();
        EXPECT_EQ(Version(), version) << command.toStdString();
    }
    FLog.Clear();
    EXPECT_EQ(Run(QStringLiteral("getversion\tnow")), QString());
    EXPECT_EQ(FLog.Lines()->Strings(2), QStringLiteral("Version = 2.05"));
    FLog.Clear();
    EXPECT_EQ(Run(QStringLiteral("help\tme")), QString());
    EXPECT_TRUE(LogText().contains(SConsoleHelp)) << LogText().toStdString();
}

// The SET TERM lines of a Firebird script are read as the Firebird adapter
// and the script reader read them: "$$" is a terminator like any other, and
// a line that names no terminator is an error of its own, after which the
// script goes on with the delimiter it had.
TEST_P(Console, SetTermLinesAreReadAsEveryScriptRunnerReadsThem)
{
    if (FEngine != QStringLiteral("Firebird"))
        GTEST_SKIP() << "SET TERM is Firebird's";
    const QString script = QStringLiteral("SET TERM\n"
                                          "CREATE TABLE T (I INTEGER);\n"
                                          "SET TERM $$ ;\n"
                                          "CREATE PROCEDURE P AS BEGIN INSERT INTO T VALUES (7); "
                                          "END$$\n"
                                          "SET TERM ; $$\n"
                                          "EXECUTE PROCEDURE P;\n"
                                          "SELECT I FROM T;\n");
    QStringList asked;
    ExecuteSQLStatements(
        FEntry, script, FResult, FStatus,
        [&asked](TDovDatabaseDescription *, const QString &Message, int) {
            asked << Message;
            return false;
        },
        &FLog);
    EXPECT_EQ(asked, QStringList({QStringLiteral("Error occured while performing command: SET TERM "
                                                 "without a new terminator: statements still end "
                                                 "with \";\". Continue?")}));
    ASSERT_TRUE(FResult);
    EXPECT_EQ(FResult->Fields(0)->AsInteger(), 7);
}

TEST_P(Console, ScriptWithAFailingTwoLineStatement)
{
    ASSERT_EQ(Run(QStringLiteral("CREATE TABLE T (I INTEGER)")), QString());
    const QString script = QStringLiteral("INSERT INTO T VALUES (1);\r\n"
                                          "INSERT INTO NO_SUCH\r\nVALUES (2);\r\n"
                                          "SELECT I FROM T;\r\n;\r\n");
    QStringList asked;
    const auto answer = [&](bool Stop) {
        return [&asked, Stop](TDovDatabaseDescription *, const QString &Message, int Row) {
            asked << Message.left(40) + QString::number(Row);
            return Stop;
        };
    };
    FLog.Clear();
    if (RunsScriptsItself()) {
        // The engine takes the whole text at once and refuses it.
        EXPECT_THROW(ExecuteSQLStatements(FEntry, script, FResult, FStatus, answer(false), &FLog),
                     Exception);
        EXPECT_EQ(FStatus, QStringLiteral("Error"));
        EXPECT_EQ(asked, QStringList());
        EXPECT_TRUE(LogText().endsWith(QStringLiteral("\r\nStatement execution failed\r\n")));
        return;
    }
    ExecuteSQLStatements(FEntry, script, FResult, FStatus, answer(false), &FLog);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Error occured while performing command: 3")});
    EXPECT_EQ(FStatus, QStringLiteral("Executed in 0.012 sec."));
    const QString log = LogText();
    EXPECT_EQ(log.count(QStringLiteral("Execute: ")), 1);
    // The error stands where the engine places it in the script (Firebird
    // names the unknown table's column), else where the statement begins.
    const QString place = FEngine == QStringLiteral("Firebird") ? QStringLiteral("row:2, col:13")
                                                                : QStringLiteral("row:2, col:1");
    EXPECT_TRUE(log.contains(QStringLiteral("Execute: \r\n>INSERT INTO NO_SUCH\r\n>VALUES (2)\r\n"
                                            "Error at ") +
                             place + u':'))
        << log.toStdString();
    ASSERT_TRUE(FResult);
    EXPECT_EQ(FResult->Fields(0)->AsInteger(), 1);

    // Stopping at the error: two statements sent, the run ends silently.
    asked.clear();
    FLog.Clear();
    EXPECT_THROW(ExecuteSQLStatements(FEntry, script, FResult, FStatus, answer(true), &FLog),
                 EAbort);
    EXPECT_EQ(FStatus, QStringLiteral("Error"));
    EXPECT_FALSE(FResult);
    EXPECT_TRUE(LogText().endsWith(
        QStringLiteral("Statment execution terminated by user\r\nStatement execution failed\r\n")))
        << LogText().toStdString();
    EXPECT_EQ(FLog.Depth(), 0);

    // Nobody asked: the run goes to the end and says how many failed.
    FLog.Clear();
    ExecuteSQLStatements(FEntry, script, FResult, FStatus, nullptr, &FLog);
    EXPECT_EQ(FStatus, QStringLiteral("Executed in 0.012 sec., 1 error"));
    EXPECT_TRUE(LogText().contains(QStringLiteral("\r\n1 error\r\nStatement executed in")));
    ExecuteSQLStatements(FEntry, script, FResult, FStatus, nullptr, nullptr);
    EXPECT_EQ(FStatus, QStringLiteral("Executed, 1 error"));
    ExecuteSQLCommand(FEntry, QStringLiteral("SELECT COUNT(*) FROM T"), FResult, FStatus, nullptr);
    EXPECT_EQ(FResult->Fields(0)->AsInteger(), 4);
}

TEST_P(Console, ResultsOfEveryTypeOutliveTheConnection)
{
    const QString blob = FEngine == QStringLiteral("Firebird")     ? QStringLiteral("BLOB")
                         : FEngine == QStringLiteral("PostgreSQL") ? QStringLiteral("BYTEA")
                                                                   : QStringLiteral("BLOB");
    const QString bytes = FEngine == QStringLiteral("PostgreSQL") ? QStringLiteral("'\\x00ff41'")
                          : FEngine == QStringLiteral("SQLite")   ? QStringLiteral("X'00FF41'")
                                                                  : QStringLiteral("x'00FF41'");
    const QString script =
        QStringLiteral("CREATE TABLE ALL_KINDS (I INTEGER, B BIGINT, N NUMERIC(18,4), "
                       "D DOUBLE PRECISION, S VARCHAR(40), DT DATE, TS TIMESTAMP, BL %1);\r\n"
                       "INSERT INTO ALL_KINDS VALUES (1, 9007199254740993, 12345678901.2345, "
                       "2.5, 'Grüße, 東京', '2024-03-05', '2024-03-05 10:20:30', %2);\r\n"
                       "INSERT INTO ALL_KINDS (I) VALUES (2);\r\n")
            .arg(blob, bytes);
    ExecuteSQLStatements(FEntry, script, FResult, FStatus, nullptr, &FLog);
    EXPECT_EQ(FStatus, QStringLiteral("Executed in 0.012 sec.")) << LogText().toStdString();
    Run(QStringLiteral("SELECT * FROM ALL_KINDS ORDER BY I"));
    ASSERT_TRUE(FResult) << LogText().toStdString();
    FEntry->SetConnected(false);
    ASSERT_EQ(FResult->FieldCount(), 8);
    FResult->First();
    EXPECT_EQ(FResult->Fields(0)->AsInteger(), 1);
    EXPECT_EQ(FResult->Fields(1)->AsString(), QStringLiteral("9007199254740993"));
    // Fifteen significant digits: what a decimal field keeps today.
    EXPECT_EQ(FResult->Fields(2)->AsString(), QStringLiteral("12345678901.2345"));
    EXPECT_DOUBLE_EQ(FResult->Fields(3)->AsFloat(), 2.5);
    EXPECT_EQ(FResult->Fields(4)->AsString(), QStringLiteral("Grüße, 東京"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), FResult->Fields(5)->AsDateTime()),
              QStringLiteral("2024-03-05"));
    EXPECT_EQ(
        FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), FResult->Fields(6)->AsDateTime()),
        QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(FResult->Fields(7)->Value().ToBytes(), QByteArray("\x00\xff\x41", 3));
    FResult->Next();
    EXPECT_EQ(FResult->Fields(0)->AsInteger(), 2);
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(FResult->Fields(i)->IsNull()) << i;
    // The adapter library goes too: the rows stay readable.
    DatabaseDescriptions().Clear();
    DBAdapters().clear();
    DBLibraries().clear();
    FResult->First();
    EXPECT_EQ(FResult->Fields(4)->AsString(), QStringLiteral("Grüße, 東京"));
}

TEST_P(Console, AResultStillFetchingIsReadWholeBeforeTheConnectionCloses)
{
    const QString one = FEngine == QStringLiteral("Firebird")
                            ? QStringLiteral("RDB$DATABASE")
                            : QStringLiteral("(SELECT 1 AS X) ONE");
    // 2,500 rows: more than the first block the connection hands over.
    Run(QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 1 FROM %1 UNION ALL SELECT I + 1 FROM N "
                       "WHERE I < 50) SELECT A.I * 100 + B.I AS V FROM N A, N B ORDER BY 1")
            .arg(one));
    ASSERT_TRUE(FResult) << LogText().toStdString();
    auto *result = qobject_cast<TDovFetchDataSet *>(FResult.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->RecordCount(), 1000);
    EXPECT_TRUE(result->CanFetchMore());
    FEntry->SetConnected(false);
    EXPECT_FALSE(result->CanFetchMore());
    EXPECT_FALSE(result->Incomplete());
    EXPECT_EQ(result->RecordCount(), 2500);
    DatabaseDescriptions().Clear();
    DBAdapters().clear();
    DBLibraries().clear();
    result->Last();
    EXPECT_EQ(result->Fields(0)->AsInteger(), 5050);
}

// A NUL character after a statement that changes the schema ends the run:
// SQLite reads no further than it, and the statement before it stays done.
TEST_P(Console, ANulCharacterInACommandEndsItsRun)
{
    const QChar nul(0);
    const QStringList commands = {QStringLiteral("vacuum") + nul + u'E',
                                  QStringLiteral("CREATE TABLE T (A INTEGER)") + nul + u';'};
    for (const QString &command : commands) {
        const QString error = Run(command);
        if (FEngine == QStringLiteral("SQLite")) {
            EXPECT_TRUE(error.contains(QStringLiteral("NUL character at byte")))
                << error.toStdString();
        }
    }
    if (FEngine == QStringLiteral("SQLite")) {
        EXPECT_EQ(Run(QStringLiteral("SELECT COUNT(*) FROM T")), QString());
        EXPECT_EQ(FStatus.left(12), SConsoleExecutedIn);
    }
}

TEST_P(Console, ConnectionFailuresAreClearMessages)
{
    // The failure is logged as the error, the run ends, the console carries on.
    // The password is asked for, as in the program, only when the engine
    // refused the login; the same password goes back, so the engine's own
    // error comes through.
    const auto failed = [this](const QString &Why, bool Asks) {
        FLog.Clear();
        int asked = 0;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&asked] {
            if (auto *login = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                ++asked;
                login->accept();
            }
        });
        answer.start();
        const QString error = Run(QStringLiteral("SELECT 1"));
        EXPECT_FALSE(error.isEmpty()) << Why.toStdString();
        EXPECT_EQ(asked, Asks ? 1 : 0) << Why.toStdString();
        EXPECT_EQ(FStatus, QStringLiteral("Error"));
        // The log wraps long lines.
        EXPECT_TRUE(
            LogText().simplified().contains((QStringLiteral("Error: ") + error).simplified()))
            << Why.toStdString();
        EXPECT_EQ(FLog.Depth(), 0);
        return error;
    };
    FEntry->SetConnected(false);
    if (FEngine != QStringLiteral("PostgreSQL")) {
        QFile::remove(FFile);
        failed(QStringLiteral("missing file"), false);
        EXPECT_FALSE(FEntry->Connected());
        return;
    }
    FEntry->Params()->SetText(QStringLiteral("Password=wrong"));
    const QString refused = failed(QStringLiteral("wrong password"), true);
    EXPECT_TRUE(refused.contains(QStringLiteral("password authentication failed")))
        << refused.toStdString();
    EXPECT_FALSE(LogText().contains(QStringLiteral("wrong"))) << LogText().toStdString();
    FEntry->Params()->SetText(QStringLiteral("Password=secret"));
    EXPECT_EQ(Run(QStringLiteral("SELECT 1")), QString());
    // The server goes away under an open connection, then stays down.
    FServer.Suspend();
    EXPECT_TRUE(failed(QStringLiteral("server killed"), false).contains(QStringLiteral("lost")));
    EXPECT_FALSE(failed(QStringLiteral("server down"), false).isEmpty());
    QString problem;
    ASSERT_TRUE(FServer.Resume(&problem)) << problem.toStdString();
    EXPECT_EQ(Run(QStringLiteral("SELECT 1")), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, Console, testing::Values("Firebird", "SQLite", "PostgreSQL"));

TEST(ConsoleLexer, TakesTheEngineDelimiterAndComments)
{
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    std::unique_ptr<TSQLLexer> lexer;
    PrepareSQLLexer(lexer, QStringLiteral("PostgreSQL"), QStringLiteral("SELECT 1;"));
    ASSERT_TRUE(lexer);
    EXPECT_EQ(lexer->Delimiter(), QStringLiteral(";"));
    EXPECT_EQ(lexer->CommentChars(), QStringLiteral("--;/*,*/"));
    QString statement;
    ASSERT_TRUE(lexer->NextStatement(statement));
    EXPECT_EQ(statement, QStringLiteral("SELECT 1"));
    // An existing lexer takes the profile's values, empty ones included.
    lexer->SetDelimiter(QStringLiteral("^"));
    PrepareSQLLexer(lexer, QStringLiteral("NoSuchEngine"), QString());
    EXPECT_EQ(lexer->Delimiter(), QString());
    // A new one keeps its own defaults where there is no profile.
    std::unique_ptr<TSQLLexer> plain;
    PrepareSQLLexer(plain, QStringLiteral("NoSuchEngine"), QStringLiteral("SELECT 2; SELECT 3"));
    ASSERT_TRUE(plain->NextStatement(statement));
    EXPECT_EQ(statement, QStringLiteral("SELECT 2"));
    // A Firebird script switches its delimiter as isql does.
    std::unique_ptr<TSQLLexer> firebird;
    PrepareSQLLexer(firebird, QStringLiteral("Firebird"),
                    QStringLiteral("SET TERM ^ ;\nSELECT 1; SELECT 2\n^\nSET TERM ; ^\nSELECT 3;"));
    QStringList statements;
    while (firebird->NextStatement(statement))
        statements.append(statement);
    EXPECT_EQ(statements, QStringList({"SELECT 1; SELECT 2", "SELECT 3"}));
}

// The console reads a PostgreSQL script's strings and comments as the server
// does: dollar-quoted bodies and E'' strings hold their ";", block comments
// nest and a "--" comment ends at a lone CR. A dollar quote or an E string
// begins where the server's scanner begins a token: after an operator or a
// "$" that opens no tag, after a "." and in a tag of non-ASCII letters, not
// inside a name (x$$). Each case splits as psql 15 splits it for the server.
TEST(ConsoleLexer, PostgreSQLStatementsEndWhereTheServerEndsThem)
{
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    struct Case
    {
        QString Script;
        QStringList Expected;
    };
    const Case cases[] = {
        {QStringLiteral("CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ SELECT 1; $$;\n"
                        "SELECT E'it\\'s; x';\n/* a /* b */ ; */ SELECT 2 -- c\r;SELECT 3;"),
         {"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ SELECT 1; $$", "SELECT E'it\\'s; x'",
          "SELECT 2 -- c", "SELECT 3"}},
        {QStringLiteral("SELECT $€$ ; $€$ AS a; SELECT 2;"), {"SELECT $€$ ; $€$ AS a", "SELECT 2"}},
        {QStringLiteral("SELECT 1 ?$$;$$; SELECT 2;"), {"SELECT 1 ?$$;$$", "SELECT 2"}},
        {QStringLiteral("SELECT 1 AS x$$;SELECT $$a$$;"), {"SELECT 1 AS x$$", "SELECT $$a$$"}},
        {QStringLiteral("SELECT $a*$a1$; S$a$a1$; SELECT 2;"),
         {"SELECT $a*$a1$; S$a$a1$", "SELECT 2"}},
        {QStringLiteral("SELECT t.E'\\'' ; SELECT 2 '; SELECT 3;';"),
         {"SELECT t.E'\\''", "SELECT 2 '; SELECT 3;'"}},
        // A string right after the one a word holds, and a name after it.
        {QStringLiteral("SELECT -$$;$$, $€$a$€$x$$;SELECT x.$$;$$;"),
         {"SELECT -$$;$$, $€$a$€$x$$", "SELECT x.$$;$$"}},
        // A number or parameter runs on into the letters after it.
        {QStringLiteral("SELECT 1a$$;SELECT $1a$$;SELECT 1$$;$$;"),
         {"SELECT 1a$$", "SELECT $1a$$", "SELECT 1$$;$$"}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TSQLLexer> lexer;
        PrepareSQLLexer(lexer, QStringLiteral("PostgreSQL"), c.Script);
        QStringList statements;
        QString statement;
        while (lexer->NextStatement(statement))
            statements.append(statement);
        EXPECT_EQ(statements, c.Expected) << c.Script.toStdString();
    }
}

} // namespace
