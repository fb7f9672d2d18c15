// The SQLite engine profile: its settings, type map and texts, and its
// create, drop and update scripts run through the SQLite ODBC driver and
// checked against the database's own catalog.
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/scriptstatements.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/updateharness.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString EngineName = QStringLiteral("SQLite");

// Rows for the tables of the reference schema; NOTE values hold the
// statement delimiter and a quote.
const char *const ReferenceRows[] = {
    "INSERT INTO CUSTOMERS (ID, CODE, NAME, CITY, NOTE) VALUES (1, 'C1', 'Anna', 'Oslo', "
    "'first'), (2, 'C2', 'Bert', NULL, 'it''s; second'), (3, 'C3', 'Cleo', 'Rome', NULL)",
    "INSERT INTO PRODUCTS (ID, TITLE, PRICE) VALUES (1, 'Pen', 1.5), (2, 'Ink', 12.25)",
    "INSERT INTO ORDERS (ID, CUSTOMER_ID, PRODUCT_ID, ORDER_DATE, QTY, NOTE) VALUES "
    "(1, 1, 1, '2024-01-31', 3, 'rush'), (2, 1, 2, '2024-02-01', 1, NULL), "
    "(3, 3, 2, NULL, 7, 'gift')"};

// The rows of a query, each as its values joined by "|" (NULL as nothing).
QStringList Rows(TODBCConnection &Db, const QString &SQL)
{
    return RowLines(Db.Query(SQL).Rows);
}

// The message of the error that running SQL raises; empty when it runs.
QString ErrorOf(TODBCConnection &Db, const QString &SQL)
{
    // Turning the error into a return value lets a test match part of the message. Exceptions that
    // are not of the Exception family pass through to the test.
    try {
        Db.Execute(SQL);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// The values of one column as SQL literals, in the order of the rows' IDs.
QStringList ColumnValues(TODBCConnection &Db, const QString &Table, const QString &Column)
{
    // SQLite's quote() writes NULL as the word NULL and puts text in quotes, so NULL, an empty
    // string and the text 'NULL' stay apart; plain values joined by Rows would show the first two
    // alike. The table must have an ID column, which fixes the order, and a table that does not
    // exist raises the database error to the caller.
    return Rows(
        Db, QStringLiteral("SELECT quote(\"%1\") FROM \"%2\" ORDER BY \"ID\"").arg(Column, Table));
}

// The check constraints of a CREATE TABLE text, as "NAME CHECK (expression)".
QStringList CheckConstraints(const QString &SQL)
{
    // The pattern ends just behind the opening parenthesis of CHECK, because a regular expression
    // cannot find the matching closing one. The name may be quoted or bare, and a check without a
    // CONSTRAINT name is not matched.
    static const QRegularExpression start(
        QStringLiteral(R"re(CONSTRAINT\s+"?(\w+)"?\s+CHECK\s*\()re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (auto matches = start.globalMatch(SQL); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        qsizetype end = match.capturedEnd();
        // The opening parenthesis is already consumed, so the depth starts at 1. In "CHECK
        // (length(A) > 0)" it goes 1, 2, 1, 0 and the loop stops one character behind the last
        // parenthesis. That is why the expression below is cut at end - 1, which gives "length(A)
        // > 0".
        for (int depth = 1; end < SQL.size() && depth > 0; ++end)
            depth += (SQL[end] == u'(') - (SQL[end] == u')');
        result.append(match.captured(1) + QStringLiteral(" CHECK (") +
                      SQL.mid(match.capturedEnd(), end - 1 - match.capturedEnd()) + u')');
    }
    return result;
}

// Everything the catalog tells about the database's objects, one line per
// fact: objects, columns, indexes with their columns, foreign keys, check
// constraints, and the texts of views and triggers.
QStringList Catalog(TODBCConnection &Db)
{
    // Sorting by type and name keeps the list independent of the order in which objects were made,
    // so a database changed by an update script can be compared with a freshly created one.
    // Indexes that SQLite makes for constraints are listed here too.
    QStringList result = Rows(
        Db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY type, name"));
    const QStringList tables = Rows(
        Db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    // Tables are described by separate facts instead of by their stored text, since a rebuilt or
    // altered table can be worded differently from a created one and still mean the same.
    for (const QString &table : tables) {
        const QString prefix = table + u' ';
        // table_xinfo is asked because table_info leaves generated columns out. The hidden value
        // tells a virtual column (2) from a stored one (3), and the order by cid makes the
        // position of a column part of the comparison.
        for (const QString &column :
             Rows(Db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden "
                                     "FROM pragma_table_xinfo('%1') ORDER BY cid")
                          .arg(table)))
            result.append(prefix + QStringLiteral("column ") + column);
        for (const QString &index : Rows(Db, QStringLiteral("SELECT name, \"unique\", origin, "
                                                            "partial FROM pragma_index_list('%1') "
                                                            "ORDER BY name")
                                                 .arg(table))) {
            // index_xinfo also lists the columns that SQLite adds to find the row, such as the
            // rowid; "WHERE key" leaves them out. The index name is the first part of the joined
            // line, so "IX_CUSTOMERS_NAME|0|c|0" gives IX_CUSTOMERS_NAME.
            const QStringList columns =
                Rows(Db, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo('%1') "
                                        "WHERE key ORDER BY seqno")
                             .arg(index.section(u'|', 0, 0)));
            // For the name index of CUSTOMERS this gives "CUSTOMERS index IX_CUSTOMERS_NAME|0|c|0
            // NAME|0", where the last part is the column with its descending flag.
            result.append(prefix + QStringLiteral("index ") + index + u' ' + columns.join(u','));
        }
        for (const QString &key :
             Rows(Db, QStringLiteral("SELECT \"table\", \"from\", \"to\", on_update, on_delete "
                                     "FROM pragma_foreign_key_list('%1') ORDER BY id, seq")
                          .arg(table)))
            result.append(prefix + QStringLiteral("foreign key ") + key);
        const QStringList sql =
            Rows(Db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table));
        for (const QString &check : CheckConstraints(sql.join(QString())))
            result.append(prefix + check);
    }
    // Views and triggers have no structure to ask for, so their stored text is compared as it is;
    // a difference in spacing counts as a difference.
    result += Rows(Db, QStringLiteral("SELECT name, sql FROM sqlite_master "
                                      "WHERE type IN ('view', 'trigger') ORDER BY name"));
    return result;
}

// An empty database file of its own, opened with foreign keys enforced (the
// scripts must keep the rows of referenced tables even then).
class TSQLiteDatabase
{
public:
    TSQLiteDatabase()
    {
        // FKSupport=1 makes the driver switch enforcement on for this connection, since SQLite
        // itself leaves foreign keys unenforced unless told otherwise. Without it the cascade and
        // foreign key tests below would find nothing refused. The file does not exist yet, hence
        // the create mode.
        Db.Open(QStringLiteral("DRIVER=SQLite3;Database=%1;FKSupport=1")
                    .arg(Folder.filePath(QStringLiteral("test.db"))),
                omCreate);
    }

    // The folder is declared before the connection on purpose. Members are destroyed in reverse
    // order, so the connection closes the file before the folder is removed; an open file could
    // keep the folder from being deleted on Windows.
    QTemporaryDir Folder;
    TODBCConnection Db;
};

// The profile, from the source folder.
class SQLiteProfile : public testing::Test
{
protected:
    void SetUp() override
    {
        Profile = DbdefsProfile(EngineName);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may use
        // Profile without checking it. The load errors are printed because a null pointer alone
        // would not tell what is wrong with the profile.
        ASSERT_TRUE(Profile) << DbdefsLoadErrors(EngineName).join(u'\n').toStdString();
    }

    std::unique_ptr<TDatabaseSchema> Reference() const
    {
        // Each call builds a new schema that the caller owns, so a test may change its schema
        // without touching that of another test.
        auto schema = std::make_unique<TDatabaseSchema>();
        BuildEngineReferenceSchema(*schema, *Profile);
        return schema;
    }

    // A schema for this engine with nothing in it yet.
    std::unique_ptr<TDatabaseSchema> EmptySchema() const
    {
        auto schema = std::make_unique<TDatabaseSchema>();
        schema->SetTargetDB(EngineName);
        return schema;
    }

    // A script as the program saves it: the header line, then the statements.
    QString Script(const QString &Body) const
    {
        // The line break ends the header, which is an SQL comment. Without it the first statement
        // would stand on the same line and be taken as part of that comment.
        return Profile->GetScriptHeader() + QStringLiteral("\r\n") + Body;
    }

    // Runs a script; a failure names the statement and the driver's message.
    void Run(TODBCConnection &Db, const QString &Body) const
    {
        // FAIL returns from this function alone, not from the test. Callers therefore wrap the
        // call in ASSERT_NO_FATAL_FAILURE wherever the rest of the test needs the script's result.
        try {
            Db.ExecuteScript(Script(Body));
        } catch (const Exception &e) {
            FAIL() << e.Message().toStdString() << "\nin the script\n" << Body.toStdString();
        }
    }

    void InsertReferenceRows(TODBCConnection &Db) const
    {
        // The array's order matters: ORDERS comes last because its CUSTOMER_ID must find a
        // customer while foreign keys are enforced. The inserts are sent as single statements, so
        // no script splitting is involved in the note 'it''s; second'.
        for (const char *sql : ReferenceRows)
            Db.Execute(QString::fromUtf8(sql));
    }

    TEngineProfilePtr Profile;
};

TEST_F(SQLiteProfile, LoadsFromTheProfileFolderWithoutErrors)
{
    EXPECT_EQ(DbdefsLoadErrors(EngineName), QStringList());
    // The lookup in lower case must find the profile that was loaded as "SQLite", so engine names
    // are matched without regard to case.
    EXPECT_EQ(GetEngineProfile(QStringLiteral("sqlite")), Profile);
    EXPECT_EQ(Profile->GetDisplayName(), QStringLiteral("SQLite 3"));
    EXPECT_EQ(Profile->EncloseNames(), QStringLiteral("\"\""));
    EXPECT_EQ(Profile->OutputTerm(), QStringLiteral(";"));
    EXPECT_TRUE(Profile->Triggers());
    EXPECT_TRUE(Profile->IndexNamesUnique());
    EXPECT_FALSE(Profile->Domains());
    EXPECT_FALSE(Profile->NamesCaseSensitive());
    // SQLite reserves names that begin with sqlite_ for its own tables and refuses to create them,
    // so the profile has to turn such a name down before it gets into a script.
    EXPECT_FALSE(Profile->IsNameAllowed(QStringLiteral("sqlite_stat1")));
    EXPECT_TRUE(Profile->IsNameAllowed(QStringLiteral("ORDERS")));
    EXPECT_TRUE(Profile->IsTopLevelObject(QStringLiteral("Index")));
    EXPECT_FALSE(Profile->IsTopLevelObject(QStringLiteral("Trigger")));
    TStringList properties;
    // The list's text has a line break behind each name, the last one included, so the expected
    // text ends with one as well.
    Profile->GetPropertyNames(QStringLiteral("Field"), &properties);
    EXPECT_EQ(properties.Text(), QStringLiteral("Collation\r\nStored\r\n"));
}

TEST_F(SQLiteProfile, MapsTypesBothWaysAndTakesOtherEnginesTypesThroughSynonyms)
{
    // This direction decides what is written for a field that has a field type and no SQL type of
    // its own, so a field type must give exactly one SQL type.
    const QList<std::pair<const char *, const char *>> firstTypes = {
        {"ftString", "VARCHAR"},     {"ftInteger", "INTEGER"},   {"ftSmallint", "SMALLINT"},
        {"ftLargeint", "BIGINT"},    {"ftFloat", "REAL"},        {"ftBCD", "NUMERIC"},
        {"ftFMTBcd", "DECIMAL"},     {"ftBoolean", "BOOLEAN"},   {"ftDate", "DATE"},
        {"ftTime", "TIME"},          {"ftDateTime", "DATETIME"}, {"ftTimeStamp", "TIMESTAMP"},
        {"ftMemo", "TEXT"},          {"ftBlob", "BLOB"},         {"ftFixedChar", "CHAR"},
        {"ftWideString", "NVARCHAR"}};
    for (const auto &[FieldType, SQLType] : firstTypes)
        EXPECT_EQ(Profile->FieldTypeToSQLType(QString::fromLatin1(FieldType)),
                  QString::fromLatin1(SQLType))
            << FieldType;

    // The other direction also has to understand names that SQLite scripts do not use here, such
    // as BYTEA or INT8. Names of several words are looked up whole: "BLOB SUB_TYPE TEXT" is a
    // memo, not a blob. A name known nowhere gives ftUnknown and no error.
    const QList<std::pair<const char *, const char *>> readTypes = {
        {"DOUBLE", "ftFloat"},    {"CLOB", "ftOraClob"},
        {"VARCHAR2", "ftString"}, {"DOUBLE PRECISION", "ftFloat"},
        {"INT8", "ftLargeint"},   {"BYTEA", "ftBlob"},
        {"NUMBER", "ftBCD"},      {"BLOB SUB_TYPE TEXT", "ftMemo"},
        {"GEOMETRY", "ftUnknown"}};
    for (const auto &[SQLType, FieldType] : readTypes)
        EXPECT_EQ(Profile->SQLTypeToFieldType(QString::fromLatin1(SQLType)),
                  QString::fromLatin1(FieldType))
            << SQLType;

    // Every line names a real field type, and every synonym a type of the map
    // (empty lines end the sections).
    const QMetaEnum fieldTypes = QMetaEnum::fromType<TFieldDataType>();
    for (int i = 0; i < Profile->GetFieldTypeMap()->Count(); ++i) {
        const QString line = Profile->GetFieldTypeMap()->Get(i);
        if (line.isEmpty())
            continue;
        // The field type stands behind the first equals sign of a line. keyToValue answers -1 for
        // a name that the enumeration lacks, so a misspelt type in the profile fails here with its
        // line printed.
        EXPECT_GE(fieldTypes.keyToValue(line.section(u'=', 1).toLatin1().constData()), 0)
            << line.toStdString();
    }
    for (int i = 0; i < Profile->GetSynonyms()->Count(); ++i) {
        const QString line = Profile->GetSynonyms()->Get(i);
        if (line.isEmpty())
            continue;
        // The right side of a synonym must itself be a type of this engine; a synonym that led to
        // a foreign name would put that name into the scripts.
        EXPECT_TRUE(Profile->IsSQLTypeSupported(line.section(u'=', 1))) << line.toStdString();
    }

    // A table of another engine is written with this engine's types.
    TDatabaseSchema foreign;
    // The schema keeps Firebird as its target and its SQL types are set by hand. They are
    // translated while the SQLite profile writes the text, so INT8 comes out as BIGINT and
    // VARCHAR2 with size 30 as VARCHAR(30).
    foreign.SetTargetDB(QStringLiteral("Firebird"));
    TTableDefinition *notes = foreign.GetTableDefs()->Add();
    notes->SetName(QStringLiteral("NOTES"));
    AddField(notes, QStringLiteral("ID"), ftLargeint)->SetSQLFieldType(QStringLiteral("INT8"));
    AddField(notes, QStringLiteral("TITLE"), ftString, 30)
        ->SetSQLFieldType(QStringLiteral("VARCHAR2"));
    AddField(notes, QStringLiteral("BODY"), ftMemo)
        ->SetSQLFieldType(QStringLiteral("BLOB SUB_TYPE TEXT"));
    // A type that no synonym names falls back to the type of its field type.
    AddField(notes, QStringLiteral("SHAPE"), ftBlob)->SetSQLFieldType(QStringLiteral("GEOMETRY"));
    // With false as the second argument the names are written without quotes. The tests that leave
    // the argument out expect them quoted.
    EXPECT_EQ(Profile->GetCreateObjectSQL(notes, false),
              QStringLiteral("CREATE TABLE NOTES (\r\n  ID BIGINT,\r\n  TITLE VARCHAR(30),\r\n"
                             "  BODY TEXT,\r\n  SHAPE BLOB\r\n);\r\n"));
}

TEST_F(SQLiteProfile, WritesTheHeaderAndTheCreateScriptsOfSmallTablesExactly)
{
    EXPECT_EQ(Profile->GetScriptHeader(),
              QStringLiteral("-- ## TargetDB: SQLite; Delimiter: \";\";"));

    auto schema = Reference();
    // Generated scripts end their lines with CR LF while the raw string literals below hold LF, so
    // the line ends are made equal before comparing.
    const auto text = [&](const QString &Name) {
        return Profile->GetCreateObjectSQL(Table(*schema, Name))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    // The unique constraint is part of CREATE TABLE, while the plain index needs a statement of
    // its own behind the table. This difference returns in the update cases: an index can be
    // changed alone, a constraint cannot.
    EXPECT_EQ(text(QStringLiteral("CUSTOMERS")), QStringLiteral(R"(CREATE TABLE "CUSTOMERS" (
  "ID" INTEGER NOT NULL,
  "CODE" VARCHAR(10),
  "NAME" VARCHAR(40) NOT NULL,
  "CITY" VARCHAR(30),
  "NOTE" VARCHAR(100),
  CONSTRAINT "PK_CUSTOMERS" PRIMARY KEY ("ID"),
  CONSTRAINT "UQ_CUSTOMERS_CODE" UNIQUE ("CODE")
);

CREATE INDEX "IX_CUSTOMERS_NAME" ON "CUSTOMERS" ("NAME");
)"));
    // The trigger's body holds semicolons, so the script switches the delimiter to GO in front of
    // it and back to the semicolon behind it. Without the switch back, statements after the
    // trigger would be read as one.
    EXPECT_EQ(text(QStringLiteral("ORDERS")), QStringLiteral(R"(CREATE TABLE "ORDERS" (
  "ID" INTEGER NOT NULL,
  "CUSTOMER_ID" INTEGER NOT NULL,
  "PRODUCT_ID" INTEGER,
  "ORDER_DATE" DATE,
  "QTY" INTEGER DEFAULT 1,
  "NOTE" VARCHAR(100),
  CONSTRAINT "PK_ORDERS" PRIMARY KEY ("ID"),
  CONSTRAINT "FK_ORDERS_CUSTOMERS" FOREIGN KEY ("CUSTOMER_ID") REFERENCES "CUSTOMERS" ("ID") ON DELETE CASCADE
);

-- ## Delimiter: GO;
)") + SQLiteReferenceTexts().Trigger + QStringLiteral("\nGO\n-- ## Delimiter: \";\";\n"));
}

TEST_F(SQLiteProfile, WritesTableOptionsIdentityAndComputedColumns)
{
    auto schema = EmptySchema();
    TTableDefinition *codes = schema->GetTableDefs()->Add();
    codes->SetName(QStringLiteral("CODES"));
    codes->GetProps()->SetValue(QStringLiteral("WithoutRowid"), QStringLiteral("True"));
    // The test neither marks this field as required nor names the key, yet the text below has NOT
    // NULL and a constraint PK_CODES, named after the table.
    AddField(codes, QStringLiteral("CODE"), ftString, 8)->SetIsPrimaryKey(true);
    TFieldDefinition *label = AddField(codes, QStringLiteral("LABEL"), ftString, 40);
    label->GetProps()->SetValue(QStringLiteral("Collation"), QStringLiteral("NOCASE"));
    label->SetDefaultExpression(QStringLiteral("'none'"));
    // The field is not marked as stored, so the column is written without STORED and SQLite
    // computes it on reading. Values for it may not be inserted, which is why the INSERT below
    // names just CODE and LABEL.
    AddField(codes, QStringLiteral("WIDTH"), ftInteger)
        ->SetComputeAs(QStringLiteral("length(LABEL)"));
    TIndexDefinition *byLabel = codes->GetIndexDefs()->Add();
    byLabel->SetName(QStringLiteral("IX_CODES_LABEL"));
    TIndexField *labelKey = byLabel->GetIndexFields()->Add();
    labelKey->SetName(QStringLiteral("LABEL"));
    labelKey->SetCaseInsensitive(true);
    labelKey->SetDescending(true);
    TTableDefinition *events = schema->GetTableDefs()->Add();
    events->SetName(QStringLiteral("EVENTS"));
    // The field type would normally give BIGINT, but SQLite accepts AUTOINCREMENT on an INTEGER
    // PRIMARY KEY and on nothing else, so the identity setting has to win over the type.
    TFieldDefinition *id = AddField(events, QStringLiteral("ID"), ftLargeint);
    id->SetIsPrimaryKey(true);
    id->SetIdentity(true);
    // The fields were added with field types alone, so their SQL types are brought up to date
    // before a script is asked for.
    Profile->UpdateSQLFieldTypes(schema.get());

    EXPECT_EQ(
        Profile->GetCreateObjectSQL(codes, false),
        QStringLiteral("CREATE TABLE CODES (\r\n  CODE VARCHAR(8) NOT NULL,\r\n"
                       "  LABEL VARCHAR(40) COLLATE NOCASE DEFAULT 'none',\r\n"
                       "  WIDTH INTEGER GENERATED ALWAYS AS (length(LABEL)),\r\n"
                       "  CONSTRAINT PK_CODES PRIMARY KEY (CODE)\r\n) WITHOUT ROWID;\r\n\r\n"
                       "CREATE INDEX IX_CODES_LABEL ON CODES (LABEL COLLATE NOCASE DESC);\r\n"));
    // An identity key is an INTEGER primary key: SQLite's own row number,
    // with AUTOINCREMENT, so that numbers of deleted rows are not given again.
    EXPECT_EQ(Profile->GetCreateObjectSQL(events, false),
              QStringLiteral("CREATE TABLE EVENTS (\r\n  ID INTEGER NOT NULL,\r\n"
                             "  CONSTRAINT PK_EVENTS PRIMARY KEY (ID AUTOINCREMENT)\r\n);\r\n"));

    TSQLiteDatabase database;
    // Comparing the text shows what is written; running it shows that SQLite accepts it and that
    // the options take effect.
    ASSERT_NO_FATAL_FAILURE(Run(database.Db, Profile->GetCreateSchemaSQL(schema.get())));
    TODBCConnection &db = database.Db;
    db.Execute(
        QStringLiteral("INSERT INTO CODES (CODE, LABEL) VALUES ('a', 'Alpha'), ('b', NULL)"));
    db.Execute(QStringLiteral("INSERT INTO EVENTS DEFAULT VALUES"));
    db.Execute(QStringLiteral("INSERT INTO EVENTS DEFAULT VALUES"));
    // The wr column is 1 for a table made WITHOUT ROWID. EVENTS must stay an ordinary table, since
    // AUTOINCREMENT is not allowed without a rowid.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT name, wr FROM pragma_table_list "
                                      "WHERE name IN ('CODES', 'EVENTS') ORDER BY name")),
              QStringList({QStringLiteral("CODES|1"), QStringLiteral("EVENTS|0")}));
    // The row holds 'Alpha' and is found as 'ALPHA' through the column's NOCASE collation. Its
    // WIDTH is length('Alpha'), which is 5.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT CODE, WIDTH FROM CODES WHERE LABEL = 'ALPHA'")),
              QStringList(QStringLiteral("a|5")));
    EXPECT_EQ(Rows(db, QStringLiteral(
                           "SELECT name, \"desc\", coll FROM pragma_index_xinfo('IX_CODES_LABEL') "
                           "WHERE key")),
              QStringList(QStringLiteral("LABEL|1|NOCASE")));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT ID FROM EVENTS ORDER BY ID")),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));

    // A computed column is added in place.
    TDatabaseSchema changed;
    changed.Assign(schema.get());
    // The variable is pointed at the copy here. With the old pointer the new field would go into
    // the starting schema, and the two schemas would no longer differ in the intended way.
    codes = Table(changed, QStringLiteral("CODES"));
    // SQLite can add a virtual generated column with ALTER TABLE but not a stored one, so adding
    // in place depends on this field not being stored.
    AddField(codes, QStringLiteral("UPPER_LABEL"), ftString, 40)
        ->SetComputeAs(QStringLiteral("upper(LABEL)"));
    Profile->UpdateSQLFieldTypes(&changed);
    const QString addScript = Profile->GetUpdateSchemaSQL(schema.get(), &changed, false);
    EXPECT_TRUE(
        addScript.contains(QStringLiteral("ALTER TABLE CODES ADD COLUMN UPPER_LABEL VARCHAR(40) "
                                          "GENERATED ALWAYS AS (upper(LABEL));")))
        << addScript.toStdString();
    ASSERT_NO_FATAL_FAILURE(Run(db, addScript));
    // The row was inserted before the column existed, so ALPHA shows that the expression also
    // works for old rows.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT UPPER_LABEL FROM CODES WHERE CODE = 'a'")),
              QStringList(QStringLiteral("ALPHA")));
}

TEST_F(SQLiteProfile, ScriptReaderKeepsEveryTriggerWhole)
{
    auto schema = Reference();
    // The script goes through the reader with its header and delimiter lines, which must not come
    // out as statements; otherwise the count below would be higher than 8.
    const QStringList statements =
        SplitSQLScript(Script(Profile->GetCreateSchemaSQL(schema.get())));
    // Five tables, one index, the trigger and the view.
    ASSERT_EQ(statements.size(), 8) << statements.join(QStringLiteral("\n----\n")).toStdString();
    // The list must hold the trigger text as one whole item: neither cut at a semicolon inside its
    // body nor with the GO line attached.
    EXPECT_TRUE(statements.contains(SQLiteReferenceTexts().Trigger));
    EXPECT_TRUE(statements.last().startsWith(QStringLiteral("CREATE VIEW V_ORDERS AS")));
}

TEST_F(SQLiteProfile, StartingDefinitionsOfNewObjects)
{
    auto schema = Reference();
    TSQLiteDatabase database;
    // The database is filled before the new objects join the schema. ORDERS then exists for the
    // trigger start below, and the new objects do not, so their starts can be run.
    ASSERT_NO_FATAL_FAILURE(Run(database.Db, Profile->GetCreateSchemaSQL(schema.get())));

    TTableDefinition *view = schema->GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V_NEW"));
    TTriggerDefinition *trigger = Table(*schema, QStringLiteral("ORDERS"))->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TRG_NEW"));
    TTableDefinition *newTable = schema->GetTableDefs()->Add();
    newTable->SetName(QStringLiteral("T_NEW"));

    // The view start ends behind FROM, where the user is to type a table. It is not a complete
    // statement, so it is compared but not run.
    EXPECT_EQ(Profile->GetObjectTemplateSQL(view, false),
              QStringLiteral("CREATE VIEW V_NEW AS\r\nSELECT\r\n  *\r\nFROM\r\n  "));
    const QString tableStart = Profile->GetObjectTemplateSQL(newTable, false);
    EXPECT_EQ(tableStart,
              QStringLiteral("CREATE TABLE T_NEW (\r\n  ID INTEGER NOT NULL PRIMARY KEY\r\n)"));
    const QString triggerStart = Profile->GetObjectTemplateSQL(trigger, false);
    // SQLite requires at least one statement between BEGIN and END, and SELECT 1 fills that place
    // without changing data.
    EXPECT_EQ(triggerStart, QStringLiteral("CREATE TRIGGER TRG_NEW AFTER INSERT ON ORDERS\r\n"
                                           "FOR EACH ROW\r\nBEGIN\r\n  SELECT 1;\r\nEND"));
    // The table and trigger starts run as they are.
    EXPECT_EQ(ErrorOf(database.Db, tableStart), QString());
    EXPECT_EQ(ErrorOf(database.Db, triggerStart), QString());
}

TEST_F(SQLiteProfile, UnchangedSchemaGivesAnEmptyUpdateScript)
{
    auto schema = Reference();
    TDatabaseSchema copy;
    copy.Assign(schema.get());
    EXPECT_EQ(Profile->GetUpdateSchemaSQL(schema.get(), &copy), QString());
}

TEST_F(SQLiteProfile, CreateScriptMakesEveryObjectAndDropScriptRemovesThemAll)
{
    auto schema = Reference();
    const QString createScript = Profile->GetCreateSchemaSQL(schema.get());
    // Domains and sequences have no SQL here; the field of a domain has its type.
    EXPECT_FALSE(createScript.contains(QStringLiteral("D_CITY")));
    EXPECT_FALSE(createScript.contains(QStringLiteral("SEQ_ORDERS")));

    TSQLiteDatabase database;
    TODBCConnection &db = database.Db;
    ASSERT_NO_FATAL_FAILURE(Run(db, createScript));
    InsertReferenceRows(db);

    // The autoindex belongs to the unique constraint on CODE. An INTEGER primary key needs no
    // index because it is the rowid itself, so none is listed. SQLite makes sqlite_sequence by
    // itself as soon as a table uses AUTOINCREMENT.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                                      "ORDER BY type, name")),
              QStringList({QStringLiteral("index|IX_CUSTOMERS_NAME|CUSTOMERS"),
                           QStringLiteral("index|sqlite_autoindex_CUSTOMERS_1|CUSTOMERS"),
                           QStringLiteral("table|ALL_TYPES|ALL_TYPES"),
                           QStringLiteral("table|CUSTOMERS|CUSTOMERS"),
                           QStringLiteral("table|LOG|LOG"), QStringLiteral("table|ORDERS|ORDERS"),
                           QStringLiteral("table|PRODUCTS|PRODUCTS"),
                           QStringLiteral("table|sqlite_sequence|sqlite_sequence"),
                           QStringLiteral("trigger|TRG_ORDERS_NOTE|ORDERS"),
                           QStringLiteral("view|V_ORDERS|V_ORDERS")}));
    // Columns: name, declared type, not null, default, position in the key.
    const auto columns = [&](const QString &Table) {
        // For example, QTY gives "QTY|INTEGER|0|1|0": it may be null, has the default 1 and is not
        // in the key. A column without a default leaves that part empty, as in "ID|INTEGER|1||1".
        return Rows(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                       "FROM pragma_table_info('%1') ORDER BY cid")
                            .arg(Table));
    };
    EXPECT_EQ(columns(QStringLiteral("CUSTOMERS")),
              QStringList(
                  {QStringLiteral("ID|INTEGER|1||1"), QStringLiteral("CODE|VARCHAR(10)|0||0"),
                   QStringLiteral("NAME|VARCHAR(40)|1||0"), QStringLiteral("CITY|VARCHAR(30)|0||0"),
                   QStringLiteral("NOTE|VARCHAR(100)|0||0")}));
    EXPECT_EQ(
        columns(QStringLiteral("ORDERS")),
        QStringList({QStringLiteral("ID|INTEGER|1||1"), QStringLiteral("CUSTOMER_ID|INTEGER|1||0"),
                     QStringLiteral("PRODUCT_ID|INTEGER|0||0"),
                     QStringLiteral("ORDER_DATE|DATE|0||0"), QStringLiteral("QTY|INTEGER|0|1|0"),
                     QStringLiteral("NOTE|VARCHAR(100)|0||0")}));
    EXPECT_EQ(
        columns(QStringLiteral("PRODUCTS")),
        QStringList({QStringLiteral("ID|INTEGER|1||1"), QStringLiteral("TITLE|VARCHAR(50)|1||0"),
                     QStringLiteral("PRICE|REAL|0||0")}));
    // One column for every type of the map, as the type is declared.
    const QStringList allTypes = {
        "ID",      "INTEGER",  "INT",       "VARCHAR(20)", "TEXT",         "REAL",
        "NUMERIC", "BLOB",     "SMALLINT",  "BIGINT",      "BOOLEAN",      "DATE",
        "TIME",    "DATETIME", "TIMESTAMP", "CHAR(20)",    "NVARCHAR(20)", "NCHAR(20)",
        "DECIMAL", "DOUBLE",   "FLOAT",     "CLOB"};
    QStringList declared =
        Rows(db, QStringLiteral("SELECT type FROM pragma_table_info('ALL_TYPES') ORDER BY cid"));
    // The first column is the table's key and not one of the types under test, so its type is
    // overwritten with the placeholder that the expected list starts with.
    declared[0] = QStringLiteral("ID");
    EXPECT_EQ(declared, allTypes);

    // The unique constraint and the index, each on its column.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT l.name, l.\"unique\", l.origin, i.name "
                                      "FROM pragma_index_list('CUSTOMERS') l, "
                                      "pragma_index_info(l.name) i ORDER BY l.name")),
              QStringList({QStringLiteral("IX_CUSTOMERS_NAME|0|c|NAME"),
                           QStringLiteral("sqlite_autoindex_CUSTOMERS_1|1|u|CODE")}));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT \"table\", \"from\", \"to\", on_delete "
                                      "FROM pragma_foreign_key_list('ORDERS')")),
              QStringList(QStringLiteral("CUSTOMERS|CUSTOMER_ID|ID|CASCADE")));
    // The constraints at work, each refusing what it stands for.
    EXPECT_TRUE(ErrorOf(db, QStringLiteral("INSERT INTO PRODUCTS (ID, TITLE, PRICE) "
                                           "VALUES (9, 'Bad', -1)"))
                    .contains(QStringLiteral("CHECK constraint failed: CHK_PRODUCTS_PRICE")));
    // No row has the ID 9, so the refusal comes from the code 'C1', which Anna already has. The
    // next two inserts use the same free ID for the same reason.
    EXPECT_TRUE(ErrorOf(db, QStringLiteral("INSERT INTO CUSTOMERS (ID, CODE, NAME) "
                                           "VALUES (9, 'C1', 'Dup')"))
                    .contains(QStringLiteral("UNIQUE constraint failed: CUSTOMERS.CODE")));
    EXPECT_TRUE(ErrorOf(db, QStringLiteral("INSERT INTO CUSTOMERS (ID, CODE) VALUES (9, 'C9')"))
                    .contains(QStringLiteral("NOT NULL constraint failed: CUSTOMERS.NAME")));
    EXPECT_TRUE(ErrorOf(db, QStringLiteral("INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (9, 99)"))
                    .contains(QStringLiteral("FOREIGN KEY constraint failed")));
    // Customer 2 has no orders yet, so this one row serves two checks: the omitted QTY takes its
    // default 1, and deleting the customer must then take order 4 along. Orders 1 to 3 stay for
    // the view check.
    db.Execute(QStringLiteral("INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (4, 2)"));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT QTY FROM ORDERS WHERE ID = 4")),
              QStringList(QStringLiteral("1")));
    db.Execute(QStringLiteral("DELETE FROM CUSTOMERS WHERE ID = 2"));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT count(*) FROM ORDERS WHERE ID = 4")),
              QStringList(QStringLiteral("0")));
    // The identity key numbers new rows; the trigger writes to LOG.
    db.Execute(QStringLiteral("INSERT INTO LOG (MESSAGE) VALUES ('start')"));
    // The insert above took number 1, so the trigger's row gets 2. Its message holds a semicolon,
    // which shows that the text inside the trigger's body came through the script unharmed.
    db.Execute(QStringLiteral("UPDATE ORDERS SET QTY = 4 WHERE ID = 1"));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT ID, MESSAGE FROM LOG ORDER BY ID")),
              QStringList({QStringLiteral("1|start"), QStringLiteral("2|order 1; quantity 4")}));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT ID, QTY, CUSTOMER FROM V_ORDERS ORDER BY ID")),
              QStringList({QStringLiteral("1|4|Anna"), QStringLiteral("2|1|Anna"),
                           QStringLiteral("3|7|Cleo")}));

    // The tables still hold rows that refer to each other and enforcement is on, so the script
    // must cope with filled tables and not just with empty ones.
    ASSERT_NO_FATAL_FAILURE(Run(db, Profile->GetDropSchemaSQL(schema.get())));
    // What is left is the engine's own table of AUTOINCREMENT numbers, which
    // may not be dropped.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT type, name FROM sqlite_master")),
              QStringList(QStringLiteral("table|sqlite_sequence")));
    // The setting belongs to the connection and outlives a script. A script that switches
    // enforcement off has to switch it on again, or later statements would go unchecked.
    EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA foreign_keys")), QStringList(QStringLiteral("1")));
}

// One change of a schema: what it does, which tables its update script
// rebuilds through a copy of their rows, a catalog query with its answer
// afterwards, and optionally a statement the changed database refuses with
// a message that holds the given text.
struct TChangeCase
{
    QString Name;
    std::function<void(TDatabaseSchema &)> Apply;
    // The tables are given by their names before the change, and the list must be complete:
    // UpdateCase also counts the copies in the script, so an empty list demands a script without a
    // rebuild.
    QStringList Rebuilt;
    QString Fact;
    // An empty list is an answer too: the query must then give no rows, as for a dropped column or
    // index.
    QStringList FactRows;
    // When this is empty, the refusal check is skipped.
    QString Refused = {};
    QString RefusedWith = {};
};

std::function<void(TDatabaseSchema &)> Typical(TTypicalChange Change)
{
    // The change is captured by value because the function is called long after this one has
    // returned.
    return [Change](TDatabaseSchema &Schema) { ApplyTypicalChange(Schema, Change); };
}

std::vector<TChangeCase> ChangeCases()
{
    using C = TTypicalChange;
    // What pragma_table_info tells of some columns of a table.
    const auto column = [](const QString &What, const QString &Table, const QString &Names) {
        // The names are put into the IN list as they stand, so callers pass them with their SQL
        // quotes, as in "'NOTE', 'REMARK'".
        return QStringLiteral("SELECT %1 FROM pragma_table_info('%2') WHERE name IN (%3)")
            .arg(What, Table, Names);
    };
    // Which cases name a table to rebuild follows from ALTER TABLE in SQLite: it can rename a
    // table and add, rename or drop columns, but it cannot alter a column's type or default, and
    // foreign keys are added or removed by making the table anew. Indexes are separate objects and
    // leave the table alone.
    std::vector<TChangeCase> cases = {
        {TypicalChangeName(C::AddField),
         Typical(C::AddField),
         {},
         column("name, type, \"notnull\"", "CUSTOMERS", "'EMAIL'"),
         {"EMAIL|VARCHAR(60)|0"}},
        {TypicalChangeName(C::DropField),
         Typical(C::DropField),
         {},
         column("name", "ORDERS", "'NOTE'"),
         {}},
        {TypicalChangeName(C::RenameField),
         Typical(C::RenameField),
         {},
         column("name", "CUSTOMERS", "'NOTE', 'REMARK'"),
         {"REMARK"}},
        {TypicalChangeName(C::WidenType),
         Typical(C::WidenType),
         {"CUSTOMERS"},
         column("type, \"notnull\"", "CUSTOMERS", "'NAME'"),
         {"VARCHAR(80)|1"}},
        {TypicalChangeName(C::ChangeDefault),
         Typical(C::ChangeDefault),
         {"ORDERS"},
         column("dflt_value", "ORDERS", "'QTY'"),
         {"5"}},
        {TypicalChangeName(C::AddIndex),
         Typical(C::AddIndex),
         {},
         "SELECT name FROM pragma_index_info('IX_ORDERS_DATE')",
         {"ORDER_DATE"}},
        {TypicalChangeName(C::DropIndex),
         Typical(C::DropIndex),
         {},
         "SELECT name FROM sqlite_master WHERE name = 'IX_CUSTOMERS_NAME'",
         {}},
        {TypicalChangeName(C::AddForeignKey),
         Typical(C::AddForeignKey),
         {"ORDERS"},
         "SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('ORDERS') "
         "ORDER BY \"table\"",
         {"CUSTOMERS|CUSTOMER_ID|ID|CASCADE", "PRODUCTS|PRODUCT_ID|ID|NO ACTION"},
         "INSERT INTO ORDERS (ID, CUSTOMER_ID, PRODUCT_ID) VALUES (9, 1, 99)",
         "FOREIGN KEY constraint failed"},
        {TypicalChangeName(C::DropForeignKey),
         Typical(C::DropForeignKey),
         {"ORDERS"},
         "SELECT \"table\" FROM pragma_foreign_key_list('ORDERS')",
         {}},
        {TypicalChangeName(C::AddCheck),
         Typical(C::AddCheck),
         {"ORDERS"},
         "SELECT count(*) FROM ORDERS",
         {"3"},
         "INSERT INTO ORDERS (ID, CUSTOMER_ID, QTY) VALUES (9, 1, 0)",
         "CHECK constraint failed: CHK_ORDERS_QTY"},
        {TypicalChangeName(C::RenameTable),
         Typical(C::RenameTable),
         {},
         "SELECT name FROM sqlite_master WHERE name IN ('PRODUCTS', 'ITEMS')",
         {"ITEMS"}},
    };
    // Changes that mix in-place alters with a rebuild, or that the typical
    // ones leave out.
    cases.push_back({"ChangeTypeAndDropField",
                     [](TDatabaseSchema &Schema) {
                         // A new type forces a rebuild, and the dropped field has to go along in
                         // that same rebuild. The case expects a single copy of ORDERS.
                         Field(Schema, "ORDERS", "QTY")->SetSQLFieldType("BIGINT");
                         // Deleting a definition is how a test takes it out of the schema, so a
                         // pointer to it may not be used afterwards.
                         delete Field(Schema, "ORDERS", "NOTE");
                     },
                     {"ORDERS"},
                     column("name, type", "ORDERS", "'QTY', 'NOTE'"),
                     {"QTY|BIGINT"}});
    cases.push_back({"DropFieldWithItsUniqueConstraint",
                     [](TDatabaseSchema &Schema) {
                         // SQLite refuses to drop a column that has a UNIQUE constraint, so this
                         // drop needs a rebuild while the plain DropField case does not. The
                         // table's ordinary index must be there again afterwards.
                         TTableDefinition *customers = Table(Schema, "CUSTOMERS");
                         delete customers->GetIndexDefs()->Find("UQ_CUSTOMERS_CODE");
                         delete Field(Schema, "CUSTOMERS", "CODE");
                     },
                     {"CUSTOMERS"},
                     "SELECT name FROM pragma_index_list('CUSTOMERS')",
                     {"IX_CUSTOMERS_NAME"}});
    cases.push_back({"RenameTableAndChangeItsColumns",
                     [](TDatabaseSchema &Schema) {
                         // The dropped and the added field share neither name nor size, and the
                         // result has LABEL at the end: ALTER TABLE appends new columns, which
                         // gives ID, PRICE, LABEL.
                         delete Field(Schema, "PRODUCTS", "TITLE");
                         AddField(Table(Schema, "PRODUCTS"), "LABEL", ftString, 30);
                         // The rename comes last because the lookups above still use the name
                         // PRODUCTS.
                         ApplyTypicalChange(Schema, TTypicalChange::RenameTable);
                     },
                     {},
                     "SELECT name FROM pragma_table_info('ITEMS') ORDER BY cid",
                     {"ID", "PRICE", "LABEL"}});
    cases.push_back(
        {"DropIndexedFieldThatAViewShows",
         [](TDatabaseSchema &Schema) {
             // SQLite does not drop a column while an index or a view uses it. The script
             // therefore has to remove the index and the old view first, drop the column, and make
             // the view again. Orders 1 and 2 belong to customer 1 and order 3 to customer 3,
             // hence C1, C1, C3.
             delete Table(Schema, "CUSTOMERS")->GetIndexDefs()->Find("IX_CUSTOMERS_NAME");
             delete Field(Schema, "CUSTOMERS", "NAME");
             Table(Schema, "V_ORDERS")
                 ->GetDefinition()
                 ->SetText(SQLiteReferenceTexts().View.replace("C.NAME", "C.CODE"));
         },
         {},
         "SELECT CUSTOMER FROM V_ORDERS ORDER BY ID",
         {"C1", "C1", "C3"}});
    cases.push_back({"AddRequiredFieldWithDefault",
                     [](TDatabaseSchema &Schema) {
                         TFieldDefinition *active =
                             AddField(Table(Schema, "CUSTOMERS"), "ACTIVE", ftBoolean);
                         // SQLite adds a NOT NULL column in place if it has a default other than
                         // NULL, so no rebuild is expected. The three old rows take that default,
                         // and DISTINCT folds them into the one answer 1.
                         active->SetRequired(true);
                         active->SetDefaultExpression("1");
                     },
                     {},
                     "SELECT DISTINCT quote(ACTIVE) FROM CUSTOMERS",
                     {"1"}});
    cases.push_back({"ChangeIndexColumns",
                     [](TDatabaseSchema &Schema) {
                         // The field list is separated by semicolons. SQLite cannot alter an
                         // index, so it is dropped and made again under its name, without touching
                         // the table.
                         Table(Schema, "CUSTOMERS")
                             ->GetIndexDefs()
                             ->Find("IX_CUSTOMERS_NAME")
                             ->SetFields("NAME;CITY");
                     },
                     {},
                     "SELECT name FROM pragma_index_info('IX_CUSTOMERS_NAME') ORDER BY seqno",
                     {"NAME", "CITY"}});
    cases.push_back(
        {"ChangeCollation",
         [](TDatabaseSchema &Schema) {
             // The collation is part of the column's definition and so needs a rebuild. Afterwards
             // 'ANNA' finds the row with 'Anna', whose ID is 1.
             Field(Schema, "CUSTOMERS", "NAME")->GetProps()->SetValue("Collation", "NOCASE");
         },
         {"CUSTOMERS"},
         "SELECT ID FROM CUSTOMERS WHERE NAME = 'ANNA'",
         {"1"}});
    cases.push_back({"RenameTableAndChangeType",
                     [](TDatabaseSchema &Schema) {
                         // Type, precision and size together give NUMERIC(10,2) in the catalog. In
                         // contrast to the other rename case, the type change cannot be done by
                         // altering the renamed table.
                         Field(Schema, "PRODUCTS", "PRICE")->SetSQLFieldType("NUMERIC");
                         Field(Schema, "PRODUCTS", "PRICE")->SetPrecision(10);
                         Field(Schema, "PRODUCTS", "PRICE")->SetSize(2);
                         ApplyTypicalChange(Schema, TTypicalChange::RenameTable);
                     },
                     // The old table is first reduced to its columns (a rebuild
                     // of its own here), then copied into the renamed one.
                     {"PRODUCTS"},
                     column("name, type", "ITEMS", "'PRICE'"),
                     {"PRICE|NUMERIC(10,2)"}});
    cases.push_back({"AddTable",
                     [](TDatabaseSchema &Schema) {
                         TTableDefinition *visits = AddKeyedTable(Schema, "VISITS");
                         AddField(visits, "CUSTOMER_ID", ftInteger);
                         AddField(visits, "DAY", ftDate);
                         AddIndex(visits, "IX_VISITS_DAY", "DAY");
                         // The foreign key of a new table can be written inside its CREATE TABLE,
                         // so adding it here needs no rebuild, unlike adding one to ORDERS.
                         AddForeignKey(Schema, "FK_VISITS_CUSTOMERS", "VISITS", "CUSTOMERS",
                                       "CUSTOMER_ID");
                     },
                     {},
                     "SELECT \"table\", \"from\" FROM pragma_foreign_key_list('VISITS')",
                     {"CUSTOMERS|CUSTOMER_ID"}});
    cases.push_back({"DropTable",
                     [](TDatabaseSchema &Schema) { delete Table(Schema, "ALL_TYPES"); },
                     {},
                     "SELECT name FROM sqlite_master WHERE name = 'ALL_TYPES'",
                     {}});
    cases.push_back(
        {"ChangeViewAndTrigger",
         [](TDatabaseSchema &Schema) {
             Table(Schema, "V_ORDERS")
                 ->GetDefinition()
                 ->SetText(
                     SQLiteReferenceTexts().View.replace("AS CUSTOMER", "AS CUSTOMER, C.CITY"));
             // The fact query of this case looks at the view alone. The new trigger text is
             // covered by the comparison of the catalogs, which include the texts of triggers.
             Table(Schema, "ORDERS")
                 ->GetTriggers()
                 ->GetItem(0)
                 ->SetDefinition(SQLiteReferenceTexts().Trigger.replace("quantity", "qty"));
         },
         {},
         "SELECT name FROM pragma_table_info('V_ORDERS') WHERE name = 'CITY'",
         {"CITY"}});
    return cases;
}

// A database of the update runs.
class TSQLiteUpdateDatabase : public TEngineDatabase
{
public:
    // The profile is kept by reference and must outlive this object; the fixture holds it for the
    // length of a test.
    explicit TSQLiteUpdateDatabase(const TDBEngineProfile &Profile) : FProfile(Profile) {}

    void Run(const QString &Body) override
    {
        // The failure is recorded without throwing, so the harness gets control back even when the
        // script was refused.
        try {
            Database.Db.ExecuteScript(FProfile.GetScriptHeader() + QStringLiteral("\r\n") + Body);
        } catch (const Exception &e) {
            FAIL() << e.Message().toStdString() << "\nin the script\n" << Body.toStdString();
        }
    }

    // Every value as an SQL literal, in the order of the rows' IDs.
    QList<QVariantList> Rows(const QString &Table, const QStringList &Columns) override
    {
        // A row comes back as one list with its values in the order of Columns. Because they are
        // SQL literals, a copy that turned the number 1 into the text '1' would show as a
        // difference.
        QStringList values;
        for (const QString &column : Columns)
            values << QStringLiteral("quote(\"%1\")").arg(column);
        return Database.Db
            .Query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"ID\"")
                       .arg(values.join(QStringLiteral(", ")), Table))
            .Rows;
    }

    // The leading colons are needed because this method hides the free function of the same name.
    QStringList Catalog() override { return ::Catalog(Database.Db); }

    TSQLiteDatabase Database;

private:
    const TDBEngineProfile &FProfile;
};

TODBCConnection &Connection(TEngineDatabase &Database)
{
    // The cast is not checked at run time. It holds because TSQLiteUpdate::NewDatabase makes its
    // databases of this type, so no database of another engine may be passed in.
    return static_cast<TSQLiteUpdateDatabase &>(Database).Database.Db;
}

class TSQLiteUpdate : public TUpdateEngine
{
public:
    explicit TSQLiteUpdate(const TDBEngineProfile &Profile) : FProfile(Profile) {}

    const TDBEngineProfile &Profile() const override { return FProfile; }
    void BuildReference(TDatabaseSchema &Schema) const override
    {
        BuildEngineReferenceSchema(Schema, FProfile);
    }
    // The name offered by the harness is ignored: a database has its own temporary folder, so two
    // of them cannot meet in one file.
    std::unique_ptr<TEngineDatabase> NewDatabase(const QString &) override
    {
        return std::make_unique<TSQLiteUpdateDatabase>(FProfile);
    }
    void InsertRows(TEngineDatabase &Database) override
    {
        for (const char *sql : ReferenceRows)
            Connection(Database).Execute(QString::fromUtf8(sql));
    }
    // Every table: each value of a column that the new schema still has is
    // kept, under the column's and table's new names.
    QStringList RowTables(TDatabaseSchema &Old) const override
    {
        // Views are left out because they hold no rows of their own. The names are those of the
        // old schema, from before a rename.
        QStringList tables;
        for (int t = 0; t < Old.GetTableDefs()->Count(); ++t)
            if (!Old.GetTableDefs()->GetItem(t)->GetIsView())
                tables << Old.GetTableDefs()->GetItem(t)->GetName();
        return tables;
    }
    // The same catalog as a database made by the new schema's create script.
    TUpdateChecks Checks() const override { return TUpdateCheck::SameAsCreated; }

private:
    const TDBEngineProfile &FProfile;
};

TUpdateCase UpdateCase(const TChangeCase &Case)
{
    // The functions below capture their data by value, since the cases are kept after the list
    // that ChangeCases returned is gone.
    return {
        Case.Name,
        {},
        Case.Apply,
        [rebuilt = Case.Rebuilt](const QString &UpdateScript) {
            // The loop finds the expected copies and the count below rules out others. For
            // CUSTOMERS alone, the script must create "temp_CUSTOMERS" and no second temp_ table.
            for (const QString &table : rebuilt)
                EXPECT_TRUE(
                    UpdateScript.contains(QStringLiteral("CREATE TABLE \"temp_%1\"").arg(table)))
                    << table.toStdString();
            EXPECT_EQ(UpdateScript.count(QStringLiteral("CREATE TABLE \"temp_")), rebuilt.size());
        },
        [Case](TEngineDatabase &Database, const QStringList &) {
            TODBCConnection &db = Connection(Database);
            // The fact is read before the refused statement is tried, so a statement that was
            // wrongly accepted could not change this answer.
            EXPECT_EQ(Rows(db, Case.Fact), Case.FactRows);
            if (!Case.Refused.isEmpty()) {
                // A statement that runs gives an empty message, which does not hold the expected
                // text, so wrong acceptance fails here too.
                EXPECT_TRUE(ErrorOf(db, Case.Refused).contains(Case.RefusedWith))
                    << Case.Refused.toStdString();
            }
            EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA foreign_keys")),
                      QStringList(QStringLiteral("1")));
            EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA foreign_key_check")), QStringList());
            EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA integrity_check")),
                      QStringList(QStringLiteral("ok")));
        }};
}

std::vector<TUpdateCase> UpdateCases()
{
    std::vector<TUpdateCase> cases;
    // The order of ChangeCases is kept, and a case added there becomes a test without further
    // changes here.
    for (const TChangeCase &Case : ChangeCases())
        cases.push_back(UpdateCase(Case));
    return cases;
}

class SQLiteProfileChange : public SQLiteProfile, public testing::WithParamInterface<TUpdateCase>
{
};

TEST_P(SQLiteProfileChange, UpdateScriptKeepsTheRowsAndGivesWhatACreateScriptGives)
{
    // The engine refers to the fixture's profile, which SetUp has loaded by the time this body
    // runs.
    TSQLiteUpdate engine(*Profile);
    RunUpdateCase(engine, GetParam());
}

// The cases are collected while googletest registers the tests, before a fixture exists.
// ChangeCases may therefore not use the profile; what needs a schema is put off into the functions
// of a case.
INSTANTIATE_TEST_SUITE_P(SQLite, SQLiteProfileChange, testing::ValuesIn(UpdateCases()),
                         UpdateCaseName);

} // namespace

// A copy back that the engine refuses ends the script there and undoes the
// whole rebuild: the table is as it was, with its rows.
TEST_F(SQLiteProfile, FailedCopyBackUndoesTheRebuild)
{
    auto old = Reference();
    TSQLiteDatabase database;
    TODBCConnection &db = database.Db;
    ASSERT_NO_FATAL_FAILURE(Run(db, Profile->GetCreateSchemaSQL(old.get())));
    InsertReferenceRows(db);
    // The names are read before the failing script runs, so that there is something to compare the
    // surviving rows with.
    const QStringList names = ColumnValues(db, QStringLiteral("CUSTOMERS"), QStringLiteral("NAME"));

    TDatabaseSchema New;
    New.Assign(old.get());
    // Changing the type rebuilds CUSTOMERS; the new required column has no
    // default and no old column to copy from, so the copy back fails.
    Field(New, QStringLiteral("CUSTOMERS"), QStringLiteral("CODE"))->SetSize(12);
    // The three customers have no value for REGION, so copying them back would put NULL into a NOT
    // NULL column, and SQLite refuses that.
    AddField(Table(New, QStringLiteral("CUSTOMERS")), QStringLiteral("REGION"), ftString, 10)
        ->SetRequired(true);
    Profile->UpdateSQLFieldTypes(&New);
    const QString updateScript = Profile->GetUpdateSchemaSQL(old.get(), &New);
    // This makes sure that the script is a rebuild. If it merely tried to add the column, the
    // error below would come from a plain ALTER TABLE and say nothing about undoing a copy.
    ASSERT_TRUE(updateScript.contains(QStringLiteral("DROP TABLE \"temp_CUSTOMERS\"")));
    EXPECT_THROW(db.ExecuteScript(Script(updateScript)), EDatabaseError);
    // Equal names in equal order show that the three rows are back, or were never lost, although
    // the script had already begun to replace the table.
    EXPECT_EQ(ColumnValues(db, QStringLiteral("CUSTOMERS"), QStringLiteral("NAME")), names);
    // Reading the copy must fail because the table does not exist: undoing the rebuild also
    // removes the temporary table, so a later attempt would not run into it.
    EXPECT_THROW(ColumnValues(db, QStringLiteral("temp_CUSTOMERS"), QStringLiteral("NAME")),
                 EDatabaseError);
}
