#include "schema/model/core/routinetext.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

QString Sig(const char *Text)
{
    return RoutineSignature(QString::fromUtf8(Text));
}

TEST(RoutineText, SignatureIsTheKindNameParametersAndResult)
{
    struct TCase
    {
        const char *Text;
        const char *Signature;
    };
    const TCase cases[] = {
        {"CREATE FUNCTION f(a integer) RETURNS integer LANGUAGE sql AS $$ SELECT a $$",
         "CREATE FUNCTION F(A INTEGER)RETURNS INTEGER"},
        // Attributes before the body and a multi-word or table result; types
        // under the engine's own names, without the sizes it does not keep.
        {"create or replace function \"Fn\"(v numeric(10, 2) DEFAULT 0)\n"
         "  returns double precision IMMUTABLE STRICT AS 'select 1'",
         "CREATE FUNCTION \"Fn\"(V NUMERIC DEFAULT 0)RETURNS DOUBLE PRECISION"},
        // The schema that qualifies the name is left out.
        {"CREATE FUNCTION public.\"T\"(a int) RETURNS int AS 'x'",
         "CREATE FUNCTION \"T\"(A INTEGER)RETURNS INTEGER"},
        {"CREATE FUNCTION t() RETURNS TABLE (a int, b text) AS $$ SELECT 1, 'x' $$ LANGUAGE sql",
         "CREATE FUNCTION T()RETURNS TABLE(A INTEGER,B TEXT)"},
        {"CREATE FUNCTION s() RETURNS SETOF text\nSET search_path = public AS $$ $$",
         "CREATE FUNCTION S()RETURNS SETOF TEXT"},
        // A procedure has no result; a quoted ")" is no end of the parameters.
        {"CREATE PROCEDURE p(x text DEFAULT ')') LANGUAGE plpgsql AS $$ BEGIN END $$",
         "CREATE PROCEDURE P(X TEXT DEFAULT ')')"},
        // A text without a routine header is its own signature.
        {"SELECT 1", "SELECT 1"},
        {"CREATE FUNCTION broken", "CREATE FUNCTION BROKEN"},
        {"CREATE FUNCTION f(a int", "CREATE FUNCTION F(A INT"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Sig(c.Text), QString::fromUtf8(c.Signature)) << c.Text;
}

TEST(RoutineText, SignatureStaysWhenOnlyTheBodyOrAttributesChange)
{
    const char *base = "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$";
    EXPECT_EQ(Sig(base), Sig("CREATE OR REPLACE FUNCTION f(a int)\n  RETURNS int\n"
                             "  LANGUAGE sql IMMUTABLE\nAS $$ SELECT a + 1 $$"));
    for (const char *other : {"CREATE FUNCTION f(b int) RETURNS int AS $$ SELECT b $$",
                              "CREATE FUNCTION f(a bigint) RETURNS int AS $$ SELECT a $$",
                              "CREATE FUNCTION f(a int) RETURNS text AS $$ SELECT a $$",
                              "CREATE FUNCTION g(a int) RETURNS int AS $$ SELECT a $$",
                              "CREATE PROCEDURE f(a int) AS $$ SELECT a $$"})
        EXPECT_NE(Sig(base), Sig(other)) << other;
}

// The parameter list that names a routine among others of its name, as the
// catalog names its arguments.
TEST(RoutineText, ArgumentsAreTheParametersWithoutDefaultsOrAFunctionsOutputs)
{
    struct TCase
    {
        const char *Text;
        bool Function;
        const char *Arguments;
    };
    const TCase cases[] = {
        {"CREATE FUNCTION f(x integer) RETURNS integer AS $$ SELECT x $$", true, "(x integer)"},
        {"CREATE OR REPLACE FUNCTION public.f(x text,\n  times integer DEFAULT 2, y numeric(10, "
         "2) = 0.5)\n RETURNS text",
         true, "(x text, times integer, y numeric(10, 2))"},
        // A function's OUT parameters are no part of its identity; a
        // procedure's are.
        {"CREATE FUNCTION f(OUT y integer, INOUT x boolean, VARIADIC v int[]) AS 'x'", true,
         "(INOUT x boolean, VARIADIC v int[])"},
        {"CREATE PROCEDURE p(IN k integer, OUT n integer) AS 'x'", false,
         "(IN k integer, OUT n integer)"},
        // Quoted names and texts may hold what ends a list elsewhere.
        {"CREATE FUNCTION \"we(ird\"(\"a,b\" text DEFAULT ',)') RETURNS text", true,
         "(\"a,b\" text)"},
        {"CREATE FUNCTION default_of(default_value integer) RETURNS integer", true,
         "(default_value integer)"},
        // Commas in a default's array brackets or dollar-quoted text part no
        // parameters.
        {"CREATE FUNCTION f(x int[] DEFAULT ARRAY[1, 2], y text DEFAULT $q$a, b$q$, z "
         "text DEFAULT $$c,)$$) RETURNS integer",
         true, "(x int[], y text, z text)"},
        {"CREATE FUNCTION f() RETURNS integer AS 'x'", true, "()"},
        // A Firebird procedure without parameters has no list.
        {"CREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN END", false, "()"},
        // A script's text after the routine's name.
        {"(OUT y integer, x integer) RETURNS integer", true, "(x integer)"},
        {"(OUT y integer, x integer)", false, "(OUT y integer, x integer)"},
        // Nothing that can be read.
        {"", true, ""},
        {"CREATE FUNCTION f(a int", true, ""},
        {"SELECT 1", true, ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(RoutineArguments(QString::fromUtf8(c.Text), c.Function),
                  QString::fromUtf8(c.Arguments))
            << c.Text;
}

TEST(RoutineText, ArgumentTypesLeaveModesAndNamesOut)
{
    const QString key = QStringLiteral("INTEGER,DOUBLE PRECISION,NUMERIC,TEXT[]");
    for (const char *arguments :
         {"(x integer, double precision, y numeric(10, 2), VARIADIC t text[])",
          "(IN a INTEGER, b double precision, numeric(10,2), text[])"})
        EXPECT_EQ(ArgumentTypesKey(QString::fromUtf8(arguments)), key) << arguments;
    EXPECT_EQ(ArgumentTypesKey(QStringLiteral("()")), QString());
    EXPECT_EQ(ArgumentTypesKey(QString()), QString());
}

// Each form of parameter the engine takes, and the type it reads: a first
// word is a name only where the words after it still make a whole type, so
// a name that begins a type of several words (double, day, varying) is no
// part of the type; modifiers, array bounds and a type's other names make
// no other type.
TEST(RoutineText, ArgumentTypesReadEachFormOfParameter)
{
    struct TCase
    {
        const char *Parameter;
        const char *Type;
    };
    const TCase cases[] = {
        {"integer", "INTEGER"},
        {"x integer", "INTEGER"},
        {"IN x integer", "INTEGER"},
        {"x IN integer", "INTEGER"},
        {"VARIADIC v int[]", "INTEGER[]"},
        {"INOUT integer", "INTEGER"},
        {"x integer DEFAULT 2", "INTEGER"},
        {"x integer = 2", "INTEGER"},
        {"double precision", "DOUBLE PRECISION"},
        {"double double precision", "DOUBLE PRECISION"},
        {"\"double\" double precision", "DOUBLE PRECISION"},
        {"x float8", "DOUBLE PRECISION"},
        {"x float(10)", "REAL"},
        {"x float(40)", "DOUBLE PRECISION"},
        {"character varying(10)", "CHARACTER VARYING"},
        {"x varchar(10)", "CHARACTER VARYING"},
        {"char varying", "CHARACTER VARYING"},
        {"national character(2)", "CHARACTER"},
        {"x nchar varying", "CHARACTER VARYING"},
        {"\"character\" character", "CHARACTER"},
        {"bit varying(4)", "BIT VARYING"},
        {"varying bit", "BIT"},
        {"\"bit\" bit(3)", "BIT"},
        {"time", "TIME"},
        {"time(3) with time zone", "TIME WITH TIME ZONE"},
        {"\"time\" time without time zone", "TIME"},
        {"t timestamp(3) without time zone", "TIMESTAMP"},
        {"timestamptz", "TIMESTAMP WITH TIME ZONE"},
        {"interval", "INTERVAL"},
        {"interval day", "INTERVAL"},
        {"interval day to hour", "INTERVAL"},
        {"interval second(3)", "INTERVAL"},
        {"day interval day", "INTERVAL"},
        {"\"interval\" interval minute to second(2)", "INTERVAL"},
        {"numeric(10, 2)", "NUMERIC"},
        {"dec dec(4,1)", "NUMERIC"},
        {"x int array", "INTEGER[]"},
        {"int array[4]", "INTEGER[]"},
        {"y int[3][]", "INTEGER[]"},
        {"public.day", "PUBLIC.DAY"},
        {"x public.day", "PUBLIC.DAY"},
        {"\"My Arg\" \"char\"", "\"char\""},
        {"x item.qty%TYPE", "ITEM.QTY%TYPE"},
    };
    for (const TCase &c : cases) {
        const QString header = QStringLiteral("CREATE PROCEDURE p(%1) AS 'x'").arg(c.Parameter);
        EXPECT_EQ(ArgumentTypesKey(RoutineArguments(header, false)), QString::fromUtf8(c.Type))
            << c.Parameter;
    }
}

TEST(RoutineText, ReplacingTextAddsOrReplaceOnce)
{
    EXPECT_EQ(ReplacingRoutineText(QStringLiteral("CREATE FUNCTION f() RETURNS int AS 'x'")),
              QStringLiteral("CREATE OR REPLACE FUNCTION f() RETURNS int AS 'x'"));
    EXPECT_EQ(ReplacingRoutineText(QStringLiteral("create\n  procedure p() as 'x'")),
              QStringLiteral("create\n  or replace procedure p() as 'x'"));
    for (const QString &kept : {QStringLiteral("CREATE OR REPLACE FUNCTION f() AS 'x'"),
                                QStringLiteral("CREATE TRIGGER t")})
        EXPECT_EQ(ReplacingRoutineText(kept), kept);
    EXPECT_TRUE(CreatesRoutine(QStringLiteral("create or replace function f()")));
    EXPECT_FALSE(CreatesRoutine(QStringLiteral("CREATE TRIGGER t")));
}

// Firebird changes a procedure in place with CREATE OR ALTER, whose text has
// the signature of the CREATE it came from.
TEST(RoutineText, AlteringTextAddsOrAlterOnceAndKeepsTheSignature)
{
    const QString text = QStringLiteral("CREATE PROCEDURE P (X INTEGER)\nRETURNS (Y INTEGER)\nAS\n"
                                        "begin y = x; end");
    const QString altering = ReplacingRoutineText(text, QStringLiteral("OR ALTER"));
    EXPECT_EQ(altering, QString(text).insert(7, QStringLiteral("OR ALTER ")));
    EXPECT_EQ(ReplacingRoutineText(altering, QStringLiteral("OR ALTER")), altering);
    EXPECT_EQ(RoutineSignature(altering), RoutineSignature(text));
    EXPECT_EQ(ReplacingRoutineText(QStringLiteral("create procedure p as begin end"),
                                   QStringLiteral("OR ALTER")),
              QStringLiteral("create or alter procedure p as begin end"));
}

// A view is replaced in place while its columns lead the new ones, read from
// the same tables.
TEST(RoutineText, ViewKeepsItsColumnsWhileTheyLeadTheNewOnesFromTheSameTables)
{
    const QString base =
        QStringLiteral("CREATE VIEW v AS\n SELECT t.id,\n    f(t.a, 1) AS x\n   FROM t;");
    for (const char *kept :
         {"create view v as select t.id, f(t.a, 1) as x from t",
          "CREATE VIEW v AS SELECT t.id, f(t.a, 1) AS x, t.b FROM t WHERE t.b > 0",
          "CREATE VIEW w AS SELECT t.id, f(t.a, 1) AS x FROM t ORDER BY 1"})
        EXPECT_TRUE(KeepsViewColumns(base, QString::fromUtf8(kept))) << kept;
    for (const char *changed :
         {"CREATE VIEW v AS SELECT t.id FROM t",
          "CREATE VIEW v AS SELECT f(t.a, 1) AS x, t.id FROM t",
          "CREATE VIEW v AS SELECT t.id, f(t.a, 2) AS x FROM t",
          "CREATE VIEW v AS SELECT t.id, f(t.a, 1) AS x FROM u t",
          "CREATE VIEW v AS SELECT t.id, f(t.a, 1) AS x FROM t UNION SELECT 1, 2",
          "CREATE VIEW v (i, x) AS SELECT t.id, f(t.a, 1) AS x FROM t", "CREATE VIEW v"})
        EXPECT_FALSE(KeepsViewColumns(base, QString::fromUtf8(changed))) << changed;
    EXPECT_EQ(ReplacingViewText(base), QString(base).insert(7, QStringLiteral("OR REPLACE ")));
    EXPECT_EQ(ReplacingViewText(QStringLiteral("create or replace view v as select 1")),
              QStringLiteral("create or replace view v as select 1"));
}

} // namespace
