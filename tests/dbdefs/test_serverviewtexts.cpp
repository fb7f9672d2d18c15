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
#include "rtl/text/exceptions.h"
#include "schema/catalog/serverviewtext.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/pgcluster.h"
#include "tests/support/schemabuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the cases may touch: a table to drop, one whose rows may change, a
// sequence, a function that writes both when it runs and one that claims to
// be STABLE while it moves the sequence.
const QString ViewTargets = QStringLiteral(
    "DROP TABLE IF EXISTS important, t CASCADE; DROP SEQUENCE IF EXISTS s;\n"
    "CREATE TABLE important (x integer);\n"
    "CREATE TABLE t (x integer); INSERT INTO t VALUES (7), (8);\n"
    "CREATE SEQUENCE s;\n"
    "CREATE OR REPLACE FUNCTION side() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN INSERT INTO "
    "t VALUES (1); PERFORM nextval('s'); RETURN 1; END $$;\n"
    "CREATE OR REPLACE FUNCTION claims_stable() RETURNS integer LANGUAGE plpgsql STABLE AS $$ "
    "BEGIN PERFORM nextval('s'); RETURN 7; END $$;\n");

// The tables, rows, sequence value and temporary objects of the database.
const QString ViewTargetsState = QStringLiteral(
    "SELECT (SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class WHERE relnamespace = "
    "'public'::regnamespace), (SELECT string_agg(x::text, ',' ORDER BY x) FROM t), (SELECT "
    "last_value || '/' || is_called FROM s), (SELECT count(*) FROM pg_class c JOIN pg_namespace n "
    "ON n.oid = c.relnamespace WHERE n.nspname LIKE 'pg\\_temp%'), (SELECT count(*) FROM pg_proc "
    "p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname LIKE 'pg\\_temp%')");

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
        FSecond.ExecuteScript(ViewTargets);
    }
    void TearDown() override
    {
        FSecond.Close();
        DatabaseDescriptions().Clear();
    }

    // The state as a second connection sees it, one value after another.
    QString State()
    {
        const TQueryRows rows = FSecond.Query(ViewTargetsState);
        QStringList values;
        for (const QVariant &value : rows.Rows.value(0))
            values << value.toString();
        return values.join(QStringLiteral(" | "));
    }

    // The schema's view v of Text against the catalog's view v, whose text
    // differs: the views the server did not read.
    QStringList NotRead(const QString &Text)
    {
        TDatabaseSchema schema;
        TDatabaseSchema catalog;
        AddView(schema, QStringLiteral("v"), Text);
        AddView(catalog, QStringLiteral("v"), QStringLiteral("CREATE VIEW v AS\n SELECT 0"));
        return TakeServerViewTexts(*FProfile, &schema, &catalog,
                                   [this](const QStringList &Statements) {
                                       return FEntry->ExecuteApart(Statements);
                                   })
            .NotRead;
    }

    static std::unique_ptr<TPostgresCluster> FServer;
    TEngineProfilePtr FProfile;
    TDovDatabaseDescription *FEntry = nullptr;
    TODBCConnection FSecond;
};

std::unique_ptr<TPostgresCluster> ServerViewTexts::FServer;

// Each text is refused (named as not read) or made into a view that runs
// nothing; either way the database is as it was, seen from a second
// connection and from the entry's own session, and no temporary object is
// left.
TEST_F(ServerViewTexts, NoTextRunsAnythingButItsOneView)
{
    const QStringList v{QStringLiteral("v")};
    const struct
    {
        const char *Text;
        QStringList NotRead;
    } cases[] = {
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
        // A function that claims to read only is refused where planning
        // would run it.
        {"CREATE VIEW v AS SELECT * FROM t WHERE x = claims_stable()", v},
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
    const QString before = State();
    ASSERT_EQ(before, QStringLiteral("important,s,t | 7,8 | 1/false | 0 | 0"));
    for (const auto &Case : cases) {
        const QString text = QString::fromUtf8(Case.Text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(NotRead(text), Case.NotRead);
        EXPECT_EQ(State(), before);
        std::unique_ptr<TDataSet> left;
        FEntry->ExecuteSQL(QStringLiteral("SELECT count(*) FROM pg_class WHERE relpersistence = "
                                          "'t'"),
                           &left);
        ASSERT_TRUE(left);
        left->Open();
        EXPECT_EQ(left->Fields(0)->AsInteger(), 0);
        FSecond.ExecuteScript(ViewTargets);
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
    const TServerViewTexts texts =
        TakeServerViewTexts(*FProfile, &schema, &catalog, [this](const QStringList &Statements) {
            return FEntry->ExecuteApart(Statements);
        });
    EXPECT_EQ(texts.Taken, 1);
    EXPECT_EQ(texts.NotRead, QStringList());
    EXPECT_EQ(catalog.FindTable(QStringLiteral("v"))->GetDefinition()->Text(),
              schema.FindTable(QStringLiteral("v"))->GetDefinition()->Text());
    FEntry->ExecuteSQL(QStringLiteral("COMMIT"));
    EXPECT_EQ(State(), QStringLiteral("important,s,t | 7,8,9 | 1/false | 0 | 0"));
}

} // namespace
