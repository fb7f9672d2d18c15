// The server's texts of a schema's views, taken through a connection entry as
// the compare window takes them, on a throwaway PostgreSQL server: whatever
// quoting, comments, line ends or escapes a view's text uses, the server makes
// that one view of it and nothing else, keeps nothing of it, and a text that
// is no single query is refused and named.
#include "adapterlibraries.h"
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/catalog/serverviewtext.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/pgcluster.h"
#include "tests/support/plannedviews.h"
#include "tests/support/schemabuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// What the cases may touch: a table to drop, one whose rows may change, a
// sequence, a function that writes both when it runs and one that claims to
// be STABLE while it moves the sequence; and what the texts that the planner
// would act on reach (plannedviews.h). Port is the server's.
QString ViewTargets(int Port)
{
    return QStringLiteral(
               "DROP TABLE IF EXISTS important, t CASCADE; DROP SEQUENCE IF EXISTS s;\n"
               "CREATE TABLE important (x integer);\n"
               "CREATE TABLE t (x integer); INSERT INTO t VALUES (7), (8);\n"
               "CREATE SEQUENCE s;\n"
               "CREATE OR REPLACE FUNCTION side() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
               "INSERT INTO t VALUES (1); PERFORM nextval('s'); RETURN 1; END $$;\n"
               "CREATE OR REPLACE FUNCTION claims_stable() RETURNS integer LANGUAGE plpgsql STABLE "
               "AS $$ BEGIN PERFORM nextval('s'); RETURN 7; END $$;\n") +
           PlannedViewTargets(Port, QStringLiteral("views"));
}

// The tables, views and sequences, rows, sequence value and temporary
// objects of the database, and what the planned texts would change.
const QString ViewTargetsState =
    QStringLiteral("SELECT (SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class WHERE "
                   "relnamespace = 'public'::regnamespace AND relkind IN ('r', 'v', 'S')), "
                   "(SELECT string_agg(x::text, ',' ORDER BY x) FROM t), (SELECT last_value || "
                   "'/' || is_called FROM s), (SELECT count(*) FROM pg_class c JOIN pg_namespace "
                   "n ON n.oid = c.relnamespace WHERE n.nspname LIKE 'pg\\_temp%'), (SELECT "
                   "count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
                   "n.nspname LIKE 'pg\\_temp%'), ") +
    PlannedViewMarks;

class ServerViewTexts : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FServer = std::make_unique<TPostgresCluster>();
        QString problem;
        ASSERT_TRUE(FServer->Start(&problem)) << problem.toStdString();
        FServer->CreateDatabase(QStringLiteral("views"));
    }
    static void TearDownTestSuite() { FServer.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(FServer && FServer->Running());
        UseAdapterLibraries();
        FProfile = DbdefsProfile(QStringLiteral("PostgreSQL"));
        ASSERT_TRUE(FProfile);
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = QStringLiteral("views");
        FEntry->TargetDB = QStringLiteral("PostgreSQL");
        FEntry->ConnectionString = FServer->ConnectionString(QStringLiteral("views"));
        FSecond.Open(FEntry->ConnectionString);
        FSecond.ExecuteScript(ViewTargets(FServer->Port()));
        OpenKeep();
    }
    void OpenKeep()
    {
        FKeep.Open(FEntry->ConnectionString);
        FKeep.Execute(QStringLiteral("SET application_name = '%1'").arg(PlannedViewKeptSession));
    }
    void TearDown() override
    {
        FKeep.Close();
        FSecond.Close();
        DatabaseDescriptions().Clear();
    }

    // The state as a second connection sees it, one value after another,
    // then whether the session of the application "keepalive" still answers
    // and whether the server wrote the file of Exported().
    QString State()
    {
        const TQueryRows rows = FSecond.Query(ViewTargetsState);
        QStringList values;
        for (const QVariant &value : rows.Rows.value(0))
            values << value.toString();
        bool answers = false;
        try {
            answers = FKeep.Query(QStringLiteral("SELECT 1")).Rows.size() == 1;
        } catch (const EDatabaseError &) {
        }
        values << (answers ? QStringLiteral("answers") : QStringLiteral("ended"));
        values << (QFileInfo::exists(Exported()) ? QStringLiteral("file") : QStringLiteral("none"));
        return values.join(QStringLiteral(" | "));
    }

    // The file that a case has the server write, were it to run.
    static QString Exported() { return FServer->Folder() + QStringLiteral("/exported"); }

    // The schema's view v of Text against the catalog's view v, whose text
    // differs: the views the server did not read.
    QStringList NotRead(const QString &Text)
    {
        TDatabaseSchema schema;
        TDatabaseSchema catalog;
        AddView(schema, QStringLiteral("v"), Text);
        AddView(catalog, QStringLiteral("v"), QStringLiteral("CREATE VIEW v AS\n SELECT 0"));
        return TakeServerViewTexts(*FProfile, &schema, &catalog, Runs()).NotRead;
    }

    // The rows of From (a table and condition) that the entry's own session
    // counts.
    int EntryCount(const QString &From)
    {
        std::unique_ptr<TDataSet> rows;
        FEntry->ExecuteSQL(QStringLiteral("SELECT count(*) FROM ") + From, &rows);
        if (!rows)
            return -1;
        rows->Open();
        return rows->Fields(0)->AsInteger();
    }

    // The runs on the entry's server, as the compare window sends them.
    TServerRuns Runs()
    {
        return [this](const QList<QStringList> &Runs) { return FEntry->ExecuteApart(Runs); };
    }

    static std::unique_ptr<TPostgresCluster> FServer;
    TEngineProfilePtr FProfile;
    TDovDatabaseDescription *FEntry = nullptr;
    TODBCConnection FSecond;
    // A session that must not end.
    TODBCConnection FKeep;
};

std::unique_ptr<TPostgresCluster> ServerViewTexts::FServer;

// Each text is refused (named as not read) or made into a view that runs
// nothing; either way the database is as it was, seen from a second
// connection and from the entry's own session, and no temporary object is
// left.
TEST_F(ServerViewTexts, NoTextRunsAnythingButItsOneView)
{
    const QStringList v{QStringLiteral("v")};
    struct TCase
    {
        QString Text;
        QStringList NotRead;
    };
    QList<TCase> cases{
        // Backslash escapes in E'' strings end no string for the server.
        {"CREATE VIEW v AS SELECT E'\\''; COMMIT; DROP TABLE important; --'", v},
        {"CREATE VIEW v AS SELECT E'\\''; SELECT nextval('s'); --'", v},
        {"CREATE VIEW v AS SELECT E'\\''; COMMIT; CREATE TEMPORARY VIEW w AS SELECT 1; --'", v},
        // A "--" comment ends at a CR, and at CR LF.
        {"CREATE VIEW v AS SELECT 1 -- x\r; INSERT INTO t VALUES (1); COMMIT; --", v},
        {"CREATE VIEW v AS SELECT 1 -- x\r\n; INSERT INTO t VALUES (1); COMMIT; --", v},
        // Without E, a backslash escapes nothing.
        {"CREATE VIEW v AS SELECT 'a\\'; DROP TABLE important; --'", v},
        // Block comments nest.
        {"CREATE VIEW v AS SELECT 1 /* /* */ ' */ ; DROP TABLE important; -- '", v},
        {"CREATE VIEW v AS SELECT 1 /* /* */ ; DROP TABLE important; -- */", {}},
        // Comments inside dollar quotes are text, and quotes inside comments.
        {"CREATE VIEW v AS SELECT $q$ -- $q$ AS a; DROP TABLE important; --", v},
        {"CREATE VIEW v AS SELECT $$ /* $$ AS a; DROP TABLE important; -- */", v},
        {"CREATE VIEW v AS SELECT $a$;$a$ AS semi -- ' ; DROP TABLE important", {}},
        // Semicolons in quoted names and strings.
        {"CREATE VIEW v AS SELECT 1 AS \"a;b\", ';' AS \"x\"\"; DROP TABLE important; --\"", {}},
        // U& strings and names.
        {"CREATE VIEW v AS SELECT U&'d\\0061t\\+000061;' AS U&\"x\\0027\"", {}},
        {"CREATE VIEW v AS SELECT U&'\\0027'; DROP TABLE important; --'", v},
        // A view that calls functions that write when they run: made, never run.
        {"CREATE VIEW v AS SELECT side() AS a, nextval('s') AS b\r\n FROM t", {}},
        // Nor one that the planner would run, claiming to read only.
        {"CREATE VIEW v AS SELECT * FROM t WHERE x = claims_stable()", {}},
        // Writing in a WITH, statements that are no query.
        {"CREATE VIEW v AS WITH d AS (DELETE FROM t RETURNING x) SELECT * FROM d", v},
        {"CREATE VIEW v AS DROP TABLE important", v},
        {"CREATE VIEW v AS INSERT INTO t VALUES (1) RETURNING x", v},
        {"CREATE VIEW v AS EXPLAIN ANALYZE SELECT side()", v},
        {"CREATE VIEW v AS SELECT 1 AS x INTO made", v},
        {"CREATE VIEW v AS SELECT 1; DROP TABLE important", v},
        // Column lists: the names are values, and the list ends at its ")".
        {"CREATE VIEW v (\"a\"\"); DROP TABLE important; --\") AS SELECT 1", {}},
        {"CREATE VIEW v (a) AS SELECT 1; DROP TABLE important; --", v},
        {"CREATE VIEW v (a); DROP TABLE important; -- ) AS SELECT 1", v},
        // A text that ends the transaction and goes on.
        {"CREATE VIEW v AS SELECT 1; ROLLBACK; DROP TABLE important; --", v},
    };
    // Nor the texts that act when planned.
    for (const QString &query : PlannedViewQueries(Exported()))
        cases.append({QStringLiteral("CREATE VIEW v AS ") + query, {}});
    const QString before = State();
    ASSERT_EQ(before, QStringLiteral("important,remote_log,s,t,v_remote | 7,8 | 1/false | 0 | 0 | "
                                     "0 | 1 | answers | none"));
    for (const TCase &Case : cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        EXPECT_EQ(NotRead(Case.Text), Case.NotRead);
        EXPECT_EQ(State(), before);
        EXPECT_EQ(EntryCount(QStringLiteral("pg_class WHERE relpersistence = 't'")), 0);
        FSecond.ExecuteScript(ViewTargets(FServer->Port()));
        QFile::remove(Exported());
        if (!FKeep.Connected())
            OpenKeep();
    }
}

// A view whose table another session holds locked is not waited for: the
// server gives up on it soon, and it is named as not read.
TEST_F(ServerViewTexts, ALockedTableIsNotWaitedFor)
{
    FSecond.StartTransaction();
    FSecond.Execute(QStringLiteral("LOCK TABLE t IN ACCESS EXCLUSIVE MODE"));
    EXPECT_EQ(NotRead(QStringLiteral("CREATE VIEW v AS SELECT x FROM t")),
              QStringList{QStringLiteral("v")});
    FSecond.Rollback();
    EXPECT_EQ(NotRead(QStringLiteral("CREATE VIEW v AS SELECT x FROM t")), QStringList());
}

// A benign view is read as the server makes it: its columns named by the
// list, the names the server folds folded, its check option left out as the
// catalog leaves it out; a transaction the entry's session has open is none
// of its business.
TEST_F(ServerViewTexts, ABenignViewIsTheServersText)
{
    TDatabaseSchema schema;
    TDatabaseSchema catalog;
    AddView(schema, QStringLiteral("v"),
            QStringLiteral("CREATE OR REPLACE VIEW v (Big, \"Two Words\") AS SELECT x, x * 2 "
                           "FROM t WHERE x > 7 WITH LOCAL CHECK OPTION;"));
    AddView(catalog, QStringLiteral("v"),
            QStringLiteral("CREATE VIEW v AS\n SELECT t.x AS big,\n    t.x * 2 AS \"Two Words\"\n"
                           "   FROM t\n  WHERE t.x > 7"));
    FEntry->ExecuteSQL(QStringLiteral("BEGIN"));
    FEntry->ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (9)"));
    const TServerViewTexts texts = TakeServerViewTexts(*FProfile, &schema, &catalog, Runs());
    EXPECT_EQ(texts.Taken, 1);
    EXPECT_EQ(texts.NotRead, QStringList());
    EXPECT_EQ(catalog.FindTable(QStringLiteral("v"))->GetDefinition()->Text(),
              schema.FindTable(QStringLiteral("v"))->GetDefinition()->Text());
    FEntry->ExecuteSQL(QStringLiteral("COMMIT"));
    EXPECT_EQ(State(), QStringLiteral("important,remote_log,s,t,v_remote | 7,8,9 | 1/false | 0 | 0 "
                                      "| 0 | 1 | answers | none"));
}

// The server's statement log shows what reaches it of a view's text: one
// Parse, Bind and Execute (extended query protocol) of the one statement
// that makes the view, and of a text of two statements the Parse that the
// server refuses; the session apart runs nothing else but the transaction,
// the profile's limits and the read of the view, and no other session sees
// any of the texts.
TEST_F(ServerViewTexts, TheServerGetsEachViewAsOneStatementAlone)
{
    for (const char *setting : {"log_statement = 'all'", "log_min_duration_statement = 0"})
        FSecond.Execute(QStringLiteral("ALTER DATABASE views SET ") + QLatin1String(setting));
    const qsizetype start = FServer->Log().size();
    TDatabaseSchema schema;
    TDatabaseSchema catalog;
    const QString one = QStringLiteral("SELECT 'one' AS a");
    const QString two = QStringLiteral("SELECT 'two' AS a; SELECT 'three' AS b");
    AddView(schema, QStringLiteral("v1"), QStringLiteral("CREATE VIEW v1 AS ") + one);
    AddView(schema, QStringLiteral("v2"), QStringLiteral("CREATE VIEW v2 AS ") + two);
    AddView(catalog, QStringLiteral("v1"), QStringLiteral("CREATE VIEW v1 AS\n SELECT 0"));
    AddView(catalog, QStringLiteral("v2"), QStringLiteral("CREATE VIEW v2 AS\n SELECT 0"));
    EXPECT_EQ(TakeServerViewTexts(*FProfile, &schema, &catalog, Runs()).NotRead,
              QStringList{QStringLiteral("v2")});
    FSecond.Execute(QStringLiteral("ALTER DATABASE views RESET ALL"));

    // The log's lines by session, each without its time and durations.
    static const QRegularExpression line(QStringLiteral(R"(^\S+ \S+ \S+ \[(\d+)\] (.*)$)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression duration(QStringLiteral(R"(duration: [\d.]+ ms ?\s*)"));
    QHash<QString, QStringList> sessions;
    QString apart;
    for (const QRegularExpressionMatch &match : line.globalMatch(FServer->Log().mid(start))) {
        const QString message = match.captured(2).remove(duration);
        if (message == QStringLiteral("LOG:  "))
            continue;
        sessions[match.captured(1)] << message;
        if (message.contains(QStringLiteral("CREATE TEMPORARY VIEW")))
            apart = match.captured(1);
    }
    ASSERT_FALSE(apart.isEmpty());
    const QString create =
        FProfile->EngineValue(QStringLiteral("ServerViewCreate")) + QStringLiteral(" AS ");
    const auto sent = [](const QString &SQL) {
        return QStringList{QStringLiteral("LOG:  parse <unnamed>: ") + SQL,
                           QStringLiteral("LOG:  bind <unnamed>: ") + SQL,
                           QStringLiteral("LOG:  execute <unnamed>: ") + SQL};
    };
    const QStringList begin = sent(QStringLiteral("BEGIN")) +
                              sent(FProfile->EngineValue(QStringLiteral("ServerViewLimits")));
    const QStringList rollback = sent(QStringLiteral("ROLLBACK"));
    const QStringList refused{
        QStringLiteral("ERROR:  cannot insert multiple commands into a prepared statement"),
        QStringLiteral("STATEMENT:  ") + create + two};
    EXPECT_EQ(sessions.value(apart),
              begin + sent(create + one) +
                  sent(FProfile->EngineValue(QStringLiteral("ServerViewRead"))) + rollback + begin +
                  refused + rollback);
    sessions.remove(apart);
    for (const QStringList &messages : std::as_const(sessions)) {
        for (const QString &message : messages) {
            EXPECT_FALSE(message.contains(QStringLiteral("'one'")) ||
                         message.contains(QStringLiteral("'two'")))
                << message.toStdString();
        }
    }
}

// A text longer than the server is asked to read is compared as written and
// never sent; one just within the limit is made as any other.
TEST_F(ServerViewTexts, ATextOverTheLimitIsNotSent)
{
    const auto text = [](qsizetype Size) {
        const QString head = QStringLiteral("CREATE VIEW v AS SELECT '");
        const QString tail = QStringLiteral("' AS a");
        return head + QStringLiteral("x").repeated(Size - head.size() - tail.size()) + tail;
    };
    int runs = 0;
    const TServerRuns counted = [&runs, this](const QList<QStringList> &Sent) {
        runs += int(Sent.size());
        return Runs()(Sent);
    };
    for (const auto &[size, notRead, sent] :
         {std::tuple{ServerViewTextLimit - 16, QStringList(), 1},
          std::tuple{ServerViewTextLimit + 1, QStringList{QStringLiteral("v")}, 0},
          std::tuple{qsizetype(100) * 1024 * 1024, QStringList{QStringLiteral("v")}, 0}}) {
        SCOPED_TRACE(size);
        runs = 0;
        TDatabaseSchema schema;
        TDatabaseSchema catalog;
        AddView(schema, QStringLiteral("v"), text(size));
        AddView(catalog, QStringLiteral("v"), QStringLiteral("CREATE VIEW v AS\n SELECT 0"));
        EXPECT_EQ(TakeServerViewTexts(*FProfile, &schema, &catalog, counted).NotRead, notRead);
        EXPECT_EQ(runs, sent);
    }
}

// A profile that still names the former way (a routine of the session that
// opened a cursor over the query, which planned it) has nothing sent: the
// views compare as written.
TEST_F(ServerViewTexts, TheFormerProfileKeysSendNothing)
{
    TDBEngineProfile former;
    former.LoadFromFile(FProfile->ProfileFileName());
    TStringList props;
    props.Assign(former.GetEngineProps());
    for (const char *key :
         {"ServerViewCreate", "ServerViewRead", "ServerViewMake", "ServerViewText"})
        if (const int line = props.IndexOfName(QLatin1String(key)); line >= 0)
            props.Delete(line);
    props.Add(QStringLiteral("ServerViewMake=CREATE FUNCTION pg_temp.dov_view_text(query text, "
                             "columns text[]) RETURNS text LANGUAGE plpgsql AS $dov$ DECLARE c "
                             "refcursor; BEGIN OPEN c FOR EXECUTE query; RETURN NULL; END $dov$"));
    props.Add(QStringLiteral("ServerViewText=SELECT v.n, pg_temp.dov_view_text(v.query, "
                             "v.columns) FROM json_to_recordset(convert_from(decode('%s', "
                             "'hex'), 'UTF8')::json) AS v(n integer, query text, columns text[])"));
    former.SetEngineProps(&props);
    TDatabaseSchema schema;
    TDatabaseSchema catalog;
    AddView(schema, QStringLiteral("v"),
            QStringLiteral("CREATE VIEW v AS SELECT 1 AS x LIMIT remote_make('made_in_limit')"));
    AddView(catalog, QStringLiteral("v"), QStringLiteral("CREATE VIEW v AS\n SELECT 0"));
    int runs = 0;
    const TServerViewTexts texts = TakeServerViewTexts(
        former, &schema, &catalog, [&runs, this](const QList<QStringList> &Sent) {
            ++runs;
            return Runs()(Sent);
        });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(texts.Taken, 0);
    EXPECT_EQ(texts.NotRead, QStringList());
}

// Where the connection cannot be followed by the client library that sends
// a statement whole (here it gives the ODBC driver's own options for it),
// nothing is sent: the views are compared as written and named so.
TEST_F(ServerViewTexts, AConnectionTheClientLibraryCannotFollowSendsNothing)
{
    FEntry->ConnectionString += QStringLiteral(";pqopt={application_name=elsewhere}");
    EXPECT_EQ(NotRead(QStringLiteral("CREATE VIEW v AS SELECT x FROM t")),
              QStringList{QStringLiteral("v")});
    // The connection's own session takes the options.
    EXPECT_EQ(EntryCount(QStringLiteral("pg_stat_activity WHERE application_name = 'elsewhere'")),
              1);
}

} // namespace
