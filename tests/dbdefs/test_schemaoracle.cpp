// Schemas written by others survive the round trip on every real engine:
// each corpus (a schema of the engine's everyday style, tests/dbdefs/data)
// and each construct alone. See schemaoracle.h for the steps; a case that
// still fails because of a known fault of the catalog import or the script
// writer is skipped with that fault named and everything the run found.
#include "enginereference.h"
#include "oracleengines.h"
#include "oracleupdate.h"
#include "schemaoracle.h"

#include "rtl/data/dataset.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/testpaths.h"
#include <ostream>

namespace {

// Runs SQL scripts on real Firebird, SQLite and PostgreSQL engines and compares what the script
// reader, the catalog import and the script writer make of them. Rows of case tables go through
// parameterized tests: OracleEngine gives the engine, then RunSchemaOracle or UpdateToCatalog does
// the comparison and the test expects nothing left over. The update tests instead read a new
// database into two equal schemas, before and after, change after by hand, run the update script
// made from the pair and read the catalog again. They mostly end by asking for the update from the
// new catalog to after, which must be empty. A schema must be read before it is changed, and
// changed before the update is made.
struct TOracleCase
{
    // The name that OracleEngine looks the engine up by. It is also the first half of the test's
    // name.
    const char *Engine;
    // Joined to Engine with an underscore to name the test, as in Firebird_DefaultNull. The pair
    // must therefore be unique within its table and hold nothing but letters, digits and
    // underscores, which GoogleTest demands of parameter names. The same Name may stand under
    // several engines, as DefaultNull does.
    const char *Name;
    // The script, or "@file" for a corpus in the test data.
    const char *Script;
    // The fault that still makes the case fail; empty when it must pass.
    const char *Fault = "";
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// namespace of TOracleCase. Without it a failing case would be printed as the raw bytes of the
// struct, which are pointers; with it the output reads "Firebird DefaultNull".
void PrintTo(const TOracleCase &Case, std::ostream *Out)
{
    *Out << Case.Engine << ' ' << Case.Name;
}

// Gives the SQL text of a case, either the text in the table itself or the content of a test data
// file. A file that cannot be opened gives an empty string and no error of its own;
// SurvivesTheRoundTrip stops on an empty script and prints the case's Script, which is then the
// file name.
QString ScriptOf(const TOracleCase &Case)
{
    const QString script = QString::fromUtf8(Case.Script);
    // The first character alone decides, so a script written into the table must not begin with an
    // at sign.
    if (!script.startsWith(u'@'))
        return script;
    // mid(1) cuts off the at sign: "@everyday_sqlite.sql" becomes "everyday_sqlite.sql", looked up
    // in the test data directory.
    QFile file(TestPaths::TestData(script.mid(1)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The whole file is read at once and taken as UTF-8, the same encoding that the texts in the
    // table are decoded with.
    return QString::fromUtf8(file.readAll());
}

// Adds nothing to the GoogleTest base; it exists to tie the test below to its parameter type. Its
// rows are in Cases, and the instantiation that joins the two is at the end of the file.
class SchemaOracle : public testing::TestWithParam<TOracleCase>
{
};

// One run for each row of Cases. The order of the checks matters: first the engine, then the
// script text, then whether the engine took the script, and last what the round trip found. A
// failure in an earlier step ends the test, so that a wrong script is not reported as a difference
// between schema and catalog.
TEST_P(SchemaOracle, SurvivesTheRoundTrip)
{
    const TOracleCase &c = GetParam();
    // Handed to OracleEngine to be filled, and printed when no engine comes back.
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(c.Engine), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const QString script = ScriptOf(c);
    ASSERT_FALSE(script.isEmpty()) << c.Script;
    // Does the whole round trip in one call. The report keeps the statements that the engine
    // refused (ScriptFailures) apart from the differences found later, and the two are judged
    // separately below.
    const TOracleReport report = RunSchemaOracle(*engine, script);
    // The script itself must be right for the engine.
    ASSERT_EQ(report.ScriptFailures, QStringList());
    // Everything that the run found, as one text. The lines below take an empty text to mean that
    // the case came through without a difference.
    const QString found = report.Text();
    // Fault is tested by its first character, so the default "" counts as no fault. The skip needs
    // both a named fault and something found: a row with a fault whose run finds nothing goes on
    // to the check below and passes. GTEST_SKIP leaves the test here, with the fault and the
    // findings in the output.
    if (*c.Fault && !found.isEmpty())
        GTEST_SKIP() << c.Fault << "\n" << found.toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.toStdString();
}

// A view that a trigger writes through.
const char FirebirdViewTrigger[] =
    "CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE VIEW V AS SELECT A, B FROM T;\n"
    "SET TERM ^ ;\nCREATE TRIGGER V_BI FOR V ACTIVE BEFORE INSERT POSITION 0 AS BEGIN INSERT "
    "INTO T (A) VALUES (NEW.A); END^\nSET TERM ; ^";
// Used twice, as the ViewTrigger case and as the PostgreSQL row of ViewsRemade. The second
// replaces column b of the view by another one, which works because the trigger function reads
// NEW.a alone and does not name b. The function returns NEW since a row trigger INSTEAD OF that
// returns null tells the server that the row was not handled. Inserting 5 through v puts the row
// (5, null) into t.
const char PostgreSQLViewTrigger[] =
    "CREATE TABLE t (a integer, b integer);\nCREATE VIEW v AS SELECT a, b FROM t;\n"
    "CREATE FUNCTION v_insert() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO t (a) "
    "VALUES (NEW.a); RETURN NEW; END; $$;\nCREATE TRIGGER v_ins INSTEAD OF INSERT ON v FOR EACH "
    "ROW EXECUTE FUNCTION v_insert();";

// Overloads that CREATE OR REPLACE, COMMENT ON and DROP name by their
// argument types, with a trigger function among them.
const char PostgreSQLOverloadScript[] =
    "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
    "CREATE FUNCTION scaled(x integer) RETURNS integer LANGUAGE sql AS $$ SELECT x * 2 $$;\n"
    "CREATE OR REPLACE FUNCTION scaled(x text, times integer DEFAULT 2) RETURNS text LANGUAGE "
    "sql AS $$ SELECT repeat(x, times) $$;\n"
    "COMMENT ON FUNCTION scaled(text, integer) IS 'text';\n"
    "CREATE OR REPLACE FUNCTION scaled(x int4) RETURNS integer LANGUAGE sql AS $$ SELECT x * 3 "
    "$$;\nCREATE FUNCTION scaled(double double precision) RETURNS double precision LANGUAGE sql "
    "AS $$ SELECT double $$;\n"
    "CREATE FUNCTION scaled(x numeric(10, 2)) RETURNS numeric LANGUAGE sql AS $$ SELECT x $$;\n"
    "DROP FUNCTION scaled(numeric);\n"
    "CREATE FUNCTION item_next(x integer) RETURNS integer LANGUAGE sql AS $$ SELECT x + 1 $$;\n"
    "CREATE FUNCTION item_next() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.qty := "
    "item_next(NEW.id); RETURN NEW; END $$;\n"
    "CREATE TRIGGER item_next BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION "
    "item_next();\nCOMMENT ON FUNCTION item_next() IS 'trigger';";

// The rows of SchemaOracle, grouped by engine: first a corpus from a file, then small scripts that
// hold one construct or a few that belong together, so that a failure points at its cause. The
// scripts are in the form of the engine's own shell. Firebird scripts change the terminator with
// SET TERM around routine and trigger bodies, because the semicolons inside a body would otherwise
// end the statement. A fourth text in a row is its Fault, which turns differences into a skip; a
// new row without one has to pass.
const TOracleCase Cases[] = {
    // --- Firebird
    {"Firebird", "Corpus", "@everyday_firebird.sql"},
    {"Firebird", "ViewCallsFunctionThatAProcedureReads",
     "SET TERM ^ ;\nCREATE FUNCTION TWICE (N INTEGER) RETURNS INTEGER AS BEGIN RETURN N * 2; "
     "END^\nSET TERM ; ^\nCREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER);\n"
     "CREATE VIEW ITEM_TWICE AS SELECT ID, TWICE(QTY) AS TWO FROM ITEM;\nSET TERM ^ ;\n"
     "CREATE PROCEDURE ITEM_SUM RETURNS (TOTAL BIGINT) AS BEGIN SELECT SUM(TWO) FROM "
     "ITEM_TWICE INTO :TOTAL; SUSPEND; END^\nSET TERM ; ^"},
    {"Firebird", "DefaultNull",
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER "
     "DEFAULT NULL);"},
    {"Firebird", "UnnamedCheck", "create table t (a integer, check (a > 0));"},
    {"Firebird", "SeveralUnnamedChecks",
     "create table t (a integer, b integer check (b >= 0), check (a > 0),\n"
     "  check (a < b), constraint ck_t_b check (b < 1000));\n"
     "create table u (c varchar(10) check (c <> ''), check (c <> 'x'));"},
    {"Firebird", "LowerCaseNames",
     "create domain d_pos as integer check (value > 0);\n"
     "create table t (id integer not null primary key, a d_pos, \"Mixed\" integer, "
     "constraint ck_t check (a > id), unique (a, \"Mixed\"));\n"
     "create index ix_t_a on t (a);\ncreate view v as select a, \"Mixed\" from t;\n"
     "create generator g;\nset term ^ ;\ncreate trigger t_bi for t active before insert "
     "position 0 as begin if (new.id is null) then new.id = gen_id(g, 1); end^\n"
     "create procedure p (x integer) returns (y integer) as begin y = x * 2; suspend; end^\n"
     "set term ; ^"},
    {"Firebird", "NamedConstraints",
     "CREATE TABLE M (ID INTEGER NOT NULL, CONSTRAINT PK_M PRIMARY KEY (ID));\n"
     "CREATE TABLE D (ID INTEGER NOT NULL, M_ID INTEGER, CONSTRAINT PK_D PRIMARY KEY (ID), "
     "CONSTRAINT FK_D_M FOREIGN KEY (M_ID) REFERENCES M (ID) ON DELETE CASCADE);"},
    {"Firebird", "ExplicitForeignKeyRules",
     "CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY);\n"
     "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER, N_ID INTEGER,\n"
     "  CONSTRAINT FK_D_M FOREIGN KEY (M_ID) REFERENCES M (ID) ON DELETE NO ACTION ON UPDATE "
     "CASCADE,\n  CONSTRAINT FK_D_N FOREIGN KEY (N_ID) REFERENCES M (ID) ON UPDATE NO ACTION);"},
    {"Firebird", "ColumnReferences",
     "CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY);\n"
     "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER REFERENCES M (ID));"},
    {"Firebird", "UnnamedForeignKeys",
     "CREATE TABLE M (A INTEGER NOT NULL, B INTEGER NOT NULL, PRIMARY KEY (A, B));\n"
     "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER, B INTEGER, C INTEGER, "
     "FOREIGN KEY (A, B) REFERENCES M ON DELETE CASCADE, CONSTRAINT FK_D_M FOREIGN KEY (B, A) "
     "REFERENCES M (A, B));\nALTER TABLE D ADD FOREIGN KEY (C) REFERENCES D (ID);"},
    {"Firebird", "ExactNumerics",
     "CREATE TABLE T (A NUMERIC(10,0), B DECIMAL(9), C NUMERIC(9), D NUMERIC, E NUMERIC(15,2));"},
    {"Firebird", "CharWithoutLength", "CREATE TABLE T (A CHAR, B CHAR(5));"},
    {"Firebird", "Blobs",
     "CREATE TABLE T (A BLOB SUB_TYPE TEXT, B BLOB SUB_TYPE 1 SEGMENT SIZE 80, C BLOB, "
     "D BLOB(80,1), E BLOB SUB_TYPE BINARY, F BLOB SUB_TYPE 0);"},
    {"Firebird", "BlobSegmentSizes",
     "CREATE DOMAIN D_NOTE AS BLOB SUB_TYPE TEXT SEGMENT SIZE 400;\n"
     "CREATE TABLE T (A BLOB SUB_TYPE TEXT SEGMENT SIZE 800, B BLOB(1024), C BLOB(512,1), "
     "D BLOB SUB_TYPE BINARY SEGMENT SIZE 2048, E D_NOTE);"},
    {"Firebird", "Arrays", "CREATE TABLE T (A INTEGER [4], B SMALLINT [1:3, 0:2], C DATE [0:1]);"},
    {"Firebird", "CharacterArrays",
     "CREATE TABLE T (A VARCHAR(15) [5], B CHAR(2) [0:3], C NUMERIC(9,2) [2]);\n"
     "CREATE VIEW V AS SELECT A FROM T;"},
    {"Firebird", "ComputedBy",
     "CREATE TABLE T (QTY INTEGER, PRICE NUMERIC(15,2), TOTAL COMPUTED BY (QTY * PRICE));"},
    {"Firebird", "ComputedByWithType",
     "CREATE TABLE T (QTY INTEGER, PRICE NUMERIC(15,2), TOTAL NUMERIC(18,4) COMPUTED BY "
     "(QTY * PRICE),\n  LABEL VARCHAR(30) COMPUTED BY ('n' || QTY), NOTE BLOB SUB_TYPE TEXT "
     "COMPUTED BY (LABEL), FLAG SMALLINT COMPUTED BY (QTY));"},
    {"Firebird", "Domain",
     "CREATE DOMAIN D_MONEY AS NUMERIC(15,2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0);\n"
     "CREATE TABLE T (A D_MONEY);"},
    {"Firebird", "GeneratorValue",
     "CREATE GENERATOR G;\nSET GENERATOR G TO 1000;\nCREATE SEQUENCE S START WITH 10 INCREMENT "
     "BY 5;\nCREATE SEQUENCE R;\nALTER SEQUENCE R RESTART WITH 5000;\nCREATE SEQUENCE Q "
     "START WITH 7;\nSET GENERATOR Q TO 70;"},
    {"Firebird", "Exception",
     "CREATE EXCEPTION E_NO 'No';\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXCEPTION E_NO; "
     "END^\nSET TERM ; ^"},
    {"Firebird", "Trigger",
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);\nCREATE GENERATOR G;\nSET TERM ^ ;\n"
     "CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.ID IS NULL) "
     "THEN NEW.ID = GEN_ID(G, 1); END^\nSET TERM ; ^"},
    {"Firebird", "View",
     "CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE VIEW V (A, S) AS SELECT A, A + B FROM T;"},
    {"Firebird", "ViewTrigger", FirebirdViewTrigger},
    // Objects that use others: created after and dropped before them, whatever
    // the order of the catalog.
    {"Firebird", "ProcedureCallsAnEarlierOne",
     "SET TERM ^ ;\nCREATE PROCEDURE P_BASE RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\n"
     "CREATE PROCEDURE P_TOP RETURNS (X INTEGER) AS BEGIN SELECT X FROM P_BASE INTO :X; "
     "SUSPEND; END^\nSET TERM ; ^"},
    {"Firebird", "ViewOnAView",
     "CREATE TABLE T (A INTEGER);\nCREATE VIEW V_BASE AS SELECT A FROM T;\n"
     "CREATE VIEW V_TOP AS SELECT A FROM V_BASE;"},
    {"Firebird", "CheckReadsATable",
     "CREATE TABLE LIMITS (M INTEGER);\nCREATE TABLE ORDERS (TOTAL INTEGER, CONSTRAINT "
     "CK_TOTAL CHECK (TOTAL < (SELECT MAX(M) FROM LIMITS)));"},
    // What depends on a table goes before it when the whole schema is dropped.
    {"Firebird", "DependsOnTables",
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER);\n"
     "CREATE VIEW V_T AS SELECT ID, QTY FROM T;\nSET TERM ^ ;\n"
     "CREATE PROCEDURE P_BIG RETURNS (ID INTEGER) AS BEGIN FOR SELECT ID FROM V_T WHERE QTY > "
     "10 INTO :ID DO SUSPEND; END^\n"
     "CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.QTY IS NULL) "
     "THEN NEW.QTY = 0; END^\nSET TERM ; ^\n"
     "CREATE TABLE U (ID INTEGER NOT NULL PRIMARY KEY, T_ID INTEGER REFERENCES T (ID), "
     "CHECK (T_ID > 0));"},
    {"Firebird", "IdentityStartWith",
     "CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 100) PRIMARY KEY, "
     "A INTEGER, B BIGINT GENERATED BY DEFAULT AS IDENTITY);"},
    {"Firebird", "ExpressionIndex",
     "CREATE TABLE T (NAME VARCHAR(40), CODE VARCHAR(10));\n"
     "CREATE INDEX IX_T_NAME ON T COMPUTED BY (UPPER(NAME));\n"
     "CREATE UNIQUE DESCENDING INDEX IX_T_CODE ON T COMPUTED BY (CODE || NAME);"},
    {"Firebird", "Comments",
     "CREATE TABLE T (ID INTEGER, A VARCHAR(10));\nCOMMENT ON TABLE T IS 'The rows';\n"
     "COMMENT ON COLUMN T.A IS 'It''s a';\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; "
     "END^\nSET TERM ; ^\nCOMMENT ON PROCEDURE P IS 'Does nothing';\n"
     "CREATE VIEW V AS SELECT ID FROM T;\nCOMMENT ON VIEW V IS 'Ids';\nCREATE SEQUENCE S;\n"
     "COMMENT ON SEQUENCE S IS 'Numbers';"},
    {"Firebird", "Collations",
     "CREATE DOMAIN D_NAME AS VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI;\n"
     "CREATE DOMAIN D_CODE AS CHAR(4) CHARACTER SET OCTETS NOT NULL;\n"
     "CREATE TABLE T (A VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI, B D_NAME, "
     "C VARCHAR(5) CHARACTER SET ISO8859_1 COLLATE PT_BR, D D_NAME COLLATE UNICODE, "
     "E BLOB SUB_TYPE TEXT CHARACTER SET UTF8, F CHAR(8) character set win1252 NOT NULL "
     "collate pxw_intl, G D_CODE);"},
    // Domains named like synonyms of types: a column of one is of the
    // domain, not of the type the synonym stands for.
    {"Firebird", "DomainsNamedLikeTypes",
     "CREATE DOMAIN TEXT AS VARCHAR(100) CHARACTER SET WIN1252;\n"
     "CREATE DOMAIN MEMO AS VARCHAR(20) NOT NULL;\nCREATE DOMAIN CLOB AS INTEGER DEFAULT 0;\n"
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A TEXT, B MEMO, C CLOB, D VARCHAR(5));"},
    // Words that Firebird does not reserve name objects as they stand; a
    // reserved one (NO) only in quotes.
    {"Firebird", "KeywordsAsNames",
     "CREATE DOMAIN DOMAIN AS VARCHAR(20);\n"
     "CREATE TABLE TYPE (KEY INTEGER NOT NULL PRIMARY KEY, \"NO\" INTEGER, ACTION DOMAIN,\n"
     "  CASCADE INTEGER REFERENCES TYPE (KEY) ON DELETE NO ACTION ON UPDATE CASCADE,\n"
     "  SIZE NUMERIC(9,2) DEFAULT 0, COMMENT BLOB SUB_TYPE TEXT,\n"
     "  IDENTITY INTEGER GENERATED BY DEFAULT AS IDENTITY, COMPUTED COMPUTED BY (SIZE * 2),\n"
     "  SUB_TYPE SMALLINT, SEGMENT SMALLINT, SEQUENCE INTEGER, GENERATOR INTEGER,\n"
     "  GENERATED INTEGER, ALWAYS INTEGER, RESTART INTEGER, INCREMENT INTEGER,\n"
     "  EXCEPTION INTEGER, DOMAIN INTEGER, TERM CHAR(1), BINARY INTEGER, ASC INTEGER,\n"
     "  ASCENDING INTEGER, DESC INTEGER, DESCENDING VARCHAR(5));\n"
     "CREATE DESCENDING INDEX SEQUENCE ON TYPE (ACTION, KEY);"},
    // Two tables that refer to each other, their foreign keys written in
    // another order than the catalog lists them (by table, then by key).
    {"Firebird", "ForeignKeyCycle",
     "CREATE TABLE STAFF (STAFF_ID INTEGER NOT NULL PRIMARY KEY, STORE_ID INTEGER NOT NULL);\n"
     "CREATE TABLE STORE (STORE_ID INTEGER NOT NULL PRIMARY KEY, MANAGER_STAFF_ID INTEGER NOT "
     "NULL);\nALTER TABLE STORE ADD CONSTRAINT STORE_MANAGER_FKEY FOREIGN KEY "
     "(MANAGER_STAFF_ID) REFERENCES STAFF (STAFF_ID);\nALTER TABLE STAFF ADD CONSTRAINT "
     "STAFF_STORE_FKEY FOREIGN KEY (STORE_ID) REFERENCES STORE (STORE_ID);"},
    // Bodies keep their text as written: tabs and blanks at the ends of lines.
    {"Firebird", "TextsAsWritten",
     "CREATE DOMAIN D_POS AS INTEGER CHECK (VALUE > 0);\n"
     "CREATE TABLE T (A INTEGER CHECK (A > 0), B D_POS, CONSTRAINT CK_T_B CHECK (B<1000));\n"
     "SET TERM ^ ;\nCREATE PROCEDURE P (X INTEGER) RETURNS (Y INTEGER) AS\n"
     "/*\ta comment\t with tabs   \n *\tand blanks at its ends   \n */\nBEGIN\n"
     "\t-- a tab before\n\tY = X * 2;   \n\tSUSPEND;\nEND^\n"
     "CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS\nBEGIN\n"
     "\t/*\n\t *\tthe default\n\t */\n\tIF (NEW.B IS NULL) THEN NEW.B = 1;\nEND^\n"
     "SET TERM ; ^"},
    {"Firebird", "CheckWithoutBlank",
     "CREATE DOMAIN D_POS AS INTEGER CHECK(VALUE > 0);\n"
     "CREATE TABLE T (A INTEGER CHECK(A > 0), B D_POS, CONSTRAINT CK_T_B CHECK(B<1000));",
     "Firebird keeps the text of a check as written (CHECK without a blank before its "
     "parenthesis); the schema keeps the condition alone, and scripts write CHECK ("},
    // --- SQLite
    {"SQLite", "Corpus", "@everyday_sqlite.sql"},
    {"SQLite", "PartialUniqueIndex",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, code TEXT, gone INTEGER);\n"
     "CREATE UNIQUE INDEX t_code ON t (code) WHERE gone = 0;"},
    {"SQLite", "ExpressionIndex",
     "CREATE TABLE t (name TEXT, code TEXT);\nCREATE INDEX t_lower ON t (lower(name));\n"
     "CREATE UNIQUE INDEX t_mixed ON t (code, lower(name) DESC);"},
    {"SQLite", "StoredGenerated",
     "CREATE TABLE t (a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2) STORED, "
     "c INTEGER AS (a + 1));"},
    {"SQLite", "Strict",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b ANY) STRICT;\n"
     "CREATE TABLE s (k TEXT PRIMARY KEY, v INTEGER) STRICT, WITHOUT ROWID;\n"
     "CREATE TABLE r (k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID, STRICT;"},
    {"SQLite", "DependsOnTables",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, qty INTEGER);\n"
     "CREATE TABLE u (id INTEGER PRIMARY KEY, t_id INTEGER REFERENCES t (id) ON DELETE "
     "CASCADE);\nCREATE VIEW v AS SELECT t.id, u.id AS u_id FROM t JOIN u ON u.t_id = t.id;\n"
     "CREATE TRIGGER t_ad AFTER DELETE ON t BEGIN\n  DELETE FROM u WHERE t_id = OLD.id;\nEND;"},
    {"SQLite", "DefaultNull", "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT DEFAULT NULL);"},
    {"SQLite", "ExpressionDefault",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, at TEXT DEFAULT (datetime('now')));"},
    {"SQLite", "ColumnReferences",
     "CREATE TABLE m (id INTEGER PRIMARY KEY);\n"
     "CREATE TABLE d (id INTEGER PRIMARY KEY, m_id INTEGER REFERENCES m (id), CHECK (id > 0));"},
    {"SQLite", "Autoincrement", "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT);"},
    {"SQLite", "IntPrimaryKey", "CREATE TABLE t (id INT PRIMARY KEY, a TEXT);"},
    {"SQLite", "WithoutRowid", "CREATE TABLE s (code TEXT PRIMARY KEY, v TEXT) WITHOUT ROWID;"},
    {"SQLite", "WithoutRowidTableKey",
     "CREATE TABLE s (a TEXT, b INTEGER, v TEXT, PRIMARY KEY (a, b)) WITHOUT ROWID;"},
    {"SQLite", "KeywordsAsNames",
     "CREATE TABLE kv (key TEXT PRIMARY KEY, action TEXT, \"desc\" TEXT, replace INTEGER);\n"
     "CREATE INDEX kv_action ON kv (action, key DESC);"},
    {"SQLite", "IndexCollation",
     "CREATE TABLE t (a TEXT COLLATE NOCASE, b TEXT);\nCREATE INDEX t_a ON t (a);\n"
     "CREATE INDEX t_b ON t (b COLLATE NOCASE DESC);\nCREATE INDEX t_ab ON t (a COLLATE NOCASE, "
     "b);"},
    {"SQLite", "ExactNumerics",
     "CREATE TABLE t (a NUMERIC(10,0), b DECIMAL(9), c NUMERIC, d DECIMAL(12,3), e NUMERIC(5));"},
    {"SQLite", "TriggerBody",
     "CREATE TABLE t (a INTEGER);\nCREATE TABLE log (m TEXT);\n"
     "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN\n  INSERT INTO log VALUES ('one');\n"
     "  INSERT INTO log VALUES ('two');\nEND;"},
    {"SQLite", "DeclaredTypesVerbatim",
     "CREATE TABLE t (a BLOB SUB_TYPE TEXT, b NVARCHAR(40), c UNSIGNED BIG INT, d int4, "
     "e character varying(20), f DOUBLE PRECISION, g nvarchar(10), h NUMERIC(9), "
     "i decimal(12,3));"},
    {"SQLite", "View",
     "CREATE TABLE t (a INTEGER);\nCREATE VIEW v AS SELECT a FROM t WHERE a > 1;"},
    // --- PostgreSQL
    {"PostgreSQL", "Corpus", "@everyday_postgresql.sql"},
    {"PostgreSQL", "ViewOnAView",
     "CREATE TABLE t (a integer);\nCREATE VIEW v_base AS SELECT a FROM t;\n"
     "CREATE VIEW v_top AS SELECT a FROM v_base;"},
    {"PostgreSQL", "FunctionCallsALaterOne",
     "SET check_function_bodies = false;\n"
     "CREATE FUNCTION f_top() RETURNS integer LANGUAGE sql AS 'SELECT f_base()';\n"
     "CREATE FUNCTION f_base() RETURNS integer LANGUAGE sql AS 'SELECT 2';"},
    {"PostgreSQL", "DefaultNull", "CREATE TABLE t (id integer PRIMARY KEY, a text DEFAULT NULL);"},
    {"PostgreSQL", "Serial", "CREATE TABLE t (id serial PRIMARY KEY, a text);"},
    {"PostgreSQL", "ColumnCollations",
     "CREATE TABLE t (id integer PRIMARY KEY, a text COLLATE \"C\", b varchar(10) COLLATE "
     "\"POSIX\" NOT NULL, c text COLLATE \"default\");"},
    {"PostgreSQL", "CharacterVarying",
     "CREATE TABLE t (a character varying(10), b varchar, c character(2));"},
    {"PostgreSQL", "TimeZones",
     "CREATE TABLE t (a timestamp with time zone DEFAULT now(), b time without time zone);"},
    {"PostgreSQL", "Defaults",
     "CREATE SEQUENCE s;\nCREATE TABLE t (a bigint DEFAULT nextval('s'::regclass), b text "
     "DEFAULT 'x'::text, c date DEFAULT CURRENT_DATE);"},
    {"PostgreSQL", "Arrays", "CREATE TABLE t (a text[], b integer[], c character varying[]);"},
    {"PostgreSQL", "Generated",
     "CREATE TABLE t (a integer, b integer GENERATED ALWAYS AS (a * 2) STORED);"},
    {"PostgreSQL", "ExactNumerics",
     "CREATE TABLE t (a numeric(10,0), b decimal(9), c numeric(9), d numeric);"},
    {"PostgreSQL", "Identity",
     "CREATE TABLE t (a bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, b integer GENERATED "
     "BY DEFAULT AS IDENTITY);"},
    {"PostgreSQL", "IdentityOptions",
     "CREATE TABLE t (a bigint GENERATED ALWAYS AS IDENTITY (START WITH 100 INCREMENT BY 5) "
     "PRIMARY KEY, b integer GENERATED BY DEFAULT AS IDENTITY (INCREMENT BY 2), c integer "
     "GENERATED BY DEFAULT AS IDENTITY (START WITH 7));"},
    {"PostgreSQL", "IdentityLimits",
     "CREATE TABLE t (a integer GENERATED BY DEFAULT AS IDENTITY (MINVALUE 10 MAXVALUE 1000 "
     "START WITH 10 CACHE 20 CYCLE) PRIMARY KEY,\n"
     "  b bigint GENERATED ALWAYS AS IDENTITY (INCREMENT BY 2 NO MINVALUE NO MAXVALUE CACHE 1 "
     "NO CYCLE),\n  c smallint GENERATED BY DEFAULT AS IDENTITY (MAXVALUE 500));"},
    {"PostgreSQL", "DeferrableForeignKeys",
     "CREATE TABLE m (id integer PRIMARY KEY);\n"
     "CREATE TABLE d (id integer PRIMARY KEY, a integer REFERENCES m (id) DEFERRABLE INITIALLY "
     "DEFERRED, b integer, c integer REFERENCES m DEFERRABLE,\n"
     "  CONSTRAINT d_b_fk FOREIGN KEY (b) REFERENCES m (id) ON DELETE CASCADE NOT DEFERRABLE "
     "INITIALLY IMMEDIATE);\n"
     "ALTER TABLE d ADD CONSTRAINT d_id_fk FOREIGN KEY (id) REFERENCES m (id) DEFERRABLE "
     "INITIALLY DEFERRED;"},
    {"PostgreSQL", "DeferrableKeys",
     "CREATE TABLE m (id integer, code text, CONSTRAINT m_pkey PRIMARY KEY (id) DEFERRABLE "
     "INITIALLY DEFERRED,\n  CONSTRAINT m_code_key UNIQUE (code) DEFERRABLE);\n"
     "CREATE TABLE d (id integer NOT NULL, a integer, b integer, UNIQUE (a, b) NOT DEFERRABLE);\n"
     "ALTER TABLE d ADD CONSTRAINT d_pkey PRIMARY KEY (id) DEFERRABLE INITIALLY IMMEDIATE;\n"
     "CREATE TABLE u (id integer PRIMARY KEY DEFERRABLE INITIALLY DEFERRED, code text UNIQUE "
     "DEFERRABLE,\n  n integer UNIQUE NOT DEFERRABLE, m integer NOT NULL UNIQUE);"},
    {"PostgreSQL", "ExclusionConstraints",
     "CREATE TABLE booking (room integer CHECK (room > 0), during tsrange,\n"
     "  CONSTRAINT booking_no_overlap EXCLUDE USING gist (during WITH &&));\n"
     "CREATE TABLE slot (id integer, during int4range, EXCLUDE USING gist (during WITH &&) "
     "WHERE (id > 0));\n"
     "CREATE TABLE visit (guest integer, stay daterange);\n"
     "ALTER TABLE visit ADD CONSTRAINT visit_stay EXCLUDE USING gist (stay WITH &&);"},
    // A unique constraint dropped by its name is gone.
    {"PostgreSQL", "DroppedUniqueConstraint",
     "CREATE TABLE t (a integer, b integer, CONSTRAINT t_b_key UNIQUE (b), UNIQUE (a));\n"
     "ALTER TABLE t DROP CONSTRAINT t_b_key;"},
    {"PostgreSQL", "SerialKinds",
     "CREATE TABLE t (a bigserial PRIMARY KEY, b smallserial, c serial);"},
    {"PostgreSQL", "SequencesAsDumpsWriteThem",
     "CREATE SEQUENCE order_no_seq\n    AS integer\n    START WITH 100\n    INCREMENT BY 1\n"
     "    NO MINVALUE\n    NO MAXVALUE\n    CACHE 1;\nCREATE SEQUENCE ticket_seq\n"
     "    START WITH 1\n    INCREMENT BY 1\n    NO MINVALUE\n    NO MAXVALUE\n    CACHE 1;\n"
     "CREATE TABLE orders (order_no integer DEFAULT nextval('order_no_seq'::regclass) NOT NULL,\n"
     "    ticket bigint DEFAULT nextval('ticket_seq'::regclass));"},
    {"PostgreSQL", "OwnerAndSchemaLines",
     "SET client_encoding = 'UTF8';\nCREATE SCHEMA IF NOT EXISTS public;\n"
     "CREATE DOMAIN amount AS numeric(10,2) CHECK (VALUE >= 0);\n"
     "ALTER DOMAIN amount OWNER TO CURRENT_USER;\n"
     "CREATE TABLE item (id integer PRIMARY KEY, price amount);\n"
     "ALTER TABLE item OWNER TO CURRENT_USER;"},
    {"PostgreSQL", "DefaultSchemaQualifier",
     "SET statement_timeout = 0;\nSELECT pg_catalog.set_config('search_path', 'public', false);\n"
     "COMMENT ON SCHEMA public IS 'standard public schema';\n"
     "CREATE TYPE public.rating AS ENUM (\n    'low',\n    'high'\n);\n"
     "ALTER TYPE public.rating OWNER TO CURRENT_USER;\n"
     "CREATE SEQUENCE public.customer_customer_id_seq\n    START WITH 1\n    INCREMENT BY 1\n"
     "    NO MINVALUE\n    NO MAXVALUE\n    CACHE 1;\n"
     "CREATE TABLE public.customer (\n    customer_id integer DEFAULT "
     "nextval('public.customer_customer_id_seq'::regclass) NOT NULL,\n"
     "    rating public.rating DEFAULT 'low'::public.rating,\n    name text NOT NULL\n);\n"
     "ALTER TABLE public.customer OWNER TO CURRENT_USER;\n"
     "CREATE TABLE public.visit (\n    visit_id integer NOT NULL,\n    customer_id integer "
     "NOT NULL\n);\n"
     "CREATE VIEW public.customer_visits AS\n SELECT c.name,\n    count(v.visit_id) AS visits\n"
     "   FROM (public.customer c\n     JOIN public.visit v ON ((v.customer_id = "
     "c.customer_id)))\n  GROUP BY c.name;\n"
     "ALTER TABLE ONLY public.customer\n    ADD CONSTRAINT customer_pkey PRIMARY KEY "
     "(customer_id);\n"
     "ALTER TABLE ONLY public.visit\n    ADD CONSTRAINT visit_pkey PRIMARY KEY (visit_id);\n"
     "CREATE INDEX idx_visit_customer ON public.visit USING btree (customer_id);\n"
     "ALTER TABLE ONLY public.visit\n    ADD CONSTRAINT visit_customer_id_fkey FOREIGN KEY "
     "(customer_id) REFERENCES public.customer(customer_id) ON UPDATE CASCADE ON DELETE "
     "RESTRICT;"},
    // Objects in schemas of their own, and two tables of one name in two
    // schemas.
    {"PostgreSQL", "OtherSchemas",
     "CREATE SCHEMA sales;\nCREATE SCHEMA \"Stock\";\n"
     "CREATE SEQUENCE sales.order_no_seq START WITH 100;\n"
     "CREATE TABLE sales.customer (id serial PRIMARY KEY, name text NOT NULL);\n"
     "CREATE TABLE sales.orders (\n  order_no integer DEFAULT nextval('sales.order_no_seq') "
     "PRIMARY KEY,\n  customer_id integer REFERENCES sales.customer (id),\n  note text\n);\n"
     "CREATE INDEX orders_note_idx ON sales.orders (note);\n"
     "CREATE TABLE orders (id integer PRIMARY KEY, sales_order integer REFERENCES "
     "sales.orders);\n"
     "CREATE TABLE \"Stock\".\"Item\" (\"Code\" varchar(10) PRIMARY KEY, ordered integer "
     "REFERENCES orders (id));\n"
     "CREATE VIEW sales.big_orders AS SELECT o.order_no, c.name FROM sales.orders o JOIN "
     "sales.customer c ON c.id = o.customer_id WHERE o.order_no > 100;\n"
     "CREATE FUNCTION sales.order_count() RETURNS bigint LANGUAGE sql AS $$ SELECT count(*) "
     "FROM sales.orders $$;"},
    {"PostgreSQL", "TypesAndTriggersInOtherSchemas",
     "CREATE SCHEMA stock;\n"
     "CREATE DOMAIN stock.amount AS numeric(10,2) CHECK (VALUE >= 0);\n"
     "CREATE TYPE stock.state AS ENUM ('open', 'closed');\n"
     "CREATE TABLE stock.item (id integer PRIMARY KEY, price stock.amount, state stock.state "
     "DEFAULT 'open', changed timestamp);\n"
     "CREATE FUNCTION stock.touch() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n"
     "  NEW.changed := now();\n  RETURN NEW;\nEND\n$$;\n"
     "CREATE TRIGGER item_touch BEFORE UPDATE ON stock.item FOR EACH ROW EXECUTE FUNCTION "
     "stock.touch();"},
    {"PostgreSQL", "OtherSchemasAsDumped",
     "CREATE SCHEMA sales;\nALTER SCHEMA sales OWNER TO CURRENT_USER;\n"
     "CREATE SEQUENCE sales.orders_id_seq\n    AS integer\n    START WITH 1\n"
     "    INCREMENT BY 1\n    NO MINVALUE\n    NO MAXVALUE\n    CACHE 1;\n"
     "CREATE TABLE sales.orders (\n    id integer DEFAULT "
     "nextval('sales.orders_id_seq'::regclass) NOT NULL,\n    placed date\n);\n"
     "CREATE TABLE public.lines (\n    order_id integer NOT NULL,\n    qty integer\n);\n"
     "CREATE VIEW sales.recent AS\n SELECT orders.id,\n    orders.placed\n"
     "   FROM sales.orders\n  WHERE (orders.placed > '2020-01-01'::date);\n"
     "ALTER TABLE ONLY sales.orders\n    ADD CONSTRAINT orders_pkey PRIMARY KEY (id);\n"
     "CREATE INDEX orders_placed_idx ON sales.orders USING btree (placed);\n"
     "ALTER TABLE ONLY public.lines\n    ADD CONSTRAINT lines_order_id_fkey FOREIGN KEY "
     "(order_id) REFERENCES sales.orders(id);"},
    {"PostgreSQL", "Aggregate",
     "CREATE FUNCTION public.longer_text(acc text, val text) RETURNS text\n"
     "    LANGUAGE sql IMMUTABLE\n"
     "    AS $$ SELECT CASE WHEN length(val) > length(coalesce(acc, '')) THEN val ELSE acc END "
     "$$;\n"
     "CREATE AGGREGATE public.longest(text) (\n    SFUNC = public.longer_text,\n"
     "    STYPE = text\n);\n"
     "CREATE FUNCTION public.add_len(acc integer, val text) RETURNS integer\n"
     "    LANGUAGE sql IMMUTABLE\n    AS $$ SELECT acc + coalesce(length(val), 0) $$;\n"
     "CREATE FUNCTION public.half(acc integer) RETURNS integer\n"
     "    LANGUAGE sql IMMUTABLE\n    AS $$ SELECT acc / 2 $$;\n"
     "CREATE AGGREGATE public.half_length(text) (\n    SFUNC = public.add_len,\n"
     "    STYPE = integer,\n    FINALFUNC = public.half,\n    INITCOND = '0'\n);\n"
     "CREATE TABLE public.note (\n    id integer NOT NULL,\n    body text\n);\n"
     "CREATE VIEW public.note_summary AS\n SELECT public.longest(note.body) AS longest,\n"
     "    public.half_length(note.body) AS half\n   FROM public.note;"},
    // Routines over a table's row type, and defaults and checks that call
    // routines: the drop script still leaves nothing behind.
    {"PostgreSQL", "RoutinesOverATable",
     "CREATE TABLE customer (id integer PRIMARY KEY, name text NOT NULL);\n"
     "CREATE FUNCTION customer_label(c customer) RETURNS text LANGUAGE sql IMMUTABLE\n"
     "    AS $$ SELECT c.name || ' #' || c.id $$;\n"
     "CREATE FUNCTION customers_named(pattern text) RETURNS SETOF customer LANGUAGE sql "
     "STABLE\n    AS $$ SELECT * FROM customer WHERE name LIKE pattern $$;\n"
     "CREATE FUNCTION customer_touch() RETURNS trigger LANGUAGE plpgsql\n"
     "    AS $$ BEGIN NEW.name := trim(NEW.name); RETURN NEW; END; $$;\n"
     "CREATE TRIGGER customer_touch BEFORE INSERT ON customer FOR EACH ROW EXECUTE FUNCTION "
     "customer_touch();\n"
     "CREATE TABLE visit (id integer PRIMARY KEY, customer_id integer REFERENCES customer "
     "(id));\n"
     "CREATE VIEW customer_labels AS SELECT customer_label(c) AS label FROM customer c;"},
    // Functions and procedures of one name with different arguments
    // (overloads), as a dump writes them, and a view that calls one.
    {"PostgreSQL", "OverloadedRoutines",
     "CREATE FUNCTION public.scaled(x integer) RETURNS integer\n    LANGUAGE sql\n"
     "    AS $$ SELECT x * 2 $$;\n"
     "CREATE FUNCTION public.scaled(x text, times integer DEFAULT 2) RETURNS text\n"
     "    LANGUAGE sql\n    AS $$ SELECT repeat(x, times) $$;\n"
     "CREATE PROCEDURE public.clear_all()\n    LANGUAGE sql\n    AS $$ SELECT 1 $$;\n"
     "CREATE PROCEDURE public.clear_all(IN keep integer)\n    LANGUAGE sql\n"
     "    AS $$ SELECT keep $$;\n"
     "CREATE TABLE public.item (\n    id integer NOT NULL,\n    note text\n);\n"
     "CREATE VIEW public.item_scaled AS\n SELECT public.scaled(item.id) AS twice,\n"
     "    public.scaled(item.note) AS notes\n   FROM public.item;"},
    {"PostgreSQL", "Enum", "CREATE TYPE mood AS ENUM ('sad', 'ok');\nCREATE TABLE t (m mood);"},
    {"PostgreSQL", "NotNullDomain",
     "CREATE DOMAIN amount AS numeric(12,2) NOT NULL CHECK (VALUE >= 0);\n"
     "CREATE TABLE t (a amount, b integer NOT NULL);"},
    {"PostgreSQL", "DomainCheck",
     "CREATE DOMAIN pos AS integer CHECK (VALUE > 0);\nCREATE TABLE t (a pos);"},
    {"PostgreSQL", "FoldedNames", "CREATE TABLE Foo (Id integer, CHECK (Id > 0));"},
    {"PostgreSQL", "QuotedNames",
     "CREATE TABLE \"Order\" (\"Id\" integer PRIMARY KEY, \"Total\" numeric(10,2) CHECK "
     "(\"Total\" >= 0));\nCREATE INDEX \"Order_Total_idx\" ON \"Order\" (\"Total\");"},
    {"PostgreSQL", "UnnamedConstraints",
     "CREATE TABLE a (id integer PRIMARY KEY, code text UNIQUE, n integer CHECK (n > 0), "
     "CHECK (n < 100), CHECK (n > 0 AND code <> ''), UNIQUE (id, n));\n"
     "CREATE TABLE b (id integer PRIMARY KEY, a_id integer REFERENCES a (id), n integer "
     "CHECK (n > 0), CHECK (n < 100), FOREIGN KEY (a_id, n) REFERENCES a (id, n));"},
    {"PostgreSQL", "ExpressionIndex",
     "CREATE TABLE t (name character varying(40), code text);\n"
     "CREATE INDEX t_name_idx ON t (lower(name));\n"
     "CREATE UNIQUE INDEX t_code_key ON t (upper(code), name DESC);"},
    {"PostgreSQL", "DescendingIndex",
     "CREATE TABLE t (a integer, b timestamptz);\nCREATE INDEX t_a_b_idx ON t (a, b DESC);"},
    {"PostgreSQL", "TriggerFunction",
     "CREATE TABLE t (a integer);\nCREATE FUNCTION t_touch() RETURNS trigger LANGUAGE plpgsql "
     "AS $$ BEGIN NEW.a := coalesce(NEW.a, 0); RETURN NEW; END; $$;\nCREATE TRIGGER t_touch "
     "BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION t_touch();"},
    {"PostgreSQL", "SharedTriggerFunction",
     "CREATE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.at := now(); "
     "RETURN NEW; END; $$;\nCREATE TABLE a (at timestamptz);\nCREATE TABLE b (at "
     "timestamptz);\nCREATE TRIGGER touch BEFORE UPDATE ON a FOR EACH ROW EXECUTE FUNCTION "
     "touch();\nCREATE TRIGGER touch BEFORE UPDATE ON b FOR EACH ROW EXECUTE FUNCTION touch();"},
    // Partitioned tables with partitions of each kind of bound, foreign keys
    // from and to them and an index of theirs.
    {"PostgreSQL", "PartitionedTables",
     "CREATE TABLE city (id integer PRIMARY KEY, name text);\n"
     "CREATE TABLE measurement (\n    city_id integer NOT NULL REFERENCES city (id),\n"
     "    logdate date NOT NULL,\n    peak integer,\n    PRIMARY KEY (city_id, logdate)\n"
     ") PARTITION BY RANGE (logdate);\n"
     "CREATE TABLE measurement_y2024 PARTITION OF measurement\n"
     "    FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');\n"
     "CREATE TABLE measurement_y2025 PARTITION OF measurement\n"
     "    FOR VALUES FROM ('2025-01-01') TO ('2026-01-01');\n"
     "CREATE TABLE measurement_rest PARTITION OF measurement DEFAULT;\n"
     "CREATE INDEX measurement_peak_idx ON measurement (peak);\n"
     "CREATE TABLE alert (id integer PRIMARY KEY, city_id integer REFERENCES city (id), "
     "logdate date,\n    FOREIGN KEY (city_id, logdate) REFERENCES measurement (city_id, "
     "logdate));\n"
     "CREATE TABLE shop (id integer NOT NULL, region text NOT NULL) PARTITION BY LIST (region);\n"
     "CREATE TABLE shop_north PARTITION OF shop FOR VALUES IN ('north', 'arctic');\n"
     "CREATE TABLE ticket (id bigint NOT NULL, note text) PARTITION BY HASH (id);\n"
     "CREATE TABLE ticket_0 PARTITION OF ticket FOR VALUES WITH (MODULUS 2, REMAINDER 0);\n"
     "CREATE TABLE ticket_1 PARTITION OF ticket FOR VALUES WITH (MODULUS 2, REMAINDER 1);\n"
     "CREATE VIEW peaks AS SELECT logdate, max(peak) AS peak FROM measurement GROUP BY "
     "logdate;"},
    // Materialized views, one over another, one without its rows, and a view
    // over one.
    {"PostgreSQL", "MaterializedViews",
     "CREATE TABLE sale (id integer PRIMARY KEY, amount integer, day date);\n"
     "CREATE MATERIALIZED VIEW daily AS SELECT day, sum(amount) AS total FROM sale GROUP BY "
     "day;\n"
     "CREATE MATERIALIZED VIEW best_day AS SELECT max(total) AS total FROM daily;\n"
     "CREATE MATERIALIZED VIEW later AS SELECT id FROM sale WITH NO DATA;\n"
     "CREATE VIEW big_days AS SELECT day FROM daily WHERE total > 100;"},
    {"PostgreSQL", "MaterializedViewIndexes",
     "CREATE TABLE rental (id integer PRIMARY KEY, category text, amount integer);\n"
     "CREATE MATERIALIZED VIEW rental_by_category AS SELECT category, sum(amount) AS total "
     "FROM rental GROUP BY category;\n"
     "CREATE UNIQUE INDEX rental_category ON rental_by_category (category);\n"
     "CREATE INDEX rental_total ON rental_by_category (total DESC);"},
    {"PostgreSQL", "ViewTrigger", PostgreSQLViewTrigger},
    {"PostgreSQL", "Comments",
     "CREATE TABLE t (id integer PRIMARY KEY, note text);\n"
     "COMMENT ON TABLE t IS 'Things';\nCOMMENT ON COLUMN t.note IS 'What it''s about';\n"
     "CREATE VIEW v AS SELECT id FROM t;\nCOMMENT ON VIEW v IS 'Ids';\n"
     "CREATE MATERIALIZED VIEW mv AS SELECT note FROM t;\n"
     "COMMENT ON MATERIALIZED VIEW mv IS 'Notes';"},
    {"PostgreSQL", "CommentsOnOtherObjects",
     "CREATE TYPE mood AS ENUM ('sad', 'happy');\nCOMMENT ON TYPE mood IS 'How one feels';\n"
     "CREATE DOMAIN amount AS numeric(10,2) CHECK (VALUE >= 0);\n"
     "COMMENT ON DOMAIN amount IS 'Money';\n"
     "CREATE SEQUENCE ticket_seq;\nCOMMENT ON SEQUENCE ticket_seq IS 'Ticket numbers';\n"
     "CREATE TABLE t (id integer PRIMARY KEY, code text, price amount,\n"
     "  CONSTRAINT t_code UNIQUE (code), CONSTRAINT t_price CHECK (price < 1000));\n"
     "CREATE INDEX t_price_idx ON t (price);\n"
     "COMMENT ON INDEX t_price_idx IS 'For price lists';\n"
     "COMMENT ON CONSTRAINT t_pkey ON t IS 'The id';\n"
     "COMMENT ON CONSTRAINT t_code ON t IS 'One code each';\n"
     "COMMENT ON CONSTRAINT t_price ON t IS 'Not too dear';\n"
     "CREATE FUNCTION double_it(x integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT "
     "x * 2 $$;\nCOMMENT ON FUNCTION double_it(integer) IS 'Twice x';\n"
     "CREATE PROCEDURE reset_t() LANGUAGE sql AS $$ DELETE FROM t $$;\n"
     "COMMENT ON PROCEDURE reset_t IS 'Empties t';"},
    // Indexes written without a name get the names the server gives them.
    {"PostgreSQL", "UnnamedIndexes",
     "CREATE TABLE t (a integer, b text);\nCREATE INDEX ON t (a);\n"
     "CREATE UNIQUE INDEX ON t (a, b);\nCREATE INDEX t_b_idx ON t (b);\nCREATE INDEX ON t (b);"},
    {"PostgreSQL", "IndexMethodsAndPartialIndexes",
     "CREATE TABLE doc (id integer, body text, tags text[], at timestamptz);\n"
     "CREATE INDEX doc_tags ON doc USING gin (tags);\nCREATE INDEX doc_body ON doc USING hash "
     "(body);\nCREATE INDEX doc_at ON doc USING brin (at);\n"
     "CREATE INDEX doc_recent ON doc (at) WHERE (id > 100);\n"
     "CREATE UNIQUE INDEX doc_lower ON doc USING btree (lower(body)) WHERE (body IS NOT NULL);"},
    {"PostgreSQL", "BuiltInTriggerFunction",
     "CREATE TABLE doc (body text, search tsvector);\nCREATE TRIGGER doc_search BEFORE INSERT "
     "OR UPDATE ON doc FOR EACH ROW EXECUTE FUNCTION tsvector_update_trigger(search, "
     "'pg_catalog.english', body);"},
    // Views, routines and aggregates that read or call each other: each is
    // made after what it uses and dropped before it.
    {"PostgreSQL", "ViewCallsAFunctionThatReadsAView",
     "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
     "CREATE VIEW item_qty AS SELECT id, qty FROM item;\n"
     "CREATE FUNCTION total() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT sum(qty) FROM "
     "item_qty $$;\nCREATE VIEW item_total AS SELECT total() AS total;"},
    {"PostgreSQL", "FunctionsOverAViewsRows",
     "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
     "CREATE VIEW item_qty AS SELECT id, qty FROM item;\n"
     "CREATE FUNCTION big_items(min_qty integer) RETURNS SETOF item_qty LANGUAGE sql STABLE AS "
     "$$ SELECT * FROM item_qty WHERE qty >= min_qty $$;\n"
     "CREATE FUNCTION item_label(i item_qty) RETURNS text LANGUAGE plpgsql AS $$ BEGIN RETURN "
     "i.id || ':' || i.qty; END $$;"},
    {"PostgreSQL", "FunctionReadsAViewThatCallsAnAggregate",
     "CREATE FUNCTION add_qty(acc bigint, val integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS "
     "$$ SELECT acc + coalesce(val, 0) $$;\n"
     "CREATE AGGREGATE qty_sum(integer) (SFUNC = add_qty, STYPE = bigint, INITCOND = '0');\n"
     "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
     "CREATE VIEW item_sum AS SELECT qty_sum(qty) AS total FROM item;\n"
     "CREATE FUNCTION item_total() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT total FROM "
     "item_sum $$;"},
    {"PostgreSQL", "DefaultCallsAFunctionThatReadsAView",
     "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
     "CREATE VIEW item_qty AS SELECT id, qty FROM item;\n"
     "CREATE FUNCTION next_qty() RETURNS integer LANGUAGE sql STABLE AS $$ SELECT "
     "coalesce(max(qty), 0) + 1 FROM item_qty $$;\n"
     "CREATE TABLE note (id integer PRIMARY KEY, qty integer DEFAULT next_qty());"},
    {"PostgreSQL", "DefaultCallsAFunctionThatReadsAViewOfItsTable",
     "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
     "CREATE VIEW item_qty AS SELECT id, qty FROM item;\n"
     "CREATE FUNCTION next_id() RETURNS integer LANGUAGE sql STABLE AS $$ SELECT "
     "coalesce(max(id), 0) + 1 FROM item_qty $$;\n"
     "ALTER TABLE item ALTER COLUMN id SET DEFAULT next_id();",
     "A column default that calls a SQL function reading a view of the column's own table is a "
     "circle that the create script does not break (the default is not set after the "
     "function), and the script reader does not read ALTER TABLE .. ALTER COLUMN .. SET "
     "DEFAULT"},
    {"PostgreSQL", "DomainCheckCallsAFunction",
     "CREATE FUNCTION is_code(t text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT t ~ "
     "'^[A-Z]' $$;\nCREATE DOMAIN code AS text CHECK (is_code(VALUE));\n"
     "CREATE TABLE part (id integer PRIMARY KEY, c code);"},
    {"PostgreSQL", "TriggerFunctionReadsAView",
     "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
     "CREATE VIEW item_qty AS SELECT id, qty FROM item;\n"
     "CREATE FUNCTION item_check() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF (SELECT "
     "count(*) FROM item_qty) > 100 THEN RAISE EXCEPTION 'full'; END IF; RETURN NEW; END $$;\n"
     "CREATE TRIGGER item_check BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION "
     "item_check();"},
    // --- Routines of one name (overloads) that the script names by their
    // argument types, written in other words than the catalog's.
    {"PostgreSQL", "OverloadsNamedByTheirArgumentTypes", PostgreSQLOverloadScript},
};

// Everyday scripts of each engine, as a person or the engine's dump tool
// writes them: the update from what the script says to the catalog of the
// database it made is empty.
class UpdateToCatalog : public testing::TestWithParam<TOracleCase>
{
};

// Compares the script as the reader understands it with the catalog of the database that the same
// script makes. An expected empty list means that both describe the same objects, even where the
// catalog words them differently, as with a trigger written without ACTIVE and POSITION 0.
TEST_P(UpdateToCatalog, IsEmpty)
{
    // Filled by OracleEngine and shown by the assertion below when there is no engine to run on.
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(GetParam().Engine), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    // The leading :: is needed: inside this test the plain name means the fixture class, which
    // hides the function of the same name. Script is passed on as it stands, without ScriptOf, so
    // a row of UpdateCases holds its SQL directly and cannot name a file. Fault is not looked at
    // here either, so a row with differences fails and is not skipped.
    EXPECT_EQ(::UpdateToCatalog(*engine, QString::fromUtf8(GetParam().Script)), QStringList());
}

// These rows share the struct of the round trip cases but use its first three fields alone. They
// suit constructs with more than one spelling: the script has the spelling of a person or a dump
// tool, and the catalog gives another one for the same object. For example, START 100 INCREMENT 5
// has to compare equal to what PostgreSQL stores for START WITH 100 INCREMENT BY 5.
const TOracleCase UpdateCases[] = {
    // Firebird as people write it by hand: what the catalog writes in
    // addition (ACTIVE, POSITION 0, a view's column list, the type of a
    // computed column) or otherwise (the pairing of two tables' keys) is the
    // same object.
    {"Firebird", "TriggerWithoutActiveOrPosition",
     "CREATE TABLE T (ID INTEGER, N INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER T_BI FOR T BEFORE "
     "INSERT AS\nBEGIN\n  NEW.N = 1;\nEND^\nCREATE TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE AS\n"
     "BEGIN\n  NEW.N = 2;\nEND^\nCREATE TRIGGER T_AI FOR T AFTER INSERT POSITION 0 AS\nBEGIN\n"
     "  EXIT;\nEND^\nSET TERM ; ^"},
    {"Firebird", "TabAfterApostropheInComment",
     "SET TERM ^ ;\nCREATE PROCEDURE P RETURNS (X INTEGER) AS\nBEGIN\n  -- it's\tone\n"
     "  /* don't\tchange */\n  X = 1;\n  SUSPEND;\nEND^\nSET TERM ; ^"},
    {"Firebird", "ForeignKeysBothWays",
     "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, B_ID INTEGER);\n"
     "CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, A_ID INTEGER REFERENCES A (ID));\n"
     "ALTER TABLE A ADD FOREIGN KEY (B_ID) REFERENCES B (ID);"},
    {"Firebird", "ComputedWithoutType",
     "CREATE TABLE T (A INTEGER, B NUMERIC(9,2), C COMPUTED BY (A*B), D COMPUTED BY ('n' || A));"},
    {"Firebird", "ViewWithoutColumnList",
     "CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE VIEW V AS SELECT A, B FROM T;\n"
     "CREATE VIEW W AS\nSELECT A AS X, A + B AS S FROM T;"},
    {"Firebird", "ProcedureCallsAnEarlierOne",
     "SET TERM ^ ;\nCREATE PROCEDURE P_BASE RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\n"
     "CREATE PROCEDURE P_TOP RETURNS (X INTEGER) AS BEGIN SELECT X FROM P_BASE INTO :X; "
     "SUSPEND; END^\nSET TERM ; ^"},
    // NONE is no character set, which the catalog gives as none.
    {"Firebird", "CharacterSetNone",
     "CREATE DOMAIN D_RAW AS VARCHAR(20) CHARACTER SET NONE;\n"
     "CREATE DOMAIN D_CODE AS CHAR(4) character set none NOT NULL;\n"
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(10) CHARACTER SET NONE,\n"
     "  B CHAR(2) CHARACTER SET NONE, C BLOB SUB_TYPE TEXT CHARACTER SET NONE, D D_RAW,\n"
     "  E D_CODE, F VARCHAR(5) CHARACTER SET WIN1252);"},
    // A collation named as its character set is the set's default, and a
    // column's collation that is its domain's is the domain's: none to the
    // catalog, so the update leaves the table as it is.
    {"Firebird", "DefaultCollations",
     "CREATE DOMAIN D_RAW AS VARCHAR(20) CHARACTER SET NONE COLLATE NONE;\n"
     "CREATE DOMAIN D_LATIN AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE WIN1252;\n"
     "CREATE DOMAIN D_PLAIN AS VARCHAR(20) COLLATE UTF8;\n"
     "CREATE DOMAIN D_INTL AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE PXW_INTL;\n"
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY,\n"
     "  A VARCHAR(10) CHARACTER SET NONE COLLATE NONE, B VARCHAR(10) CHARACTER SET UTF8 COLLATE "
     "UTF8,\n  C CHAR(2) character set win1252 collate win1252, D VARCHAR(10) COLLATE UTF8,\n"
     "  E BLOB SUB_TYPE TEXT CHARACTER SET UTF8 COLLATE UTF8, F D_RAW, G D_LATIN COLLATE "
     "WIN1252,\n  H D_PLAIN COLLATE UTF8, I D_INTL COLLATE PXW_INTL, J D_INTL COLLATE WIN1252,\n"
     "  K VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL, L VARCHAR(10) CHARACTER SET UTF8 "
     "COLLATE UNICODE_CI);"},
    // The function as psql's \\sf shows it, the views as pg_dump writes them.
    {"PostgreSQL", "FunctionAndViewsAsDumped",
     "CREATE OR REPLACE FUNCTION public.double_it(x integer)\n RETURNS integer\n LANGUAGE sql\n"
     " IMMUTABLE\nAS $function$ SELECT x * 2 $function$\n;\n"
     "CREATE TABLE public.t (\n    a integer\n);\n"
     "CREATE VIEW public.v_base AS\n SELECT t.a\n   FROM public.t;\n"
     "CREATE VIEW public.v_top AS\n SELECT v_base.a\n   FROM public.v_base;"},
    {"PostgreSQL", "TriggerOnAnUnqualifiedTable",
     "CREATE TABLE t (a integer);\nCREATE OR REPLACE FUNCTION t_touch()\n RETURNS trigger\n"
     " LANGUAGE plpgsql\nAS $function$ BEGIN NEW.a := 1; RETURN NEW; END; $function$\n;\n"
     "CREATE TRIGGER t_touch "
     "BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION t_touch();"},
    // Partitions as pg_dump writes them: tables of their own, attached
    // afterwards, with keys that it attaches to the partitioned table's.
    {"PostgreSQL", "PartitionsAsDumped",
     "CREATE TABLE public.payment (\n    payment_id integer NOT NULL,\n"
     "    amount integer NOT NULL,\n    payment_date date NOT NULL\n)\n"
     "PARTITION BY RANGE (payment_date);\n"
     "CREATE TABLE public.payment_p2020 (\n    payment_id integer NOT NULL,\n"
     "    amount integer NOT NULL,\n    payment_date date NOT NULL\n);\n"
     "CREATE TABLE public.store (\n    store_id integer NOT NULL\n);\n"
     "ALTER TABLE ONLY public.payment ATTACH PARTITION public.payment_p2020 FOR VALUES "
     "FROM ('2020-01-01') TO ('2021-01-01');\n"
     "ALTER TABLE ONLY public.payment\n    ADD CONSTRAINT payment_pkey PRIMARY KEY "
     "(payment_date, payment_id);\n"
     "ALTER TABLE ONLY public.payment_p2020\n    ADD CONSTRAINT payment_p2020_pkey PRIMARY "
     "KEY (payment_date, payment_id);\n"
     "ALTER TABLE ONLY public.store\n    ADD CONSTRAINT store_pkey PRIMARY KEY (store_id);\n"
     "CREATE INDEX payment_amount_idx ON ONLY public.payment USING btree (amount);\n"
     "CREATE INDEX payment_p2020_amount_idx ON public.payment_p2020 USING btree (amount);\n"
     "ALTER INDEX public.payment_pkey ATTACH PARTITION public.payment_p2020_pkey;\n"
     "ALTER INDEX public.payment_amount_idx ATTACH PARTITION public.payment_p2020_amount_idx;"},
    // A materialized view as pg_dump writes it: made without its rows, which
    // a refresh then gives it.
    {"PostgreSQL", "MaterializedViewAsDumped",
     "CREATE TABLE public.sale (\n    id integer NOT NULL,\n    amount integer\n);\n"
     "CREATE MATERIALIZED VIEW public.sale_total AS\n SELECT sum(sale.amount) AS total\n"
     "   FROM public.sale\n  WITH NO DATA;\n"
     "REFRESH MATERIALIZED VIEW public.sale_total;"},
    {"PostgreSQL", "CommentsAsDumped",
     "CREATE TABLE public.item (\n    id integer NOT NULL,\n    label text\n);\n"
     "COMMENT ON TABLE public.item IS 'Things for sale';\n"
     "COMMENT ON COLUMN public.item.label IS 'Shown on the shelf';"},
    {"PostgreSQL", "Sequences",
     "CREATE SEQUENCE a_seq START WITH 1 INCREMENT BY 1;\nCREATE SEQUENCE b_seq START 100 "
     "INCREMENT 5;\nCREATE SEQUENCE c_seq;"},
    {"PostgreSQL", "IdentityOptionsWrittenShort",
     "CREATE TABLE t (a integer GENERATED BY DEFAULT AS IDENTITY (START 10 INCREMENT 10),\n"
     "    b integer GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1),\n"
     "    c integer GENERATED BY DEFAULT AS IDENTITY (INCREMENT 3 START 4));"},
    {"PostgreSQL", "DeferrableForeignKeyAsDumped",
     "CREATE TABLE public.m (\n    id integer NOT NULL\n);\n"
     "CREATE TABLE public.d (\n    m_id integer\n);\n"
     "ALTER TABLE ONLY public.m\n    ADD CONSTRAINT m_pkey PRIMARY KEY (id);\n"
     "ALTER TABLE ONLY public.d\n    ADD CONSTRAINT d_m_id_fkey FOREIGN KEY (m_id) REFERENCES "
     "public.m(id) DEFERRABLE INITIALLY DEFERRED;"},
    // Indexes of one name in two schemas: a qualified name is the index of
    // its schema, a plain one that of the default schema.
    {"PostgreSQL", "IndexesOfOneNameInTwoSchemas",
     "CREATE SCHEMA sales;\nCREATE TABLE t (a integer, b integer);\n"
     "CREATE TABLE sales.t (a integer, b integer);\n"
     "CREATE INDEX idx ON sales.t (a);\nCREATE INDEX idx ON t (a);\n"
     "CREATE INDEX idx_b ON t (b);\nCREATE INDEX idx_b ON sales.t (b);\n"
     "COMMENT ON INDEX sales.idx IS 'Sales';\nCOMMENT ON INDEX idx IS 'Public';\n"
     "ALTER INDEX sales.idx RENAME TO idx_a;\nALTER INDEX idx RENAME TO idx_p;\n"
     "DROP INDEX sales.idx_b;"},
    {"PostgreSQL", "TableKeyAndDefaults",
     "CREATE TABLE t (a integer, b int, c decimal(10,2), d text DEFAULT NULL,\n"
     "    e varchar(20) DEFAULT NULL, PRIMARY KEY (a, b));"},
};

// Has to come after both the test and its table. The first argument becomes the prefix of the test
// names, so a single case can be run with a filter such as
// Engines/UpdateToCatalog.IsEmpty/Firebird_ForeignKeysBothWays.
INSTANTIATE_TEST_SUITE_P(Engines, UpdateToCatalog, testing::ValuesIn(UpdateCases),
                         [](const testing::TestParamInfo<TOracleCase> &Info) {
                             // The std::string in front makes the plus signs join text; a const
                             // char pointer plus '_' would move the pointer instead. The other
                             // name functions of this file that join two parts are built the same
                             // way.
                             return std::string(Info.param.Engine) + '_' + Info.param.Name;
                         });

// An unnamed check that changes in a schema read from the catalog is dropped by
// the name the engine gave it and added again; the others stay as they are.
TEST(SchemaOracleUpdate, FirebirdChangesOneOfSeveralUnnamedChecks)
{
    // Three checks without names are made in one table and the middle one is changed, so the
    // update has to find out which of the engine's generated names belongs to it.
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("Firebird"), problem);
    ASSERT_TRUE(engine);
    // Looked up by the name the engine gives for itself, so that the scripts are written by the
    // profile of the engine that runs them.
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("checks"));
    // Written in lower case and without quotes, so Firebird stores the table as T. That is why the
    // schema is searched for T below. It is a single statement and goes to Execute directly,
    // without ShellStatements.
    database->Execute(QStringLiteral(
        "create table t (a integer, b integer, check (a > 0), check (b > 0), check (a < b))"));
    // The same list is given to both catalog reads of this test, so the one check near the end
    // covers the first read as well as the second.
    QStringList errors;
    TDatabaseSchema before, after;
    // Fills both schemas from the same database. before stays untouched as the picture of the
    // database, and after is edited, so the update made from the pair holds the edit and nothing
    // else.
    ReadBeforeAndAfter(*database, profile, before, after, errors);
    TTableConstraints *checks = after.GetTableDefs()->Find(QStringLiteral("T"))->GetConstraints();
    // Stops before the loop if the import merged or lost a check. It also makes the count of 3
    // after the update meaningful.
    ASSERT_EQ(checks->Count(), 3);
    // The check is found by its condition, since the script gave it no name to look for. GetCheck
    // gives the condition alone, without the word CHECK and its parentheses, and SetCheck takes it
    // in the same form: "b > 0" becomes "b > 1".
    for (int i = 0; i < checks->Count(); ++i)
        if (checks->GetItem(i)->GetCheck() == QLatin1String("b > 0"))
            checks->GetItem(i)->SetCheck(QStringLiteral("b > 1"));

    const QString update = profile->GetUpdateSchemaSQL(&before, &after);
    // Two quotation marks next to each other would be a quoted empty name, which is what dropping
    // a constraint by its missing name would write. The script must use the name that the engine
    // generated.
    EXPECT_FALSE(update.contains(QLatin1String("\"\""))) << update.toStdString();
    // ShellStatements cuts the script into the single statements that Execute takes. The profile's
    // header goes in front, on a line of its own, as it would in a script saved for the engine's
    // shell.
    for (const QString &statement :
         ShellStatements(*engine, profile->GetScriptHeader() + QStringLiteral("\r\n") + update))
        database->Execute(statement);
    // A schema of its own, read after the statements ran, so the checks below look at what the
    // engine stored and not at what the test asked for.
    TDatabaseSchema updated;
    ReadCatalog(*database, profile, updated, errors);
    EXPECT_EQ(errors, QStringList());
    // Still three: the changed check took the place of the old one. A fourth would mean that the
    // new check was added while the old one stayed, and two that it was dropped and not added
    // again.
    EXPECT_EQ(updated.GetTableDefs()->Find(QStringLiteral("T"))->GetConstraints()->Count(), 3);
    // The final proof for the whole table: with "b > 1" in the catalog there is nothing left to
    // change on the way to after. The result is cut into statements first, so the comparison is of
    // statements to run and not of raw script text.
    EXPECT_EQ(ShellStatements(*engine, profile->GetUpdateSchemaSQL(&updated, &after)),
              QStringList());
}

// A computed column whose type changes is altered with its type and
// expression; the engine then keeps the new type.
TEST(SchemaOracleUpdate, FirebirdChangesTheTypeOfAComputedColumn)
{
    // The column has both a type of its own and an expression. The test changes one digit of the
    // type and expects the expression to survive, which the last comparison covers.
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("Firebird"), problem);
    ASSERT_TRUE(engine);
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("computed"));
    // The type is written out on purpose. Firebird can also derive the type of a computed column
    // from its expression, and the import has to tell the two forms apart.
    database->Execute(QStringLiteral("CREATE TABLE T (QTY INTEGER, PRICE NUMERIC(15,2), TOTAL "
                                     "NUMERIC(18,4) COMPUTED BY (QTY * PRICE))"));
    QStringList errors;
    TDatabaseSchema before, after;
    ReadBeforeAndAfter(*database, profile, before, after, errors);
    // Taken from after, so the change made through this pointer stays out of before and shows up
    // as the difference.
    TFieldDefinition *total = after.GetTableDefs()
                                  ->Find(QStringLiteral("T"))
                                  ->GetFieldDefs()
                                  ->Find(QStringLiteral("TOTAL"));
    ASSERT_TRUE(total);
    // Says that the column was declared with a type and not by its expression alone. The next two
    // checks make sure that the type came in whole: NUMERIC(18,4) gives precision 18 and size 4,
    // so for this column the size is the number of decimals.
    EXPECT_TRUE(total->GetComputedTypeExplicit());
    EXPECT_EQ(total->GetPrecision(), 18);
    EXPECT_EQ(total->GetSize(), 4);
    // NUMERIC(18,4) becomes NUMERIC(18,1); the precision and the expression QTY * PRICE stay as
    // they were read.
    total->SetSize(1);

    const QString update = profile->GetUpdateSchemaSQL(&before, &after);
    // Unlike a bare Execute, the expectation lets the loop go on after a refused statement and
    // prints it, so the output shows which part of the update the engine did not take.
    for (const QString &statement :
         ShellStatements(*engine, profile->GetScriptHeader() + QStringLiteral("\r\n") + update))
        EXPECT_NO_THROW(database->Execute(statement)) << statement.toStdString();
    TDatabaseSchema updated;
    ReadCatalog(*database, profile, updated, errors);
    EXPECT_EQ(errors, QStringList());
    // Read from the new catalog, so a value of 1 shows that the engine stored the type. The update
    // text is printed on failure, since the cause would be in it.
    EXPECT_EQ(updated.GetTableDefs()
                  ->Find(QStringLiteral("T"))
                  ->GetFieldDefs()
                  ->Find(QStringLiteral("TOTAL"))
                  ->GetSize(),
              1)
        << update.toStdString();
    // Also covers what the single check above does not, such as a changed precision or expression.
    EXPECT_EQ(ShellStatements(*engine, profile->GetUpdateSchemaSQL(&updated, &after)),
              QStringList());
}

// A SQLite table rebuilt by an update gets its partial unique index back as
// it was: the rows the condition leaves out may still share a value.
TEST(SchemaOracleUpdate, SQLiteRebuildKeepsAPartialIndex)
{
    // The test depends on its rows: they are chosen so that a unique index without its condition
    // could not even be made on the copied table.
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("SQLite"), problem);
    ASSERT_TRUE(engine);
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("partial"));
    // Two statements, so the text goes through ShellStatements before the database gets it one by
    // one.
    for (const QString &statement :
         ShellStatements(*engine, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, code "
                                                 "TEXT, gone INTEGER);\nCREATE UNIQUE INDEX "
                                                 "t_code ON t (code) WHERE gone = 0;")))
        database->Execute(statement);
    // Rows 1 and 2 share the code 'a' with gone = 1 and lie outside the index; row 3 has 'a' with
    // gone = 0 and is the one row inside it. A full unique index on code would refuse these three
    // rows.
    database->Execute(QStringLiteral("INSERT INTO t VALUES (1, 'a', 1), (2, 'a', 1), (3, 'a', 0)"));
    QStringList errors;
    TDatabaseSchema before, after;
    // Comes after the insert, though the rows do not matter to it: the schemas hold the structure,
    // and the data stays in the database for the rebuild to carry over.
    ReadBeforeAndAfter(*database, profile, before, after, errors);
    // A new type rebuilds the table.
    after.GetTableDefs()
        ->Find(QStringLiteral("t"))
        ->GetFieldDefs()
        ->Find(QStringLiteral("code"))
        ->SetSQLFieldType(QStringLiteral("VARCHAR(10)"));

    const QString update = profile->GetUpdateSchemaSQL(&before, &after);
    // An assertion, because the statements below are worth running when the index comes back with
    // its condition and not otherwise.
    ASSERT_TRUE(update.contains(QLatin1String("WHERE gone = 0"))) << update.toStdString();
    // Runs the rebuild on the table with its three rows. Each refused statement is printed.
    for (const QString &statement : ShellStatements(*engine, update))
        EXPECT_NO_THROW(database->Execute(statement)) << statement.toStdString();
    // A third row with 'a' and gone = 1 is still outside the index and has to be accepted.
    EXPECT_NO_THROW(database->Execute(QStringLiteral("INSERT INTO t VALUES (4, 'a', 1)")));
    // The counterpart: with gone = 0 the new row meets row 3 inside the index and must be refused.
    // Without this check an update that lost the index, or made it again without UNIQUE, would
    // pass the insert above just as well.
    EXPECT_ANY_THROW(database->Execute(QStringLiteral("INSERT INTO t VALUES (5, 'a', 0)")));
    EXPECT_EQ(errors, QStringList());
}

// SQLite adds no STORED generated column in place, nor turns a VIRTUAL one
// into a STORED one: the update rebuilds the table, and its rows stay.
TEST(SchemaOracleUpdate, SQLiteRebuildsForStoredGeneratedColumns)
{
    // TUpdatedDatabase gathers the steps that the tests above write out: it makes the database
    // from a script and holds the schemas Before and After, the profile and the read errors. The
    // script also inserts a row, so that the rebuild has data to keep.
    TUpdatedDatabase db("SQLite", QStringLiteral("stored"),
                        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, c "
                                       "INTEGER AS (a + 1));\nINSERT INTO t VALUES (1, 5);"));
    // Has to come before the other members are used, as they need an engine and a database that
    // was made.
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    TTableDefinition *t = db.After.FindTable(QStringLiteral("t"));
    // The new column is added at the end of the list, behind id, a and c. The order shows again in
    // the expected text "c3,b3".
    TFieldDefinition *b = t->GetFieldDefs()->Add();
    b->SetName(QStringLiteral("b"));
    b->SetSQLFieldType(QStringLiteral("INTEGER"));
    // The bare expression, without parentheses or the words GENERATED ALWAYS AS.
    b->SetComputeAs(QStringLiteral("a * 2"));
    // Properties hold text, so the flag is the word "True". It is set for the new column b and
    // below for c, which the script made as a virtual column; the two cover both ways a column can
    // become stored.
    b->SetPropValue(QStringLiteral("Stored"), QStringLiteral("True"));
    t->GetFieldDefs()
        ->Find(QStringLiteral("c"))
        ->SetPropValue(QStringLiteral("Stored"), QStringLiteral("True"));

    // Writes the update from Before to After, runs it on the database and gives back its text,
    // which the checks below print on failure.
    const QString update = db.Update();
    std::unique_ptr<TDataSet> rows = db.Database->OpenQuery(QStringLiteral(
        "SELECT group_concat(name || hidden, ',') AS kinds, (SELECT a || ' ' || b || ' ' || c "
        "FROM t) AS row FROM pragma_table_xinfo('t') WHERE hidden > 0"));
    // Both have to be stored: c would read "c2" if it had stayed virtual.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("kinds"))->AsString(), QStringLiteral("c3,b3"))
        << update.toStdString();
    // With a = 5 from the inserted row, b is 5 * 2 = 10 and c is 5 + 1 = 6. An empty value would
    // mean that the rebuild lost the row.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("row"))->AsString(), QStringLiteral("5 10 6"));
    EXPECT_EQ(db.Left(), QStringList());
}

// A changed trigger function goes after the trigger that runs it, which the
// server would not let it go before, and the trigger is made again with it,
// whether the trigger changes too or not.
TEST(SchemaOracleUpdate, PostgreSQLChangesATriggerFunction)
{
    // PostgreSQL refuses to drop a function while a trigger depends on it, so the order of the
    // statements in the update is what is tested here. Running them on the server is the check.
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("PostgreSQL"), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    // The second round changes the trigger as well, to see that the trigger is not dropped or made
    // twice when both reasons to remake it come together.
    for (const bool triggerChanges : {false, true}) {
        // Both rounds run the same lines, so a failure would not show which one it came from
        // without this note.
        SCOPED_TRACE(triggerChanges ? "trigger changes too" : "function alone");
        // Each round gets a database under a name of its own and so starts from the unchanged
        // function and trigger.
        std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(
            triggerChanges ? QStringLiteral("trgfunc_both") : QStringLiteral("trgfunc_alone"));
        // The function body has semicolons between its dollar signs, so cutting the script has to
        // respect the quoting: it holds three statements, the table, the function and the trigger.
        for (const QString &statement : ShellStatements(
                 *engine,
                 QStringLiteral("CREATE TABLE t (a integer);\nCREATE FUNCTION t_touch() RETURNS "
                                "trigger LANGUAGE plpgsql AS $$ BEGIN NEW.a := coalesce(NEW.a, "
                                "0); RETURN NEW; END; $$;\nCREATE TRIGGER t_touch BEFORE INSERT "
                                "ON t FOR EACH ROW EXECUTE FUNCTION t_touch();")))
            database->Execute(statement);
        QStringList errors;
        TDatabaseSchema before, after;
        ReadBeforeAndAfter(*database, profile, before, after, errors);
        // A trigger function is kept among the stored procedures of the schema, while the trigger
        // that runs it belongs to its table. The two share the name t_touch and are found in
        // different lists.
        TStoredProcDefinition *function = after.GetStoredProcs()->Find(QStringLiteral("t_touch"));
        ASSERT_TRUE(function);
        // Text gives a copy, so the replacement does not touch the definition itself until SetText
        // below. The search text has to match the body as the catalog gives it.
        const QString changed = function->GetDefinition()->Text().replace(
            QStringLiteral("coalesce(NEW.a, 0)"), QStringLiteral("coalesce(NEW.a, 1)"));
        // Fails if the searched text was not in the body. replace would then have changed nothing,
        // the update would be empty and the rest of the test would check nothing.
        ASSERT_NE(changed, function->GetDefinition()->Text());
        function->GetDefinition()->SetText(changed);
        TTriggerDefinition *trigger = after.GetTableDefs()
                                          ->Find(QStringLiteral("t"))
                                          ->GetTriggers()
                                          ->Find(QStringLiteral("t_touch"));
        ASSERT_TRUE(trigger);
        // The definition is copied into a QString of its own because replace works in place. The
        // new text fires the trigger on updates too, which makes the trigger differ between before
        // and after.
        if (triggerChanges)
            trigger->SetDefinition(QString(trigger->GetDefinition())
                                       .replace(QStringLiteral("BEFORE INSERT"),
                                                QStringLiteral("BEFORE INSERT OR UPDATE")));

        // One script for both changes; where the function and the trigger stand in it is left to
        // the profile and judged by the server below.
        const QString update = profile->GetUpdateSchemaSQL(&before, &after);
        for (const QString &statement :
             ShellStatements(*engine, profile->GetScriptHeader() + QStringLiteral("\r\n") + update))
            EXPECT_NO_THROW(database->Execute(statement)) << statement.toStdString();
        TDatabaseSchema updated;
        ReadCatalog(*database, profile, updated, errors);
        EXPECT_EQ(errors, QStringList());
        // Shows that function and trigger are both in the catalog as after has them. That the
        // trigger really calls the new function is checked by the insert that follows.
        EXPECT_EQ(ShellStatements(*engine, profile->GetUpdateSchemaSQL(&updated, &after)),
                  QStringList());
        // The trigger runs the new function.
        database->Execute(QStringLiteral("INSERT INTO t VALUES (NULL)"));
        // The inserted NULL comes out as 1 through the new coalesce(NEW.a, 1). The old function
        // would give 0, and a missing trigger would leave the value null.
        EXPECT_EQ(database->OpenQuery(QStringLiteral("SELECT a FROM t"))
                      ->FieldByName(QStringLiteral("a"))
                      ->AsString(),
                  QStringLiteral("1"));
    }
}

// A new START WITH (and in PostgreSQL INCREMENT BY) of an identity column is
// written by an update and the column gives its next values by it; where
// the engine keeps the options in its catalog, that then reads as the schema.
struct TIdentityChange
{
    // The name for OracleEngine and the first half of the test's name.
    const char *Engine;
    // The second half of the test's name; in lower case it also names the database.
    const char *Name;
    // One CREATE TABLE statement, given to Execute as it stands. The test relies on its shape: the
    // first column is the identity, and the second is a plain column that can take the number 1.
    const char *Table;
    // The new IdentityStart as text. An empty one takes the option away, as in
    // BackToTheUsualOptions.
    const char *Start;
    // The new IdentityIncrement, with an empty text read in the same way. The Firebird row leaves
    // it empty and changes the start alone.
    const char *Increment;
    // The values the next two rows get after the update.
    const char *Next[2];
    // Whether the catalog can be compared with after once the update ran. Where it is false, the
    // values of the inserted rows are the whole proof, as the catalog would go on giving the first
    // start and the comparison would find a difference.
    bool CatalogKeepsIt;
};

// Prints the case by engine and name in place of the bytes of its pointers. Like the overload for
// TOracleCase, it is found through the namespace of the struct.
void PrintTo(const TIdentityChange &Change, std::ostream *Out)
{
    *Out << Change.Engine << ' ' << Change.Name;
}

// Carries the parameter and nothing more; the rows are in IdentityChanges below.
class IdentityChange : public testing::TestWithParam<TIdentityChange>
{
};

// Judges the change by its effect: after the update two rows are inserted without a value for the
// identity column, and the values that the engine gave them are compared with Next.
TEST_P(IdentityChange, RunsAsAnUpdate)
{
    const TIdentityChange &c = GetParam();
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(c.Engine), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    std::unique_ptr<TOracleDatabase> database =
        engine->NewDatabase(QString::fromUtf8(c.Name).toLower());
    database->Execute(QString::fromUtf8(c.Table));
    QStringList errors;
    TDatabaseSchema before, after;
    ReadBeforeAndAfter(*database, profile, before, after, errors);
    // The table and its columns are taken by position and not by name, so that rows with names in
    // upper and lower case fit. This needs a script that makes exactly one table, as those of
    // IdentityChanges do.
    TTableDefinition *table = after.GetTableDefs()->GetItem(0);
    TFieldDefinition *id = table->GetFieldDefs()->GetItem(0);
    // Guards the position: if the first column did not come in as an identity, the properties
    // below would be set on a column that has no use for them.
    ASSERT_TRUE(id->GetIdentity());
    // Both options are written in each case, also the one that does not change. For the Firebird
    // row the increment is set to an empty text.
    id->SetPropValue(QStringLiteral("IdentityStart"), QString::fromUtf8(c.Start));
    id->SetPropValue(QStringLiteral("IdentityIncrement"), QString::fromUtf8(c.Increment));

    // Makes the script from before to after and runs it on the database. The text is kept for the
    // check below and for the failure messages.
    const QString update = RunUpdate(*engine, *database, profile, before, after);
    // A change that the comparison of the two schemas overlooked would give a script without
    // statements, and the test ends here instead of at a puzzling value further down.
    ASSERT_FALSE(ShellStatements(*engine, update).isEmpty());
    // Names the second column alone, so the engine has to fill the identity itself. For the
    // Firebird row this gives INSERT INTO T (A) VALUES (1).
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (1)")
                               .arg(table->GetName(), table->GetFieldDefs()->GetItem(1)->GetName());
    // Two rows are needed: the first shows where the column goes on, the second by what step. With
    // the values 100 and 105 the new increment of 5 is visible although the start looks like the
    // old one.
    database->Execute(insert);
    database->Execute(insert);
    // Sorted by the identity, so the rows come in the order that Next lists them for the positive
    // steps used here.
    std::unique_ptr<TDataSet> rows = database->OpenQuery(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(id->GetName(), table->GetName()));
    // Walks the result and the expected values side by side. The assertion on Eof comes before the
    // field is read, since a missing row has no value to compare.
    for (const char *next : c.Next) {
        ASSERT_FALSE(rows->Eof()) << update.toStdString();
        EXPECT_EQ(rows->Fields(0)->AsString(), QString::fromUtf8(next)) << update.toStdString();
        rows->Next();
    }
    // The options in the catalog are compared as well where it holds them. In the other case the
    // test is complete with the two values above.
    if (c.CatalogKeepsIt) {
        EXPECT_EQ(UpdateLeft(*engine, *database, profile, after), QStringList());
    }
}

// Firebird 3 restarts the column at the start set (its next value) but keeps
// the first START WITH in its catalog; PostgreSQL keeps the new options and
// goes on from where the column stood.
const TIdentityChange IdentityChanges[] = {
    {"Firebird",
     "StartWith",
     "CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 100) PRIMARY KEY, "
     "A INTEGER)",
     "500",
     "",
     {"500", "501"},
     false},
    {"PostgreSQL",
     "StartWithAndIncrementBy",
     "CREATE TABLE t (id integer GENERATED BY DEFAULT AS IDENTITY (START WITH 100) PRIMARY KEY, "
     "a integer)",
     "500",
     "5",
     {"100", "105"},
     true},
    {"PostgreSQL",
     "BackToTheUsualOptions",
     "CREATE TABLE t (id integer GENERATED ALWAYS AS IDENTITY (START WITH 100 INCREMENT BY 5), "
     "a integer)",
     "",
     "",
     {"100", "101"},
     true},
};

// Rows of two engines are in the one table, and the names of the tests begin with the engine.
INSTANTIATE_TEST_SUITE_P(Engines, IdentityChange, testing::ValuesIn(IdentityChanges),
                         [](const testing::TestParamInfo<TIdentityChange> &Info) {
                             // Gives names such as PostgreSQL_StartWithAndIncrementBy. Two
                             // PostgreSQL rows may follow each other as long as their Name
                             // differs.
                             return std::string(Info.param.Engine) + '_' + Info.param.Name;
                         });

// A foreign key made deferrable, or no longer so, by an update is made anew
// with its new checking time, which the catalog then gives.
TEST(SchemaOracleUpdate, PostgreSQLChangesWhenAForeignKeyIsChecked)
{
    // The two foreign keys go in opposite directions in one update: a becomes deferrable, and b,
    // made deferrable by the script, loses it.
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("PostgreSQL"), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("deferrable"));
    // Both keys are written at their columns without names, so the server names them after table
    // and column.
    for (const QString &statement :
         ShellStatements(*engine, QStringLiteral("CREATE TABLE m (id integer PRIMARY KEY);\n"
                                                 "CREATE TABLE d (a integer REFERENCES m, b "
                                                 "integer REFERENCES m DEFERRABLE);")))
        database->Execute(statement);
    QStringList errors;
    TDatabaseSchema before, after;
    ReadBeforeAndAfter(*database, profile, before, after, errors);
    // PostgreSQL names an unnamed foreign key by table, column and "fkey", so column a of table d
    // gives d_a_fkey. The names are stable because the script makes one key on each column.
    TRelationship *a = after.GetRelationships()->Find(QStringLiteral("d_a_fkey"));
    TRelationship *b = after.GetRelationships()->Find(QStringLiteral("d_b_fkey"));
    // Both are checked together before they are used, as the lines below write through the
    // pointers.
    ASSERT_TRUE(a && b);
    // Two separate properties: whether the check may be put off, and whether it is put off from
    // the start. In PostgreSQL the second needs the first, so both are set here.
    a->SetPropValue(QStringLiteral("Deferrable"), QStringLiteral("True"));
    a->SetPropValue(QStringLiteral("InitiallyDeferred"), QStringLiteral("True"));
    // An empty value removes the property. For b this is the way back to a key that is checked at
    // once.
    b->SetPropValue(QStringLiteral("Deferrable"), QString());

    const QString update = RunUpdate(*engine, *database, profile, before, after);
    // Joined to text, each boolean is written as true or false and the two follow each other
    // without a blank, so "truetrue" means deferrable and initially deferred. The contype 'f'
    // picks the foreign keys, and ORDER BY inside string_agg fixes their order for the comparison.
    std::unique_ptr<TDataSet> rows = database->OpenQuery(QStringLiteral(
        "SELECT string_agg(conname || ' ' || condeferrable || condeferred, ', ' ORDER BY "
        "conname) AS keys FROM pg_constraint WHERE contype = 'f'"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("keys"))->AsString(),
              QStringLiteral("d_a_fkey truetrue, d_b_fkey falsefalse"))
        << update.toStdString();
    // The query above looks at the checking time alone. This one would also show if a key came
    // back with another name or other columns.
    EXPECT_EQ(UpdateLeft(*engine, *database, profile, after), QStringList());
}

// A PostgreSQL schema read from the catalog and changed by hand: the update
// runs, the catalog then holds the change, and the update from it to the
// changed schema is empty.
struct TCatalogChange
{
    // Names the test, and in lower case the database it runs in.
    const char *Name;
    // The schema before the change, as a script that may hold several statements.
    const char *Script;
    // The edit that the update has to carry out, applied to the schema read from the catalog. It
    // is a plain function pointer, so the lambdas in the table below can capture nothing and find
    // what they change through Schema.
    void (*Change)(TDatabaseSchema &Schema);
    // A query of one row and one column "found", and what it gives after the
    // update.
    const char *Query;
    // Compared as text with the field "found", so it has to be spelled as the server prints the
    // values. A query that joins several values needs an order of its own to give the same text on
    // each run.
    const char *Found;
};

// The name is enough here, since these cases all run on PostgreSQL.
void PrintTo(const TCatalogChange &Change, std::ostream *Out)
{
    *Out << Change.Name;
}

// An empty fixture for the rows of CatalogChanges; the database is made in the test itself.
class CatalogChange : public testing::TestWithParam<TCatalogChange>
{
};

// The result is checked twice. The row's own query asks the server's system catalog directly,
// without the import, and Left compares the schema read back with the changed one. The first
// catches an error that import and script writer share, the second a side effect that the query
// does not look at.
TEST_P(CatalogChange, RunsAsAnUpdate)
{
    const TCatalogChange &c = GetParam();
    // Makes the database from the script of the row and reads it into Before and After.
    TUpdatedDatabase db("PostgreSQL", QString::fromUtf8(c.Name).toLower(),
                        QString::fromUtf8(c.Script));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    // Has to wait for the two assertions above: the lambdas use the tables, indexes and fields
    // they look up without testing the pointers, and rely on a schema that was read completely.
    c.Change(db.After);

    // From here on the database has the new state. The text is kept for the failure message of the
    // query.
    const QString update = db.Update();
    std::unique_ptr<TDataSet> rows = db.Database->OpenQuery(QString::fromUtf8(c.Query));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("found"))->AsString(), QString::fromUtf8(c.Found))
        << update.toStdString();
    // Empty when the catalog, read again, gives the schema that the lambda made.
    EXPECT_EQ(db.Left(), QStringList());
}

// Shortens the lookup of an index by table and name for the lambdas below. A missing table gives
// null instead of a crash here, but the callers go on to use the result directly, so the names
// they pass have to exist in the script of their row.
TIndexDefinition *IndexOf(TDatabaseSchema &Schema, const char *Table, const char *Name)
{
    // Primary keys and unique constraints are found through the index list of their table as well,
    // so this serves for t_pkey and t_code_key.
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    return table ? table->GetIndexDefs()->Find(QString::fromUtf8(Name)) : nullptr;
}

// Each row changes objects that PostgreSQL names itself, or that have a name in the script, and
// asks a system table for the result. The lambdas look objects up under the server's names, such
// as t_pkey, t_code_key or booking_during_excl, so a change to a table or column name in a script
// has to be followed in its lambda, its query and its expected text.
const TCatalogChange CatalogChanges[] = {
    // A primary key made deferrable and a unique constraint no longer so
    // are made anew with their new checking time.
    {"DeferrableKeys", "CREATE TABLE t (id integer PRIMARY KEY, code text UNIQUE DEFERRABLE);",
     [](TDatabaseSchema &Schema) {
         // The name that the server gives the unnamed primary key of table t.
         TIndexDefinition *key = IndexOf(Schema, "t", "t_pkey");
         key->SetPropValue(QStringLiteral("Deferrable"), QStringLiteral("True"));
         key->SetPropValue(QStringLiteral("InitiallyDeferred"), QStringLiteral("True"));
         // The column code was declared UNIQUE DEFERRABLE without a name, which the server calls
         // t_code_key. Clearing the property turns it back into a constraint that is checked at
         // once, so the query gives "falsefalse" for it.
         IndexOf(Schema, "t", "t_code_key")->SetPropValue(QStringLiteral("Deferrable"), QString());
     },
     "SELECT string_agg(conname || ' ' || condeferrable || condeferred, ', ' ORDER BY conname) "
     "AS found FROM pg_constraint WHERE conrelid = 't'::regclass AND contype IN ('p', 'u')",
     "t_code_key falsefalse, t_pkey truetrue"},
    // An exclusion constraint that holds for fewer rows is made anew.
    {"ExclusionConstraint",
     "CREATE TABLE booking (room integer, during tsrange, EXCLUDE USING gist (during WITH &&));",
     [](TDatabaseSchema &Schema) {
         TTableDefinition *booking = Schema.FindTable(QStringLiteral("booking"));
         // The exclusion constraint is kept among the constraints of the table, beside its checks,
         // under the name the server made from table and column. The condition is set without
         // parentheses; the server prints its own around it, which is why the expected text has
         // them doubled.
         booking->GetConstraints()
             ->Find(QStringLiteral("booking_during_excl"))
             ->SetPropValue(QStringLiteral("ExcludeWhere"), QStringLiteral("room > 0"));
     },
     "SELECT pg_get_constraintdef(oid) AS found FROM pg_constraint WHERE contype = 'x'",
     "EXCLUDE USING gist (during WITH &&) WHERE ((room > 0))"},
    // Identity columns given other limits, cache and cycling, and back to
    // the usual ones.
    {"IdentityLimits",
     "CREATE TABLE t (a integer GENERATED BY DEFAULT AS IDENTITY, b integer GENERATED BY "
     "DEFAULT AS IDENTITY (MINVALUE 5 MAXVALUE 50 CACHE 10 CYCLE));",
     [](TDatabaseSchema &Schema) {
         // The two columns change in opposite directions, a from the usual options to special ones
         // and b back again, so one update has to write both.
         TFieldDefinitions *fields = Schema.FindTable(QStringLiteral("t"))->GetFieldDefs();
         TFieldDefinition *a = fields->GetItem(0);
         // The minimum is left alone and stays at 1, which gives "1 3 5 t" for minimum, maximum,
         // cache and cycle. concat_ws prints a boolean as t or f, unlike the joining with bars in
         // the queries above, which writes it out.
         a->SetPropValue(QStringLiteral("IdentityMaxValue"), QStringLiteral("3"));
         a->SetPropValue(QStringLiteral("IdentityCache"), QStringLiteral("5"));
         a->SetPropValue(QStringLiteral("IdentityCycle"), QStringLiteral("True"));
         TFieldDefinition *b = fields->GetItem(1);
         // Clearing the four properties has to bring back what PostgreSQL uses for an integer
         // identity: minimum 1, maximum 2147483647, cache 1 and no cycling. Leaving the options
         // out of the script would not do, since the server would keep 5, 50 and 10; they have to
         // be written as a change.
         for (const char *name :
              {"IdentityMinValue", "IdentityMaxValue", "IdentityCache", "IdentityCycle"})
             b->SetPropValue(QString::fromUtf8(name), QString());
     },
     "SELECT string_agg(concat_ws(' ', seqmin, seqmax, seqcache, seqcycle), ', ' ORDER BY "
     "seqrelid::regclass::text) AS found FROM pg_sequence",
     "1 3 5 t, 1 2147483647 1 f"},
    // Comments given to routines, domains, types, indexes and constraints,
    // and one taken from a sequence.
    {"Comments",
     "CREATE SEQUENCE s;\nCOMMENT ON SEQUENCE s IS 'Old';\n"
     "CREATE TABLE t (id integer PRIMARY KEY, a integer CHECK (a > 0));\n"
     "CREATE INDEX t_a_idx ON t (a);\n"
     "CREATE FUNCTION f() RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$;\n"
     "CREATE DOMAIN d AS integer;\nCREATE TYPE e AS ENUM ('x');",
     [](TDatabaseSchema &Schema) {
         // Takes the comment away. obj_description then gives null, which concat_ws leaves out, so
         // the expected text begins with the comment of the index.
         Schema.GetSequences()->Find(QStringLiteral("s"))->SetDescription(QString());
         TTableDefinition *t = Schema.FindTable(QStringLiteral("t"));
         // The comment of a primary key belongs to its constraint and not to the index behind it:
         // the query reads it through pg_constraint, while the plain index t_a_idx is read through
         // pg_class.
         t->GetIndexDefs()->Find(QStringLiteral("t_pkey"))->SetDescription(QStringLiteral("Key"));
         t->GetIndexDefs()->Find(QStringLiteral("t_a_idx"))->SetDescription(QStringLiteral("By a"));
         // The unnamed check on column a is called t_a_check by the server.
         t->GetConstraints()
             ->Find(QStringLiteral("t_a_check"))
             ->SetDescription(QStringLiteral("Positive"));
         Schema.GetStoredProcs()->Find(QStringLiteral("f"))->SetDescription(QStringLiteral("One"));
         Schema.GetDomains()->Find(QStringLiteral("d"))->SetDescription(QStringLiteral("Dom"));
         // An enumeration type read from PostgreSQL is found here among the custom objects, under
         // its type name.
         Schema.GetCustomObjects()
             ->Find(QStringLiteral("e"))
             ->SetDescription(QStringLiteral("Enum"));
     },
     "SELECT concat_ws(', ', obj_description('s'::regclass, 'pg_class'), "
     "obj_description('t_a_idx'::regclass, 'pg_class'), (SELECT string_agg(conname || ' ' || "
     "obj_description(oid, 'pg_constraint'), ', ' ORDER BY conname) FROM pg_constraint WHERE "
     "conrelid = 't'::regclass), obj_description('f'::regproc, 'pg_proc'), "
     "obj_description('d'::regtype, 'pg_type'), obj_description('e'::regtype, 'pg_type')) AS "
     "found",
     "By a, t_a_check Positive, t_pkey Key, One, Dom, Enum"},
    // An index added to a materialized view, and one kept while the view is
    // made anew for its new text.
    {"MaterializedViewIndexAdded",
     "CREATE TABLE t (id integer PRIMARY KEY, a integer);\n"
     "CREATE MATERIALIZED VIEW mv AS SELECT id, a FROM t;",
     [](TDatabaseSchema &Schema) {
         // A materialized view is found as a table and has an index list like one, so an index is
         // added to it in the same way.
         TIndexDefinition *index = Schema.FindTable(QStringLiteral("mv"))->GetIndexDefs()->Add();
         index->SetName(QStringLiteral("mv_id"));
         index->SetFields(QStringLiteral("id"));
         // Shows in the expected text as CREATE UNIQUE INDEX. The method btree in that text is
         // what the server uses when none is given.
         index->SetUnique(true);
     },
     "SELECT string_agg(indexdef, ', ') AS found FROM pg_indexes WHERE tablename = 'mv'",
     "CREATE UNIQUE INDEX mv_id ON public.mv USING btree (id)"},
    {"MaterializedViewRemadeWithItsIndex",
     "CREATE TABLE t (id integer PRIMARY KEY, a integer);\n"
     "CREATE MATERIALIZED VIEW mv AS SELECT id, a FROM t;\n"
     "CREATE UNIQUE INDEX mv_id ON mv (id);",
     [](TDatabaseSchema &Schema) {
         // The new text drops column a and keeps id. The view cannot stay as it is, and the index
         // on id is lost with the old view, so the update has to make it again; the index itself
         // is not touched in the schema. Column id has to remain in the text, or the index would
         // have nothing to stand on.
         Schema.FindTable(QStringLiteral("mv"))
             ->GetDefinition()
             ->SetText(QStringLiteral("CREATE MATERIALIZED VIEW mv AS\n SELECT t.id\n   FROM t"));
     },
     "SELECT string_agg(indexdef, ', ') AS found FROM pg_indexes WHERE tablename = 'mv'",
     "CREATE UNIQUE INDEX mv_id ON public.mv USING btree (id)"},
};

// The engine is in the prefix here and not in the name of each case, since the whole table is for
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, CatalogChange, testing::ValuesIn(CatalogChanges),
                         [](const testing::TestParamInfo<TCatalogChange> &Info) {
                             // Name alone makes the test's name, so it has to be unique in the
                             // table.
                             return std::string(Info.param.Name);
                         });

// Firebird cannot change the character set or collation of a column in
// place: the update rebuilds the table through a copy of its rows, which
// keep their values and are then compared by the new collation. A domain
// changes its character set in place.
TEST(SchemaOracleUpdate, FirebirdChangesCharacterSetsAndCollations)
{
    // One update with three kinds of change: a new collation for A, a new character set for B and
    // a new character set for the domain that C uses.
    TUpdatedDatabase db("Firebird", QStringLiteral("collation"),
                        QStringLiteral("CREATE DOMAIN D_NAME AS VARCHAR(20);\n"
                                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A "
                                       "VARCHAR(10) CHARACTER SET UTF8, B VARCHAR(4) CHARACTER SET "
                                       "ISO8859_1, C D_NAME);"));
    ASSERT_TRUE(db.Ready());
    // The rows are inserted after the schemas were read and before the update runs. 'Name' and
    // 'NAME' differ by case alone: two values to the collation A starts with, one to UNICODE_CI.
    db.Database->Execute(QStringLiteral("INSERT INTO T VALUES (1, 'Name', 'abc', 'x')"));
    db.Database->Execute(QStringLiteral("INSERT INTO T VALUES (2, 'NAME', 'ABC', 'y')"));
    TTableDefinition *table = db.After.GetTableDefs()->Find(QStringLiteral("T"));
    ASSERT_TRUE(table);
    // The collation is set without a character set, as column A has UTF8 already and UNICODE_CI
    // belongs to it.
    table->GetFieldDefs()
        ->Find(QStringLiteral("A"))
        ->SetPropValue(QStringLiteral("Collation"), QStringLiteral("UNICODE_CI"));
    // The letters in the two rows exist in both character sets, so the copy can convert them
    // without loss.
    table->GetFieldDefs()
        ->Find(QStringLiteral("B"))
        ->SetPropValue(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
    // Changes the domain and not column C, which follows through it.
    db.After.GetDomains()
        ->Find(QStringLiteral("D_NAME"))
        ->SetPropValue(QStringLiteral("CharacterSet"), QStringLiteral("ISO8859_1"));

    // Runs with the two rows in the table, so a copy step that failed or left rows behind would
    // show in the counts below.
    const QString update = db.Update();
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
    EXPECT_EQ(db.Errors, QStringList());
    // Both rows are still there, and now the same name to the new collation.
    std::unique_ptr<TDataSet> rows = db.Database->OpenQuery(
        QStringLiteral("SELECT COUNT(*) AS N, COUNT(DISTINCT A) AS D FROM T WHERE A = 'name'"));
    // The search text 'name' is spelled like neither row, so finding 2 rows needs both a complete
    // copy and a comparison that ignores case.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("N"))->AsString(), QStringLiteral("2"))
        << update.toStdString();
    // To the new collation the two spellings are one value. With a comparison by case the DISTINCT
    // would count two.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("D"))->AsString(), QStringLiteral("1"));
}

// A table rebuilt for a change of another column keeps its column of a
// domain, which names the domain alone: Firebird takes no character set
// after a domain's name.
TEST(SchemaOracleUpdate, FirebirdRebuildsATableWithAColumnOfADomain)
{
    // Column A is changed to force the rebuild, and column G is the one under test: its definition
    // has to be written again by its domain alone, although the domain brings the character set
    // WIN1252 with it.
    TUpdatedDatabase db(
        "Firebird", QStringLiteral("domaincolumn"),
        QStringLiteral("CREATE DOMAIN D_LATIN AS VARCHAR(20) CHARACTER SET WIN1252;\n"
                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A "
                       "VARCHAR(10), G D_LATIN);"));
    ASSERT_TRUE(db.Ready());
    // Gives the rebuild a row to copy, with a value in the domain column.
    db.Database->Execute(QStringLiteral("INSERT INTO T VALUES (1, 'a', 'g')"));
    // Firebird does not change the collation in place, so this small edit is enough to have the
    // whole table made anew.
    db.After.GetTableDefs()
        ->Find(QStringLiteral("T"))
        ->GetFieldDefs()
        ->Find(QStringLiteral("A"))
        ->SetPropValue(QStringLiteral("Collation"), QStringLiteral("UNICODE_CI"));

    const QString update = db.Update();
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
    EXPECT_EQ(db.Errors, QStringList());
    // The condition A = 'A' finds the stored 'a' by the new collation alone. One query so shows
    // that A was changed and that the value of G came through.
    std::unique_ptr<TDataSet> rows =
        db.Database->OpenQuery(QStringLiteral("SELECT G FROM T WHERE A = 'A'"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("G"))->AsString(), QStringLiteral("g"))
        << update.toStdString();
}

// A domain keeps its collation, which Firebird cannot change in place: the
// update says so and leaves the domain and the rows as they are.
TEST(SchemaOracleUpdate, FirebirdNamesADomainCollationItCannotChange)
{
    // The domain stands alone, without a table that uses it, so the script is about its collation
    // and nothing else.
    TUpdatedDatabase db(
        "Firebird", QStringLiteral("domaincollation"),
        QStringLiteral(
            "CREATE DOMAIN D_NAME AS VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI;"));
    ASSERT_TRUE(db.Ready());
    db.After.GetDomains()
        ->Find(QStringLiteral("D_NAME"))
        ->SetPropValue(QStringLiteral("Collation"), QStringLiteral("UNICODE"));
    // Still run on the database, not just written: a script that holds the remark has to be one
    // that the engine takes.
    const QString update = db.Update();
    // The change is named in a comment line of the script, so whoever reads it learns what was
    // left out. The text is searched as it stands, including the quotes around both names.
    EXPECT_TRUE(
        update.contains(QLatin1String("-- NO ALTER DOMAIN \"D_NAME\" TO SET COLLATE \"UNICODE\"")))
        << update.toStdString();
    // Compared with Before and not with After, as in the other tests: the database is expected to
    // be unchanged, and against After the wanted collation would still be open.
    EXPECT_EQ(db.Left(db.Before), QStringList());
}

// NONE, or the database's default, set as a column's or a domain's character
// set and a collation named as its set read as none in the designer, as the
// catalog gives them: the update leaves the database as it is.
TEST(SchemaOracleUpdate, FirebirdLeavesCharacterSetsSetToTheirDefaults)
{
    // The columns cover the different defaults: D_RAW and A have NONE, B has no set of its own,
    // and C has WIN1252, whose default collation carries the same name.
    TUpdatedDatabase db(
        "Firebird", QStringLiteral("defaultsets"),
        QStringLiteral("CREATE DOMAIN D_RAW AS VARCHAR(20) CHARACTER SET NONE;\n"
                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(10) "
                       "CHARACTER SET NONE, B VARCHAR(10), C VARCHAR(10) CHARACTER SET WIN1252);"));
    ASSERT_TRUE(db.Ready());
    TTableDefinition *table = db.After.GetTableDefs()->Find(QStringLiteral("T"));
    ASSERT_TRUE(table);
    // Takes the common base of domains and fields, so one function serves both. The character set
    // of a column is set before its collation, the order in which the calls below stand.
    const auto set = [&db](TSchemaCollectionItem *Item, const char *Property, const char *Value) {
        // As the designer sets a value the user types.
        Item->SetPropValue(QString::fromLatin1(Property), QString::fromLatin1(Value));
        // Gets the name of the property just set, so it has to follow the assignment and be called
        // once for each property.
        db.Profile->DropDefaultCharacterSet(Item, QString::fromLatin1(Property));
    };
    set(db.After.GetDomains()->Find(QStringLiteral("D_RAW")), "CharacterSet", "NONE");
    set(table->GetFieldDefs()->Find(QStringLiteral("A")), "CharacterSet", "NONE");
    set(table->GetFieldDefs()->Find(QStringLiteral("A")), "Collation", "NONE");
    set(table->GetFieldDefs()->Find(QStringLiteral("B")), "CharacterSet", "UTF8");
    set(table->GetFieldDefs()->Find(QStringLiteral("B")), "Collation", "UTF8");
    set(table->GetFieldDefs()->Find(QStringLiteral("C")), "Collation", "WIN1252");
    // The text of the script itself has to be empty, which is stricter than a script whose
    // statements do nothing. The six values set above must leave no trace in it.
    EXPECT_EQ(db.Update(), QString());
    EXPECT_EQ(db.Left(), QStringList());
    EXPECT_EQ(db.Errors, QStringList());
}

// Firebird databases whose default character set is NONE or UTF8, with a
// column of each and one of WIN1252. The catalog gives the set of a column
// when it is neither the database's default nor NONE.
struct TDefaultSetCase
{
    // Names the test and, in lower case, begins the names of its databases.
    const char *Name;
    // Put into ALTER DATABASE by Made, so it has to be the name of a character set that Firebird
    // knows.
    const char *DefaultSet;
    // The sets the catalog gives columns A (UTF8), B (NONE) and C.
    const char *Read[3];
};

// Prints the name of the case, from which the default character set can be read.
void PrintTo(const TDefaultSetCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// Both tests below run for each default set, on the same table made anew. What differs between
// them is the schema they look at: the first reads Before, the second edits After.
class FirebirdDefaultSet : public testing::TestWithParam<TDefaultSetCase>
{
protected:
    // A database of its own for each test (Test names it).
    TUpdatedDatabase Made(const char *Test)
    {
        // The database name joins the case and the test, as in "defaultutf8read" and
        // "defaultutf8file", so no two of the four runs share one. ALTER DATABASE comes first in
        // the script because the default has to be in force when the columns are made. The %1
        // takes the default set of the case.
        return TUpdatedDatabase(
            "Firebird", QString::fromUtf8(GetParam().Name).toLower() + QLatin1String(Test),
            QStringLiteral("ALTER DATABASE SET DEFAULT CHARACTER SET %1;\n"
                           "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(10) "
                           "CHARACTER SET UTF8, B VARCHAR(10) CHARACTER SET NONE, C VARCHAR(10) "
                           "CHARACTER SET WIN1252);\nINSERT INTO T VALUES (1, 'a', 'b', 'c');")
                .arg(QString::fromUtf8(GetParam().DefaultSet)));
    }
    // Looks a column of T up in the schema it is given, Before or After. It gives null when the
    // table is missing, and the tests assert on the pointer before they use it.
    static TFieldDefinition *Column(TDatabaseSchema &Schema, const char *Name)
    {
        TTableDefinition *table = Schema.GetTableDefs()->Find(QStringLiteral("T"));
        return table ? table->GetFieldDefs()->Find(QString::fromLatin1(Name)) : nullptr;
    }
};

// With UTF8 as the default, A has the default set and B has NONE, so both read as empty and C
// alone gives WIN1252. With NONE as the default, A differs from it and gives UTF8, while B stays
// empty.
TEST_P(FirebirdDefaultSet, CatalogGivesTheSetsThatAreNotTheDatabasesDefault)
{
    TUpdatedDatabase db = Made("read");
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    const char *columns[] = {"A", "B", "C"};
    // The count matches both the columns array and Read, and the two are paired by position.
    for (int i = 0; i < 3; ++i) {
        TFieldDefinition *column = Column(db.Before, columns[i]);
        ASSERT_TRUE(column);
        // The column's letter is printed on failure, since the line is the same for the three
        // columns. Read is compared as text, and an empty one stands for a set that the catalog
        // does not give.
        EXPECT_EQ(column->GetPropValue(QStringLiteral("CharacterSet")),
                  QString::fromLatin1(GetParam().Read[i]))
            << columns[i];
    }
}

// A schema file may hold NONE, and the database's default, as the set of a
// column, written as they stand: the update leaves the database as it is
// and the catalog then compares equal with the file.
TEST_P(FirebirdDefaultSet, FileWithTheSetsAsTheyStandNeedsNoUpdate)
{
    // Another suffix than in the test above, for a database of its own.
    TUpdatedDatabase db = Made("file");
    ASSERT_TRUE(db.Ready());
    // Column C is left as it was read, because WIN1252 is neither NONE nor one of the two
    // defaults.
    for (const char *name : {"A", "B"}) {
        TFieldDefinition *column = Column(db.After, name);
        ASSERT_TRUE(column);
        // Writes into the property list directly, not through SetPropValue and
        // DropDefaultCharacterSet as the designer does, so the value stays as it stands, as after
        // loading a file. A gets UTF8 and B gets NONE, the sets they were made with. Depending on
        // the case, one of them names the database's default.
        column->GetProps()->SetValue(QStringLiteral("CharacterSet"),
                                     QString::fromLatin1(*name == 'A' ? "UTF8" : "NONE"));
    }
    // Here the comparison itself has to treat the written value and the missing one as equal, as
    // the schema was not tidied first.
    EXPECT_EQ(db.Update(), QString());
    EXPECT_EQ(db.Left(), QStringList());
    EXPECT_EQ(db.Errors, QStringList());
}

// Two rows are enough to have NONE both as the database's default and as a set that differs from
// it. The expected values follow the order A, B, C.
const TDefaultSetCase DefaultSetCases[] = {
    {"DefaultUTF8", "UTF8", {"", "", "WIN1252"}},
    {"DefaultNONE", "NONE", {"UTF8", "", "WIN1252"}},
};

INSTANTIATE_TEST_SUITE_P(Databases, FirebirdDefaultSet, testing::ValuesIn(DefaultSetCases),
                         [](const testing::TestParamInfo<TDefaultSetCase> &Info) {
                             // The two tests for each row are told apart by their own names, so
                             // the name of the case is enough here.
                             return std::string(Info.param.Name);
                         });

// A table rebuilt for a change of another column keeps its column of a
// domain named like a type synonym (TEXT), and the column's rows.
TEST(SchemaOracleUpdate, FirebirdRebuildKeepsAColumnOfADomainNamedLikeAType)
{
    // TEXT is a domain in this script and a word that stands for a type elsewhere. When the table
    // is written again, the column must not turn into a blob or another type.
    TUpdatedDatabase db("Firebird", QStringLiteral("textdomain"),
                        QStringLiteral("CREATE DOMAIN TEXT AS VARCHAR(100);\n"
                                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A "
                                       "VARCHAR(10), B TEXT);"));
    ASSERT_TRUE(db.Ready());
    // The value 'b' is what the rebuild has to carry into the new column.
    db.Database->Execute(QStringLiteral("INSERT INTO T VALUES (1, 'a', 'b')"));
    TTableDefinition *table = db.After.GetTableDefs()->Find(QStringLiteral("T"));
    ASSERT_TRUE(table);
    // Checks the import before the change: if the domain was already lost here, the rebuild below
    // could not keep it.
    EXPECT_EQ(table->GetFieldDefs()->Find(QStringLiteral("B"))->GetDomain(),
              QStringLiteral("TEXT"));
    // Changes A and not B, so B goes through the rebuild without being a difference itself.
    table->GetFieldDefs()
        ->Find(QStringLiteral("A"))
        ->SetPropValue(QStringLiteral("Collation"), QStringLiteral("UNICODE_CI"));

    const QString update = db.Update();
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
    EXPECT_EQ(db.Errors, QStringList());
    // RDB$FIELD_SOURCE holds the domain of a column; for a column declared with a plain type
    // Firebird makes up a name that begins with RDB$. TRIM removes the blanks that pad names in
    // the system tables. The condition on A again finds 'a' by the new collation alone.
    std::unique_ptr<TDataSet> rows = db.Database->OpenQuery(QStringLiteral(
        "SELECT T.B, TRIM(RF.RDB$FIELD_SOURCE) AS SOURCE FROM T JOIN RDB$RELATION_FIELDS RF ON "
        "RF.RDB$RELATION_NAME = 'T' AND RF.RDB$FIELD_NAME = 'B' WHERE T.A = 'A'"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("B"))->AsString(), QStringLiteral("b"))
        << update.toStdString();
    // The value above would also survive in a column of a plain character type, so this is the
    // check that B is still of its domain.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("SOURCE"))->AsString(), QStringLiteral("TEXT"));
}

// A table, view or procedure that an update drops and makes anew gets its
// comments back, whether they changed or not.
TEST(SchemaOracleUpdate, FirebirdKeepsCommentsOfObjectsMadeAnew)
{
    // The view reads from RDB$DATABASE, a system table with one row, and not from T. It is
    // therefore made anew for its own new text and not because T is rebuilt, which keeps the three
    // reasons apart.
    TUpdatedDatabase db(
        "Firebird", QStringLiteral("remadecomments"),
        QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(10) "
                       "CHARACTER SET UTF8);\nCOMMENT ON TABLE T IS 'The rows';\n"
                       "COMMENT ON COLUMN T.A IS 'The a';\n"
                       "CREATE VIEW V AS SELECT 1 AS ONE FROM RDB$DATABASE;\n"
                       "COMMENT ON VIEW V IS 'One';\nSET TERM ^ ;\nCREATE PROCEDURE P "
                       "RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\nSET TERM ; ^\n"
                       "COMMENT ON PROCEDURE P IS 'Gives one';"));
    ASSERT_TRUE(db.Ready());
    EXPECT_EQ(db.Errors, QStringList());
    // Views are kept in the same list as tables; the procedure is among the stored procedures.
    TTableDefinition *view = db.After.GetTableDefs()->Find(QStringLiteral("V"));
    TStoredProcDefinition *procedure = db.After.GetStoredProcs()->Find(QStringLiteral("P"));
    ASSERT_TRUE(view && procedure);
    // The import has to bring the comment in first. With an empty one in both schemas, losing it
    // in the update would not show at the end.
    EXPECT_EQ(view->GetDescription(), QStringLiteral("One"));
    // A new collation rebuilds the table; new texts make the view and the
    // procedure anew.
    db.After.GetTableDefs()
        ->Find(QStringLiteral("T"))
        ->GetFieldDefs()
        ->Find(QStringLiteral("A"))
        ->SetPropValue(QStringLiteral("Collation"), QStringLiteral("UNICODE_CI"));
    // The view now selects 2 instead of 1. The definition alone is set, and its comment stays in
    // the schema as it was read.
    view->GetDefinition()->SetText(
        view->GetDefinition()->Text().replace(QStringLiteral("1 AS"), QStringLiteral("2 AS")));
    // The procedure returns 2 instead of 1, again without a change to its comment.
    procedure->GetDefinition()->SetText(procedure->GetDefinition()->Text().replace(
        QStringLiteral("X = 1"), QStringLiteral("X = 2")));

    const QString update = db.Update();
    // Makes sure that the view really took the way through DROP, where its comment is lost with
    // it. A change made in place would prove nothing about comments.
    ASSERT_TRUE(update.contains(QLatin1String("DROP VIEW"))) << update.toStdString();
    // There is no query for the comments: a comment that did not come back would differ from After
    // and be left over here.
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
}

// A view that an update drops and makes anew, for a new text that cannot
// replace the old one in place, gets its triggers back, which write through
// it as before.
struct TViewRemade
{
    // Chooses the engine and is also the whole name of the test.
    const char *Engine;
    // Has to make one view with one trigger on it, which inserts into the table below.
    const char *Script;
    // The view's name as the catalog gives it, in upper case for Firebird and in lower case for
    // the others.
    const char *View;
    // The part of the view's text that the update changes, and its new form.
    const char *Old;
    // Takes the place of Old in the text. The new view still has to offer column a, which Insert
    // writes to.
    const char *New;
    // One insert through the view, run after the update.
    const char *Insert;
    // A query whose first column counts the rows that Insert should have put into the table. The
    // test expects 1.
    const char *Count;
};

// There is one row for each engine, so the engine's name is enough to tell them apart.
void PrintTo(const TViewRemade &Case, std::ostream *Out)
{
    *Out << Case.Engine;
}

// Ties the test to TViewRemade; the rows are in ViewsRemade.
class ViewRemade : public testing::TestWithParam<TViewRemade>
{
};

// Dropping a view takes its triggers with it, without a word from the engine. The test therefore
// looks at the trigger three times: its place in the create script, its presence in the catalog
// after the update, and its effect on an insert.
TEST_P(ViewRemade, KeepsItsTriggers)
{
    const TViewRemade &c = GetParam();
    // The same database name serves for the three engines.
    TUpdatedDatabase db(c.Engine, QStringLiteral("viewremade"), QString::fromUtf8(c.Script));
    ASSERT_TRUE(db.Ready());
    EXPECT_EQ(db.Errors, QStringList());
    TTableDefinition *view = db.After.GetTableDefs()->Find(QString::fromUtf8(c.View));
    ASSERT_TRUE(view);
    // Stops here if the import did not read the trigger, since GetItem(0) below needs one.
    ASSERT_EQ(view->GetTriggers()->Count(), 1);
    // A create script makes the trigger after its view.
    const QString create = db.Profile->GetCreateSchemaSQL(&db.After);
    // The name comes from the catalog, so it need not be repeated in the table of cases.
    const QString trigger = view->GetTriggers()->GetItem(0)->GetName();
    // Compares the places of the two statements in the script. A trigger that is missing gives -1,
    // which is not greater than the view's place, so that fails as well. The search expects the
    // trigger's name right behind the keyword, without quotes.
    EXPECT_GT(create.indexOf(QStringLiteral("CREATE TRIGGER ") + trigger),
              create.indexOf(QStringLiteral("CREATE VIEW ")))
        << create.toStdString();
    const QString text = view->GetDefinition()->Text();
    // Old has to be part of the text as the catalog gives it. If it were not, the replacement
    // would change nothing and there would be no update to test.
    ASSERT_TRUE(text.contains(QString::fromUtf8(c.Old))) << text.toStdString();
    // text is constant and replace works in place, so a copy is changed and then set.
    view->GetDefinition()->SetText(
        QString(text).replace(QString::fromUtf8(c.Old), QString::fromUtf8(c.New)));

    // Runs the script on the database, after which the view has its new text.
    const QString update = db.Update();
    ASSERT_TRUE(update.contains(QLatin1String("DROP VIEW"))) << update.toStdString();
    // A trigger that was lost with the old view would be left over here as a statement to make it.
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
    // The trigger writes the row through the new view.
    EXPECT_NO_THROW(db.Database->Execute(QString::fromUtf8(c.Insert))) << update.toStdString();
    // The table was empty before, so the count is 1 when the insert went through the trigger once,
    // and 0 or an error when the trigger is missing or the view is broken.
    EXPECT_EQ(db.Database->OpenQuery(QString::fromUtf8(c.Count))->Fields(0)->AsString(),
              QStringLiteral("1"));
}

// Old is spelled as each engine gives the text back. Firebird and SQLite keep the view as the
// script wrote it, while the PostgreSQL row searches for t.b, although the script has a plain b.
// The inserted 5 also satisfies the conditions A > 0 that two of the new texts add.
const TViewRemade ViewsRemade[] = {
    {"Firebird", FirebirdViewTrigger, "V", "SELECT A, B FROM T", "SELECT A, B FROM T WHERE A > 0",
     "INSERT INTO V (A) VALUES (5)", "SELECT COUNT(*) FROM T WHERE A = 5"},
    // A view that loses a column cannot be replaced in place.
    {"PostgreSQL", PostgreSQLViewTrigger, "v", "t.b", "t.a AS c", "INSERT INTO v (a) VALUES (5)",
     "SELECT count(*) FROM t WHERE a = 5"},
    {"SQLite",
     "CREATE TABLE t (a integer, b integer);\nCREATE VIEW v AS SELECT a, b FROM t;\n"
     "CREATE TRIGGER v_ins INSTEAD OF INSERT ON v BEGIN INSERT INTO t (a) VALUES (NEW.a); END;",
     "v", "SELECT a, b FROM t", "SELECT a, b FROM t WHERE a > 0", "INSERT INTO v (a) VALUES (5)",
     "SELECT count(*) FROM t WHERE a = 5"},
};

INSTANTIATE_TEST_SUITE_P(Engines, ViewRemade, testing::ValuesIn(ViewsRemade),
                         [](const testing::TestParamInfo<TViewRemade> &Info) {
                             // The engine alone is the name, so a second row for the same engine
                             // would need a further part to keep the names apart.
                             return std::string(Info.param.Engine);
                         });

// Firebird packages have no place in the schema: the script reader and the
// catalog import name each, and no script drops or makes one.
TEST(SchemaOracleRefusal, FirebirdPackages)
{
    // The script has a table beside the package, so the test shows two things: the package is
    // reported, and what stands next to it goes through the round trip as usual.
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("Firebird"), problem);
    ASSERT_TRUE(engine);
    // A package needs a header and a body, two statements that each end at the changed terminator,
    // because both have semicolons inside.
    const TOracleReport report = RunSchemaOracle(
        *engine,
        QStringLiteral("CREATE TABLE T (A INTEGER);\nSET TERM ^ ;\nCREATE PACKAGE PK AS\nBEGIN\n"
                       "  PROCEDURE P1 RETURNS (X INTEGER);\nEND^\nCREATE PACKAGE BODY PK AS\n"
                       "BEGIN\n  PROCEDURE P1 RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END\n"
                       "END^\nSET TERM ; ^"));
    // The engine itself must accept the package. What follows is about the schema and not about a
    // faulty script.
    ASSERT_EQ(report.ScriptFailures, QStringList());
    // Header and body are reported one by one, with the reason that the script reader has for
    // packages. The extra parentheses around the list are needed: the comma between its braces
    // would otherwise split the macro's arguments.
    EXPECT_EQ(
        report.ParseErrors,
        (QStringList{QStringLiteral("PACKAGE PK could not be read: ") + SPackagesNotKept,
                     QStringLiteral("PACKAGE BODY PK could not be read: ") + SPackagesNotKept}));
    // Filtered by the name of the package, which gives one message for the object in the catalog,
    // where header and body are one package.
    EXPECT_EQ(report.CatalogErrors.filter(QStringLiteral("PK")),
              QStringList{QStringLiteral("Package PK left out: the schema has no such object")});
    // The comparisons and the updates have to be empty although the package is missing from the
    // schema: leaving it out must not show up as a difference, or an update would try to do
    // something about it.
    EXPECT_EQ(report.ParsedVsCatalog, QStringList());
    EXPECT_EQ(report.ParsedUpdate, QStringList());
    EXPECT_EQ(report.RebuiltUpdate, QStringList());
    // The package uses nothing of table T, so it does not stand in the way when the table is
    // dropped.
    EXPECT_EQ(report.DropFailures, QStringList());
    // The drop script leaves the package, and only it.
    for (const QString &line : report.LeftAfterDrop)
        EXPECT_TRUE(line.contains(QLatin1String("PACKAGE"))) << line.toStdString();
}

// Joins the test at the top of the file with its table. The prefix Engines is used by other suites
// too, which is allowed because the full name also holds the name of the suite.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaOracle, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TOracleCase> &Info) {
                             // The name by which a single case is run, for example
                             // PostgreSQL_Serial. It is shown as well when a case is skipped for
                             // its fault.
                             return std::string(Info.param.Engine) + '_' + Info.param.Name;
                         });

} // namespace
