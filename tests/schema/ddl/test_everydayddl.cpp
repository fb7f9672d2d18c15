// Scripts written in each engine's everyday style, not in the style the
// program writes, read with the engine's own profile from dbdefs/: every
// column syntax that such scripts use reads into its table, and what cannot
// be read is an error that names the object.
#include "rtl/objects/component.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/domain.h"
#include "tests/support/printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/support/testpaths.h"
#include <functional>
#include <ostream>
#include <vector>

namespace {

// Finds an engine's profile by name. The first call loads the profiles from the dbdefs directory;
// later calls in the same process go straight to the lookup. The result can be null when no
// profile has the name: ParseWith tests for that, while the tests that call this directly to write
// SQL dereference the result at once, so they must pass a name that exists.
TEngineProfilePtr Profile(const QString &Engine)
{
    // Declared before loaded on purpose: the initializer of loaded takes its address, and function
    // statics are built in the order in which control reaches them. It lives until the program
    // ends, so the profiles loaded with it as owner serve every test of the run.
    static TComponent owner;
    // A static with an initializer runs its lambda once, on the first call, so the profile files
    // are read once per process and not once for each parameterized test.
    static const bool loaded = [] {
        LoadEngineProfiles(&owner, TestPaths::Dbdefs());
        return true;
    }();
    (void)loaded;
    // This lookup runs on each call, after the load above has surely finished.
    return FindEngineProfile(Engine);
}

// What one parse reported, split by kind and kept in the order of the reports. Tests compare
// Errors with an empty list, count it or look at its entries by position; Messages mostly serves
// to explain a failure. Reports of any other kind are dropped by ParseWith.
struct TParseRun
{
    QStringList Errors;
    QStringList Messages;
};

// Reads Script into Schema with the engine's profile and returns what the reader reported. The
// schema belongs to the caller and is not emptied first, so a second call with the same schema
// reads on top of what the first one left; the tests of redefined objects depend on that. Callers
// should check Errors as well as the schema, because a statement that fails is reported here and
// does not throw or stop the test.
TParseRun ParseWith(const QString &Engine, const QString &Script, TDatabaseSchema &Schema)
{
    TParseRun run;
    const TEngineProfilePtr profile = Profile(Engine);
    // ADD_FAILURE marks the test as failed and lets the function go on to a return value, which an
    // ASSERT macro cannot do in a function that returns something. The run that comes back then
    // has no errors and the schema is untouched.
    if (!profile) {
        ADD_FAILURE() << "no profile " << Engine.toStdString();
        return run;
    }
    // Set before the parse, since the reader gives each item's SQL type to this hook while it
    // builds the schema. The lambda holds its own copy of the profile pointer: the hook stays in
    // the schema after this function has returned, when the local variable is gone.
    Schema.SQLFieldTypeHook = [profile](TDatabaseSchema *, TSchemaCollectionItem *Item,
                                        const QString &Type) {
        // An empty type has nothing to map, so DataType keeps the value it had. SQLite allows such
        // columns, as in "total AS (qty * price)".
        if (!Type.isEmpty())
            Item->SetPropValue(QStringLiteral("DataType"), profile->SQLTypeToFieldType(Type));
    };
    // The name is taken from the profile and not from the Engine argument, so the schema carries
    // the spelling that the profile itself uses.
    Schema.SetTargetDB(profile->GetEngineName());
    // The callback sorts the reports into run, which it holds by reference; it must therefore not
    // be called once this function has returned.
    ParseSQLText(Script, &Schema, profile.get(), QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     if (Kind == pkError)
                         run.Errors.append(Text);
                     else if (Kind == pkMessage)
                         run.Messages.append(Text);
                 });
    return run;
}

// The names of the table's columns, in order.
QStringList FieldNames(const TTableDefinition *Table)
{
    QStringList names;
    for (int i = 0; i < Table->GetFieldDefs()->Count(); ++i)
        names.append(Table->GetFieldDefs()->GetItem(i)->GetName());
    return names;
}

// Finds a column by table and column name; null means that either the table or the column is
// absent, so one ASSERT_TRUE at the caller covers both. Tests pass lower case names for Firebird
// too, although that engine's unquoted names read in upper case, so they count on both lookups
// ignoring case. A test that cares about the exact case has to compare GetName as well.
TFieldDefinition *FieldOf(TDatabaseSchema &Schema, const QString &Table, const QString &Field)
{
    TTableDefinition *table = Schema.FindTable(Table);
    return table ? table->GetFieldDefs()->Find(Field) : nullptr;
}

using TNamedValues = std::initializer_list<std::pair<const char *, const char *>>;

// The value of Prop of each domain named, then of each column of table "T".
void ExpectPropValues(TDatabaseSchema &Schema, const QString &Prop, TNamedValues Domains,
                      TNamedValues Columns)
{
    // An ASSERT that fails in here leaves this helper and not the test that called it: the
    // remaining names go unchecked, and the caller carries on with its next line.
    for (const auto &[name, value] : Domains) {
        TDomain *domain = Schema.GetDomains()->Find(QString::fromLatin1(name));
        ASSERT_TRUE(domain) << name;
        EXPECT_EQ(domain->GetPropValue(Prop), QLatin1String(value)) << name;
    }
    for (const auto &[name, value] : Columns) {
        // The table is always "T", so a script used with this helper must give its table that
        // name. A property that should read as none is expected as an empty string.
        TFieldDefinition *field = FieldOf(Schema, QStringLiteral("T"), QString::fromLatin1(name));
        ASSERT_TRUE(field) << name;
        EXPECT_EQ(field->GetPropValue(Prop), QLatin1String(value)) << name;
    }
}

// One column written as an engine's users write it: the column "c" of table
// "t", with the properties it must read into.
struct TColumnCase
{
    // The name is passed to ParseWith and must be one that FindEngineProfile knows.
    const char *Engine;
    // The whole column clause, starting with the name c, which the test looks up afterwards. It
    // goes into the CREATE TABLE as it stands, so it must not end in a comma.
    const char *Column;
    // The type as the reader stores it, which can differ from the type as written: "character
    // varying(10)" is expected as VARCHAR, with the 10 in Size and not in the type's text.
    const char *SQLType;
    // The default's expression as text, with its quotes, casts and parentheses. An empty string
    // stands for no default, which is not the same as DEFAULT NULL: that one is expected as the
    // text NULL.
    const char *Default;
    // The length of a character type, but the scale of a numeric one: varchar(10) gives Size 10,
    // while decimal(12,3) gives Size 3 and Precision 12. Zero is a real expectation, as for
    // numeric(9) or a varchar without a length, which is why "not checked" needs a negative value.
    int Size = -1;      // -1: not checked
    int Precision = -1; // -1: not checked
};

// GoogleTest finds this overload through the namespace of the type and uses it to print the
// parameter of a failed test. Without it the struct would be shown as raw bytes. It has to stay in
// the same namespace as TColumnCase.
void PrintTo(const TColumnCase &Case, std::ostream *Out)
{
    *Out << Case.Engine << ": " << Case.Column;
}

class EverydayColumn : public testing::TestWithParam<TColumnCase>
{
};

// Puts the case's column between two plain ones and reads the table. The column before it shows
// that reading starts at the right place, the one after it that the reader consumed exactly the
// clause: a type or default that ran too far would swallow the comma and the note column with it.
TEST_P(EverydayColumn, ReadsIntoItsTable)
{
    const TColumnCase &c = GetParam();
    TDatabaseSchema schema;
    const QString script =
        QStringLiteral("CREATE TABLE t (id INTEGER NOT NULL, %1, note VARCHAR(10));")
            .arg(QString::fromUtf8(c.Column));
    const TParseRun run = ParseWith(QString::fromUtf8(c.Engine), script, schema);
    EXPECT_EQ(run.Errors, QStringList());
    TFieldDefinition *field = FieldOf(schema, QStringLiteral("t"), QStringLiteral("c"));
    // The pointer is used from here on, so a column that is absent has to end the test. The
    // reader's messages are printed with the failure, since they are the likeliest place to learn
    // why it was passed over.
    ASSERT_TRUE(field) << run.Messages.join(u'\n').toStdString();
    EXPECT_EQ(field->GetSQLFieldType(), QString::fromUtf8(c.SQLType));
    EXPECT_EQ(field->GetDefaultExpression(), QString::fromUtf8(c.Default));
    // Compared with zero and not with the default of -1, so that a row which expects a scale of 0
    // is really checked.
    if (c.Size >= 0) {
        EXPECT_EQ(field->GetSize(), c.Size);
    }
    if (c.Precision >= 0) {
        EXPECT_EQ(field->GetPrecision(), c.Precision);
    }
    // The columns after it are read too.
    EXPECT_TRUE(FieldOf(schema, QStringLiteral("t"), QStringLiteral("note")));
}

// Types are expected in the engine's own spelling: PostgreSQL's decimal reads as NUMERIC, while
// SQLite and Firebird keep DECIMAL. Firebird's blob subtype 1 is TEXT and 0 is the plain binary
// BLOB; in BLOB(80,1) the 80 is the segment size and the 1 the subtype. An array bound that starts
// at 1 is shortened, since 1 is the default, so [1:3, 0:2] becomes [3, 0:2]. A CHAR without a
// length has Size 1, a varchar without one Size 0.
const TColumnCase ColumnCases[] = {
    {"PostgreSQL", "c integer DEFAULT NULL", "INTEGER", "NULL"},
    {"PostgreSQL", "c text DEFAULT NULL NOT NULL", "TEXT", "NULL"},
    {"PostgreSQL", "c character varying(10)", "VARCHAR", "", 10},
    {"PostgreSQL", "c timestamp with time zone DEFAULT now()", "TIMESTAMPTZ", "now()"},
    {"PostgreSQL", "c time without time zone", "TIME", ""},
    {"PostgreSQL", "c bigint DEFAULT nextval('s'::regclass) NOT NULL", "BIGINT",
     "nextval('s'::regclass)"},
    {"PostgreSQL", "c text DEFAULT 'x'::text", "TEXT", "'x'::text"},
    {"PostgreSQL", "c character varying(5) DEFAULT 'a'::character varying", "VARCHAR",
     "'a'::character varying", 5},
    {"PostgreSQL", "c text[]", "TEXT[]", ""},
    {"PostgreSQL", "c integer[] DEFAULT '{}'::integer[]", "INTEGER[]", "'{}'::integer[]"},
    {"PostgreSQL", "c date DEFAULT CURRENT_DATE", "DATE", "CURRENT_DATE"},
    {"PostgreSQL", "c interval DEFAULT interval '1 day'", "INTERVAL", "interval '1 day'"},
    {"PostgreSQL", "c numeric(10,0)", "NUMERIC", "", 0, 10},
    {"PostgreSQL", "c numeric(9)", "NUMERIC", "", 0, 9},
    {"PostgreSQL", "c decimal(12,3)", "NUMERIC", "", 3, 12},
    {"PostgreSQL", "c varchar", "VARCHAR", "", 0},
    {"PostgreSQL", "c boolean DEFAULT false", "BOOLEAN", "false"},
    {"SQLite", "c INTEGER DEFAULT NULL", "INTEGER", "NULL"},
    {"SQLite", "c TEXT DEFAULT (datetime('now'))", "TEXT", "(datetime('now'))"},
    {"SQLite", "c INTEGER REFERENCES m (id)", "INTEGER", ""},
    {"SQLite", "c INTEGER NOT NULL REFERENCES m(id) ON DELETE CASCADE DEFAULT 0", "INTEGER", "0"},
    {"SQLite", "c REAL DEFAULT -1.5", "REAL", "-1.5"},
    {"SQLite", "c NUMERIC(10,0)", "NUMERIC", "", 0, 10},
    {"SQLite", "c DECIMAL(9)", "DECIMAL", "", 0, 9},
    {"Firebird", "c INTEGER DEFAULT NULL", "INTEGER", "NULL"},
    {"Firebird", "c BLOB SUB_TYPE TEXT", "BLOB SUB_TYPE TEXT", ""},
    {"Firebird", "c BLOB SUB_TYPE 1 SEGMENT SIZE 80", "BLOB SUB_TYPE TEXT", ""},
    {"Firebird", "c BLOB SUB_TYPE BINARY", "BLOB", ""},
    {"Firebird", "c BLOB SUB_TYPE 0", "BLOB", ""},
    {"Firebird", "c CHAR", "CHAR", "", 1},
    {"Firebird", "c CHAR(5)", "CHAR", "", 5},
    {"Firebird", "c BLOB(80,1)", "BLOB SUB_TYPE TEXT", ""},
    {"Firebird", "c BLOB(80)", "BLOB", ""},
    {"Firebird", "c INTEGER [4]", "INTEGER[4]", ""},
    {"Firebird", "c SMALLINT [1:3, 0:2]", "SMALLINT[3, 0:2]", ""},
    {"Firebird", "c TIMESTAMP DEFAULT 'NOW'", "TIMESTAMP", "'NOW'"},
    {"Firebird", "c NUMERIC(10,0)", "NUMERIC", "", 0, 10},
    {"Firebird", "c NUMERIC(9)", "NUMERIC", "", 0, 9},
    {"Firebird", "c DECIMAL(9)", "DECIMAL", "", 0, 9},
};

// Each row of ColumnCases becomes a test of its own, numbered by its place in the array. A row
// added in the middle therefore renumbers the tests after it, which matters to filters that name
// them by number.
INSTANTIATE_TEST_SUITE_P(Engines, EverydayColumn, testing::ValuesIn(ColumnCases));

// A column declared with REFERENCES is the key of a foreign key.
TEST(EverydayDDL, ColumnReferencesMakeForeignKeys)
{
    // One script serves the three engines, each with a fresh schema so that relationships do not
    // add up from one round to the next. The engine's name is streamed into the checks because the
    // same line fails for any of them.
    for (const char *engine : {"SQLite", "PostgreSQL", "Firebird"}) {
        TDatabaseSchema schema;
        // The two references differ on purpose: the first is unnamed, names the master's key and
        // has a delete action, the second has a constraint name and leaves the key column out. A
        // CHECK follows as a table constraint, which shows that the reader finds its way back to
        // the table's list after a REFERENCES clause.
        const TParseRun run = ParseWith(
            QString::fromUtf8(engine),
            QStringLiteral("CREATE TABLE m (id INTEGER PRIMARY KEY);\n"
                           "CREATE TABLE d (id INTEGER PRIMARY KEY, m_id INTEGER REFERENCES m "
                           "(id) ON DELETE CASCADE, n INTEGER CONSTRAINT d_n_fk REFERENCES m, "
                           "CHECK (id > 0));"),
            schema);
        EXPECT_EQ(run.Errors, QStringList()) << engine;
        // Fatal, because item 0 is fetched next. The two column clauses must give one relationship
        // each.
        ASSERT_EQ(schema.GetRelationships()->Count(), 2) << engine;
        // Names as the engine folds names written without quotes.
        const auto name = [&](const char *Name) {
            // The expected names go through the profile's own folding, so that "m_id" is compared
            // as M_ID for Firebird and in lower case for PostgreSQL, and the test need not know
            // each engine's rule.
            return Profile(QString::fromUtf8(engine))->FoldIdentifier(QString::fromUtf8(Name));
        };
        // The first foreign key has no name in the script, so it can be found by its position
        // alone; relationships are expected in the order in which they were read.
        TRelationship *first = schema.GetRelationships()->GetItem(0);
        EXPECT_EQ(first->GetDetailTableName(), name("d"));
        EXPECT_EQ(first->GetDetailKeyFields(), name("m_id"));
        EXPECT_EQ(first->GetMasterTableName(), name("m"));
        EXPECT_EQ(first->GetMasterKeyFields(), name("id"));
        EXPECT_EQ(first->GetDeleteAction(), raCascade);
        // Looked up in the case of the script, without folding, unlike the column names that are
        // compared below.
        TRelationship *second = schema.GetRelationships()->Find(QStringLiteral("d_n_fk"));
        ASSERT_TRUE(second) << engine;
        EXPECT_EQ(second->GetDetailKeyFields(), name("n"));
        TTableDefinition *detail = schema.FindTable(QStringLiteral("d"));
        ASSERT_TRUE(detail);
        // Only the CHECK counts as a constraint of the table. The primary key is asked for through
        // GetPrimaryKeyFields and the foreign keys are relationships of the schema, so a count of
        // 2 or more would mean that one of them was recorded twice.
        EXPECT_EQ(detail->GetConstraints()->Count(), 1) << engine;
        EXPECT_EQ(detail->GetPrimaryKeyFields(), name("id"));
    }
}

// SQLite takes most of its keywords as names where a name stands (a column
// named key); the key columns of a table WITHOUT ROWID are NOT NULL to it; a
// type given without a scale is written back without one.
TEST(EverydayDDL, SQLiteKeywordNamesKeysWithoutRowidAndOmittedScales)
{
    TDatabaseSchema schema;
    // The table kv has WITHOUT ROWID and r has not, while both declare their key column alike,
    // without NOT NULL; the difference between the two is what the checks of GetRequired compare.
    // The columns b to e cover the ways of giving or leaving out a precision and a scale.
    const TParseRun run = ParseWith(
        QStringLiteral("SQLite"),
        QStringLiteral("CREATE TABLE kv (key TEXT PRIMARY KEY, action TEXT NOT NULL, b DECIMAL(9), "
                       "c NUMERIC(9,0), d NUMERIC, e DECIMAL(12, 3)) WITHOUT ROWID;\n"
                       "CREATE TABLE r (key TEXT PRIMARY KEY, replace INTEGER);\n"
                       "CREATE INDEX kv_action ON kv (action, key DESC);"),
        schema);
    EXPECT_EQ(run.Errors, QStringList());
    ASSERT_TRUE(FieldOf(schema, QStringLiteral("kv"), QStringLiteral("key")));
    // NOT NULL is not written in the script: it follows from WITHOUT ROWID. The key of r is
    // checked for the opposite further down, as SQLite lets such a key of an ordinary table be
    // NULL.
    EXPECT_TRUE(FieldOf(schema, QStringLiteral("kv"), QStringLiteral("key"))->GetRequired());
    EXPECT_TRUE(FieldOf(schema, QStringLiteral("kv"), QStringLiteral("key"))->GetIsPrimaryKey());
    ASSERT_TRUE(FieldOf(schema, QStringLiteral("r"), QStringLiteral("replace")));
    EXPECT_FALSE(FieldOf(schema, QStringLiteral("r"), QStringLiteral("key"))->GetRequired());
    TIndexDefinition *index =
        schema.FindTable(QStringLiteral("kv"))->GetIndexDefs()->Find(QStringLiteral("kv_action"));
    ASSERT_TRUE(index);
    // Index columns are joined with semicolons in index order. A descending column is listed here
    // and again among the descending fields, so "action, key DESC" gives "action;key" and "key".
    EXPECT_EQ(index->GetFields(), QStringLiteral("action;key"));
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("key"));

    // The flag is set just for a type with a precision and no scale. DECIMAL(9) has it;
    // NUMERIC(9,0) states its zero, so it does not; plain NUMERIC has no precision to which a
    // scale could belong. Both b and c have a scale of 0, and without the flag they could not be
    // told apart when written back.
    const std::pair<const char *, bool> omitted[] = {
        {"b", true}, {"c", false}, {"d", false}, {"e", false}};
    for (const auto &[name, scaleOmitted] : omitted)
        EXPECT_EQ(
            FieldOf(schema, QStringLiteral("kv"), QString::fromLatin1(name))->GetScaleOmitted(),
            scaleOmitted)
            << name;
    const QString sql = Profile(QStringLiteral("SQLite"))
                            ->GetCreateObjectSQL(schema.FindTable(QStringLiteral("kv")), false);
    // The comma after each type is part of the text looked for: it makes sure that "d NUMERIC" is
    // not followed by a precision that the script never gave. The blank in DECIMAL(12, 3) is gone
    // in what is written.
    for (const char *column :
         {"b DECIMAL(9),", "c NUMERIC(9,0),", "d NUMERIC,", "e DECIMAL(12,3),"})
        EXPECT_TRUE(sql.contains(QLatin1String(column))) << column << "\n" << sql.toStdString();
}

// Keys and checks a script leaves unnamed are named after their table, and
// a name that another table's key, index or check already has (case
// ignored) is numbered on, whether that name was written in the script
// before or after the unnamed key.
TEST(EverydayDDL, UnnamedKeysAreNamedPastTakenNames)
{
    // The names of the first three statements are taken before tables t and u are read, those of
    // the last three afterwards. Keys, indexes and checks share one pool of names here: the index
    // CK_U stands in the way of a check, and the index CODE in the way of a unique key.
    TDatabaseSchema schema;
    const TParseRun run = ParseWith(
        QStringLiteral("SQLite"),
        QStringLiteral("CREATE TABLE a (id integer, CONSTRAINT pk_u PRIMARY KEY (id));\n"
                       "CREATE TABLE b (id integer, CONSTRAINT IX_U UNIQUE (id), "
                       "CONSTRAINT ck_t CHECK (id > 0));\n"
                       "CREATE INDEX CODE ON b (id);\n"
                       "CREATE TABLE t (id integer PRIMARY KEY, code varchar(10) UNIQUE, "
                       "CHECK (id > 0), CHECK (id < 9));\n"
                       "CREATE TABLE u (id integer, code integer, PRIMARY KEY (id), "
                       "UNIQUE (code), CHECK (code > 0));\n"
                       "CREATE TABLE c (id integer, CONSTRAINT PK_U2 PRIMARY KEY (id));\n"
                       "CREATE TABLE d (id integer, CONSTRAINT UQ_D UNIQUE (id), "
                       "CONSTRAINT code3 CHECK (id > 0));\n"
                       "CREATE INDEX CK_U ON d (id);\n"),
        schema);
    EXPECT_EQ(run.Errors, QStringList());
    // Collected per table, index definitions first and constraints second, which is the order of
    // the expected list. Primary and unique keys are found among the index definitions.
    QStringList names;
    for (const char *table : {"t", "u"}) {
        const TTableDefinition *read = schema.FindTable(QLatin1String(table));
        ASSERT_TRUE(read) << table;
        for (int i = 0; i < read->GetIndexDefs()->Count(); ++i)
            names.append(read->GetIndexDefs()->GetItem(i)->GetName());
        for (int i = 0; i < read->GetConstraints()->Count(); ++i)
            names.append(read->GetConstraints()->GetItem(i)->GetName());
    }
    // PK_t is free. The UNIQUE on column code starts from the column's name, which the index CODE
    // has, so it becomes code2. CK_t is taken by ck_t, which gives CK_t2 and CK_t3 for the two
    // checks. For table u, pk_u and the later PK_U2 are both taken, so the key is PK_u3; IX_U
    // pushes the unique key to IX_u2, and the later index CK_U pushes the check to CK_u2.
    EXPECT_EQ(names, QStringList({"PK_t", "code2", "CK_t2", "CK_t3", "PK_u3", "IX_u2", "CK_u2"}));
}

// Computed and generated columns read as computed fields, not as stored
// columns with a default.
TEST(EverydayDDL, ComputedColumnsReadAsComputed)
{
    // Local to this test, since it needs an expression where TColumnCase has types and defaults.
    struct Case
    {
        const char *Engine;
        const char *Column;
        // The expression without the parentheses that the syntax puts around it, and without a
        // trailing STORED or VIRTUAL.
        const char *Expression;
    };
    // Firebird accepts COMPUTED BY and GENERATED ALWAYS AS, and both may follow the name directly,
    // without a type; SQLite allows the bare AS. In those rows the word after the column's name
    // must not be taken for its type.
    const Case cases[] = {
        {"Firebird", "total COMPUTED BY (qty * price)", "qty * price"},
        {"Firebird", "total NUMERIC(15,2) COMPUTED BY (qty * price)", "qty * price"},
        {"Firebird", "total GENERATED ALWAYS AS (qty * price)", "qty * price"},
        {"PostgreSQL", "total numeric GENERATED ALWAYS AS (qty * price) STORED", "qty * price"},
        {"SQLite", "total REAL GENERATED ALWAYS AS (qty * price) VIRTUAL", "qty * price"},
        {"SQLite", "total AS (qty * price)", "qty * price"},
    };
    for (const Case &c : cases) {
        TDatabaseSchema schema;
        // The columns used in the expression come first, and note comes after the computed column,
        // to show that the closing parenthesis of the expression did not end the table's list.
        const TParseRun run = ParseWith(
            QString::fromUtf8(c.Engine),
            QStringLiteral("CREATE TABLE t (qty INTEGER, price NUMERIC(15,2), %1, note INTEGER);")
                .arg(QString::fromUtf8(c.Column)),
            schema);
        EXPECT_EQ(run.Errors, QStringList()) << c.Column;
        TFieldDefinition *total = FieldOf(schema, QStringLiteral("t"), QStringLiteral("total"));
        ASSERT_TRUE(total) << c.Column;
        EXPECT_TRUE(total->IsComputed()) << c.Column;
        EXPECT_EQ(total->GetComputeAs(), QString::fromUtf8(c.Expression)) << c.Column;
        // The expression must land in ComputeAs alone. A copy of it in the default would turn the
        // column into a stored one when the table is written again.
        EXPECT_EQ(total->GetDefaultExpression(), QString()) << c.Column;
        EXPECT_TRUE(FieldOf(schema, QStringLiteral("t"), QStringLiteral("note"))) << c.Column;
    }
}

// Firebird reads names written without quotes in upper case; quoted names
// keep their case, and so do the texts of checks, views and routines.
TEST(EverydayDDL, FirebirdFoldsUnquotedNames)
{
    TDatabaseSchema schema;
    // The script is in lower case throughout except for the quoted "Note", so any upper case name
    // in the schema comes from folding. It refers to the folded names again, from the column's
    // domain, the foreign key, the index and the view, and those references must fold in the same
    // way to find their objects.
    const TParseRun run =
        ParseWith(QStringLiteral("Firebird"),
                  QStringLiteral("create domain d_pos as integer;\n"
                                 "create table orders (id integer not null primary key, \"Note\" "
                                 "varchar(10), qty d_pos, constraint ck_qty check (qty > 0));\n"
                                 "create table lines (order_id integer references orders (id));\n"
                                 "create index ix_lines on lines (order_id);\n"
                                 "create view v_orders as select id from orders;"),
                  schema);
    EXPECT_EQ(run.Errors, QStringList());
    TTableDefinition *orders = schema.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    ASSERT_TRUE(orders);
    // Compared separately because the lookup above would also succeed with a name that kept its
    // lower case.
    EXPECT_EQ(orders->GetName(), QStringLiteral("ORDERS"));
    // ID and QTY are folded, Note is not, as it was quoted.
    EXPECT_EQ(FieldNames(orders), QStringList({"ID", "Note", "QTY"}));
    EXPECT_EQ(orders->GetFieldDefs()->GetItem(2)->GetDomain(), QStringLiteral("D_POS"));
    ASSERT_EQ(orders->GetConstraints()->Count(), 1);
    EXPECT_EQ(orders->GetConstraints()->GetItem(0)->GetName(), QStringLiteral("CK_QTY"));
    // The text of the check is kept as it was typed, so qty stays in lower case although the
    // column is now QTY. That is still the same column to Firebird, which folds the word when it
    // reads the check. The outer parentheses are not part of the text.
    EXPECT_EQ(orders->GetConstraints()->GetItem(0)->GetCheck(), QStringLiteral("qty > 0"));
    TTableDefinition *lines = schema.GetTableDefs()->Find(QStringLiteral("LINES"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetName(), QStringLiteral("LINES"));
    ASSERT_EQ(lines->GetIndexDefs()->Count(), 1);
    EXPECT_EQ(lines->GetIndexDefs()->GetItem(0)->GetName(), QStringLiteral("IX_LINES"));
    ASSERT_EQ(schema.GetRelationships()->Count(), 1);
    TRelationship *relationship = schema.GetRelationships()->GetItem(0);
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("ORDER_ID"));
    // The engine names the foreign key: scripts leave its name out.
    EXPECT_EQ(relationship->GetPropValue(QStringLiteral("EngineNamed")), QStringLiteral("True"));
    // Looks for the generated name in quotes after CONSTRAINT. The relationship does have a name
    // in the schema, but writing it would turn a name that the server had chosen into one that the
    // script fixes.
    EXPECT_FALSE(Profile(QStringLiteral("Firebird"))
                     ->GetCreateSchemaSQL(&schema)
                     .contains(QStringLiteral("CONSTRAINT \"") + relationship->GetName()));
    // Views are found through FindTable as tables are, which the helper Definitions relies on too.
    ASSERT_TRUE(schema.FindTable(QStringLiteral("V_ORDERS")));
    EXPECT_EQ(schema.FindTable(QStringLiteral("V_ORDERS"))->GetName(), QStringLiteral("V_ORDERS"));
}

// Exceptions have no class of their own in the schema and are kept as custom objects with their
// whole text, while generators and sequences are two spellings of one kind of object and end up in
// the same collection. The test follows both from reading to the scripts that create and drop
// them.
TEST(EverydayDDL, FirebirdExceptionsAndGeneratorValues)
{
    TDatabaseSchema schema;
    const TParseRun run = ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
CREATE EXCEPTION E_NO_STOCK 'Not enough in stock';
CREATE GENERATOR GEN_ORDERS;
SET GENERATOR GEN_ORDERS TO 1000;
CREATE SEQUENCE SEQ_LINES;
ALTER SEQUENCE SEQ_LINES RESTART WITH 50;
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    // The count is 1 because the generator and the sequence must not appear among the custom
    // objects as well.
    ASSERT_EQ(schema.GetCustomObjects()->Count(), 1);
    TCustomObject *exception = schema.GetCustomObjects()->GetItem(0);
    EXPECT_EQ(exception->GetName(), QStringLiteral("E_NO_STOCK"));
    EXPECT_EQ(exception->GetSchemaClassName(), QStringLiteral("Exception"));
    // The definition is the statement without its terminator and without the line break before it.
    EXPECT_EQ(exception->GetDefinition(),
              QStringLiteral("CREATE EXCEPTION E_NO_STOCK 'Not enough in stock'"));
    ASSERT_TRUE(schema.GetSequences()->Find(QStringLiteral("GEN_ORDERS")));
    // SET GENERATOR moves the current value, ALTER SEQUENCE .. RESTART WITH
    // the value the sequence starts with.
    EXPECT_EQ(schema.GetSequences()->Find(QStringLiteral("GEN_ORDERS"))->GetInitialValue(), 0);
    // SET GENERATOR .. TO 1000 leaves the initial value at 0 and puts the 1000 in a property, read
    // here as text. Mixing the two up would make a created generator start somewhere else.
    EXPECT_EQ(schema.GetSequences()
                  ->Find(QStringLiteral("GEN_ORDERS"))
                  ->GetPropValue(QStringLiteral("CurrentValue")),
              QStringLiteral("1000"));
    ASSERT_TRUE(schema.GetSequences()->Find(QStringLiteral("SEQ_LINES")));
    EXPECT_EQ(schema.GetSequences()->Find(QStringLiteral("SEQ_LINES"))->GetInitialValue(), 50);
    // The create script writes the exception before the procedures that
    // raise it, and the drop script drops it after them.
    const TEngineProfilePtr profile = Profile(QStringLiteral("Firebird"));
    // The definition kept from the script is written out again as it was read, with the name
    // unquoted; the drop statement is built from the object's name and so has it in quotes.
    EXPECT_TRUE(profile->GetCreateSchemaSQL(&schema).contains(
        QStringLiteral("CREATE EXCEPTION E_NO_STOCK 'Not enough in stock'")));
    EXPECT_TRUE(profile->GetDropSchemaSQL(&schema).contains(
        QStringLiteral("DROP EXCEPTION \"E_NO_STOCK\"")));
}

// A character set that Firebird takes as none reads as none: NONE, which is
// no character set, and UTF8, the database's default; any other stays.
TEST(EverydayDDL, FirebirdCharacterSetsThatAreNone)
{
    TDatabaseSchema schema;
    // B has its clause in lower case, to show that the comparison with NONE ignores case, and C
    // shows that a text blob is treated as the character types are. F has no clause of its own:
    // its domain's NONE has to leave it without a character set too.
    const TParseRun run = ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
CREATE DOMAIN D_RAW AS VARCHAR(20) CHARACTER SET NONE;
CREATE DOMAIN D_UNICODE AS VARCHAR(20) CHARACTER SET UTF8;
CREATE DOMAIN D_LATIN AS VARCHAR(20) CHARACTER SET WIN1252;
CREATE TABLE T (A VARCHAR(10) CHARACTER SET NONE, B CHAR(2) character set none,
  C BLOB SUB_TYPE TEXT CHARACTER SET NONE, D VARCHAR(5) CHARACTER SET UTF8,
  E VARCHAR(5) CHARACTER SET WIN1252, F D_RAW);
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    ExpectPropValues(schema, QStringLiteral("CharacterSet"),
                     {{"D_RAW", ""}, {"D_UNICODE", ""}, {"D_LATIN", "WIN1252"}},
                     {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", "WIN1252"}, {"F", ""}});
}

// A collation that Firebird takes as the default reads as none, as the
// catalog gives it: the one named as its character set, which is that set's
// default, and for a column of a domain the domain's own; any other stays.
TEST(EverydayDDL, FirebirdCollationsThatAreNone)
{
    TDatabaseSchema schema;
    const TParseRun run = ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
CREATE DOMAIN D_RAW AS VARCHAR(20) CHARACTER SET NONE COLLATE NONE;
CREATE DOMAIN D_UNICODE AS VARCHAR(20) CHARACTER SET UTF8 COLLATE UTF8;
CREATE DOMAIN D_LATIN AS VARCHAR(20) character set win1252 collate win1252;
CREATE DOMAIN D_PLAIN AS VARCHAR(20) COLLATE UTF8;
CREATE DOMAIN D_INTL AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE PXW_INTL;
CREATE DOMAIN D_CI AS VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI;
CREATE TABLE T (A VARCHAR(10) CHARACTER SET NONE COLLATE NONE,
  B VARCHAR(10) CHARACTER SET UTF8 COLLATE UTF8, C CHAR(2) character set win1252 collate win1252,
  D VARCHAR(10) COLLATE UTF8, E BLOB SUB_TYPE TEXT CHARACTER SET UTF8 COLLATE UTF8,
  F VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL,
  G VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI, H D_LATIN COLLATE WIN1252,
  I D_PLAIN COLLATE UTF8, J D_RAW COLLATE NONE, K D_INTL COLLATE PXW_INTL, L D_INTL COLLATE WIN1252,
  M D_CI COLLATE UNICODE, N D_CI);
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    // A column of a domain that names no other collation has the domain's.
    ExpectPropValues(schema, QStringLiteral("Collation"),
                     {{"D_RAW", ""},
                      {"D_UNICODE", ""},
                      {"D_LATIN", ""},
                      {"D_PLAIN", ""},
                      {"D_INTL", "PXW_INTL"},
                      {"D_CI", "UNICODE_CI"}},
                     {{"A", ""},
                      {"B", ""},
                      {"C", ""},
                      {"D", ""},
                      {"E", ""},
                      {"F", "PXW_INTL"},
                      {"G", "UNICODE_CI"},
                      {"H", ""},
                      {"I", ""},
                      {"J", ""},
                      {"K", "PXW_INTL"},
                      {"L", "WIN1252"},
                      {"M", "UNICODE"},
                      {"N", "UNICODE_CI"}});
}

// Firebird takes many words of its statements as names where a name stands
// (a column named key); a reserved word such as NO is a name only in quotes.
TEST(EverydayDDL, FirebirdKeywordsAsNames)
{
    // Each column as written, and the name it reads as.
    const std::pair<const char *, const char *> columns[] = {
        {"KEY INTEGER NOT NULL PRIMARY KEY", "KEY"},
        {"\"NO\" INTEGER", "NO"},
        {"action DOMAIN", "ACTION"},
        {"CASCADE INTEGER REFERENCES TYPE (KEY) ON DELETE NO ACTION ON UPDATE CASCADE", "CASCADE"},
        {"Size NUMERIC(9,2) DEFAULT 0", "SIZE"},
        {"COMMENT BLOB SUB_TYPE TEXT", "COMMENT"},
        {"IDENTITY INTEGER GENERATED BY DEFAULT AS IDENTITY", "IDENTITY"},
        {"COMPUTED COMPUTED BY (SIZE * 2)", "COMPUTED"},
        {"TEXT VARCHAR(5) CHARACTER SET WIN1252", "TEXT"},
        {"TYPE SMALLINT", "TYPE"},
        {"SUB_TYPE SMALLINT", "SUB_TYPE"},
        {"SEGMENT SMALLINT", "SEGMENT"},
        {"SEQUENCE INTEGER", "SEQUENCE"},
        {"GENERATOR INTEGER", "GENERATOR"},
        {"GENERATED INTEGER", "GENERATED"},
        {"ALWAYS INTEGER", "ALWAYS"},
        {"RESTART INTEGER", "RESTART"},
        {"INCREMENT INTEGER", "INCREMENT"},
        {"EXCEPTION INTEGER", "EXCEPTION"},
        {"DOMAIN INTEGER", "DOMAIN"},
        {"TERM CHAR(1)", "TERM"},
        {"BINARY INTEGER", "BINARY"},
        {"ASC INTEGER", "ASC"},
        {"ASCENDING INTEGER", "ASCENDING"},
        {"DESC INTEGER", "DESC"},
        {"DESCENDING VARCHAR(5)", "DESCENDING"},
    };
    // The pairs are split into two lists in step, so that the names read from the table can be
    // compared in one go, order included. A keyword that was taken for the start of a clause would
    // shift or shorten the list.
    QStringList definitions;
    QStringList names;
    for (const auto &[definition, name] : columns) {
        definitions.append(QString::fromLatin1(definition));
        names.append(QString::fromLatin1(name));
    }
    TDatabaseSchema schema;
    // Keywords name the other objects too: a domain DOMAIN, a table TYPE and an index SEQUENCE.
    // The table refers to itself in the column CASCADE, whose clause uses the same word again as
    // an action, so the reader has to tell name and keyword apart by where they stand.
    const TParseRun run =
        ParseWith(QStringLiteral("Firebird"),
                  QStringLiteral("CREATE DOMAIN DOMAIN AS VARCHAR(20);\nCREATE TABLE TYPE (%1);\n"
                                 "CREATE DESCENDING INDEX SEQUENCE ON TYPE (ACTION, KEY);")
                      .arg(definitions.join(QStringLiteral(",\n  "))),
                  schema);
    EXPECT_EQ(run.Errors, QStringList());
    TTableDefinition *table = schema.FindTable(QStringLiteral("TYPE"));
    ASSERT_TRUE(table) << run.Messages.join(u'\n').toStdString();
    EXPECT_EQ(FieldNames(table), names);
    EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("KEY"));
    // In "action DOMAIN" the second word is the column's type, here the domain created first, and
    // not the start of a DOMAIN clause.
    EXPECT_EQ(table->GetFieldDefs()->Find(QStringLiteral("ACTION"))->GetDomain(),
              QStringLiteral("DOMAIN"));
    EXPECT_EQ(table->GetFieldDefs()->Find(QStringLiteral("SIZE"))->GetDefaultExpression(),
              QStringLiteral("0"));
    // The column's name and the keyword after it are the same word: the first COMPUTED is the
    // name, the second opens COMPUTED BY.
    EXPECT_EQ(table->GetFieldDefs()->Find(QStringLiteral("COMPUTED"))->GetComputeAs(),
              QStringLiteral("SIZE * 2"));
    ASSERT_EQ(schema.GetRelationships()->Count(), 1);
    TRelationship *relationship = schema.GetRelationships()->GetItem(0);
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("CASCADE"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("KEY"));
    // NO ACTION is stored as raError: the delete is refused while detail rows exist. The NO of
    // this clause is the reserved word that needs quotes when it is a column's name.
    EXPECT_EQ(relationship->GetDeleteAction(), raError);
    EXPECT_EQ(relationship->GetUpdateAction(), raCascade);
    TIndexDefinition *index = table->GetIndexDefs()->Find(QStringLiteral("SEQUENCE"));
    ASSERT_TRUE(index);
    // DESCENDING stands before INDEX, so it applies to the whole index and is not part of the name
    // or of the column list. ACTION and KEY must be read as columns there as well.
    EXPECT_EQ(index->GetFields(), QStringLiteral("ACTION;KEY"));
    // The create script quotes every name, so that the engine takes the
    // reserved ones too.
    const QString sql = Profile(QStringLiteral("Firebird"))->GetCreateObjectSQL(table);
    EXPECT_TRUE(sql.contains(QStringLiteral("\"NO\" INTEGER"))) << sql.toStdString();
}

// An enumerated type is kept whole as a custom object, and a column may then use its name as a
// type. The name and the definition must survive as written, since the create script has to make
// the type before the table that uses it.
TEST(EverydayDDL, PostgreSQLEnumeratedTypes)
{
    TDatabaseSchema schema;
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"),
                                    QStringLiteral("CREATE TYPE mood AS ENUM ('sad', 'ok');\n"
                                                   "CREATE TABLE t (m mood DEFAULT 'ok'::mood);"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    ASSERT_EQ(schema.GetCustomObjects()->Count(), 1);
    TCustomObject *type = schema.GetCustomObjects()->GetItem(0);
    EXPECT_EQ(type->GetName(), QStringLiteral("mood"));
    EXPECT_EQ(type->GetSchemaClassName(), QStringLiteral("Type"));
    EXPECT_EQ(type->GetDefinition(), QStringLiteral("CREATE TYPE mood AS ENUM ('sad', 'ok')"));
    TFieldDefinition *field = FieldOf(schema, QStringLiteral("t"), QStringLiteral("m"));
    ASSERT_TRUE(field);
    // A type that the profile does not know stays in the case of the script, while known ones are
    // expected in upper case, as the rows of ColumnCases show.
    EXPECT_EQ(field->GetSQLFieldType(), QStringLiteral("mood"));
    // The cast is part of the default's text. It names the type again, and both must agree for the
    // server to accept the column.
    EXPECT_EQ(field->GetDefaultExpression(), QStringLiteral("'ok'::mood"));
}

// What is not read is an error that names the object, and the end of the
// run counts such statements; statements that declare no object are only
// passed over.
TEST(EverydayDDL, ObjectsNotReadAreNamedAndCounted)
{
    TDatabaseSchema schema;
    // Not const, unlike in the other tests, because errors are taken off the list below. The
    // script mixes statements that are passed over without an error (SET), ones that cannot be
    // read, and ones that must be read although their neighbours fail.
    TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
SET client_encoding = 'UTF8';
ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO PUBLIC;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
CREATE TABLE measurements (id integer, taken date) WITH (fillfactor = 70);
CREATE MATERIALIZED VIEW monthly AS SELECT 1 AS x;
CREATE AGGREGATE total_len (text) (sfunc = textcat, stype = text);
CREATE TABLE kept (id integer);
CREATE INDEX kept_gin ON kept USING gin (id) WITH (fastupdate = off);
CREATE INDEX kept_idx ON kept USING btree (id);
)"),
                              schema);
    // Fatal, since the next lines take entries from the front and index the rest. The four are the
    // default privileges, the extension, the table measurements and the index kept_gin.
    ASSERT_EQ(run.Errors.size(), 4) << run.Errors.join(u'\n').toStdString();
    EXPECT_EQ(run.Errors.takeFirst(),
              SObjectLeftOut.arg(QStringLiteral("DEFAULT PRIVILEGES"), QStringLiteral("3")));
    EXPECT_TRUE(run.Errors.takeFirst().startsWith(
        QStringLiteral("EXTENSION pgcrypto could not be read: ")));
    // With two entries taken off, index 0 is the third error of the run.
    EXPECT_TRUE(run.Errors[0].startsWith(QStringLiteral("TABLE measurements could not be read: ")))
        << run.Errors[0].toStdString();
    EXPECT_TRUE(run.Errors[1].startsWith(QStringLiteral("INDEX kept_gin could not be read: ")))
        << run.Errors[1].toStdString();
    // The closing message must give the same number as the list of errors had before entries were
    // taken from it.
    EXPECT_TRUE(run.Messages.contains(SObjectsNotRead.arg(4)));
    EXPECT_FALSE(schema.FindTable(QStringLiteral("measurements")));
    // A materialized view is a view that says so.
    ASSERT_TRUE(schema.FindTable(QStringLiteral("monthly")));
    EXPECT_EQ(
        schema.FindTable(QStringLiteral("monthly"))->GetPropValue(QStringLiteral("Materialized")),
        QStringLiteral("True"));
    ASSERT_TRUE(schema.FindTable(QStringLiteral("kept")));
    // The failure of kept_gin on the same table must not cost the table or its next index.
    EXPECT_TRUE(
        schema.FindTable(QStringLiteral("kept"))->GetIndexDefs()->Find(QStringLiteral("kept_idx")));
}

// A table not read is known by its whole name, also when a quoted name
// holds blanks: a foreign key to it goes with it.
TEST(EverydayDDL, ATableNotReadIsKnownByItsWholeQuotedName)
{
    TDatabaseSchema schema;
    // The first table has a storage option that is not read, so the table is left out. The second
    // one is fine in itself but refers to the first.
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
CREATE TABLE "order items" (id integer PRIMARY KEY) WITH (fillfactor = 70);
CREATE TABLE note (id integer, item integer REFERENCES "order items" (id));
)"),
                                    schema);
    // The name is recorded without its quotes and with the blank inside. Cut at the blank it would
    // be "order", and the foreign key to "order items" would no longer be recognized as one that
    // goes with its table.
    EXPECT_EQ(schema.ObjectsNotRead(), QStringList{QStringLiteral("order items")});
    ASSERT_TRUE(schema.FindTable(QStringLiteral("note")));
    // The foreign key is dropped, but the table that declares it stays. A relationship left behind
    // would point to a master that the schema does not have.
    EXPECT_EQ(schema.GetRelationships()->Count(), 0) << run.Errors.join(u'\n').toStdString();
}

// An aggregate is kept whole as an object of the profile's kind Aggregate.
// A PostgreSQL script reads its strings and comments as the server does: an
// E'' string holds its escaped quotes, block comments nest and a "--"
// comment ends at a lone CR, so no statement is lost or made up.
TEST(EverydayDDL, PostgreSQLStringsAndCommentsEndWhereTheServerEndsThem)
{
    TDatabaseSchema schema;
    // In the first table the backslash escapes the quote, so the string runs on over the semicolon
    // up to "x'"; ended at the escaped quote, it would cut the statement in two. The comment holds
    // another one, whose end must not end the outer one, or gone2 would be created. The CR after
    // "-- note" ends that comment, so table c on the same line is a real statement.
    const TParseRun run = ParseWith(
        QStringLiteral("PostgreSQL"),
        QStringLiteral("CREATE TABLE a (c text DEFAULT E'it\\'s; x', d integer);\n"
                       "/* old: /* CREATE TABLE gone (x integer); */ CREATE TABLE gone2 (x "
                       "integer); */\n"
                       "CREATE TABLE b (y integer); -- note\rCREATE TABLE c (z integer);\n"),
        schema);
    EXPECT_EQ(run.Errors, QStringList());
    // Column d stands after the string, so finding it proves that the string ended where it
    // should.
    ASSERT_TRUE(FieldOf(schema, QStringLiteral("a"), QStringLiteral("d")));
    // The default is kept as typed, with the E prefix and the backslash, and not decoded: it is
    // SQL text that is written out again.
    EXPECT_EQ(FieldOf(schema, QStringLiteral("a"), QStringLiteral("c"))->GetDefaultExpression(),
              QStringLiteral("E'it\\'s; x'"));
    EXPECT_FALSE(schema.FindTable(QStringLiteral("gone")));
    EXPECT_FALSE(schema.FindTable(QStringLiteral("gone2")));
    EXPECT_TRUE(schema.FindTable(QStringLiteral("b")));
    EXPECT_TRUE(schema.FindTable(QStringLiteral("c")));
}

// An aggregate becomes a custom object of the class Aggregate and keeps its argument list and
// options as text, since the schema does not take them apart.
TEST(EverydayDDL, PostgreSQLAggregatesAreKept)
{
    TDatabaseSchema schema;
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
CREATE AGGREGATE public.total_len (text) (sfunc = textcat, stype = text);
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    TSchemaCollectionItem *aggregate = schema.GetCustomObjects()->Find(QStringLiteral("total_len"));
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(aggregate->GetSchemaClassName(), QStringLiteral("Aggregate"));
    // The "public." before the name is gone from the definition as well as from the object's name,
    // so the two agree; the rest of the statement is unchanged.
    EXPECT_EQ(aggregate->GetPropValue(QStringLiteral("Definition")),
              QStringLiteral("CREATE AGGREGATE total_len (text) (sfunc = textcat, stype = text)"));
}

// Statements about owners and about the schema itself, as dumps write
// them, are passed over with a note each; the objects they follow stay.
TEST(EverydayDDL, PostgreSQLOwnerAndSchemaLinesArePassedOver)
{
    TDatabaseSchema schema;
    // The statements come in the order of a dump, each ALTER .. OWNER right after its object.
    // ALTER TABLE is there with and without ONLY, as both forms occur.
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
SET statement_timeout = 0;
CREATE SCHEMA public;
ALTER SCHEMA public OWNER TO keeper;
COMMENT ON SCHEMA public IS 'what the shop keeps';
CREATE DOMAIN amount AS numeric(10,2) CHECK (VALUE >= 0);
ALTER DOMAIN amount OWNER TO keeper;
CREATE TABLE item (id integer PRIMARY KEY, price amount);
ALTER TABLE item OWNER TO keeper;
ALTER TABLE ONLY item OWNER TO keeper;
CREATE VIEW cheap AS SELECT id FROM item;
ALTER VIEW cheap OWNER TO keeper;
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    // The eight are SET, the three statements on the schema itself (CREATE, ALTER, COMMENT) and
    // the four owner changes of the domain, the table (twice) and the view. The other three
    // statements of the script create objects and must not be counted.
    EXPECT_EQ(run.Messages.filter(QRegularExpression(QStringLiteral("^Skipped: "))).size(), 8)
        << run.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(schema.GetDomains()->Find(QStringLiteral("amount")));
    EXPECT_TRUE(schema.FindTable(QStringLiteral("item")));
    EXPECT_TRUE(schema.FindTable(QStringLiteral("cheap")));
}

// A sequence as dumps write it reads whole, its type kept when it is not
// the usual bigint.
TEST(EverydayDDL, PostgreSQLSequencesAsDumpsWriteThem)
{
    TDatabaseSchema schema;
    // The first sequence has a type and no CYCLE clause, the second has no type and ends in NO
    // CYCLE. NO MINVALUE and NO MAXVALUE state the defaults, and must be consumed without leaving
    // an error.
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
CREATE SEQUENCE order_no_seq
    AS integer
    START WITH 100
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;
CREATE SEQUENCE ticket_seq
    START WITH 1
    INCREMENT BY 2
    NO MINVALUE
    NO MAXVALUE
    CACHE 20
    NO CYCLE;
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    ASSERT_EQ(schema.GetSequences()->Count(), 2);
    // Taken by position: sequences are expected in the order of the script.
    TSequence *order = schema.GetSequences()->GetItem(0);
    EXPECT_EQ(order->GetPropValue(QStringLiteral("SequenceType")), QStringLiteral("integer"));
    EXPECT_EQ(order->GetInitialValue(), 100);
    TSequence *ticket = schema.GetSequences()->GetItem(1);
    EXPECT_EQ(ticket->GetIncrement(), 2);
    // Cache size and type have no getter used here; they are read as named properties, whose
    // values are text.
    EXPECT_EQ(ticket->GetPropValue(QStringLiteral("CacheSize")), QStringLiteral("20"));
}

// A script that defines an object a second time (CREATE OR ALTER, CREATE OR
// REPLACE, RECREATE, ALTER with the whole definition, or a drop and a create)
// leaves one object with the later text; so does a script that redefines an
// object that an earlier run read into the same schema.
struct TRedefinitionCase
{
    // Decides the profile and also the case in which Name must be given.
    const char *Engine;
    const char *Script;
    const char *Class; // the object's class: view, procedure, trigger or custom
    // Compared exactly by Definitions, so it has to be in the case that the engine folds to: V for
    // Firebird, v for PostgreSQL.
    const char *Name;
    const char *Text;              // what the object's definition reads, blanks simplified
    const char *Earlier = nullptr; // a script an earlier run reads first
};

// Prints the expected text and not the script, which runs over several lines and would be hard to
// read in a list of tests.
void PrintTo(const TRedefinitionCase &Case, std::ostream *Out)
{
    *Out << Case.Engine << ": " << Case.Text;
}

class RedefinedObject : public testing::TestWithParam<TRedefinitionCase>
{
};

// The definitions of the schema's objects of the class and name.
QStringList Definitions(TDatabaseSchema &Schema, const QString &Class, const QString &Name)
{
    // Maps the short class name of a case to the Qt meta object by which the schema's items are
    // chosen. Functions count as "procedure", as both are stored procedure definitions, and views
    // as tables. Any name that is not one of the three, also a mistyped one, falls through to
    // custom objects.
    const QMetaObject *meta = Class == u"view"        ? &TTableDefinition::staticMetaObject
                              : Class == u"procedure" ? &TStoredProcDefinition::staticMetaObject
                              : Class == u"trigger"   ? &TTriggerDefinition::staticMetaObject
                                                      : &TCustomObject::staticMetaObject;
    QStringList texts;
    // Collects every match instead of stopping at the first, so that an object left in the schema
    // twice shows up as two texts. Each definition has its runs of blanks and line breaks reduced
    // to single blanks, which lets a case state its text on one line.
    Schema.ForEachItem(
        meta, true, nullptr, [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
            if (Item->GetName() == Name)
                texts.append(Item->GetPropValue(QStringLiteral("Definition")).simplified());
        });
    return texts;
}

TEST_P(RedefinedObject, HoldsTheLaterDefinition)
{
    const TRedefinitionCase &c = GetParam();
    TDatabaseSchema schema;
    // The earlier script is read by a separate call into the same schema, and must itself be free
    // of errors, or the redefinition would be tested against nothing.
    if (c.Earlier) {
        EXPECT_EQ(
            ParseWith(QString::fromUtf8(c.Engine), QString::fromUtf8(c.Earlier), schema).Errors,
            QStringList());
    }
    const TParseRun run =
        ParseWith(QString::fromUtf8(c.Engine), QString::fromUtf8(c.Script), schema);
    EXPECT_EQ(run.Errors, QStringList()) << run.Messages.join(u'\n').toStdString();
    // Comparing whole lists checks two things at once: that one object is left, and that it has
    // the later text.
    EXPECT_EQ(Definitions(schema, QString::fromUtf8(c.Class), QString::fromUtf8(c.Name)),
              QStringList(QString::fromUtf8(c.Text)));
}

// A view that an earlier run reads.
const char *const EarlierPostgreSQLView =
    "CREATE TABLE t (id integer); CREATE VIEW v AS SELECT id FROM t;";
const char *const EarlierFirebirdView =
    "CREATE TABLE T (ID INTEGER); CREATE VIEW V AS SELECT ID FROM T;";

// CREATE OR ALTER, CREATE OR REPLACE and RECREATE keep their words in the stored text, but an
// ALTER with a whole definition is stored as a CREATE, because the schema must be able to make the
// object from nothing. An ALTER TRIGGER that gives a few settings edits the old header: INACTIVE
// replaces ACTIVE, POSITION 2 replaces POSITION 1, and the body stays. SET TERM makes ^ the
// terminator, so semicolons inside a body do not end the statement. The two touch rows tell a
// function and a trigger of one name apart by class.
const TRedefinitionCase RedefinitionCases[] = {
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
SET TERM ^ ;
CREATE PROCEDURE P AS BEGIN END^
CREATE OR ALTER PROCEDURE P (A INTEGER) AS BEGIN EXIT; END^
SET TERM ; ^)",
     "procedure", "P", "CREATE OR ALTER PROCEDURE P (A INTEGER) AS BEGIN EXIT; END"},
    {"Firebird", R"(SET TERM ^ ;
CREATE OR ALTER FUNCTION F RETURNS INTEGER AS BEGIN RETURN 1; END^
CREATE OR ALTER FUNCTION F RETURNS INTEGER AS BEGIN RETURN 2; END^
SET TERM ; ^)",
     "procedure", "F", "CREATE OR ALTER FUNCTION F RETURNS INTEGER AS BEGIN RETURN 2; END"},
    {"Firebird", R"(SET TERM ^ ;
CREATE PROCEDURE P AS BEGIN END^
RECREATE PROCEDURE P AS BEGIN EXIT; END^
SET TERM ; ^)",
     "procedure", "P", "RECREATE PROCEDURE P AS BEGIN EXIT; END"},
    {"Firebird", R"(SET TERM ^ ;
CREATE PROCEDURE P AS BEGIN END^
ALTER PROCEDURE P AS BEGIN EXIT; END^
SET TERM ; ^)",
     "procedure", "P", "CREATE PROCEDURE P AS BEGIN EXIT; END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
SET TERM ^ ;
CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN END^
CREATE OR ALTER TRIGGER TR FOR T ACTIVE BEFORE UPDATE AS BEGIN NEW.ID = 1; END^
SET TERM ; ^)",
     "trigger", "TR",
     "CREATE OR ALTER TRIGGER TR FOR T ACTIVE BEFORE UPDATE AS BEGIN NEW.ID = 1; END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
CREATE TABLE U (ID INTEGER);
SET TERM ^ ;
CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN END^
RECREATE TRIGGER TR FOR U BEFORE INSERT AS BEGIN END^
SET TERM ; ^)",
     "trigger", "TR", "RECREATE TRIGGER TR FOR U BEFORE INSERT AS BEGIN END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
SET TERM ^ ;
CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN END^
DROP TRIGGER TR^
CREATE TRIGGER TR FOR T AFTER INSERT AS BEGIN END^
SET TERM ; ^)",
     "trigger", "TR", "CREATE TRIGGER TR FOR T AFTER INSERT AS BEGIN END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
SET TERM ^ ;
CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END^
ALTER TRIGGER TR INACTIVE^
SET TERM ; ^)",
     "trigger", "TR", "CREATE TRIGGER TR FOR T INACTIVE BEFORE INSERT POSITION 0 AS BEGIN END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
SET TERM ^ ;
CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN END^
ALTER TRIGGER TR ACTIVE AFTER UPDATE OR DELETE POSITION 5 AS BEGIN EXIT; END^
SET TERM ; ^)",
     "trigger", "TR",
     "CREATE TRIGGER TR FOR T ACTIVE AFTER UPDATE OR DELETE POSITION 5 AS BEGIN EXIT; END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
CREATE TRIGGER TR ACTIVE BEFORE INSERT POSITION 1 ON T AS BEGIN END;
ALTER TRIGGER TR POSITION 2;)",
     "trigger", "TR", "CREATE TRIGGER TR ACTIVE BEFORE INSERT POSITION 2 ON T AS BEGIN END"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
CREATE VIEW V AS SELECT ID FROM T;
CREATE OR ALTER VIEW V AS SELECT ID * 2 AS ID FROM T;)",
     "view", "V", "CREATE OR ALTER VIEW V AS SELECT ID * 2 AS ID FROM T"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
CREATE VIEW V AS SELECT ID FROM T;
RECREATE VIEW V AS SELECT ID + 1 AS ID FROM T;)",
     "view", "V", "RECREATE VIEW V AS SELECT ID + 1 AS ID FROM T"},
    {"Firebird", R"(CREATE TABLE T (ID INTEGER);
CREATE VIEW V AS SELECT ID FROM T;
ALTER VIEW V AS SELECT ID + 1 AS ID FROM T;)",
     "view", "V", "CREATE VIEW V AS SELECT ID + 1 AS ID FROM T"},
    {"Firebird", R"(CREATE EXCEPTION E 'first';
CREATE OR ALTER EXCEPTION E 'second';)",
     "custom", "E", "CREATE OR ALTER EXCEPTION E 'second'"},
    {"Firebird", R"(CREATE EXCEPTION E 'first';
ALTER EXCEPTION E 'second';)",
     "custom", "E", "CREATE EXCEPTION E 'second'"},
    {"Firebird", R"(CREATE EXCEPTION E 'first';
RECREATE EXCEPTION E 'second';)",
     "custom", "E", "RECREATE EXCEPTION E 'second'"},
    {"PostgreSQL", R"(CREATE TABLE t (id integer);
CREATE VIEW v AS SELECT id FROM t;
CREATE OR REPLACE VIEW v AS SELECT id, id * 2 AS twice FROM t;)",
     "view", "v", "CREATE OR REPLACE VIEW v AS SELECT id, id * 2 AS twice FROM t"},
    {"PostgreSQL", R"(CREATE TABLE t (id integer);
CREATE VIEW v AS SELECT id FROM t;
DROP VIEW v;
CREATE VIEW v AS SELECT 1 AS one;)",
     "view", "v", "CREATE VIEW v AS SELECT 1 AS one"},
    {"PostgreSQL", R"(CREATE FUNCTION f(a integer) RETURNS integer LANGUAGE sql AS $$ SELECT a; $$;
CREATE OR REPLACE FUNCTION f(a integer) RETURNS integer LANGUAGE sql AS $$ SELECT a + 1; $$;)",
     "procedure", "f",
     "CREATE OR REPLACE FUNCTION f(a integer) RETURNS integer LANGUAGE sql AS $$ SELECT a + 1; $$"},
    {"PostgreSQL", R"(CREATE OR REPLACE PROCEDURE p() LANGUAGE plpgsql AS $$ BEGIN END; $$;
CREATE OR REPLACE PROCEDURE p() LANGUAGE plpgsql AS $$ BEGIN RETURN; END; $$;)",
     "procedure", "p",
     "CREATE OR REPLACE PROCEDURE p() LANGUAGE plpgsql AS $$ BEGIN RETURN; END; $$"},
    {"PostgreSQL", R"(CREATE TABLE t (id integer, at timestamp);
CREATE OR REPLACE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END; $$;
CREATE OR REPLACE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.at := now(); RETURN NEW; END; $$;
CREATE TRIGGER touch BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION touch();
CREATE OR REPLACE TRIGGER touch BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION touch();)",
     "trigger", "touch",
     "CREATE OR REPLACE TRIGGER touch BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION touch()"},
    {"PostgreSQL", R"(CREATE TABLE t (id integer, at timestamp);
CREATE OR REPLACE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END; $$;
CREATE OR REPLACE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.at := now(); RETURN NEW; END; $$;)",
     "procedure", "touch",
     "CREATE OR REPLACE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.at := "
     "now(); RETURN NEW; END; $$"},
    {"SQLite", R"(CREATE TABLE t (id INTEGER);
CREATE VIEW v AS SELECT id FROM t;
DROP VIEW v;
CREATE VIEW v AS SELECT id + 1 AS id FROM t;)",
     "view", "v", "CREATE VIEW v AS SELECT id + 1 AS id FROM t"},
    {"SQLite", R"(CREATE TABLE t (id INTEGER);
CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;
DROP TRIGGER tr;
CREATE TRIGGER tr AFTER DELETE ON t BEGIN SELECT 2; END;)",
     "trigger", "tr", "CREATE TRIGGER tr AFTER DELETE ON t BEGIN SELECT 2; END"},
    {"PostgreSQL", "CREATE OR REPLACE VIEW v AS SELECT id * 2 AS twice FROM t;", "view", "v",
     "CREATE OR REPLACE VIEW v AS SELECT id * 2 AS twice FROM t", EarlierPostgreSQLView},
    {"PostgreSQL", "DROP VIEW v; CREATE VIEW v AS SELECT 1 AS one;", "view", "v",
     "CREATE VIEW v AS SELECT 1 AS one", EarlierPostgreSQLView},
    {"Firebird", "CREATE OR ALTER VIEW V AS SELECT ID * 2 AS ID FROM T;", "view", "V",
     "CREATE OR ALTER VIEW V AS SELECT ID * 2 AS ID FROM T", EarlierFirebirdView},
    {"Firebird", "RECREATE VIEW V AS SELECT ID + 1 AS ID FROM T;", "view", "V",
     "RECREATE VIEW V AS SELECT ID + 1 AS ID FROM T", EarlierFirebirdView},
    {"Firebird", "ALTER VIEW V AS SELECT ID + 1 AS ID FROM T;", "view", "V",
     "CREATE VIEW V AS SELECT ID + 1 AS ID FROM T", EarlierFirebirdView},
};

INSTANTIATE_TEST_SUITE_P(Engines, RedefinedObject, testing::ValuesIn(RedefinitionCases));

// A PostgreSQL script that names a routine of an overloaded name (CREATE OR
// REPLACE, COMMENT ON, DROP) names the one of its argument types; a name
// without a list names the only routine of that name, and where several
// have it, the statement is the server's error and changes nothing.
struct TOverloadCase
{
    // Read as PostgreSQL in one run into an empty schema.
    const char *Script;
    // Listed in the order in which the schema holds them. A replaced routine keeps its place, so
    // "f(y int4)" is expected first, where f(x integer) was. An empty list means that all were
    // dropped.
    std::vector<const char *> Routines; // name, arguments and 'description'
    // Null means that no error is expected; a case can expect one error at most.
    const char *Error = nullptr;        // the first line of the one error
};

void PrintTo(const TOverloadCase &Case, std::ostream *Out)
{
    *Out << Case.Script;
}

using ReadOverloads = testing::TestWithParam<TOverloadCase>;

// Reads the script and turns each routine left in the schema into one line of text, so that names,
// argument lists, comments, order and number are compared together.
TEST_P(ReadOverloads, NameEachRoutineByItsArgumentTypes)
{
    const TOverloadCase &c = GetParam();
    TDatabaseSchema schema;
    const TParseRun run =
        ParseWith(QStringLiteral("PostgreSQL"), QString::fromUtf8(c.Script), schema);
    QStringList errors;
    // An error may go on over further lines; just the first one is compared, which keeps the rest
    // out of the cases.
    for (const QString &error : run.Errors)
        errors.append(error.section(u'\n', 0, 0));
    EXPECT_EQ(errors, c.Error ? QStringList(QString::fromUtf8(c.Error)) : QStringList());
    QStringList routines;
    for (int i = 0; i < schema.GetStoredProcs()->Count(); ++i) {
        const TStoredProcDefinition *routine = schema.GetStoredProcs()->GetItem(i);
        const QString description = routine->GetDescription();
        // GetArguments brings its own parentheses, so name and arguments are simply joined: "f"
        // and "(t text)" with the description "text" give "f(t text) 'text'". Without a
        // description nothing is added.
        routines.append(
            routine->GetName() + routine->GetArguments() +
            (description.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(description)));
    }
    QStringList expected;
    for (const char *routine : c.Routines)
        expected.append(QString::fromUtf8(routine));
    EXPECT_EQ(routines, expected);
}

#define FUNCTION_F(Parameters)                                                                     \
    "CREATE FUNCTION f(" Parameters ") RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$;\n"
// Two routines of one name that differ in their argument type, the starting point of most cases
// below.
#define OVERLOADS_OF_F FUNCTION_F("x integer") FUNCTION_F("t text")
#define FUNCTION_G "CREATE FUNCTION g(t text) RETURNS integer LANGUAGE sql AS $$ SELECT 2 $$;\n"

// Routines are matched by type, not by parameter name or spelling: int, int4 and integer are one
// type, so replacing f(y int4) replaces f(x integer). OUT parameters are skipped when functions
// are compared, so DROP FUNCTION f(OUT integer, boolean) finds the function that takes a boolean.
// IF EXISTS with no match changes nothing and is no error. In the duplicate case, position 18 is
// the length of "CREATE FUNCTION f(", and the 2 is the second function's line.
const TOverloadCase OverloadCases[] = {
    {FUNCTION_F("x integer") "CREATE OR REPLACE FUNCTION f(t text) RETURNS integer LANGUAGE sql "
                             "AS $$ SELECT 2 $$;",
     {"f(x integer)", "f(t text)"}},
    {OVERLOADS_OF_F "CREATE OR REPLACE FUNCTION f(y int4) RETURNS integer LANGUAGE sql AS $$ "
                    "SELECT y $$;",
     {"f(y int4)", "f(t text)"}},
    {OVERLOADS_OF_F "COMMENT ON FUNCTION f(text) IS 'text';", {"f(x integer)", "f(t text) 'text'"}},
    {OVERLOADS_OF_F "COMMENT ON ROUTINE f(IN x int) IS 'int';",
     {"f(x integer) 'int'", "f(t text)"}},
    {OVERLOADS_OF_F "DROP FUNCTION f(text);", {"f(x integer)"}},
    {OVERLOADS_OF_F "DROP FUNCTION IF EXISTS f(boolean);", {"f(x integer)", "f(t text)"}},
    // One statement drops several routines.
    {OVERLOADS_OF_F "DROP FUNCTION f(text), f(integer);", {}},
    {OVERLOADS_OF_F FUNCTION_G "DROP FUNCTION f(integer), g(text);", {"f(t text)"}},
    {OVERLOADS_OF_F "DROP FUNCTION IF EXISTS f(boolean), f(text);", {"f(x integer)"}},
    {OVERLOADS_OF_F "COMMENT ON FUNCTION f IS 'which';",
     {"f(x integer)", "f(t text)"},
     "function name \"f\" is not unique"},
    {OVERLOADS_OF_F "DROP FUNCTION f;",
     {"f(x integer)", "f(t text)"},
     "FUNCTION f could not be read: function name \"f\" is not unique"},
    {FUNCTION_F("x integer") "COMMENT ON FUNCTION f IS 'only';", {"f(x integer) 'only'"}},
    {FUNCTION_F("x integer") "DROP FUNCTION f;", {}},
    {FUNCTION_F("") FUNCTION_F("x integer") "DROP FUNCTION f();", {"f(x integer)"}},
    {FUNCTION_F("OUT y integer, x boolean")
         FUNCTION_F("x integer") "DROP FUNCTION f(OUT integer, boolean);",
     {"f(x integer)"}},
    // A plain CREATE of a routine the script made already keeps the first.
    {FUNCTION_F("x integer") FUNCTION_F("y int"),
     {"f(x integer)"},
     "FUNCTION f could not be read: Duplicate name for StoredProc object: f at line 2 in pos 18"},
    {"CREATE PROCEDURE p(a integer) LANGUAGE sql AS $$ SELECT 1 $$;\n"
     "CREATE PROCEDURE p(a integer, b integer) LANGUAGE sql AS $$ SELECT 1 $$;\n"
     "DROP PROCEDURE p;",
     {"p(a integer)", "p(a integer, b integer)"},
     "PROCEDURE p could not be read: procedure name \"p\" is not unique"},
};

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ReadOverloads, testing::ValuesIn(OverloadCases));

// An index column with an operator class is kept as the index's expression,
// which the create script writes as it stands.
TEST(EverydayDDL, PostgreSQLOperatorClassesOfIndexColumnsAreKept)
{
    TDatabaseSchema schema;
    // text_pattern_ops follows the column's name where ASC or DESC could stand. Read as a plain
    // column, the index would lose it without an error, and would no longer serve the LIKE
    // searches it was made for.
    const TParseRun run =
        ParseWith(QStringLiteral("PostgreSQL"),
                  QStringLiteral("CREATE TABLE t (name text);\n"
                                 "CREATE INDEX t_name ON t (name text_pattern_ops);\n"),
                  schema);
    EXPECT_EQ(run.Errors, QStringList());
    ASSERT_TRUE(schema.FindTable(QStringLiteral("t")));
    const TIndexDefinition *index =
        schema.FindTable(QStringLiteral("t"))->GetIndexDefs()->Find(QStringLiteral("t_name"));
    ASSERT_TRUE(index);
    // Checks the script written back, not the field that holds the expression, as the result is
    // what counts. The name must appear unquoted, just as it was typed; on failure the whole
    // script is printed.
    EXPECT_TRUE(Profile(QStringLiteral("PostgreSQL"))
                    ->GetCreateSchemaSQL(&schema)
                    .contains(QStringLiteral("(name text_pattern_ops)")))
        << Profile(QStringLiteral("PostgreSQL"))->GetCreateSchemaSQL(&schema).toStdString();
}

// RECREATE TABLE drops the table with its indexes and triggers and makes it
// anew.
TEST(EverydayDDL, FirebirdRecreatedTablesAreMadeAnew)
{
    TDatabaseSchema schema;
    // The second T has another column in place of OLD_NOTE, on which the index IX_OLD was built,
    // so an index carried over would name a column that no longer exists. FRESH has no earlier
    // table: RECREATE must work as a plain CREATE then.
    const TParseRun run = ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, OLD_NOTE INTEGER);
CREATE INDEX IX_OLD ON T (OLD_NOTE);
RECREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(10));
RECREATE TABLE FRESH (ID INTEGER);
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    // Two tables, T and FRESH: the old T was replaced and not kept beside the new one.
    ASSERT_EQ(schema.GetTableDefs()->Count(), 2);
    TTableDefinition *table = schema.FindTable(QStringLiteral("T"));
    ASSERT_TRUE(table);
    EXPECT_EQ(FieldNames(table), QStringList({"ID", "NOTE"}));
    EXPECT_FALSE(table->GetIndexDefs()->Find(QStringLiteral("IX_OLD")));
    EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("ID"));
    EXPECT_TRUE(schema.FindTable(QStringLiteral("FRESH")));
}

// A plain CREATE of a name the script, or an earlier run, made already is an
// error that names the object; the first definition stays.
TEST(EverydayDDL, PlainCreateOfAnExistingNameKeepsTheFirst)
{
    const QString engine = QStringLiteral("PostgreSQL");
    const QString first = QStringLiteral("CREATE TABLE t (id integer);\n"
                                         "CREATE VIEW v AS SELECT id FROM t;\n");
    const QString second = QStringLiteral("CREATE VIEW v AS SELECT 1 AS one;\n");
    // The same statements are read once as one script and once as two runs, because a name can be
    // known from the current script or from the schema as it was found. The trace tells which
    // round failed.
    for (const bool twoRuns : {false, true}) {
        SCOPED_TRACE(twoRuns ? "two runs" : "one run");
        TDatabaseSchema schema;
        if (twoRuns)
            ParseWith(engine, first, schema);
        // With two runs the first script is in the schema already, so just the second is read; its
        // error list then belongs to the second run alone.
        const TParseRun run = ParseWith(engine, twoRuns ? second : first + second, schema);
        ASSERT_EQ(run.Errors.size(), 1);
        EXPECT_TRUE(run.Errors[0].startsWith(QStringLiteral("VIEW v could not be read: ")))
            << run.Errors[0].toStdString();
        // The text must be that of the first view, and there must be one view, not two.
        EXPECT_EQ(Definitions(schema, QStringLiteral("view"), QStringLiteral("v")),
                  QStringList(QStringLiteral("CREATE VIEW v AS SELECT id FROM t")));
    }
}

// A RECREATE TABLE that cannot be read leaves the table it would have made
// anew as it was: its columns, its index, its place and the foreign keys
// that refer to it.
TEST(EverydayDDL, FirebirdFailedRecreateKeepsTheTable)
{
    TDatabaseSchema schema;
    // The last statement starts with a readable column and fails at the words after the second, so
    // the reader has begun the new table by the time it finds out. The old one must not have been
    // given up before that point. Table U refers to T, to show that the foreign key survives as
    // well.
    const TParseRun run = ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(10));
CREATE INDEX IX_NOTE ON T (NOTE);
CREATE TABLE U (ID INTEGER, T_ID INTEGER REFERENCES T (ID));
RECREATE TABLE T (ID INTEGER, OTHER VARCHAR(10) NO SUCH WORDS);
)"),
                                    schema);
    ASSERT_EQ(run.Errors.size(), 1);
    EXPECT_TRUE(run.Errors[0].startsWith(QStringLiteral("TABLE T could not be read: ")))
        << run.Errors[0].toStdString();
    ASSERT_EQ(schema.GetTableDefs()->Count(), 2);
    // Fetched by position: T must still come first. Removed and put back, it would stand behind U,
    // and the create script would write U's reference before its master.
    TTableDefinition *table = schema.GetTableDefs()->GetItem(0);
    EXPECT_EQ(table->GetName(), QStringLiteral("T"));
    EXPECT_EQ(FieldNames(table), QStringList({"ID", "NOTE"}));
    EXPECT_TRUE(table->GetIndexDefs()->Find(QStringLiteral("IX_NOTE")));
    EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("ID"));
    // The relation is asked for from the side of U, the detail table. A T that had been deleted
    // and made again would have taken it along.
    EXPECT_EQ(schema.FindTable(QStringLiteral("U"))->GetRelations()->Count(), 1);
}

// CREATE OR ALTER gives a sequence the values it names and keeps the others;
// RECREATE makes it anew, under either of its names.
TEST(EverydayDDL, FirebirdRedefinedSequences)
{
    // Cases of this test alone: a script and the values its one sequence S must end up with.
    struct TCase
    {
        const char *Script;
        int InitialValue;
        int Increment; // 0: none given
    };
    // CREATE OR ALTER changes the start from 5 to 10 and keeps the increment of 2. RECREATE with
    // the same clause forgets it, so the increment is 0, meaning none given. The third case
    // creates and recreates under the name GENERATOR, and its start is 0 since none is stated. The
    // last has nothing to replace.
    const TCase cases[] = {
        {"CREATE SEQUENCE S START WITH 5 INCREMENT BY 2;\n"
         "CREATE OR ALTER SEQUENCE S START WITH 10;",
         10, 2},
        {"CREATE SEQUENCE S START WITH 5 INCREMENT BY 2;\n"
         "RECREATE SEQUENCE S START WITH 10;",
         10, 0},
        {"CREATE GENERATOR S;\nSET GENERATOR S TO 100;\nRECREATE GENERATOR S INCREMENT 3;", 0, 3},
        {"RECREATE SEQUENCE S START WITH 7;", 7, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Script);
        TDatabaseSchema schema;
        const TParseRun run =
            ParseWith(QStringLiteral("Firebird"), QString::fromUtf8(c.Script), schema);
        EXPECT_EQ(run.Errors, QStringList());
        // Exactly one: a redefinition must not leave the earlier sequence beside the new one.
        ASSERT_EQ(schema.GetSequences()->Count(), 1);
        TSequence *sequence = schema.GetSequences()->GetItem(0);
        EXPECT_EQ(sequence->GetName(), QStringLiteral("S"));
        EXPECT_EQ(sequence->GetInitialValue(), c.InitialValue);
        EXPECT_EQ(sequence->GetIncrement(), c.Increment);
        // The third script sets the current value to 100 before RECREATE GENERATOR; the value
        // belonged to the old generator and must be gone. The other scripts set none.
        EXPECT_EQ(sequence->GetPropValue(QStringLiteral("CurrentValue")), QString());
    }
}

// CREATE OR REPLACE keeps what the statement does not say; RECREATE makes the
// object anew. A view that an earlier run read is one of the schema's tables.
TEST(EverydayDDL, ReplacedObjectsKeepTheirOtherSettings)
{
    TDatabaseSchema schema;
    // The first run makes two procedures and two views, one of each to be altered and one to be
    // recreated. The terminator is set back at the end, and each run sets its own.
    ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
SET TERM ^ ;
CREATE PROCEDURE KEPT AS BEGIN END^
CREATE PROCEDURE REMADE AS BEGIN END^
CREATE VIEW KEPT_VIEW AS SELECT 1 AS ONE FROM RDB$DATABASE^
CREATE VIEW REMADE_VIEW AS SELECT 1 AS ONE FROM RDB$DATABASE^
SET TERM ; ^
)"),
              schema);
    // The descriptions are set on the objects and not by a COMMENT in a script. They stand for a
    // setting that the later statements do not mention, which is where keeping and making anew
    // differ.
    for (const char *name : {"KEPT", "REMADE"})
        schema.GetStoredProcs()
            ->Find(QString::fromLatin1(name))
            ->SetDescription(QStringLiteral("noted"));
    for (const char *name : {"KEPT_VIEW", "REMADE_VIEW"})
        schema.FindTable(QString::fromLatin1(name))->SetDescription(QStringLiteral("noted"));
    const TParseRun run = ParseWith(QStringLiteral("Firebird"), QStringLiteral(R"(
SET TERM ^ ;
CREATE OR ALTER PROCEDURE KEPT AS BEGIN EXIT; END^
RECREATE PROCEDURE REMADE AS BEGIN EXIT; END^
CREATE OR ALTER VIEW KEPT_VIEW AS SELECT 2 AS TWO FROM RDB$DATABASE^
RECREATE VIEW REMADE_VIEW AS SELECT 2 AS TWO FROM RDB$DATABASE^
SET TERM ; ^
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    // Still two procedures, so both statements found the object of the first run and added none.
    ASSERT_EQ(schema.GetStoredProcs()->Count(), 2);
    EXPECT_EQ(schema.GetStoredProcs()->Find(QStringLiteral("KEPT"))->GetDescription(),
              QStringLiteral("noted"));
    EXPECT_EQ(schema.GetStoredProcs()->Find(QStringLiteral("REMADE"))->GetDescription(), QString());
    // The views are counted among the tables. RDB$DATABASE, which they select from, is Firebird's
    // own table and must not appear here.
    ASSERT_EQ(schema.GetTableDefs()->Count(), 2);
    EXPECT_EQ(schema.FindTable(QStringLiteral("KEPT_VIEW"))->GetDescription(),
              QStringLiteral("noted"));
    EXPECT_EQ(schema.FindTable(QStringLiteral("REMADE_VIEW"))->GetDescription(), QString());
}

// Partitioned tables and their partitions, as a dump writes them (each
// partition a table of its own, attached later, with the keys it has like its
// partitioned table's attached to those) and as a person does (PARTITION OF,
// without columns): the partitions keep their partitioned table and bounds
// and have its columns, and the keys and indexes are the partitioned
// table's alone. Views over them stay; the partitioning and the bounds are
// written as the server writes them back.
TEST(EverydayDDL, PostgreSQLPartitionsAreRead)
{
    TDatabaseSchema schema;
    // The pay tables follow the dump's order: the view on pay is read before the partition is
    // attached and must outlive that change, and the partition's own key comes before ALTER INDEX
    // attaches it to the key of pay. The city and bucket tables cover the lists, the default
    // partition and hashing, with spellings that differ in case and blanks from what is expected
    // below.
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
CREATE TABLE public.pay (id integer NOT NULL, day date NOT NULL) PARTITION BY RANGE (day);
CREATE TABLE public.pay_2020 (id integer NOT NULL, day date NOT NULL);
CREATE TABLE public.shop (id integer NOT NULL);
CREATE VIEW public.v_days AS SELECT p.day FROM public.pay p;
ALTER TABLE ONLY public.pay ATTACH PARTITION public.pay_2020 FOR VALUES FROM ('2020-01-01') TO ('2021-01-01');
ALTER TABLE ONLY public.pay ADD CONSTRAINT pay_pkey PRIMARY KEY (day, id);
ALTER TABLE ONLY public.pay_2020 ADD CONSTRAINT pay_2020_pkey PRIMARY KEY (day, id);
ALTER INDEX public.pay_pkey ATTACH PARTITION public.pay_2020_pkey;
CREATE TABLE city (id integer, region text) partition by list (Region);
CREATE TABLE city_north PARTITION OF city for values in ('north',  'arctic');
CREATE TABLE city_rest PARTITION OF city DEFAULT;
CREATE TABLE bucket (id integer) PARTITION BY HASH (id);
CREATE TABLE bucket_0 PARTITION OF bucket FOR VALUES WITH (MODULUS 2, REMAINDER 0);
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    EXPECT_EQ(schema.ObjectsNotRead(), QStringList());
    EXPECT_TRUE(schema.FindTable(QStringLiteral("v_days")));
    // One table and what it should read as; an empty string means that the property is not set.
    // Fields are joined with semicolons.
    struct TPartitioning
    {
        const char *Table, *By, *Of, *Bound, *Fields;
    };
    // Texts are expected as the server writes them: "list (Region)" becomes "LIST (region)", the
    // double blank between the values goes, and MODULUS and REMAINDER turn to lower case, while
    // quoted values stay as they are. city_north, city_rest and bucket_0 name no columns in the
    // script, so the fields expected of them come from their partitioned table.
    for (const TPartitioning &c : {
             TPartitioning{"pay", "RANGE (day)", "", "", "id;day"},
             TPartitioning{"pay_2020", "", "pay",
                           "FOR VALUES FROM ('2020-01-01') TO ('2021-01-01')", "id;day"},
             TPartitioning{"city", "LIST (region)", "", "", "id;region"},
             TPartitioning{"city_north", "", "city", "FOR VALUES IN ('north', 'arctic')",
                           "id;region"},
             TPartitioning{"city_rest", "", "city", "DEFAULT", "id;region"},
             TPartitioning{"bucket_0", "", "bucket", "FOR VALUES WITH (modulus 2, remainder 0)",
                           "id"},
         }) {
        TTableDefinition *table = schema.FindTable(QLatin1String(c.Table));
        ASSERT_TRUE(table) << c.Table;
        EXPECT_EQ(table->GetPropValue(QStringLiteral("PartitionBy")), QLatin1String(c.By));
        EXPECT_EQ(table->GetPropValue(QStringLiteral("PartitionOf")), QLatin1String(c.Of));
        EXPECT_EQ(table->GetPropValue(QStringLiteral("PartitionBound")), QLatin1String(c.Bound));
        QStringList fields;
        for (int i = 0; i < table->GetFieldDefs()->Count(); ++i)
            fields.append(table->GetFieldDefs()->GetItem(i)->GetName());
        EXPECT_EQ(fields.join(u';'), QLatin1String(c.Fields)) << c.Table;
    }
    // The one index is the primary key pay_pkey. The partition's matching key was read and then
    // attached, so it must not remain as an index of its own; written out, it would clash with the
    // one the server makes for the partition.
    EXPECT_EQ(schema.FindTable(QStringLiteral("pay"))->GetIndexDefs()->Count(), 1);
    EXPECT_EQ(schema.FindTable(QStringLiteral("pay_2020"))->GetIndexDefs()->Count(), 0);
}

// Column defaults set and dropped by ALTER TABLE, as dumps write those of
// serial columns and as people write them, read into the columns.
TEST(EverydayDDL, PostgreSQLDefaultsSetAndDroppedByAlterTable)
{
    TDatabaseSchema schema;
    // The first ALTER is the dump's form, with ONLY and the schema's name, and gives a default to
    // a column that had none. The second leaves both out, omits COLUMN once and holds two actions
    // split by a comma, so the reader must go on after DROP DEFAULT.
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"), QStringLiteral(R"(
CREATE SEQUENCE public.item_id_seq AS integer START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;
CREATE TABLE public.item (id integer NOT NULL, qty integer DEFAULT 1, note text DEFAULT 'x');
ALTER TABLE ONLY public.item ALTER COLUMN id SET DEFAULT nextval('public.item_id_seq'::regclass);
ALTER TABLE item ALTER qty DROP DEFAULT, ALTER COLUMN note SET DEFAULT 'none';
)"),
                                    schema);
    EXPECT_EQ(run.Errors, QStringList());
    const auto defaultOf = [&](const char *Field) {
        TFieldDefinition *field = FieldOf(schema, QStringLiteral("item"), QString::fromUtf8(Field));
        return field ? field->GetDefaultExpression() : QStringLiteral("<none>");
    };
    // "public." is taken out inside the quoted argument of nextval too, so the default names the
    // sequence as the schema does.
    EXPECT_EQ(defaultOf("id"), QStringLiteral("nextval('item_id_seq'::regclass)"));
    EXPECT_EQ(defaultOf("qty"), QString());
    EXPECT_EQ(defaultOf("note"), QStringLiteral("'none'"));
}

} // namespace

namespace {

// A comment holding backslashes is written E'...' on PostgreSQL, which reads
// it alike whatever standard_conforming_strings says, and the script reader
// reads it back as it was; an E'' string of another writer's, with escapes,
// reads as the server reads it.
TEST(EverydayDDL, PostgreSQLCommentsWithBackslashesReadBackAsWritten)
{
    // Read as escapes, \n would become a line break and \x41 the letter A, so a wrong reading
    // changes the text visibly. The quote must be doubled, and the backslash at the very end would
    // swallow the closing quote if it were not doubled as well.
    const QString note = QStringLiteral("C:\\new\\ it's \\x41\\");
    TDatabaseSchema written;
    // This schema is built by hand and not parsed, so ParseWith has not set the target for it.
    written.SetTargetDB(QStringLiteral("PostgreSQL"));
    TTableDefinition *table = written.GetTableDefs()->Add();
    table->SetName(QStringLiteral("files"));
    TFieldDefinition *field = table->GetFieldDefs()->Add();
    field->SetName(QStringLiteral("id"));
    field->SetSQLFieldType(QStringLiteral("INTEGER"));
    // The same note goes on the column and on the table, as each is written by a COMMENT ON
    // statement of its own kind.
    field->SetDescription(note);
    table->SetDescription(note);
    const QString script = Profile(QStringLiteral("PostgreSQL"))->GetCreateSchemaSQL(&written);
    EXPECT_TRUE(script.contains(QStringLiteral("E'C:\\\\new\\\\ it''s \\\\x41\\\\'")))
        << script.toStdString();
    // A second schema, so that what is compared comes from the script and not from the objects it
    // was written from.
    TDatabaseSchema read;
    // The appended table has a comment in the style of another writer, with the escapes \t and \'
    // where the program's own script would double the quote.
    const TParseRun run = ParseWith(QStringLiteral("PostgreSQL"),
                                    script + QStringLiteral("\nCREATE TABLE other (id integer);\n"
                                                            "COMMENT ON TABLE other IS "
                                                            "E'tab\\there\\'s';\n"),
                                    read);
    EXPECT_EQ(run.Errors, QStringList());
    ASSERT_TRUE(read.FindTable(QStringLiteral("files")));
    EXPECT_EQ(read.FindTable(QStringLiteral("files"))->GetDescription(), note);
    EXPECT_EQ(read.FindTable(QStringLiteral("files"))
                  ->GetFieldDefs()
                  ->Find(QStringLiteral("id"))
                  ->GetDescription(),
              note);
    ASSERT_TRUE(read.FindTable(QStringLiteral("other")));
    // The \t was decoded to a tab and \' to a plain quote: a description is a value and is
    // decoded, unlike a column's default, which stays SQL text.
    EXPECT_EQ(read.FindTable(QStringLiteral("other"))->GetDescription(),
              QStringLiteral("tab\there's"));
}

} // namespace
