// Catalog import of schemas written in each engine's everyday style: a small
// script runs on a fresh database (a), the profile's catalog queries read it
// into a schema, and the create script of that schema runs on another fresh
// database (d). What the engine's own catalog says of a and of d must be the
// same, and what the import could not read is reported by name.
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/scriptstatements.h"
#include "adapters/ib/ibdatabase.h"
#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/catalog/serverpartitionbounds.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/pgcluster.h"
#include "tests/support/printers.h"
#include "tests/support/schemadifferences.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh database of one engine, on which scripts run and catalog queries
// are answered.
class TScratchDatabase
{
public:
    virtual ~TScratchDatabase() = default;
    virtual void ExecuteScript(const QString &Script) = 0;
    virtual std::unique_ptr<TDataSet> OpenQuery(const QString &SQL) = 0;
    virtual TQueryRows Query(const QString &SQL) = 0;
};

template <typename TConnection> class TConnectedDatabase : public TScratchDatabase
{
public:
    void ExecuteScript(const QString &Script) override { Connection.ExecuteScript(Script); }
    std::unique_ptr<TDataSet> OpenQuery(const QString &SQL) override
    {
        return Connection.OpenQuery(SQL);
    }
    TQueryRows Query(const QString &SQL) override { return Connection.Query(SQL); }

    TConnection Connection;
};

// One PostgreSQL server for the whole program, started when first asked for.
TPostgresCluster *Server()
{
    static std::unique_ptr<TPostgresCluster> server;
    if (!server) {
        server = std::make_unique<TPostgresCluster>();
        QString problem;
        if (!server->Start(&problem))
            throw EDatabaseError(problem);
    }
    return server.get();
}

// The rows of a query, one line each, values joined by "|".
QString Lines(const TQueryRows &Rows)
{
    QStringList lines;
    for (const QVariantList &row : Rows.Rows) {
        QStringList values;
        for (const QVariant &value : row)
            values.append(value.isNull() ? QStringLiteral("<null>") : value.toString().trimmed());
        lines.append(values.join(u'|'));
    }
    return lines.join(u'\n');
}

void SetSQLType(TDatabaseSchema &Schema, const QString &Table, const QString &Field,
                const QString &Type)
{
    Schema.FindTable(Table)->GetFieldDefs()->Find(Field)->SetSQLFieldType(Type);
}

class CatalogImport : public testing::Test
{
protected:
    // A fresh database of the engine.
    std::unique_ptr<TScratchDatabase> NewDatabase(const QString &Engine)
    {
        ++FDatabases;
        const QString name = QStringLiteral("db%1").arg(FDatabases);
        if (Engine == u"Firebird") {
            auto database = std::make_unique<TConnectedDatabase<TIBDatabase>>();
            database->Connection.CreateDatabase(FFolder.filePath(name + QStringLiteral(".fdb")));
            return database;
        }
        auto database = std::make_unique<TConnectedDatabase<TODBCConnection>>();
        if (Engine == u"SQLite") {
            database->Connection.Open(QStringLiteral("DRIVER=SQLite3;Database=%1;FKSupport=1")
                                          .arg(FFolder.filePath(name + QStringLiteral(".db"))),
                                      omCreate);
        } else {
            static int serverDatabases = 0;
            const QString unique = QStringLiteral("scratch%1").arg(++serverDatabases);
            Server()->CreateDatabase(unique);
            FServerDatabase = unique;
            database->Connection.Open(Server()->ConnectionString(unique));
        }
        return database;
    }

    // Makes Schema a new schema of the engine; False without a profile.
    bool Prepare(const QString &Engine, TDatabaseSchema &Schema)
    {
        FProfile = DbdefsProfile(Engine);
        if (!FProfile) {
            ADD_FAILURE() << DbdefsLoadErrors(Engine).join(u'\n').toStdString();
            return false;
        }
        const auto setDataType = [this](TDatabaseSchema *, TSchemaCollectionItem *Item,
                                        const QString &Type) {
            if (!Type.isEmpty())
                Item->SetPropValue(QStringLiteral("DataType"), FProfile->SQLTypeToFieldType(Type));
        };
        Schema.SQLFieldTypeHook = setDataType;
        Schema.SetTargetDB(Engine);
        return true;
    }

    // Reads the database into a new schema of the engine, recording the
    // error lines; returns how many objects were not read.
    int Import(const QString &Engine, TScratchDatabase &Database, TDatabaseSchema &Schema)
    {
        if (!Prepare(Engine, Schema))
            return -1;
        return ReverseEngineerSchema(
            *FProfile, &Schema, [&Database](const QString &SQL) { return Database.OpenQuery(SQL); },
            RecordingImportContext(Errors));
    }

    // Reads Script into a new schema of the engine, recording the error lines.
    void Parse(const QString &Engine, const QString &Script, TDatabaseSchema &Schema)
    {
        if (Prepare(Engine, Schema))
            ParseSQLText(Script, &Schema, FProfile.get(), QString(),
                         [this](TDatabaseSchema *, int Kind, const QString &Text, int) {
                             if (Kind == pkError)
                                 Errors.append(Text);
                         });
    }

    QString CreateScript(TDatabaseSchema &Schema)
    {
        return FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
               FProfile->GetCreateSchemaSQL(&Schema);
    }

    // Runs Script on a fresh database (a), imports it, runs the create script
    // of what was read on another fresh database (d) and expects the same
    // answer to Facts from both.
    void RoundTrip(const QString &Engine, const QString &Script, const QString &Facts)
    {
        First = NewDatabase(Engine);
        First->ExecuteScript(Script);
        NotRead = Import(Engine, *First, Imported);
        Created = CreateScript(Imported);
        Second = NewDatabase(Engine);
        try {
            Second->ExecuteScript(Created);
        } catch (const Exception &error) {
            FAIL() << error.Message().toStdString() << "\nin\n" << Created.toStdString();
        }
        EXPECT_EQ(Lines(Second->Query(Facts)), Lines(First->Query(Facts))) << Created.toStdString();
    }

    // The update between the schemas of two scripts, each read from the
    // catalog of a database the script made: the first schema's create
    // script runs on a fresh database and then the update to the second
    // schema, after which the catalog of that database holds the second
    // schema. Returns the update script.
    QString UpdateRuns(const QString &Engine, const QString &OldScript, const QString &NewScript)
    {
        First = NewDatabase(Engine);
        First->ExecuteScript(OldScript);
        Second = NewDatabase(Engine);
        Second->ExecuteScript(NewScript);
        TDatabaseSchema old;
        Import(Engine, *First, old);
        TDatabaseSchema changed;
        Import(Engine, *Second, changed);
        EXPECT_EQ(Errors, QStringList());
        const std::unique_ptr<TScratchDatabase> updated = NewDatabase(Engine);
        updated->ExecuteScript(CreateScript(old));
        const QString update = FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
                               FProfile->GetUpdateSchemaSQL(&old, &changed);
        try {
            updated->ExecuteScript(update);
        } catch (const Exception &error) {
            ADD_FAILURE() << error.Message().toStdString() << "\nin\n" << update.toStdString();
            return update;
        }
        TDatabaseSchema result;
        Import(Engine, *updated, result);
        EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&result, &changed).trimmed(), QString())
            << update.toStdString();
        return update;
    }

    QTemporaryDir FFolder;
    int FDatabases = 0;
    // The name of the PostgreSQL database made last.
    QString FServerDatabase;
    TEngineProfilePtr FProfile;
    std::unique_ptr<TScratchDatabase> First;
    std::unique_ptr<TScratchDatabase> Second;
    TDatabaseSchema Imported;
    QString Created;
    int NotRead = 0;
    QStringList Errors;
};

const QString SQLiteKeys = QStringLiteral(
    "SELECT m.name, 'pk', group_concat(p.name, ',') FROM sqlite_master m JOIN "
    "pragma_table_info(m.name) p WHERE m.type = 'table' AND p.pk > 0 GROUP BY m.name "
    "UNION ALL SELECT m.name, 'fk ' || f.\"table\" || ' ' || coalesce(f.\"to\", '') || ' ' || "
    "f.on_delete, f.\"from\" FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f "
    "WHERE m.type = 'table' UNION ALL SELECT m.name, 'unique', (SELECT group_concat(name, ',') "
    "FROM pragma_index_info(i.name)) FROM sqlite_master m JOIN pragma_index_list(m.name) i "
    "WHERE m.type = 'table' AND i.origin = 'u' ORDER BY 1, 2, 3");

TEST_F(CatalogImport, SQLiteKeysComeFromThePragmasAndAnUnreadTableIsNamed)
{
    // e's text holds clauses that the DDL parser does not read.
    RoundTrip(QStringLiteral("SQLite"),
              QStringLiteral(
                  "CREATE TABLE m (id INTEGER PRIMARY KEY, code TEXT, UNIQUE (code));\n"
                  "CREATE TABLE d (id INTEGER PRIMARY KEY, m_id INTEGER REFERENCES m (id), "
                  "CHECK (id > 0));\n"
                  "CREATE TABLE e (id INTEGER PRIMARY KEY ON CONFLICT REPLACE, m_id INTEGER, "
                  "code TEXT, UNIQUE (code) ON CONFLICT IGNORE, FOREIGN KEY (m_id) REFERENCES "
                  "m (id) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED, CHECK (m_id <> 0));\n"),
              SQLiteKeys);
    // Each table's checks were read from its text, or the table is named as
    // not read; the count says how many.
    int named = 0;
    for (const char *table : {"d", "e"}) {
        const bool hasCheck =
            Imported.FindTable(QLatin1String(table))->GetConstraints()->Count() > 0;
        const bool isNamed =
            Errors.filter(QStringLiteral("%1 could not be read: ").arg(table)).size() == 1;
        EXPECT_NE(hasCheck, isNamed) << table << ": " << Errors.join(u'\n').toStdString();
        named += isNamed ? 1 : 0;
    }
    EXPECT_GE(named, 1) << "e's text is beyond the parser";
    EXPECT_EQ(NotRead, named);
    EXPECT_TRUE(Errors.contains(QStringLiteral("Importing Tables hase error:")));
}

TEST_F(CatalogImport, SQLiteTypesAndDefaultsAreWrittenAsRead)
{
    // INT PRIMARY KEY is no row number, unlike INTEGER PRIMARY KEY; an
    // expression default needs its parentheses.
    RoundTrip(QStringLiteral("SQLite"),
              QStringLiteral("CREATE TABLE n (a NUMERIC(10,0), b DECIMAL(9,2), c VARCHAR, "
                             "d VARCHAR(10), e NUMERIC, f integer, g CHAR);\n"
                             "CREATE TABLE u (id INT PRIMARY KEY, t TEXT DEFAULT "
                             "(datetime('now')), b INT DEFAULT 1, d TEXT DEFAULT 'x', "
                             "g INT DEFAULT (1 + 2), h REAL DEFAULT -1.5);"),
              QStringLiteral("SELECT m.name, p.name, upper(p.type), p.dflt_value, p.pk FROM "
                             "sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = "
                             "'table' ORDER BY m.name, p.cid"));
    EXPECT_EQ(Errors, QStringList());
    // Type names differing in case only are no difference.
    TDatabaseSchema upper;
    Import(QStringLiteral("SQLite"), *First, upper);
    SetSQLType(upper, QStringLiteral("n"), QStringLiteral("f"), QStringLiteral("INTEGER"));
    TCompareSchema comparison(&upper, &Imported);
    EXPECT_TRUE(comparison.Equal());
}

TEST_F(CatalogImport, FirebirdNumericsCharsAndEngineNamedConstraints)
{
    RoundTrip(QStringLiteral("Firebird"),
              QStringLiteral("create table m (id integer not null primary key, code varchar(5) "
                             "unique, a numeric(10,0), b decimal(9), c numeric, d char, "
                             "e numeric(18,4), check (id > 0));\n"
                             "create table t (a integer, check (a > 0));\n"
                             "create table d (id integer not null, m_id integer references m(id), "
                             "constraint pk_d primary key (id), check (m_id <> 0));\n"),
              QStringLiteral(
                  "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                  "F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, "
                  "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                  "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$SYSTEM_FLAG = 0 "
                  "UNION ALL SELECT TRIM(RDB$RELATION_NAME), RDB$CONSTRAINT_TYPE, "
                  "CASE WHEN RDB$CONSTRAINT_NAME STARTING WITH 'INTEG_' AND RDB$CONSTRAINT_TYPE <> "
                  "'FOREIGN KEY' THEN 0 ELSE 1 END, "
                  "COUNT(*), 0, 0, 0 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE <> "
                  "'NOT NULL' GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
    EXPECT_EQ(Errors, QStringList());
    EXPECT_FALSE(Created.contains(QStringLiteral("INTEG_"))) << Created.toStdString();
    EXPECT_FALSE(Created.contains(QStringLiteral("RDB$"))) << Created.toStdString();
    EXPECT_TRUE(Created.contains(QStringLiteral("NUMERIC(10,0)"))) << Created.toStdString();
}

// Firebird sorts a whole index one way: a descending index comes back as
// all its fields descending, as the index dialog makes it, and one over an
// expression by its option, from the catalog and from a script alike; the
// create script makes each again as it was.
TEST_F(CatalogImport, FirebirdDescendingIndexesReadAsTheirFieldsSort)
{
    const QString script =
        QStringLiteral("create table t (a integer, b integer);\n"
                       "create descending index ix_ab on t (a, b);\n"
                       "create asc index ix_b on t (b);\n"
                       "create descending index ix_sum on t computed by (a + b);\n");
    RoundTrip(QStringLiteral("Firebird"), script,
              QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), RDB$INDEX_TYPE FROM RDB$INDICES "
                             "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
    TDatabaseSchema parsed;
    Parse(QStringLiteral("Firebird"), script, parsed);
    EXPECT_EQ(Errors, QStringList());
    for (TDatabaseSchema *schema : {&Imported, &parsed}) {
        const TIndexDefinitions *indexes = schema->FindTable(QStringLiteral("T"))->GetIndexDefs();
        const struct
        {
            const char *Name;
            const char *DescFields;
            bool Descending;
        } cases[] = {{"IX_AB", "A;B", false}, {"IX_B", "", false}, {"IX_SUM", "", true}};
        for (const auto &c : cases) {
            const TIndexDefinition *index = indexes->Find(QString::fromLatin1(c.Name));
            ASSERT_NE(index, nullptr) << c.Name;
            EXPECT_EQ(index->GetDescFields(), QString::fromLatin1(c.DescFields)) << c.Name;
            EXPECT_EQ(index->GetDescending(), c.Descending) << c.Name;
        }
    }
}

TEST_F(CatalogImport, FirebirdExceptionsAreImportedAndCreatedBeforeTheirUsers)
{
    RoundTrip(QStringLiteral("Firebird"),
              QStringLiteral("create exception e_bad 'It''s bad';\n"
                             "set term ^;\n"
                             "create procedure p_fail as begin exception e_bad; end^\n"
                             "set term ;^\n"),
              QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME), RDB$MESSAGE FROM RDB$EXCEPTIONS "
                             "UNION ALL SELECT TRIM(RDB$PROCEDURE_NAME), '' FROM RDB$PROCEDURES "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    EXPECT_EQ(Errors, QStringList());
    const QString drop = FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
                         FProfile->GetDropSchemaSQL(&Imported);
    First->ExecuteScript(drop);
    EXPECT_EQ(Lines(First->Query(QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS"))),
              QStringLiteral("0"))
        << drop.toStdString();
}

TEST_F(CatalogImport, FirebirdNamesOfMixedCaseAreQuotedInTheStatementsRead)
{
    // Each name that is no plain upper-case name is made again as it was:
    // the routines and their parameters and domains, the trigger and its
    // table, the exception.
    RoundTrip(QStringLiteral("Firebird"),
              QStringLiteral("create domain \"Short_text\" varchar(10);\n"
                             "create table \"people\" (\"Id\" integer, kind \"Short_text\");\n"
                             "create exception \"Bad_thing\" 'bad';\n"
                             "set term ^;\n"
                             "create procedure \"Procedure1\" (\"Input_1\" \"Short_text\", "
                             "INPUT_2 integer) returns (\"Output_1\" integer) as begin "
                             "\"Output_1\" = INPUT_2; suspend; end^\n"
                             "create function \"Function1\" (\"In_1\" \"Short_text\") returns "
                             "\"Short_text\" as begin return \"In_1\"; end^\n"
                             "create trigger \"people_trigger\" for \"people\" active before "
                             "insert position 0 as begin end^\n"
                             "set term ;^\n"),
              QStringLiteral(
                  "SELECT TRIM(RDB$PROCEDURE_NAME), TRIM(RDB$PARAMETER_NAME), CASE WHEN "
                  "RDB$FIELD_SOURCE STARTING WITH 'RDB$' THEN '' ELSE TRIM(RDB$FIELD_SOURCE) END "
                  "FROM RDB$PROCEDURE_PARAMETERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                  "UNION ALL SELECT TRIM(RDB$FUNCTION_NAME), COALESCE(TRIM(RDB$ARGUMENT_NAME), "
                  "''), CASE WHEN RDB$FIELD_SOURCE STARTING WITH 'RDB$' THEN '' ELSE "
                  "TRIM(RDB$FIELD_SOURCE) END FROM RDB$FUNCTION_ARGUMENTS WHERE "
                  "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                  "UNION ALL SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), '' FROM "
                  "RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                  "UNION ALL SELECT TRIM(RDB$EXCEPTION_NAME), '', '' FROM RDB$EXCEPTIONS "
                  "ORDER BY 1, 2"));
    EXPECT_EQ(Errors, QStringList());
}

const QString PostgreSQLFacts = QStringLiteral(
    "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
    "pg_get_expr(d.adbin, d.adrelid) FROM pg_class c JOIN pg_namespace n ON n.oid = "
    "c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT "
    "a.attisdropped LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum WHERE "
    "n.nspname = 'public' AND c.relkind = 'r' UNION ALL SELECT t.typname, 'domain', "
    "format_type(t.typbasetype, t.typtypmod), t.typnotnull, t.typdefault || ' ' || "
    "coalesce((SELECT string_agg(pg_get_constraintdef(x.oid), ' ' ORDER BY 1) FROM "
    "pg_constraint x WHERE x.contypid = t.oid), '') FROM pg_type t WHERE t.typtype = 'd' AND "
    "t.typnamespace = 'public'::regnamespace UNION ALL SELECT t.typname, 'enum', "
    "(SELECT string_agg(e.enumlabel, ',' ORDER BY e.enumsortorder) FROM pg_enum e WHERE "
    "e.enumtypid = t.oid), false, NULL FROM pg_type t WHERE t.typtype = 'e' UNION ALL SELECT "
    "c.relname, 'sequence', '', false, NULL FROM pg_class c WHERE c.relkind = 'S' UNION ALL "
    "SELECT c.relname, 'check', pg_get_constraintdef(x.oid), false, NULL FROM pg_constraint x "
    "JOIN pg_class c ON c.oid = x.conrelid WHERE x.contype = 'c' UNION ALL SELECT c.relname, "
    "'trigger ' || t.tgname, p.proname, false, NULL FROM pg_trigger t JOIN pg_class c ON c.oid "
    "= t.tgrelid JOIN pg_proc p ON p.oid = t.tgfoid WHERE NOT t.tgisinternal ORDER BY 1, 2, 3");

TEST_F(CatalogImport, PostgreSQLTypesSerialEnumsDomainsAndTriggerFunctions)
{
    RoundTrip(QStringLiteral("PostgreSQL"),
              QStringLiteral(
                  "CREATE TYPE mood AS ENUM ('sad', 'ok', 'happy');\n"
                  "CREATE DOMAIN posint AS integer NOT NULL DEFAULT 1 CHECK (VALUE > 0);\n"
                  "CREATE TABLE Foo (Id serial PRIMARY KEY, m mood, p posint, a numeric(10,0), "
                  "b decimal(9), c numeric, d varchar, e char(3), x INT, CHECK (Id > 0));\n"
                  "CREATE TABLE doc (id int, body text, tsv tsvector, note text);\n"
                  "CREATE TRIGGER doc_tsv BEFORE INSERT OR UPDATE ON doc FOR EACH ROW EXECUTE "
                  "FUNCTION tsvector_update_trigger(tsv, 'pg_catalog.english', body);\n"
                  "-- ## Delimiter: \"^^\";\n"
                  "CREATE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "NEW.note := 'x'; RETURN NEW; END $$^^\n"
                  "-- ## Delimiter: \";\";\n"
                  "CREATE TRIGGER doc_touch1 BEFORE INSERT ON doc FOR EACH ROW EXECUTE FUNCTION "
                  "touch();\n"
                  "CREATE TRIGGER doc_touch2 BEFORE UPDATE ON doc FOR EACH ROW EXECUTE FUNCTION "
                  "touch();\n"),
              PostgreSQLFacts);
    EXPECT_EQ(Errors, QStringList());
    EXPECT_FALSE(Created.contains(QStringLiteral("pg_catalog.tsvector_update_trigger")));
    // The drop script empties the first database.
    const QString drop = FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
                         FProfile->GetDropSchemaSQL(&Imported);
    First->ExecuteScript(drop);
    EXPECT_EQ(Lines(First->Query(QStringLiteral(
                  "SELECT (SELECT count(*) FROM pg_class WHERE relnamespace = "
                  "'public'::regnamespace) + (SELECT count(*) FROM pg_type WHERE typnamespace = "
                  "'public'::regnamespace AND typtype IN ('d', 'e')) + (SELECT count(*) FROM "
                  "pg_proc WHERE pronamespace = 'public'::regnamespace)"))),
              QStringLiteral("0"))
        << drop.toStdString();
    // INT against the catalog's INT4 is no change.
    TDatabaseSchema written;
    Import(QStringLiteral("PostgreSQL"), *Second, written);
    SetSQLType(written, QStringLiteral("foo"), QStringLiteral("x"), QStringLiteral("INT"));
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&Imported, &written).trimmed(), QString());
}

// A schema of views, routines and checks, scripted by the program, run and
// read back from the catalog in the server's own words (pg_get_functiondef,
// pg_get_viewdef, the parentheses of its checks) is the schema it was: the
// comparison finds no difference and the update between the two is empty.
TEST_F(CatalogImport, PostgreSQLServerTextsOfViewsRoutinesAndChecksAreNoDifference)
{
    TDatabaseSchema schema;
    Parse(QStringLiteral("PostgreSQL"),
          QStringLiteral(
              "CREATE DOMAIN year AS integer CHECK (VALUE >= 1901);\n"
              "CREATE TABLE item (id integer PRIMARY KEY, qty integer CHECK (qty > 0 AND qty < "
              "1000), price numeric(10, 2) CHECK (price >= 0), made year);\n"
              "CREATE VIEW big_items AS SELECT id, qty * 2 AS twice FROM item WHERE qty > 10 AND "
              "price > 1;\n"
              "CREATE FUNCTION item_count(low int DEFAULT 0) RETURNS bigint LANGUAGE sql STABLE "
              "AS $$ SELECT count(*) FROM item WHERE qty > low $$;\n"
              "CREATE FUNCTION label(s varchar(20)) RETURNS text AS 'SELECT ''<'' || s || ''>''' "
              "LANGUAGE sql IMMUTABLE STRICT;\n"
              "CREATE PROCEDURE item_clear() LANGUAGE plpgsql AS $$ BEGIN DELETE FROM item; END "
              "$$;\n"),
          schema);
    ASSERT_EQ(Errors, QStringList());
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(CreateScript(schema));
    TDatabaseSchema catalog;
    Import(QStringLiteral("PostgreSQL"), *First, catalog);
    ASSERT_EQ(Errors, QStringList());
    EXPECT_EQ(SchemaDifferences(&schema, &catalog), QStringList());
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&schema, &catalog).trimmed(), QString());
}

// Functions and procedures of one name with different arguments (overloads)
// are each a routine of the schema, with its own comment; the create, drop
// and update scripts name each by its arguments.
TEST_F(CatalogImport, PostgreSQLOverloadedRoutinesAreEachARoutine)
{
    const QString routines = QStringLiteral(
        "SELECT p.proname, pg_get_function_identity_arguments(p.oid), obj_description(p.oid, "
        "'pg_proc'), p.prosrc FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace "
        "ORDER BY 1, 2");
    RoundTrip(QStringLiteral("PostgreSQL"),
              QStringLiteral(
                  "CREATE FUNCTION scaled(x integer) RETURNS integer LANGUAGE sql AS $$ SELECT "
                  "x * 2 $$;\nCOMMENT ON FUNCTION scaled(integer) IS 'integer';\n"
                  "CREATE FUNCTION scaled(x text, times integer DEFAULT 2) RETURNS text LANGUAGE "
                  "sql AS $$ SELECT repeat(x, times) $$;\n"
                  "COMMENT ON FUNCTION scaled(text, integer) IS 'text';\n"
                  "CREATE FUNCTION scaled(OUT y integer, x boolean) LANGUAGE sql AS $$ SELECT 1 "
                  "$$;\nCREATE PROCEDURE clear_all() LANGUAGE sql AS $$ SELECT 1 $$;\n"
                  "CREATE PROCEDURE clear_all(keep integer) LANGUAGE sql AS $$ SELECT keep $$;\n"),
              routines);
    EXPECT_EQ(Errors, QStringList());
    EXPECT_EQ(Imported.GetStoredProcs()->Count(), 5);
    // The model, read again from the copy, is the same: no update.
    TDatabaseSchema written;
    Import(QStringLiteral("PostgreSQL"), *Second, written);
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&Imported, &written).trimmed(), QString());
    // The drop script empties the first database.
    const QString drop = FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
                         FProfile->GetDropSchemaSQL(&Imported);
    First->ExecuteScript(drop);
    EXPECT_EQ(Lines(First->Query(routines)), QString()) << drop.toStdString();
}

TEST_F(CatalogImport, PostgreSQLFunctionsOfDefaultsAndChecksComeBeforeTheirTables)
{
    RoundTrip(QStringLiteral("PostgreSQL"),
              QStringLiteral("CREATE FUNCTION next_code() RETURNS text LANGUAGE sql AS "
                             "$$ SELECT 'C' || floor(random() * 1000)::int $$;\n"
                             "CREATE FUNCTION is_code(v text) RETURNS boolean LANGUAGE sql "
                             "IMMUTABLE AS $$ SELECT v LIKE 'C%' $$;\n"
                             "CREATE TABLE item (id int PRIMARY KEY, code text DEFAULT "
                             "next_code(), CHECK (is_code(code)));\n"),
              PostgreSQLFacts);
    EXPECT_EQ(Errors, QStringList());
}

// An update that adds functions together with the tables and columns whose
// defaults and checks call them, changes a function to read a new table and
// adds one that reads a new column: the update script of the two imports runs
// on the old database and leaves what the new script made. SQL functions are
// checked when created, so each must come after the tables it reads.
TEST_F(CatalogImport, PostgreSQLUpdatesAddFunctionsBeforeTheTablesThatCallThemAndAfterThoseTheyRead)
{
    const QString engine = QStringLiteral("PostgreSQL");
    First = NewDatabase(engine);
    First->ExecuteScript(QStringLiteral(
        "CREATE TABLE item (id int PRIMARY KEY, note text);\n"
        "CREATE FUNCTION label() RETURNS text LANGUAGE sql AS $$ SELECT 'none' $$;\n"));
    Second = NewDatabase(engine);
    Second->ExecuteScript(QStringLiteral(
        "CREATE FUNCTION next_code() RETURNS text LANGUAGE sql AS "
        "$$ SELECT 'C' || floor(random() * 1000)::int $$;\n"
        "CREATE FUNCTION is_code(v text) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT v LIKE 'C%' $$;\n"
        "CREATE FUNCTION next_tag() RETURNS text LANGUAGE sql AS $$ SELECT 'T' $$;\n"
        "CREATE TABLE coded (id int PRIMARY KEY, code text DEFAULT next_code(), "
        "CHECK (is_code(code)));\n"
        "CREATE TABLE item (id int PRIMARY KEY, note text, tag text DEFAULT next_tag());\n"
        "CREATE FUNCTION label() RETURNS text LANGUAGE sql AS $$ SELECT max(code) FROM coded $$;\n"
        "CREATE FUNCTION tag_count() RETURNS bigint LANGUAGE sql AS "
        "$$ SELECT count(tag) FROM item $$;\n"));
    TDatabaseSchema old;
    Import(engine, *First, old);
    Import(engine, *Second, Imported);
    EXPECT_EQ(Errors, QStringList());
    const QString update = FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
                           FProfile->GetUpdateSchemaSQL(&old, &Imported);
    try {
        First->ExecuteScript(update);
    } catch (const Exception &error) {
        FAIL() << error.Message().toStdString() << "\nin\n" << update.toStdString();
    }
    const QString routines = QStringLiteral("SELECT proname, prosrc FROM pg_proc WHERE "
                                            "pronamespace = 'public'::regnamespace ORDER BY 1");
    for (const QString &facts : {PostgreSQLFacts, routines})
        EXPECT_EQ(Lines(First->Query(facts)), Lines(Second->Query(facts))) << update.toStdString();
}

// Functions that a column default, a column check and a table check call get
// new bodies, edited in the imported texts or written anew without OR REPLACE
// and without the schema's name: the update script replaces them in place,
// which the server allows while the default and the checks use them, and
// these then run the new bodies.
TEST_F(CatalogImport, PostgreSQLUpdatesReplaceFunctionsThatDefaultsAndChecksCall)
{
    const QMap<QString, QString> writtenAnew{
        {QStringLiteral("next_code"),
         QStringLiteral(
             "CREATE FUNCTION next_code() RETURNS text LANGUAGE sql AS $$ SELECT 'B1' $$")},
        {QStringLiteral("is_code"),
         QStringLiteral("CREATE FUNCTION is_code(v text) RETURNS boolean "
                        "LANGUAGE sql IMMUTABLE AS $$ SELECT v LIKE 'B%' $$")}};
    const QString engine = QStringLiteral("PostgreSQL");
    for (const bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "written anew" : "edited");
        First = NewDatabase(engine);
        First->ExecuteScript(QStringLiteral(
            "CREATE FUNCTION next_code() RETURNS text LANGUAGE sql AS $$ SELECT 'A1' $$;\n"
            "CREATE FUNCTION is_code(v text) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
            "$$ SELECT v LIKE 'A%' $$;\n"
            "CREATE TABLE item (id int PRIMARY KEY, code text DEFAULT next_code() "
            "CHECK (is_code(code)), other text, CONSTRAINT other_code CHECK (is_code(other)));\n"));
        TDatabaseSchema old;
        Import(engine, *First, old);
        EXPECT_EQ(Errors, QStringList());
        TDatabaseSchema changed;
        changed.Assign(&old);
        for (int i = 0; i < changed.GetStoredProcs()->Count(); ++i) {
            TStoredProcDefinition *function = changed.GetStoredProcs()->GetItem(i);
            QString text = function->GetDefinition()->Text();
            function->GetDefinition()->SetText(
                anew ? writtenAnew.value(function->GetName())
                     : text.replace(QStringLiteral("'A"), QStringLiteral("'B")));
        }
        const QString update = FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
                               FProfile->GetUpdateSchemaSQL(&old, &changed);
        EXPECT_FALSE(update.contains(QStringLiteral("DROP"))) << update.toStdString();
        try {
            First->ExecuteScript(update);
        } catch (const Exception &error) {
            FAIL() << error.Message().toStdString() << "\nin\n" << update.toStdString();
        }
        EXPECT_EQ(Lines(First->Query(
                      QStringLiteral("SELECT proname, prosrc FROM pg_proc WHERE pronamespace = "
                                     "'public'::regnamespace ORDER BY 1"))),
                  QStringLiteral("is_code|SELECT v LIKE 'B%'\nnext_code|SELECT 'B1'"));
        First->ExecuteScript(QStringLiteral("INSERT INTO item (id, other) VALUES (1, 'B2');\n"));
        EXPECT_EQ(Lines(First->Query(QStringLiteral("SELECT code, other FROM item"))),
                  QStringLiteral("B1|B2"));
        for (const char *refused : {"INSERT INTO item (id, code) VALUES (2, 'A1')",
                                    "INSERT INTO item (id, other) VALUES (3, 'A2')"})
            EXPECT_THROW(First->ExecuteScript(QString::fromUtf8(refused)), Exception) << refused;
    }
}

// A view that two others read in a chain changes. The engines refuse to
// drop it while the others stay: they go first and come back after it, unless
// PostgreSQL can replace it in place, as it can while its columns lead the new
// ones.
TEST_F(CatalogImport, UpdatesChangeAViewThatOtherViewsRead)
{
    const auto script = [](const QString &Columns) {
        return QStringLiteral(
                   "create table t (id integer not null primary key, a integer, b integer);\n"
                   "create view v1 as select %1 from t;\n"
                   "create view v2 as select id from v1 where a > 0;\n"
                   "create view v3 as select id from v2;\n")
            .arg(Columns);
    };
    const struct
    {
        const char *Engine;
        const char *Columns;
        bool InPlace;
    } cases[] = {
        {"Firebird", "id, a, b", false},
        {"PostgreSQL", "id, a, b", true},
        {"PostgreSQL", "a, id", false},
    };
    for (const auto &change : cases) {
        SCOPED_TRACE(std::string(change.Engine) + ": " + change.Columns);
        const QString update =
            UpdateRuns(QString::fromLatin1(change.Engine), script(QStringLiteral("id, a")),
                       script(QString::fromLatin1(change.Columns)));
        const qsizetype dropped =
            update.indexOf(QStringLiteral("DROP VIEW \"v1\""), 0, Qt::CaseInsensitive);
        if (change.InPlace) {
            EXPECT_EQ(dropped, -1) << update.toStdString();
            EXPECT_TRUE(update.contains(QStringLiteral("CREATE OR REPLACE VIEW v1")))
                << update.toStdString();
        } else {
            EXPECT_LT(update.indexOf(QStringLiteral("DROP VIEW \"v3\""), 0, Qt::CaseInsensitive),
                      dropped)
                << update.toStdString();
        }
        Errors.clear();
    }
}

// A procedure that another one calls changes: its body in place, as the
// engine allows while its parameters stay; with other parameters the caller
// goes first and comes back after it.
TEST_F(CatalogImport, FirebirdUpdatesChangeAProcedureThatAnotherCalls)
{
    const auto script = [](const QString &Double) {
        return QStringLiteral("set term ^;\n") + Double +
               QStringLiteral("^\ncreate procedure p_quad (x integer) returns (y integer) as "
                              "begin execute procedure p_double(:x) returning_values :y; "
                              "execute procedure p_double(:y) returning_values :y; end^\n"
                              "set term ;^\n");
    };
    const QString before = QStringLiteral(
        "create procedure p_double (x integer) returns (y integer) as begin y = x * 2; end");
    const struct
    {
        QString Double;
        QString UpdateHas;
        bool Drops;
    } cases[] = {
        {QStringLiteral("create procedure p_double (x integer) returns (y integer) as begin "
                        "y = x + x; end"),
         QStringLiteral("CREATE OR ALTER PROCEDURE P_DOUBLE"), false},
        {QStringLiteral("create procedure p_double (x bigint) returns (y bigint) as begin "
                        "y = x * 2; end"),
         QStringLiteral("DROP PROCEDURE \"P_QUAD\""), true},
    };
    for (const auto &change : cases) {
        SCOPED_TRACE(change.Double.toStdString());
        const QString update =
            UpdateRuns(QStringLiteral("Firebird"), script(before), script(change.Double));
        EXPECT_TRUE(update.contains(change.UpdateHas)) << update.toStdString();
        EXPECT_EQ(update.contains(QStringLiteral("DROP")), change.Drops) << update.toStdString();
    }
}

// A column that a view reads through another view changes its type, which
// PostgreSQL refuses while the views stay.
TEST_F(CatalogImport, PostgreSQLUpdatesChangeTheTypeOfAColumnThatViewsRead)
{
    const auto script = [](const QString &Type) {
        return QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, a %1);\n"
                              "CREATE VIEW v1 AS SELECT id, a FROM t;\n"
                              "CREATE VIEW v2 AS SELECT id, a FROM v1 WHERE a > 0;\n")
            .arg(Type);
    };
    UpdateRuns(QStringLiteral("PostgreSQL"), script(QStringLiteral("int")),
               script(QStringLiteral("bigint")));
}

// Functions that a column default, a column check, a table check and a view
// call get new parameters: the server refuses to drop them while these call
// them, so these go first and come back after the functions.
TEST_F(CatalogImport, PostgreSQLUpdatesChangeTheParametersOfFunctionsThatDefaultsAndChecksCall)
{
    const auto script = [](const QString &Parameter) {
        return QStringLiteral(
                   "CREATE FUNCTION next_code(%1) RETURNS text LANGUAGE sql AS $$ SELECT 'C1' $$;\n"
                   "CREATE FUNCTION is_code(v text%2) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
                   "$$ SELECT v LIKE 'C%' $$;\n"
                   "CREATE TABLE item (id int PRIMARY KEY, code text DEFAULT next_code() "
                   "CHECK (is_code(code)), other text, CONSTRAINT other_code CHECK "
                   "(is_code(other)));\n"
                   "CREATE VIEW item_codes AS SELECT id, next_code() AS next FROM item;\n")
            .arg(Parameter, Parameter.isEmpty() ? QString() : QStringLiteral(", ") + Parameter);
    };
    UpdateRuns(QStringLiteral("PostgreSQL"), script(QString()),
               script(QStringLiteral("prefix text DEFAULT 'C'")));
}

TEST_F(CatalogImport, PostgreSQLObjectsWithoutAPlaceInTheSchemaAreNamedAndAggregatesKept)
{
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(
        QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, v text);\n"
                       "CREATE MATERIALIZED VIEW mv AS SELECT id FROM t;\n"
                       "CREATE INDEX mv_id ON mv (id);\n"
                       "CREATE TABLE d (t_id int REFERENCES t (id) DEFERRABLE, code int UNIQUE "
                       "DEFERRABLE, during int4range, "
                       "EXCLUDE USING gist (during WITH &&));\n"
                       "CREATE SCHEMA other;\nCREATE TABLE other.elsewhere (id int);\n"
                       "CREATE SCHEMA empty;\n"
                       "CREATE AGGREGATE mysum(int) (sfunc = int4pl, stype = int);\n"
                       "CREATE INDEX t_v_hash ON t USING hash (v);\n"
                       "CREATE INDEX t_v_part ON t (v) WHERE id > 0;\n"
                       "CREATE INDEX t_v_lower ON t (lower(v));\n"
                       "CREATE INDEX t_v_pattern ON t (v text_pattern_ops, id);\n"));
    EXPECT_EQ(Import(QStringLiteral("PostgreSQL"), *First, Imported), 1);
    EXPECT_EQ(Errors, QStringList({"Importing Objects hase error:",
                                   "Empty schema empty left out: the schema has no such "
                                   "object"}));
    ASSERT_EQ(Imported.GetTableDefs()->Count(), 4);
    // A table of another schema is named with it.
    EXPECT_NE(Imported.FindTable(QStringLiteral("other.elsewhere")), nullptr);
    // A deferrable foreign key has its place: its relationship says so; so
    // has a deferrable unique constraint, and an exclusion constraint is a
    // constraint with its elements.
    TRelationship *deferrable = Imported.GetRelationships()->Find(QStringLiteral("d_t_id_fkey"));
    ASSERT_NE(deferrable, nullptr);
    EXPECT_EQ(deferrable->GetPropValue(QStringLiteral("Deferrable")), QStringLiteral("True"));
    TTableDefinition *d = Imported.FindTable(QStringLiteral("d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetIndexDefs()
                  ->Find(QStringLiteral("d_code_key"))
                  ->GetPropValue(QStringLiteral("Deferrable")),
              QStringLiteral("True"));
    ASSERT_NE(d->GetConstraints()->Find(QStringLiteral("d_during_excl")), nullptr);
    EXPECT_EQ(d->GetConstraints()
                  ->Find(QStringLiteral("d_during_excl"))
                  ->GetPropValue(QStringLiteral("Exclude")),
              QStringLiteral("during WITH &&"));
    EXPECT_FALSE(Imported.ObjectsNotRead().contains(QStringLiteral("d_code_key")));
    EXPECT_FALSE(Imported.ObjectsNotRead().contains(QStringLiteral("d_during_excl")));
    // A materialized view is a view that says so, with its indexes.
    EXPECT_EQ(
        Imported.FindTable(QStringLiteral("mv"))->GetPropValue(QStringLiteral("Materialized")),
        QStringLiteral("True"));
    EXPECT_NE(
        Imported.FindTable(QStringLiteral("mv"))->GetIndexDefs()->Find(QStringLiteral("mv_id")),
        nullptr);
    // An aggregate has its place: an object of the kind Aggregate.
    TSchemaCollectionItem *aggregate = Imported.GetCustomObjects()->Find(QStringLiteral("mysum"));
    ASSERT_NE(aggregate, nullptr);
    EXPECT_EQ(aggregate->GetPropValue(QStringLiteral("Definition")),
              QStringLiteral("CREATE AGGREGATE mysum(integer) (SFUNC = int4pl, STYPE = integer)"));
    // An index on expressions has its place: the server's text of its columns.
    const TIndexDefinition *lower =
        Imported.GetTableDefs()->GetItem(0)->GetIndexDefs()->Find(QStringLiteral("t_v_lower"));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetIndexExpression(), QStringLiteral("lower(v)"));
    // So has an index with an operator class of its own, as the script
    // reader keeps it.
    const TIndexDefinition *pattern =
        Imported.GetTableDefs()->GetItem(0)->GetIndexDefs()->Find(QStringLiteral("t_v_pattern"));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetIndexExpression(), QStringLiteral("v text_pattern_ops, id"));
    // An index of another method than btree says so, a partial index gives
    // its condition.
    const TIndexDefinitions *indexes = Imported.GetTableDefs()->GetItem(0)->GetIndexDefs();
    EXPECT_EQ(
        indexes->Find(QStringLiteral("t_v_hash"))->GetPropValue(QStringLiteral("IndexMethod")),
        QStringLiteral("hash"));
    EXPECT_EQ(indexes->Find(QStringLiteral("t_v_part"))->GetPropValue(QStringLiteral("IndexWhere")),
              QStringLiteral("(id > 0)"));
}

// The objects of an extension are the extension's: btree_gist's functions
// and types are not read as the user's, as the server's own dump leaves
// them out; the user's table that uses its operator classes and the user's
// own function are read.
TEST_F(CatalogImport, PostgreSQLObjectsOfAnExtensionAreLeftOut)
{
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(
        QStringLiteral("CREATE EXTENSION btree_gist;\n"
                       "CREATE TABLE booking (room int, during tsrange, "
                       "EXCLUDE USING gist (room WITH =, during WITH &&));\n"
                       "CREATE FUNCTION mine(x int) RETURNS int LANGUAGE sql AS 'SELECT x';\n"));
    // The extension made its functions (188 of them in PostgreSQL 15).
    ASSERT_EQ(
        Lines(First->Query(QStringLiteral("SELECT count(*) > 100 FROM pg_depend WHERE classid = "
                                          "'pg_proc'::regclass AND deptype = 'e'"))),
        QStringLiteral("true"));
    EXPECT_EQ(Import(QStringLiteral("PostgreSQL"), *First, Imported), 0);
    EXPECT_EQ(Errors, QStringList());
    ASSERT_EQ(Imported.GetStoredProcs()->Count(), 1);
    EXPECT_EQ(Imported.GetStoredProcs()->GetItem(0)->GetName(), QStringLiteral("mine"));
    EXPECT_EQ(Imported.GetCustomObjects()->Count(), 0);
    EXPECT_EQ(Imported.GetDomains()->Count(), 0);
    EXPECT_EQ(Imported.GetSequences()->Count(), 0);
    ASSERT_EQ(Imported.GetTableDefs()->Count(), 1);
    EXPECT_NE(Imported.FindTable(QStringLiteral("booking")), nullptr);
}

// A dump in pg_dump's everyday style writes each partition as a table of its
// own and attaches it afterwards. The script's reader and the catalog import
// both keep the partitioned table, its partitions and the views over them
// alike, the create script of either makes them again, and an update between
// the two does nothing, so the rows survive it.
TEST_F(CatalogImport, PostgreSQLDumpWithPartitionsUpdatesWithoutDroppingAnything)
{
    const QString dump = QStringLiteral(
        "SET client_encoding = 'UTF8';\n"
        "SET default_tablespace = '';\n\n"
        "CREATE TABLE public.payment (\n    payment_id integer NOT NULL,\n"
        "    amount integer NOT NULL,\n    payment_date date NOT NULL\n)\n"
        "PARTITION BY RANGE (payment_date);\n\n"
        "ALTER TABLE public.payment OWNER TO postgres;\n\n"
        "CREATE TABLE public.payment_p2020 (\n    payment_id integer NOT NULL,\n"
        "    amount integer NOT NULL,\n    payment_date date NOT NULL\n);\n\n"
        "CREATE TABLE public.payment_p2021 (\n    payment_id integer NOT NULL,\n"
        "    amount integer NOT NULL,\n    payment_date date NOT NULL\n);\n\n"
        "CREATE TABLE public.store (\n    store_id integer NOT NULL,\n    name text\n);\n\n"
        "CREATE VIEW public.sales_by_year AS\n SELECT date_part('year'::text, "
        "payment.payment_date) AS year,\n    sum(payment.amount) AS total\n"
        "   FROM public.payment\n  GROUP BY (date_part('year'::text, payment.payment_date));\n\n"
        "CREATE VIEW public.big_years AS\n SELECT sales_by_year.year\n"
        "   FROM public.sales_by_year\n  WHERE (sales_by_year.total > 10);\n\n"
        "ALTER TABLE ONLY public.payment ATTACH PARTITION public.payment_p2020 FOR VALUES "
        "FROM ('2020-01-01') TO ('2021-01-01');\n\n"
        "ALTER TABLE ONLY public.payment ATTACH PARTITION public.payment_p2021 FOR VALUES "
        "FROM ('2021-01-01') TO ('2022-01-01');\n\n"
        "INSERT INTO public.payment_p2020 VALUES (1, 5, '2020-03-01');\n"
        "INSERT INTO public.payment_p2020 VALUES (2, 7, '2020-04-01');\n"
        "INSERT INTO public.payment_p2021 VALUES (3, 9, '2021-05-01');\n"
        "INSERT INTO public.store VALUES (1, 'Main');\n\n"
        "ALTER TABLE ONLY public.payment\n    ADD CONSTRAINT payment_pkey PRIMARY KEY "
        "(payment_date, payment_id);\n\n"
        "ALTER TABLE ONLY public.payment_p2020\n    ADD CONSTRAINT payment_p2020_pkey PRIMARY "
        "KEY (payment_date, payment_id);\n\n"
        "ALTER TABLE ONLY public.payment_p2021\n    ADD CONSTRAINT payment_p2021_pkey PRIMARY "
        "KEY (payment_date, payment_id);\n\n"
        "ALTER TABLE ONLY public.store\n    ADD CONSTRAINT store_pkey PRIMARY KEY (store_id);\n\n"
        "ALTER INDEX public.payment_pkey ATTACH PARTITION public.payment_p2020_pkey;\n\n"
        "ALTER INDEX public.payment_pkey ATTACH PARTITION public.payment_p2021_pkey;\n");
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(dump);
    TDatabaseSchema parsed;
    Parse(QStringLiteral("PostgreSQL"), dump, parsed);
    const QStringList parseErrors = Errors;
    Errors.clear();
    Import(QStringLiteral("PostgreSQL"), *First, Imported);
    EXPECT_EQ(parseErrors, QStringList());
    EXPECT_EQ(Errors, QStringList());
    for (TDatabaseSchema *schema : {&parsed, &Imported}) {
        EXPECT_EQ(schema->GetTableDefs()->Count(), 6);
        for (const char *partition : {"payment_p2020", "payment_p2021"})
            EXPECT_EQ(schema->FindTable(QLatin1String(partition))
                          ->GetPropValue(QStringLiteral("PartitionOf")),
                      QStringLiteral("payment"));
        // The create script of what was read runs.
        Second = NewDatabase(QStringLiteral("PostgreSQL"));
        EXPECT_NO_THROW(Second->ExecuteScript(CreateScript(*schema)));
    }

    // Both ways the update does nothing.
    for (const auto &[source, dest] :
         {std::pair(&parsed, &Imported), std::pair(&Imported, &parsed)}) {
        const QString update = FProfile->GetUpdateSchemaSQL(source, dest);
        QStringList statements;
        for (const QString &line : update.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("--")))
                statements.append(line);
        EXPECT_EQ(statements, QStringList()) << update.toStdString();
        First->ExecuteScript(FProfile->GetScriptHeader() + QStringLiteral("\r\n") + update);
    }
    EXPECT_TRUE(TCompareSchema(&parsed, &Imported).Equal());
    EXPECT_EQ(Lines(First->Query(QStringLiteral("SELECT count(*) FROM payment"))),
              QStringLiteral("3"));
}

// An update of partitioned tables keeps their rows: a partition whose bounds
// change is detached and attached again, a table that becomes a partition is
// attached, a new column of a partitioned table is the partitions' too, and a
// new way of partitioning, which the server cannot make in place, is only
// named.
TEST_F(CatalogImport, PostgreSQLPartitionsChangeWithoutLosingRows)
{
    const QString script = QStringLiteral(
        "CREATE TABLE pay (id integer NOT NULL, day date NOT NULL%1) PARTITION BY %2;\n"
        "CREATE TABLE pay_2020 PARTITION OF pay FOR VALUES FROM ('2020-01-01') TO "
        "('2021-01-01');\n"
        "CREATE TABLE pay_2021 PARTITION OF pay FOR VALUES FROM ('2021-01-01') TO ('%3');\n"
        "CREATE TABLE pay_old (id integer NOT NULL, day date NOT NULL%1);\n%4");
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(script.arg(QString(), QStringLiteral("RANGE (day)"),
                                    QStringLiteral("2022-01-01"), QString()) +
                         QStringLiteral("INSERT INTO pay VALUES (1, '2020-03-01'), "
                                        "(2, '2021-03-01');\n"
                                        "INSERT INTO pay_old VALUES (3, '2019-03-01');\n"));
    TDatabaseSchema old;
    Import(QStringLiteral("PostgreSQL"), *First, old);
    TDatabaseSchema changed;
    Parse(QStringLiteral("PostgreSQL"),
          script.arg(QStringLiteral(", note text"), QStringLiteral("RANGE (day)"),
                     QStringLiteral("2023-01-01"),
                     QStringLiteral("ALTER TABLE pay ATTACH PARTITION pay_old FOR VALUES FROM "
                                    "('2019-01-01') TO ('2020-01-01');\n")),
          changed);
    EXPECT_EQ(Errors, QStringList());
    const QString update = FProfile->GetUpdateSchemaSQL(&old, &changed);
    EXPECT_EQ(update.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              QStringList({"ALTER TABLE \"pay\" ADD \"note\" TEXT;",
                           "ALTER TABLE \"pay\" DETACH PARTITION \"pay_2021\";",
                           "ALTER TABLE \"pay\" ATTACH PARTITION \"pay_2021\" FOR VALUES FROM "
                           "('2021-01-01') TO ('2023-01-01');",
                           "ALTER TABLE \"pay_old\" ADD \"note\" TEXT;",
                           "ALTER TABLE \"pay\" ATTACH PARTITION \"pay_old\" FOR VALUES FROM "
                           "('2019-01-01') TO ('2020-01-01');"}))
        << update.toStdString();
    First->ExecuteScript(FProfile->GetScriptHeader() + QStringLiteral("\r\n") + update);
    EXPECT_EQ(Lines(First->Query(QStringLiteral("SELECT count(*) FROM pay"))), QStringLiteral("3"));
    TDatabaseSchema result;
    Import(QStringLiteral("PostgreSQL"), *First, result);
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&result, &changed).trimmed(), QString());

    // Another way of partitioning is named, and nothing is done.
    TDatabaseSchema byList;
    Parse(QStringLiteral("PostgreSQL"),
          script.arg(QStringLiteral(", note text"), QStringLiteral("LIST (day)"),
                     QStringLiteral("2023-01-01"),
                     QStringLiteral("ALTER TABLE pay ATTACH PARTITION pay_old FOR VALUES FROM "
                                    "('2019-01-01') TO ('2020-01-01');\n")),
          byList);
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&result, &byList)
                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              QStringList({"-- \"pay\" stays partitioned as it is: PARTITION BY cannot change "
                           "in place"}));
}

// The size of an array's elements (varchar(40)[], numeric(10,2)[], of a
// column or a domain) is read from the catalog and written back: a database made from the create
// script of what was read dumps as the one it was read from, and a size that differs is a
// difference, which the update mends.
TEST_F(CatalogImport, PostgreSQLArrayElementsKeepTheirSizes)
{
    const QString script = QStringLiteral(
        "CREATE DOMAIN prices AS numeric(8, 3)[];\n"
        "CREATE TABLE doc (id integer, lines varchar(%1)[], amounts numeric(10, 2)[], "
        "codes char(3)[], counts integer[], price prices);\n");
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    const QString original = FServerDatabase;
    First->ExecuteScript(script.arg(40));
    Import(QStringLiteral("PostgreSQL"), *First, Imported);
    ASSERT_EQ(Errors, QStringList());
    Created = CreateScript(Imported);
    Second = NewDatabase(QStringLiteral("PostgreSQL"));
    Second->ExecuteScript(Created);
    EXPECT_EQ(Server()->DumpSchema(FServerDatabase), Server()->DumpSchema(original))
        << Created.toStdString();

    TDatabaseSchema wider;
    Parse(QStringLiteral("PostgreSQL"), script.arg(60), wider);
    ASSERT_EQ(Errors, QStringList());
    EXPECT_TRUE(SchemaDifferences(&Imported, &wider)
                    .contains(QStringLiteral("/Table doc/Field lines [Size: 40 | 60]")))
        << SchemaDifferences(&Imported, &wider).join(u'\n').toStdString();
    const QString update = FProfile->GetUpdateSchemaSQL(&Imported, &wider);
    EXPECT_TRUE(update.contains(QLatin1String("VARCHAR(60)[]"))) << update.toStdString();
    First->ExecuteScript(FProfile->GetScriptHeader() + QStringLiteral("\r\n") + update);
    TDatabaseSchema result;
    Import(QStringLiteral("PostgreSQL"), *First, result);
    EXPECT_EQ(SchemaDifferences(&result, &wider), QStringList());
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&result, &wider).trimmed(), QString());
}

// Bounds of partitions that the server keeps in its own words are the same
// bounds: a moment with an offset is kept in UTC, a date with two-digit
// months and days, a number without its plus sign and zeros. The update
// between the script's schema and the catalog's detaches nothing.
TEST_F(CatalogImport, PostgreSQLPartitionBoundsCompareAsTheServerKeepsThem)
{
    const QString script = QStringLiteral(
        "CREATE TABLE ev (id integer, at timestamptz NOT NULL) PARTITION BY RANGE (at);\n"
        "CREATE TABLE ev_q2 PARTITION OF ev FOR VALUES FROM ('2022-04-01 01:00:00+01') TO "
        "('2022-07-01T02:30+02:30');\n"
        "CREATE TABLE ev_old PARTITION OF ev FOR VALUES FROM (MINVALUE) TO ('2022-04-01 "
        "00:00:00 UTC');\n"
        "CREATE TABLE days (id integer, d date NOT NULL) PARTITION BY RANGE (d);\n"
        "CREATE TABLE days_2022 PARTITION OF days FOR VALUES FROM ('2022-1-1') TO ('2023-1-1');\n"
        "CREATE TABLE nums (id integer NOT NULL, k integer NOT NULL) PARTITION BY RANGE (id, k);\n"
        "CREATE TABLE nums_low PARTITION OF nums FOR VALUES FROM (+01, 0) TO (0100, 5);\n");
    TDatabaseSchema parsed;
    Parse(QStringLiteral("PostgreSQL"), script, parsed);
    ASSERT_EQ(Errors, QStringList());
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(script);
    Import(QStringLiteral("PostgreSQL"), *First, Imported);
    ASSERT_EQ(Errors, QStringList());
    EXPECT_EQ(SchemaDifferences(&parsed, &Imported), QStringList());
    EXPECT_EQ(FProfile->GetUpdateSchemaSQL(&Imported, &parsed).trimmed(), QString());
}

// With the database at hand, the server reads the values of both bounds as
// rows of the partitioned table: an offset that a timestamp without time
// zone drops, a date in words and a number in quotes are the bounds it
// keeps, and the catalog's partition takes the schema's text. A bound that
// differs stays a difference.
TEST_F(CatalogImport, PostgreSQLPartitionBoundsAreReadByTheServer)
{
    const QString script = QStringLiteral(
        "CREATE TABLE log (id integer, at timestamp NOT NULL) PARTITION BY RANGE (at);\n"
        "CREATE TABLE log_q2 PARTITION OF log FOR VALUES FROM ('2022-04-01 01:00:00+01') TO "
        "('%1');\n"
        "CREATE TABLE nums (id integer NOT NULL) PARTITION BY LIST (id);\n"
        "CREATE TABLE nums_low PARTITION OF nums FOR VALUES IN ('1', '02', 3);\n"
        "CREATE TABLE \"Codes\" (\"Code\" text NOT NULL) PARTITION BY LIST (\"Code\");\n"
        "CREATE TABLE codes_ab PARTITION OF \"Codes\" FOR VALUES IN ('a', 'it''s');\n");
    First = NewDatabase(QStringLiteral("PostgreSQL"));
    First->ExecuteScript(script.arg(QStringLiteral("July 1, 2022")));
    const TServerStatement run = [this](const QString &SQL) { return First->OpenQuery(SQL); };
    for (const auto &[end, taken] : {std::pair("July 1, 2022", 2), std::pair("July 2, 2022", 1)}) {
        TDatabaseSchema parsed;
        Parse(QStringLiteral("PostgreSQL"), script.arg(QLatin1String(end)), parsed);
        TDatabaseSchema catalog;
        Import(QStringLiteral("PostgreSQL"), *First, catalog);
        ASSERT_EQ(Errors, QStringList());
        EXPECT_NE(FProfile->GetUpdateSchemaSQL(&catalog, &parsed).trimmed(), QString());
        EXPECT_EQ(TakeServerPartitionBounds(*FProfile, &parsed, &catalog, run), taken) << end;
        const QString update = FProfile->GetUpdateSchemaSQL(&catalog, &parsed);
        EXPECT_EQ(update.contains(QLatin1String("DETACH PARTITION \"log_q2\"")), taken == 1)
            << update.toStdString();
        EXPECT_FALSE(update.contains(QLatin1String("nums_low"))) << update.toStdString();
    }
}

// A materialized view over a column whose type changes is dropped before the
// change and made again after it, with the view over it; comments that
// change are written again.
TEST_F(CatalogImport, PostgreSQLMaterializedViewsAreMadeAgainAroundTheirTables)
{
    const QString script = QStringLiteral(
        "CREATE TABLE t (id integer, v %1);\n"
        "CREATE MATERIALIZED VIEW mv AS SELECT id, v FROM t;\n"
        "CREATE VIEW over_mv AS SELECT id FROM mv;\nCOMMENT ON VIEW over_mv IS 'kept';\n"
        "COMMENT ON TABLE t IS '%2';\n");
    const QString update =
        UpdateRuns(QStringLiteral("PostgreSQL"),
                   script.arg(QStringLiteral("integer"), QStringLiteral("before")),
                   script.arg(QStringLiteral("bigint"), QStringLiteral("after")));
    for (const char *statement :
         {"DROP VIEW \"over_mv\";", "DROP MATERIALIZED VIEW \"mv\";",
          "COMMENT ON TABLE \"t\" IS 'after';", "COMMENT ON VIEW \"over_mv\" IS 'kept';"})
        EXPECT_TRUE(update.contains(QLatin1String(statement))) << update.toStdString();
}

// An index whose method or condition changes is dropped and made again with
// the new ones.
TEST_F(CatalogImport, PostgreSQLIndexMethodsAndConditionsChange)
{
    const QString script =
        QStringLiteral("CREATE TABLE t (id integer, v text);\nCREATE INDEX t_v ON t %1;\n");
    for (const auto &[before, after] :
         {std::pair("USING hash (v)", "(v)"),
          std::pair("(v)", "USING gin (to_tsvector('simple', v))"),
          std::pair("(v)", "(v) WHERE (id > 0)"), std::pair("(v) WHERE (id > 0)", "(v)")}) {
        const QString update =
            UpdateRuns(QStringLiteral("PostgreSQL"), script.arg(QLatin1String(before)),
                       script.arg(QLatin1String(after)));
        EXPECT_TRUE(update.contains(QLatin1String("DROP INDEX \"t_v\";"))) << update.toStdString();
    }
}

} // namespace
