// Two scripts of the same schema, read with an engine's profile, compare
// equal and give an empty update script however they are written (blanks,
// line breaks, case outside quotes, the order of unnamed checks); a change
// that matters still shows.
#include "rtl/objects/component.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Compares pairs of scripts by reading both into schema models and asking the engine's profile for
// the SQL that turns the first into the second. A pair that differs in layout or in equivalent
// spelling must give an empty script, and one with a real change must not. The pairs sit in one
// table, and each row becomes a test of its own through the parameterized ParsedComparison suite.
// ComparedProfile finds the profile by engine name after loading the definitions folder once, and
// ReadScript fills a model with it, including the data types that belong to the SQL types.
TEngineProfilePtr ComparedProfile(const QString &Engine)
{
    // Static like the flag below, so that the owner given to the loader outlasts the call and the
    // folder is loaded once for all the pairs.
    static TComponent owner;
    static const bool loaded = [] {
        LoadEngineProfiles(&owner, TestPaths::Dbdefs());
        return true;
    }();
    (void)loaded;
    return FindEngineProfile(Engine);
}

// Profile must not be null, as it is used unchecked; the test asserts that before calling. Parse
// errors are reported as failures of the running test, and reading continues.
void ReadScript(const TEngineProfilePtr &Profile, const QString &Script, TDatabaseSchema &Schema)
{
    // Set before parsing, because the types are reported while the script is read. The lambda
    // holds its own copy of the profile pointer, so the hook stays usable for as long as the
    // schema keeps it.
    Schema.SQLFieldTypeHook = [Profile](TDatabaseSchema *, TSchemaCollectionItem *Item,
                                        const QString &Type) {
        // An item without an SQL type keeps the data type it has, instead of being given the
        // answer for an empty name.
        if (!Type.isEmpty())
            Item->SetPropValue(QStringLiteral("DataType"), Profile->SQLTypeToFieldType(Type));
    };
    Schema.SetTargetDB(Profile->GetEngineName());
    ParseSQLText(Script, &Schema, Profile.get(), QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     // Only errors count; a notice or another kind of message does not spoil a
                     // pair.
                     if (Kind == pkError)
                         ADD_FAILURE() << Text.toStdString();
                 });
}

// One row of the table: two scripts for the same engine and whether they describe the same schema.
struct TComparedPair
{
    // Looked up as an engine name, so it has to match a profile in the definitions folder.
    const char *Engine;
    // Becomes part of the test's name, so it may hold letters, digits and underscores, and must
    // not repeat within one engine.
    const char *Name;
    const char *Before;
    const char *After;
    // True asks for an empty update script, false for any text at all; what that text says is not
    // checked.
    bool Equal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TComparedPair. Without it a failing case would print the struct as raw bytes.
void PrintTo(const TComparedPair &Pair, std::ostream *Out)
{
    *Out << Pair.Engine << ' ' << Pair.Name;
}

// Empty on purpose: it gives TEST_P its name and parameter type, and there is no state to share
// between pairs.
class ParsedComparison : public testing::TestWithParam<TComparedPair>
{
};

TEST_P(ParsedComparison, UpdateScriptIsEmptyOnlyForTheSameSchema)
{
    const TComparedPair &pair = GetParam();
    const TEngineProfilePtr profile = ComparedProfile(QString::fromUtf8(pair.Engine));
    // Stops here for an unknown engine, before the profile is dereferenced.
    ASSERT_TRUE(profile);
    TDatabaseSchema before;
    ReadScript(profile, QString::fromUtf8(pair.Before), before);
    TDatabaseSchema after;
    ReadScript(profile, QString::fromUtf8(pair.After), after);
    // Trimmed, so that a script of nothing but blanks and line breaks counts as empty.
    const QString update = profile->GetUpdateSchemaSQL(&before, &after).trimmed();
    if (pair.Equal)
        EXPECT_EQ(update, QString());
    else
        EXPECT_NE(update, QString());
}

// The same edit can be expected to differ by engine. In PostgreSQL int4 and integer are one type,
// so TypeSynonyms is equal; SQLite keeps the declared words, so int4 against INTEGER is a change
// there. Letter case is ignored in keywords and unquoted names but counts inside quotes: CHECK (A
// <> 'x') and CHECK (A <> 'X') must give a script. For a new rule, a pair of rows is useful, one
// equal and one changed, since an update script that came out empty for everything would pass the
// equal rows.
const TComparedPair Pairs[] = {
    // --- Firebird
    {"Firebird", "UnnamedChecksInAnotherOrderAndLayout",
     "CREATE TABLE T (A INTEGER, B INTEGER, CHECK (A > 0), CHECK (A < B), CHECK (B <> 'x y'));",
     "create table t (a integer, b integer, check (b <> 'x y'),\n  check(a  >  0), check (a<b));",
     true},
    {"Firebird", "UnnamedCheckChanged", "CREATE TABLE T (A INTEGER, CHECK (A > 0));",
     "CREATE TABLE T (A INTEGER, CHECK (A > 1));", false},
    {"Firebird", "UnnamedCheckQuotedTextChanged",
     "CREATE TABLE T (A VARCHAR(5), CHECK (A <> 'x'));",
     "CREATE TABLE T (A VARCHAR(5), CHECK (A <> 'X'));", false},
    {"Firebird", "NamedCheckLayout", "CREATE TABLE T (A INTEGER, CONSTRAINT CK_A CHECK (A > 0));",
     "CREATE TABLE T (A INTEGER, CONSTRAINT CK_A CHECK (\n  a > 0\n));", true},
    {"Firebird", "LengthChanged", "CREATE TABLE T (A VARCHAR(10));",
     "CREATE TABLE T (A VARCHAR(20));", false},
    {"Firebird", "DefaultChanged", "CREATE TABLE T (A INTEGER DEFAULT 0);",
     "CREATE TABLE T (A INTEGER DEFAULT 1);", false},
    {"Firebird", "RuleChanged",
     "CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY);\nCREATE TABLE D (M_ID INTEGER, "
     "CONSTRAINT FK_D FOREIGN KEY (M_ID) REFERENCES M (ID));",
     "CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY);\nCREATE TABLE D (M_ID INTEGER, "
     "CONSTRAINT FK_D FOREIGN KEY (M_ID) REFERENCES M (ID) ON DELETE CASCADE);",
     false},
    {"Firebird", "TypeSynonyms",
     "CREATE TABLE T (A INT, B DECIMAL(9,2), C CHARACTER VARYING(10), D CHARACTER(3));",
     "CREATE TABLE T (A INTEGER, B DECIMAL(9,2), C VARCHAR(10), D CHAR(3));", true},
    // Firebird keeps DECIMAL and NUMERIC apart.
    {"Firebird", "DecimalIsNotNumeric", "CREATE TABLE T (B DECIMAL(9,2));",
     "CREATE TABLE T (B NUMERIC(9,2));", false},
    {"Firebird", "ComputedTypeLayout",
     "CREATE TABLE T (A INTEGER, B NUMERIC(18,4) COMPUTED BY (A * 2));",
     "create table t (a integer, b numeric(18, 4) computed by (a*2));", true},
    {"Firebird", "ComputedTypeChanged",
     "CREATE TABLE T (A INTEGER, B NUMERIC(18,4) COMPUTED BY (A * 2));",
     "CREATE TABLE T (A INTEGER, B NUMERIC(18,2) COMPUTED BY (A * 2));", false},
    {"Firebird", "PrimaryKeyRequired", "CREATE TABLE T (ID INTEGER PRIMARY KEY);",
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);", true},
    {"Firebird", "TriggerLineBreaks",
     "CREATE TABLE T (ID INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER T_BI FOR T ACTIVE BEFORE "
     "INSERT POSITION 0 AS BEGIN NEW.ID = 1; END^\nSET TERM ; ^",
     "CREATE TABLE T (ID INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER T_BI FOR T ACTIVE BEFORE "
     "INSERT POSITION 0 AS\nBEGIN\n  NEW.ID = 1;\nEND^\nSET TERM ; ^",
     true},
    {"Firebird", "TriggerChanged",
     "CREATE TABLE T (ID INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER T_BI FOR T ACTIVE BEFORE "
     "INSERT POSITION 0 AS BEGIN NEW.ID = 1; END^\nSET TERM ; ^",
     "CREATE TABLE T (ID INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER T_BI FOR T ACTIVE BEFORE "
     "INSERT POSITION 0 AS BEGIN NEW.ID = 2; END^\nSET TERM ; ^",
     false},
    // --- PostgreSQL
    {"PostgreSQL", "CheckLayout", "CREATE TABLE t (a integer CHECK (a > 0));",
     "CREATE TABLE t (a integer CHECK (\n  a>0));", true},
    {"PostgreSQL", "LengthChanged", "CREATE TABLE t (a varchar(10));",
     "CREATE TABLE t (a varchar(20));", false},
    {"PostgreSQL", "DefaultChanged", "CREATE TABLE t (a text DEFAULT 'x');",
     "CREATE TABLE t (a text DEFAULT 'y');", false},
    {"PostgreSQL", "ViewLineBreaks",
     "CREATE TABLE t (a integer);\nCREATE VIEW v AS SELECT a FROM t WHERE a > 1;",
     "CREATE TABLE t (a integer);\nCREATE VIEW v AS\n  SELECT a\n  FROM t\n  WHERE a > 1;", true},
    {"PostgreSQL", "TypeSynonyms",
     "CREATE TABLE t (a INT, b int4, c character varying(10), d DECIMAL(9,2), e int8, f "
     "bool);",
     "CREATE TABLE t (a integer, b INTEGER, c varchar(10), d numeric(9,2), e bigint, f "
     "boolean);",
     true},
    {"PostgreSQL", "TypeChanged", "CREATE TABLE t (a integer);", "CREATE TABLE t (a bigint);",
     false},
    {"PostgreSQL", "EngineCasts",
     "CREATE SEQUENCE s;\nCREATE TABLE t (a bigint DEFAULT nextval('s'), b text DEFAULT 'x', c "
     "varchar(5) DEFAULT 'y');",
     "CREATE SEQUENCE s;\nCREATE TABLE t (a bigint DEFAULT nextval('s'::regclass), b text "
     "DEFAULT 'x'::text, c varchar(5) DEFAULT 'y'::character varying);",
     true},
    {"PostgreSQL", "CastedDefaultChanged", "CREATE TABLE t (b text DEFAULT 'x'::text);",
     "CREATE TABLE t (b text DEFAULT 'y'::text);", false},
    {"PostgreSQL", "GeneratedParentheses",
     "CREATE TABLE t (a integer, b integer GENERATED ALWAYS AS (a * 2) STORED, CHECK (a > 0));",
     "CREATE TABLE t (a integer, b integer GENERATED ALWAYS AS ((a * 2)) STORED, CHECK ((a > "
     "0)));",
     true},
    {"PostgreSQL", "ParenthesesThatMatter",
     "CREATE TABLE t (a integer CHECK ((a + 1) * (a - 1) > 0));",
     "CREATE TABLE t (a integer CHECK (a + 1 * a - 1 > 0));", false},
    {"PostgreSQL", "DefaultSchemaQualifier",
     "CREATE SEQUENCE public.s;\nCREATE TYPE public.mood AS ENUM ('sad', 'ok');\n"
     "CREATE TABLE public.t (id integer DEFAULT nextval('public.s'::regclass) NOT NULL, m "
     "public.mood);\nALTER TABLE ONLY public.t ADD CONSTRAINT t_pkey PRIMARY KEY (id);",
     "CREATE SEQUENCE s;\nCREATE TYPE mood AS ENUM ('sad', 'ok');\n"
     "CREATE TABLE t (id integer DEFAULT nextval('s'::regclass) NOT NULL, m mood);\n"
     "ALTER TABLE t ADD CONSTRAINT t_pkey PRIMARY KEY (id);",
     true},
    {"PostgreSQL", "PrimaryKeyRequired", "CREATE TABLE t (id integer PRIMARY KEY);",
     "CREATE TABLE t (id integer NOT NULL PRIMARY KEY);", true},
    {"PostgreSQL", "ViewChanged",
     "CREATE TABLE t (a integer);\nCREATE VIEW v AS SELECT a FROM t WHERE a > 1;",
     "CREATE TABLE t (a integer);\nCREATE VIEW v AS SELECT a FROM t WHERE a > 2;", false},
    // --- SQLite
    {"SQLite", "CheckLayout", "CREATE TABLE t (a INTEGER, CHECK (a > 0));",
     "CREATE TABLE t (a INTEGER, CHECK (a>0));", true},
    {"SQLite", "TriggerLineBreaks",
     "CREATE TABLE t (a INTEGER);\nCREATE TABLE log (m TEXT);\nCREATE TRIGGER t_ai AFTER "
     "INSERT ON t BEGIN INSERT INTO log VALUES ('one'); END;",
     "CREATE TABLE t (a INTEGER);\nCREATE TABLE log (m TEXT);\nCREATE TRIGGER t_ai AFTER "
     "INSERT ON t\nBEGIN\n  INSERT INTO log VALUES ('one');\nEND;",
     true},
    {"SQLite", "TriggerQuotedTextChanged",
     "CREATE TABLE t (a INTEGER);\nCREATE TABLE log (m TEXT);\nCREATE TRIGGER t_ai AFTER "
     "INSERT ON t BEGIN INSERT INTO log VALUES ('one'); END;",
     "CREATE TABLE t (a INTEGER);\nCREATE TABLE log (m TEXT);\nCREATE TRIGGER t_ai AFTER "
     "INSERT ON t BEGIN INSERT INTO log VALUES ('One'); END;",
     false},
    {"SQLite", "DeclaredTypeChanged", "CREATE TABLE t (a NVARCHAR(40));",
     "CREATE TABLE t (a VARCHAR(40));", false},
    {"SQLite", "LengthChanged", "CREATE TABLE t (a VARCHAR(10));",
     "CREATE TABLE t (a VARCHAR(20));", false},
    // SQLite keeps the declared type's words: a synonym is another type.
    {"SQLite", "DeclaredTypeWords", "CREATE TABLE t (a UNSIGNED BIG INT, b int4(5));",
     "CREATE TABLE t (a unsigned  big\n int, b INT4 (5));", true},
    {"SQLite", "DeclaredTypeSynonym", "CREATE TABLE t (a int4);", "CREATE TABLE t (a INTEGER);",
     false},
};

// Runs the suite once for each row; a row added to Pairs needs no other change.
INSTANTIATE_TEST_SUITE_P(Profiles, ParsedComparison, testing::ValuesIn(Pairs),
                         [](const testing::TestParamInfo<TComparedPair> &Info) {
                             // GoogleTest wants unique names here. The engine in front allows
                             // LengthChanged to appear in three groups, as Firebird_LengthChanged,
                             // PostgreSQL_LengthChanged and SQLite_LengthChanged.
                             return std::string(Info.param.Engine) + '_' + Info.param.Name;
                         });

} // namespace
