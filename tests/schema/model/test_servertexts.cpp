// The texts a server writes back for what a script says: its parentheses in
// conditions, its own form of a routine and its qualified columns of a view
// are no difference, while texts that mean something else stay apart.
#include "rtl/objects/stringlist.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/routinetext.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Holds pointers to string literals, so nothing is copied or freed. In lists of equal texts the
// two members are one statement in a script's and in a server's form. In lists of texts that must
// stay apart they are just two texts, and neither has to be a server's output.
struct TTextPair
{
    const char *Script;
    const char *Server;
};

// Builds a new QString from the literal on each call. The trigger test relies on this: it calls
// replace() on the returned temporary and leaves the table's row unchanged for the next check.
QString Text(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Compares by key: each text goes through SQLTextKey and the two keys must be equal. The key
// therefore has to drop parentheses that precedence already implies. In a > 0 OR b > 0 AND c > 0
// the AND binds tighter, so the server's extra pair around the last two conditions repeats the
// grouping that is already there.
TEST(ServerTexts, ParenthesesTheServerAddsAreNoDifference)
{
    // Some rows need more than dropped parentheses. A constant may come back with a cast, as
    // ''::text, 'a'::text or (0)::numeric, and a sign may come back with a blank after it, as (-
    // a).
    const TTextPair pairs[] = {
        {"VALUE >= 1901", "(VALUE >= 1901)"},
        {"a > 0 AND b > 0", "((a > 0) AND (b > 0))"},
        {"a > 0 OR b > 0 AND c > 0", "((a > 0) OR ((b > 0) AND (c > 0)))"},
        {"a > 0 AND b > 0 AND c > 0", "((a > 0) AND (b > 0) AND (c > 0))"},
        {"(a > 0 OR b > 0) AND c > 0", "(((a > 0) OR (b > 0)) AND (c > 0))"},
        {"a + b > 0", "((a + b) > 0)"},
        {"a * b + c = 1", "(((a * b) + c) = 1)"},
        {"NOT a = b", "(NOT (a = b))"},
        {"a IS NOT NULL AND b <> ''", "((a IS NOT NULL) AND (b <> ''::text))"},
        {"status IN ('a', 'b')", "(status IN ('a', 'b'))"},
        {"x = ANY (ARRAY['a', 'b'])", "(x = ANY ((ARRAY['a'::text, 'b'::text])))"},
        {"CASE WHEN a > 0 THEN 1 ELSE 0 END = 1", "(CASE WHEN (a > 0) THEN 1 ELSE 0 END = 1)"},
        {"-a < 0", "((- a) < 0)"},
        {"qty > 0 AND price >= 0", "((qty > 0) AND (price >= (0)::numeric))"},
    };
    // Both sides pass through the same function, so the check fixes which texts are equal and says
    // nothing about what a key looks like. The script text is printed on failure to tell which row
    // it was.
    for (const TTextPair &pair : pairs)
        EXPECT_EQ(SQLTextKey(Text(pair.Script)), SQLTextKey(Text(pair.Server))) << pair.Script;
}

// Guards against a key that drops too much. With a = 5, b = 3 and c = 1, a - (b - c) is 3 but a -
// b - c is 1, so a pair on the right of a minus has to stay in the key.
TEST(ServerTexts, ParenthesesThatChangeTheMeaningStay)
{
    // Beside precedence, the rows cover parentheses that are syntax: f((a, b)) passes one row
    // where f(a, b) passes two arguments, and (t).a reads a field of a value. With a = 3, (-a) ^ 2
    // is 9 and -(a ^ 2) is -9. The pair inside the -- comment belongs to the comment's text and is
    // not touched. BETWEEN (1) AND 2 is kept apart as well, although the values are the same.
    const TTextPair pairs[] = {
        {"(a OR b) AND c", "a OR b AND c"},
        {"a AND (b OR c)", "a AND b OR c"},
        {"(a + b) * c", "a + b * c"},
        {"a - (b - c)", "a - b - c"},
        {"a - (b + c)", "a - b + c"},
        {"NOT (a AND b)", "NOT a AND b"},
        {"(a = b) = c", "a = (b = c)"},
        {"(-a) ^ 2", "-(a ^ 2)"},
        {"(a + b)::text", "a + b::text"},
        {"x IN (1)", "x IN (1, 2)"},
        {"(SELECT max(a) FROM t) > 0", "SELECT max(a) FROM t > 0"},
        {"f((a, b))", "f(a, b)"},
        {"(t).a > 0", "t.a > 0"},
        {"x BETWEEN (1) AND 2", "x BETWEEN 1 AND 2"},
        {"a = 1 -- (b)\nAND b", "a = 1 -- b\nAND b"},
    };
    for (const TTextPair &pair : pairs)
        EXPECT_NE(SQLTextKey(Text(pair.Script)), SQLTextKey(Text(pair.Server))) << pair.Script;
}

// A domain's check is a custom property of SQL text: the server's
// parentheses around it are no difference, another condition is.
TEST(ServerTexts, APartitionBoundIsTheValuesItTakes)
{
    // Times with an offset are equal when they name the same moment: 01:00:00+01 is 00:00:00+00,
    // and 02:30+02:30 is 00:00:00+00 too. Fractions lose trailing zeros (.500 is .5), dates are
    // padded (2022-1-1 is 2022-01-01), and numbers lose a plus sign and leading zeros, so -007 is
    // -7 and 0100 is 100.
    const TTextPair same[] = {
        {"FOR VALUES FROM ('2022-04-01 01:00:00+01') TO ('2022-07-01T02:30+02:30')",
         "FOR VALUES FROM ('2022-04-01 00:00:00+00') TO ('2022-07-01 00:00:00+00')"},
        {"for values from ('2022-04-01 00:00:00.500 UTC') to (MAXVALUE)",
         "FOR VALUES FROM ('2022-04-01 00:00:00.5+00') TO (MAXVALUE)"},
        {"FOR VALUES FROM ('2022-1-1') TO ('2023-1-1')",
         "FOR VALUES FROM ('2022-01-01') TO ('2023-01-01')"},
        {"FOR VALUES FROM (+01, -007) TO (0100, 5)", "FOR VALUES FROM (1, -7) TO (100, 5)"},
        {"FOR VALUES IN ('it''s', 'b')", "FOR VALUES IN ('it''s', 'b')"},
    };
    // The property's name goes in first, and the bound's values are compared under PartitionBound.
    // The routine test hands the same function a Definition.
    for (const TTextPair &pair : same)
        EXPECT_TRUE(
            SameSQLText(QStringLiteral("PartitionBound"), Text(pair.Script), Text(pair.Server)))
            << pair.Script;
    // 01:00:00+01 is an hour earlier than 01:00:00+00. A time without an offset names no fixed
    // moment, so it does not equal one that has an offset. The pair of 10 and 100 shows that only
    // leading zeros may be dropped, since trimming the trailing ones would make both 1.
    const TTextPair apart[] = {
        {"FOR VALUES FROM ('2022-04-01 01:00:00+01') TO ('2022-05-01')",
         "FOR VALUES FROM ('2022-04-01 01:00:00+00') TO ('2022-05-01')"},
        {"FOR VALUES FROM ('2022-04-01 01:00:00+01') TO ('2022-05-01')",
         "FOR VALUES FROM ('2022-04-01 01:00:00') TO ('2022-05-01')"},
        {"FOR VALUES FROM (10) TO (20)", "FOR VALUES FROM (100) TO (20)"},
        {"FOR VALUES IN ('a', 'b')", "FOR VALUES IN ('a', 'c')"},
        {"FOR VALUES WITH (modulus 4, remainder 0)", "FOR VALUES WITH (modulus 4, remainder 1)"},
    };
    for (const TTextPair &pair : apart)
        EXPECT_FALSE(
            SameSQLText(QStringLiteral("PartitionBound"), Text(pair.Script), Text(pair.Server)))
            << pair.Script;
}

// Takes the path of custom properties, where SameCustomProps compares whole lists of Name=Value
// lines. The comparison as SQL has to be chosen by the property's name, which the Collation case
// at the end checks from the other side.
TEST(ServerTexts, ADomainsCheckComparesAsSQL)
{
    TStringList script;
    // The value has an equals sign of its own in >=, so the name must end at the first one: Check,
    // with the value VALUE >= 1901.
    script.SetText(QStringLiteral("Check=VALUE >= 1901"));
    TStringList catalog;
    catalog.SetText(QStringLiteral("Check=(VALUE >= 1901)"));
    EXPECT_TRUE(SameCustomProps(&script, &catalog));
    // SetText replaces the earlier line, so the list again holds one Check. The year 1901 passes
    // >= but not >, which makes this another condition.
    catalog.SetText(QStringLiteral("Check=(VALUE > 1901)"));
    EXPECT_FALSE(SameCustomProps(&script, &catalog));
    TStringList other;
    // A collation is no SQL condition, so its parentheses count as ordinary characters and (c)
    // differs from c.
    other.SetText(QStringLiteral("Collation=(c)"));
    TStringList plain;
    plain.SetText(QStringLiteral("Collation=c"));
    EXPECT_FALSE(SameCustomProps(&other, &plain));
}

// pg_get_functiondef's form of what a script says: OR REPLACE, its dollar
// tag, the engine's names of types without their sizes, the options it
// writes and those it leaves out as defaults, on lines of their own.
TEST(ServerTexts, ARoutineIsItsSignatureOptionsAndBody)
{
    // In the second row int4 becomes integer, the sizes of varchar(10) and numeric(10,2) go, and =
    // 'x' becomes DEFAULT with a cast. COST 100 and SECURITY INVOKER vanish as defaults, and
    // RETURNS numeric is added because of the OUT parameter. The last row holds one body in two
    // quotings: ''<'' inside quotes is '<' between dollar tags.
    const TTextPair pairs[] = {
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ SELECT 1 $$",
         "CREATE OR REPLACE FUNCTION f()\n RETURNS integer\n LANGUAGE sql\n"
         "AS $function$ SELECT 1 $function$\n"},
        {"create function Total(a int4, b varchar(10) = 'x', OUT n numeric(10,2)) "
         "AS 'SELECT a * 2, length(b)' LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE "
         "COST 100 SECURITY INVOKER;",
         "CREATE OR REPLACE FUNCTION total(a integer, b character varying DEFAULT "
         "'x'::character varying, OUT n numeric)\n RETURNS numeric\n LANGUAGE sql\n "
         "IMMUTABLE PARALLEL SAFE STRICT\nAS $function$SELECT a * 2, length(b)$function$\n"},
        {"CREATE FUNCTION public.rows_of(x text) RETURNS TABLE (a int, b text) "
         "LANGUAGE plpgsql STABLE SECURITY DEFINER ROWS 1000 SET search_path = public, pg_temp "
         "AS $body$ BEGIN RETURN QUERY SELECT 1, x; END $body$",
         "CREATE OR REPLACE FUNCTION rows_of(x text)\n RETURNS TABLE(a integer, b text)\n "
         "LANGUAGE plpgsql\n STABLE SECURITY DEFINER\n SET search_path TO 'public', 'pg_temp'\n"
         "AS $function$ BEGIN RETURN QUERY SELECT 1, x; END $function$\n"},
        {"CREATE PROCEDURE p(x integer) LANGUAGE 'plpgsql' AS $$ BEGIN\n  RAISE NOTICE 'it''s "
         "%', x;\nEND $$",
         "CREATE OR REPLACE PROCEDURE p(IN x integer)\n LANGUAGE plpgsql\nAS $procedure$ BEGIN\n"
         "  RAISE NOTICE 'it''s %', x;\nEND $procedure$\n"},
        {"CREATE FUNCTION q(s text) RETURNS text LANGUAGE sql AS 'SELECT ''<'' || s'",
         "CREATE OR REPLACE FUNCTION q(s text)\n RETURNS text\n LANGUAGE sql\n"
         "AS $function$SELECT '<' || s$function$\n"},
    };
    for (const TTextPair &pair : pairs) {
        // An empty key means that the text was not read as a routine, as the end of the next test
        // shows. Checking for it first makes sure that the equality below comes from routine keys
        // and not from some plainer comparison.
        EXPECT_FALSE(RoutineKey(Text(pair.Script)).isEmpty()) << pair.Script;
        EXPECT_EQ(DefinitionKey(Text(pair.Script)), DefinitionKey(Text(pair.Server)))
            << pair.Script;
        // The key, the comparison by property and the signature are three ways to ask about the
        // same pair, and they have to agree.
        EXPECT_TRUE(
            SameSQLText(QStringLiteral("Definition"), Text(pair.Script), Text(pair.Server)));
        EXPECT_EQ(RoutineSignature(Text(pair.Script)), RoutineSignature(Text(pair.Server)))
            << pair.Script;
    }
}

// Each text departs from the base in one respect, such as the body, a parameter's name, type or
// default, the result, the language, an option, the name or the kind. A failure thus points at the
// part that the key has lost.
TEST(ServerTexts, RoutinesThatDifferStayApart)
{
    // Serves as the left side of each comparison below, so a change here has to be carried into
    // the other texts, or they would differ in more than one respect.
    const char *base = "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$";
    // COST 5 counts because it is not the default, while COST 100 was dropped in the test above.
    // The schema sales counts although public was ignored there, and the quoted "F" is another
    // name than f, which PostgreSQL folds to lower case.
    const char *others[] = {
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a + 1 $$",
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT 'a' $$",
        "CREATE FUNCTION f(b int) RETURNS int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION f(a bigint) RETURNS int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int DEFAULT 1) RETURNS int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS bigint LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS SETOF int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE plpgsql AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql IMMUTABLE AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql STRICT AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql COST 5 AS $$ SELECT a $$",
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql SECURITY DEFINER AS $$ SELECT a $$",
        "CREATE FUNCTION g(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION sales.f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE FUNCTION \"F\"(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$",
        "CREATE PROCEDURE f(a int) LANGUAGE sql AS $$ SELECT a $$",
        // A statement after the routine's is no part of it.
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$;\n"
        "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW EXECUTE FUNCTION f()",
    };
    // Goes through DefinitionKey and not RoutineKey, since the last text holds a second statement
    // and must still give a key that differs from the routine's alone.
    for (const char *other : others)
        EXPECT_NE(DefinitionKey(Text(base)), DefinitionKey(Text(other))) << other;
    // Texts of another form compare as they did: Firebird's own body and a
    // body the server keeps parsed.
    for (const char *text :
         {"CREATE PROCEDURE P (A INTEGER) RETURNS (X INTEGER) AS BEGIN X = A; SUSPEND; END",
          "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql RETURN a + 1",
          "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql TRANSFORM FOR TYPE x AS $$ a $$"})
        EXPECT_EQ(RoutineKey(Text(text)), QString()) << text;
}

// pg_get_viewdef's form of a view of one table: each column after its
// table's name or alias, conditions in parentheses, no terminator.
TEST(ServerTexts, AViewOfOneTableIsTheServersQualifiedText)
{
    // A qualifier may be ignored only where it names the one table of FROM or its alias, as x does
    // in FROM t x. The last row has 't.a' inside a string: the prefix must stay there, while the
    // cast ::text after it is dropped.
    const TTextPair pairs[] = {
        {"CREATE VIEW v AS SELECT a FROM t", "CREATE VIEW v AS\n SELECT t.a\n   FROM t"},
        {"CREATE OR REPLACE VIEW v AS SELECT a, b + 1 AS c FROM t WHERE a > 0 AND b < 5;",
         "CREATE VIEW v AS\n SELECT t.a,\n    t.b + 1 AS c\n   FROM t\n  WHERE ((t.a > 0) AND "
         "(t.b < 5))"},
        {"CREATE VIEW v AS SELECT x.a FROM t x ORDER BY a",
         "CREATE VIEW v AS\n SELECT x.a\n   FROM t x\n  ORDER BY x.a"},
        {"CREATE MATERIALIZED VIEW m AS SELECT day, sum(amount) AS total FROM sale GROUP BY day "
         "WITH NO DATA",
         "CREATE MATERIALIZED VIEW m AS\n SELECT sale.day,\n    sum(sale.amount) AS total\n   "
         "FROM sale\n  GROUP BY sale.day\nWITH NO DATA"},
        {"CREATE VIEW v AS SELECT name FROM t WHERE name <> 't.a'",
         "CREATE VIEW v AS\n SELECT t.name\n   FROM t\n  WHERE (t.name <> 't.a'::text)"},
    };
    for (const TTextPair &pair : pairs)
        EXPECT_EQ(DefinitionKey(Text(pair.Script)), DefinitionKey(Text(pair.Server)))
            << pair.Script;
}

TEST(ServerTexts, ViewsThatDifferStayApart)
{
    // The pairs mark where ignoring a qualifier has to stop. With a join or a subquery in the
    // text, a and t.a count as different even if they would read the same column, so a doubtful
    // case is reported as a difference.
    const TTextPair pairs[] = {
        // Another table, another column, another condition.
        {"CREATE VIEW v AS SELECT a FROM t", "CREATE VIEW v AS\n SELECT u.a\n   FROM u"},
        {"CREATE VIEW v AS SELECT a FROM t", "CREATE VIEW v AS\n SELECT t.b\n   FROM t"},
        {"CREATE VIEW v AS SELECT a FROM t WHERE a > 0",
         "CREATE VIEW v AS\n SELECT t.a\n   FROM t\n  WHERE (t.a >= 0)"},
        // Two tables: which one a column comes from is no longer certain.
        {"CREATE VIEW v AS SELECT a FROM t JOIN u ON u.id = t.id",
         "CREATE VIEW v AS\n SELECT t.a\n   FROM t JOIN u ON u.id = t.id"},
        // A subquery may read a column of the same name from its own table.
        {"CREATE VIEW v AS SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.b = a)",
         "CREATE VIEW v AS SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.b = t.a)"},
        // A quoted text stays as it is.
        {"CREATE VIEW v AS SELECT a FROM t WHERE a <> 't.b'",
         "CREATE VIEW v AS SELECT a FROM t WHERE a <> 'b'"},
    };
    for (const TTextPair &pair : pairs)
        EXPECT_NE(DefinitionKey(Text(pair.Script)), DefinitionKey(Text(pair.Server)))
            << pair.Script;
}

// A trigger's text that makes its trigger function first is the catalog's
// routine and trigger, one after the other; a view whose name is quoted
// gives its columns the names its select list gives them, as Firebird's
// catalog lists them.
TEST(ServerTexts, ATriggerThatMakesItsFunctionAndAQuotedViewsColumns)
{
    // The first pair differs in OR REPLACE, the dollar tag, the line breaks and the last
    // semicolon. In the second pair the column list ORDER_ID, EMAIL matches the select list's
    // order_id and c.email: the alias or the last part of the name counts, without regard to
    // letter case.
    const TTextPair pairs[] = {
        {"CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\nRETURN NEW;\nEND;\n$$;"
         "\nCREATE TRIGGER g\nBEFORE INSERT ON t\nFOR EACH ROW EXECUTE FUNCTION f();",
         "CREATE OR REPLACE FUNCTION f()\n RETURNS trigger\n LANGUAGE plpgsql\nAS $function$\n"
         "BEGIN\nRETURN NEW;\nEND;\n$function$;\nCREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW "
         "EXECUTE FUNCTION f()"},
        {"CREATE VIEW \"v\" AS\nSELECT o.id AS order_id, c.email FROM o JOIN c ON c.id = o.c",
         "CREATE VIEW \"v\" (ORDER_ID, EMAIL) AS\nSELECT o.id AS order_id, c.email FROM o JOIN c "
         "ON c.id = o.c"},
    };
    for (const TTextPair &pair : pairs)
        EXPECT_EQ(DefinitionKey(Text(pair.Script)), DefinitionKey(Text(pair.Server)))
            << pair.Script;
    // Another body, or another trigger, is another object.
    EXPECT_NE(
        DefinitionKey(Text(pairs[0].Script)),
        DefinitionKey(Text(pairs[0].Server).replace(QStringLiteral("NEW"), QStringLiteral("OLD"))));
    // BEFORE occurs only in the trigger's statement, so this shows that the second statement takes
    // part in the key, just as the change of NEW above shows it for the function's body.
    EXPECT_NE(
        DefinitionKey(Text(pairs[0].Script)),
        DefinitionKey(
            Text(pairs[0].Server).replace(QStringLiteral("BEFORE"), QStringLiteral("AFTER"))));
}

// pg_get_triggerdef lists a trigger's events in an order of its own: the
// order a script gives them in is no difference, other events are.
TEST(ServerTexts, ATriggersEventsInAnyOrder)
{
    // An UPDATE OF list moves as one piece. In the third pair UPDATE OF "A", b changes places with
    // INSERT and TRUNCATE, and the comma in it must not be taken for the end of the event. The
    // order of the columns inside the list is the same on both sides of each pair.
    const TTextPair same[] = {
        {"CREATE FUNCTION \"T_trigger\"() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n  "
         "RETURN NEW;\nEND;\n$$;\nCREATE TRIGGER \"T_trigger\"\n"
         "AFTER INSERT OR UPDATE OR DELETE ON \"T\"\nFOR EACH ROW EXECUTE FUNCTION \"T_trigger\"()",
         "CREATE OR REPLACE FUNCTION \"T_trigger\"()\n RETURNS trigger\n LANGUAGE plpgsql\nAS "
         "$function$\nBEGIN\n  RETURN NEW;\nEND;\n$function$;\nCREATE TRIGGER \"T_trigger\" AFTER "
         "INSERT OR DELETE OR UPDATE ON \"T\" FOR EACH ROW EXECUTE FUNCTION \"T_trigger\"()"},
        {"CREATE TRIGGER g BEFORE UPDATE OR DELETE ON t FOR EACH ROW EXECUTE FUNCTION f();",
         "CREATE TRIGGER g BEFORE DELETE OR UPDATE ON t FOR EACH ROW EXECUTE FUNCTION f()"},
        {"CREATE TRIGGER g AFTER UPDATE OF \"A\", b OR TRUNCATE OR INSERT ON t\n"
         "EXECUTE FUNCTION f()",
         "CREATE TRIGGER g AFTER INSERT OR UPDATE OF \"A\", b OR TRUNCATE ON t\n"
         "EXECUTE FUNCTION f()"},
        {"CREATE TRIGGER g AFTER UPDATE OF b, \"A\" OR INSERT ON t EXECUTE FUNCTION f()",
         "CREATE TRIGGER g AFTER INSERT OR UPDATE OF b, \"A\" ON t EXECUTE FUNCTION f()"},
    };
    for (const TTextPair &pair : same)
        EXPECT_EQ(DefinitionKey(Text(pair.Script)), DefinitionKey(Text(pair.Server)))
            << pair.Script;
    // Sorting the events must lose nothing: another event, another column after OF and another
    // time of firing each remain a difference, also where the events themselves come in a
    // different order.
    const TTextPair apart[] = {
        {"CREATE TRIGGER g AFTER INSERT OR UPDATE ON t FOR EACH ROW EXECUTE FUNCTION f()",
         "CREATE TRIGGER g AFTER INSERT OR DELETE ON t FOR EACH ROW EXECUTE FUNCTION f()"},
        {"CREATE TRIGGER g AFTER UPDATE OF a OR INSERT ON t FOR EACH ROW EXECUTE FUNCTION f()",
         "CREATE TRIGGER g AFTER INSERT OR UPDATE OF b ON t FOR EACH ROW EXECUTE FUNCTION f()"},
        {"CREATE TRIGGER g AFTER UPDATE OR INSERT ON t FOR EACH ROW EXECUTE FUNCTION f()",
         "CREATE TRIGGER g BEFORE INSERT OR UPDATE ON t FOR EACH ROW EXECUTE FUNCTION f()"},
    };
    for (const TTextPair &pair : apart)
        EXPECT_NE(DefinitionKey(Text(pair.Script)), DefinitionKey(Text(pair.Server)))
            << pair.Script;
}

} // namespace
