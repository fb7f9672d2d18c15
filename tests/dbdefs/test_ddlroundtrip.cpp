// The engine profiles read their own scripts back: the create script of the
// reference schema parses into a schema equal to the original, and scripts
// written by hand in each engine's usual style parse into the objects they
// declare.
#include "enginereference.h"

#include "rtl/objects/stringlist.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/routinetext.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"
#include "tests/support/schemadifferences.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives a field or domain the data type that its schema's profile maps its
// SQL type to, as the program does.
void SetDataTypeFromProfile(TDatabaseSchema *Schema, TSchemaCollectionItem *Item,
                            const QString &SQLType)
{
    // The engine is looked up from the schema itself, so the target DB has to be set before any
    // field or domain gets its SQL type. Without a profile, or with an empty type, the item keeps
    // the DataType it had.
    const TEngineProfilePtr profile = FindEngineProfile(Schema->GetTargetDB());
    if (profile && !SQLType.isEmpty())
        Item->SetPropValue(QStringLiteral("DataType"), profile->SQLTypeToFieldType(SQLType));
}

// Holds what the parser reported while it ran; the objects it read go into the schema passed to
// Parse.
struct TParsed
{
    QStringList Errors;
    // Entries are whole messages, prefix included, so a test looks for the statement's own text
    // with contains().
    QStringList Skipped;
};

// Fills Schema as a side effect and returns the reports. Errors are collected here rather than
// asserted, which leaves it to the caller to decide what they mean and to print the script or the
// messages with the failure.
TParsed Parse(const QString &Script, TDatabaseSchema &Schema, const TDBEngineProfile &Profile)
{
    TParsed parsed;
    ParseSQLText(Script, &Schema, &Profile, QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     // Messages are sorted by kind first: a pkError text is kept whatever it says,
                     // a pkMessage is kept when it starts with the skipped-statement prefix, and
                     // other reports are dropped.
                     if (Kind == pkError)
                         parsed.Errors.append(Text);
                     else if (Kind == pkMessage && Text.startsWith(SSkippedStatement))
                         parsed.Skipped.append(Text);
                 });
    return parsed;
}

// One parameter of the round trip test: an engine and the view, routine and trigger texts, in that
// order, that the reference schema gets for it.
struct TEngine
{
    // Serves as the key for the profile lookup, as the printed parameter and as the suffix of the
    // test name. GoogleTest accepts only letters, digits and underscores there and wants names
    // that differ, so a new engine's name has to fit both rules.
    const char *Name;
    TReferenceTexts Texts;
};

// GoogleTest finds this overload by argument lookup and prints the engine's name for a parameter;
// without it the struct would be shown as raw bytes.
[[maybe_unused]] void PrintTo(const TEngine &Engine, std::ostream *Out)
{
    *Out << Engine.Name;
}

// The texts put semicolons where a script must not be cut: in a comment and a nested block for
// Firebird, in a string literal for SQLite, and in a dollar-quoted body for PostgreSQL. The
// PostgreSQL trigger text holds two statements, since its trigger calls a function that has to
// exist first. Keep such traps when editing the texts, because they are what tests the splitting.
const TEngine Engines[] = {
    {"Firebird",
     {QStringLiteral("CREATE VIEW V_ORDERS AS\nSELECT O.ID, O.ORDER_DATE, O.QTY, C.CODE, C.NAME\n"
                     "FROM ORDERS O JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID"),
      QStringLiteral("CREATE PROCEDURE P_ORDER_COUNT (CUSTOMER INTEGER)\nRETURNS (ORDER_COUNT "
                     "INTEGER)\nAS\nBEGIN\n  SELECT COUNT(*) FROM ORDERS WHERE CUSTOMER_ID = "
                     ":CUSTOMER INTO :ORDER_COUNT;\n  IF (ORDER_COUNT > 0) THEN\n  BEGIN\n"
                     "    ORDER_COUNT = ORDER_COUNT + 0;\n  END\n  SUSPEND;\nEND"),
      QStringLiteral("CREATE TRIGGER TRG_ORDERS_NOTE FOR ORDERS\nACTIVE BEFORE INSERT POSITION 0\n"
                     "AS\nBEGIN\n  /* an order without a date; is dated today */\n  IF "
                     "(NEW.ORDER_DATE IS NULL) THEN\n    NEW.ORDER_DATE = CURRENT_DATE;\nEND")}},
    {"SQLite",
     {QStringLiteral("CREATE VIEW V_ORDERS AS\nSELECT O.ID, O.ORDER_DATE, O.QTY, C.NAME AS "
                     "CUSTOMER\nFROM ORDERS O JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID"),
      QString(),
      QStringLiteral("CREATE TRIGGER TRG_ORDERS_NOTE AFTER UPDATE OF QTY ON ORDERS\nFOR EACH ROW\n"
                     "BEGIN\n  INSERT INTO LOG (MESSAGE) VALUES ('order ' || NEW.ID || '; "
                     "quantity ' || NEW.QTY);\nEND")}},
    {"PostgreSQL",
     {QStringLiteral("CREATE VIEW \"V_ORDERS\" AS\nSELECT o.\"ID\", o.\"ORDER_DATE\", o.\"QTY\", "
                     "c.\"CODE\"\nFROM \"ORDERS\" o JOIN \"CUSTOMERS\" c ON c.\"ID\" = "
                     "o.\"CUSTOMER_ID\""),
      QStringLiteral("CREATE FUNCTION \"P_ORDER_COUNT\"(customer integer) RETURNS bigint\n"
                     "LANGUAGE sql STABLE\nAS $$ SELECT count(*) FROM \"ORDERS\" WHERE "
                     "\"CUSTOMER_ID\" = customer; $$"),
      QStringLiteral("CREATE FUNCTION \"TRG_ORDERS_NOTE\"() RETURNS trigger\nLANGUAGE plpgsql\n"
                     "AS $$\nBEGIN\n  IF NEW.\"NOTE\" IS NULL THEN\n    NEW.\"NOTE\" := 'none; "
                     "yet';\n  END IF;\n  RETURN NEW;\nEND;\n$$;\nCREATE TRIGGER "
                     "\"TRG_ORDERS_NOTE\" BEFORE INSERT ON \"ORDERS\"\nFOR EACH ROW EXECUTE "
                     "FUNCTION \"TRG_ORDERS_NOTE\"()")}},
};

// Runs once for each entry of Engines. The helpers below change the source schema, not the parsed
// one, so that the comparison is made against what the engine's script can really carry.
class DDLRoundTrip : public ::testing::TestWithParam<TEngine>
{
protected:
    void SetUp() override
    {
        Profile = DbdefsProfile(QLatin1String(GetParam().Name));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the body and
        // the helpers may use Profile without a check.
        ASSERT_TRUE(Profile) << GetParam().Name;
    }

    // The reference schema as far as the engine can write it: without the
    // kinds of objects it has no statements for, and without the settings of
    // a field that its create text does not show (a size of a type that has
    // none, an identity the engine does not mark, a domain of an engine
    // without domains). What the text shows is what reads back.
    void RemoveWhatTheEngineCannotWrite(TDatabaseSchema &Schema) const
    {
        // A missing create statement means the script cannot hold such objects, so the source must
        // lose them or the comparison would report them as missing from the parsed schema.
        if (!Profile->FindStatement(QStringLiteral("domain.create")))
            Schema.GetDomains()->Clear();
        if (!Profile->FindStatement(QStringLiteral("sequence.create")))
            Schema.GetSequences()->Clear();
        // A routine that the text creates as a function reads back as one, and
        // a type named by a synonym as the type the engine keeps.
        TStoredProcDefinitions *routines = Schema.GetStoredProcs();
        // The decision comes from the routine's text, not from the engine: PostgreSQL's
        // P_ORDER_COUNT begins with CREATE FUNCTION and gets the flag, Firebird's begins with
        // CREATE PROCEDURE and stays a procedure.
        for (int i = 0; i < routines->Count(); ++i)
            if (RoutineSignature(routines->GetItem(i)->GetDefinition()->Text())
                    .startsWith(QLatin1String("CREATE FUNCTION ")))
                routines->GetItem(i)->SetIsFunction(true);
        // Type names are settled before the fields are probed, so the create texts compared below
        // are made with the names that stay in the schema.
        Profile->UseOwnTypeNames(&Schema);
        for (int t = 0; t < Schema.GetTableDefs()->Count(); ++t) {
            TFieldDefinitions *fields = Schema.GetTableDefs()->GetItem(t)->GetFieldDefs();
            for (int f = 0; f < fields->Count(); ++f) {
                TFieldDefinition *field = fields->GetItem(f);
                // An auto-increment type that the engine writes as an
                // identity column reads back as that identity column.
                if (field->GetDataType() == ftAutoInc)
                    ReadAutoIncrementAsIdentity(field);
                // The table's text, which may show a field's setting outside
                // the field (SQLite's AUTOINCREMENT is written with the key).
                TTableDefinition *table = field->GetTableDef();
                // Each property is tried by experiment: clear it, write the table again, and put
                // the value back if the text changed. A size of 80 on a VARCHAR shows in the text
                // and is restored, while a size on a type written without one leaves the text as
                // it was and stays 0. No list of types per engine is needed for this.
                for (const char *property : {"Size", "Precision", "Identity", "Domain"}) {
                    const QString name = QLatin1String(property);
                    const QString before = Profile->GetCreateObjectSQL(table);
                    // Values are read and set by property name as text, which lets one loop handle
                    // numbers, a flag and a name. The cleared value therefore has to be spelled
                    // for its property: "False", "0" or an empty string.
                    const QString value = field->GetPropValue(name);
                    const QString unset = name == QLatin1String("Identity")
                                              ? QStringLiteral("False")
                                          : name == QLatin1String("Domain") ? QString()
                                                                            : QStringLiteral("0");
                    // A field read without a size keeps none.
                    field->SetPropValue(name, unset);
                    // Equal texts mean the reader could not have learned the value, so it stays
                    // cleared in the source as well.
                    if (Profile->GetCreateObjectSQL(table) != before)
                        field->SetPropValue(name, value);
                }
                // An engine may write a missing precision as a number of its
                // own, which reads back as that number.
                if (field->GetPrecision() == 0) {
                    // Here the field's own text is enough, since the precision is part of the
                    // type. It is taken while the precision is still 0, so it shows what the
                    // engine writes for a missing one.
                    const QString before = Profile->GetCreateObjectSQL(field);
                    // Leaves the tried precision in the field; the SetPrecision call after the
                    // search replaces it in either outcome.
                    auto textWith = [&](int Precision) {
                        field->SetPrecision(Precision);
                        return Profile->GetCreateObjectSQL(field);
                    };
                    int shown = 0;
                    // Looks for the number the text already shows. If a missing precision were
                    // written as 18, precision 18 would give the same text and 19 another, so 18
                    // is taken. The second test is needed for types that show no precision: there
                    // all numbers give the same text, no change is ever seen, and the result stays
                    // 0.
                    for (int precision = 1; precision <= 64 && !shown; ++precision)
                        if (textWith(precision) == before && textWith(precision + 1) != before)
                            shown = precision;
                    // Needed even when nothing was found, because the search has left its last
                    // trial value in the field; shown is then 0, which restores the missing
                    // precision.
                    field->SetPrecision(shown);
                }
            }
        }
    }

    // Searches the engine's types for one that, marked as identity, produces the same create text
    // as the auto-increment field. The first match is left in the field; without a match the field
    // is an auto-increment field again.
    void ReadAutoIncrementAsIdentity(TFieldDefinition *Field) const
    {
        // Must be taken before the loop changes the field, as it is the text that the candidates
        // are measured against.
        const QString before = Profile->GetCreateObjectSQL(Field);
        const QString type = Field->GetSQLFieldType();
        TStringList types;
        Profile->GetSQLFieldTypes(&types, true);
        for (int i = 0; i < types.Count(); ++i) {
            Field->SetSQLFieldType(types.Get(i));
            // The data type follows the candidate's name through the same mapping that
            // SetDataTypeFromProfile applies, so a match carries the DataType that the parsed
            // field gets from the hook.
            Field->SetPropValue(QStringLiteral("DataType"),
                                Profile->SQLTypeToFieldType(types.Get(i)));
            Field->SetIdentity(true);
            if (Profile->GetCreateObjectSQL(Field) == before)
                return;
        }
        // No type matched, so the last candidate is undone. The data type needs no saved copy: the
        // caller comes here only with ftAutoInc fields.
        Field->SetSQLFieldType(type);
        Field->SetDataType(ftAutoInc);
        Field->SetIdentity(false);
    }

    TEngineProfilePtr Profile;
};

// Writes the reference schema as a script, parses that into an empty schema and compares the two.
// The comparison is made twice, by listing differences and by asking the profile for an update
// script.
TEST_P(DDLRoundTrip, CreateScriptOfTheReferenceSchemaReadsBackEqual)
{
    TDatabaseSchema source;
    // Set before the schema is built, so that fields added by the builder can get their data types
    // from it.
    source.SQLFieldTypeHook = SetDataTypeFromProfile;
    BuildReferenceSchema(source, *Profile, GetParam().Texts);
    // The script as the program writes it to a file: its header line names
    // the delimiter.
    const QString script =
        Profile->GetScriptHeader() + QStringLiteral("\r\n") + Profile->GetCreateSchemaSQL(&source);
    TDatabaseSchema parsed;
    parsed.SQLFieldTypeHook = SetDataTypeFromProfile;
    // The hook finds its profile through this name, so it has to be set before parsing; otherwise
    // the hook would leave the parsed data types alone.
    parsed.SetTargetDB(Profile->GetEngineName());
    const TParsed result = Parse(script, parsed, *Profile);
    EXPECT_TRUE(result.Errors.isEmpty()) << result.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(result.Skipped.isEmpty()) << result.Skipped.join(u'\n').toStdString();
    // Comes after the script was written: the script is made from the full schema, including
    // settings the engine has no way to show, and the source is reduced only for the comparison.
    RemoveWhatTheEngineCannotWrite(source);
    // Both lists are compared rather than counted, so a failure prints the differences themselves,
    // followed by the script that caused them.
    EXPECT_EQ(SchemaDifferences(&source, &parsed), QStringList()) << script.toStdString();
    // A second check by the program's own comparison: an update from one schema to the other must
    // have nothing to do. QString treats null and empty as equal, so either result passes.
    EXPECT_EQ(Profile->GetUpdateSchemaSQL(&source, &parsed), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, DDLRoundTrip, ::testing::ValuesIn(Engines),
                         [](const ::testing::TestParamInfo<TEngine> &Info) {
                             // Names the instances by engine, as in
                             // CreateScriptOfTheReferenceSchemaReadsBackEqual/SQLite, instead of
                             // by index, so that one engine can be picked with a test filter.
                             return std::string(Info.param.Name);
                         });

// --- scripts written by hand ----------------------------------------------------------

class DDLHandWritten : public ::testing::Test
{
protected:
    // The hook must be in place before ParseScript runs; the engine it depends on is set there,
    // just before the parse.
    void SetUp() override { Schema.SQLFieldTypeHook = SetDataTypeFromProfile; }

    // Parses the script with the engine's profile; no error is expected.
    TParsed ParseScript(const char *Engine, const QString &Script)
    {
        const TEngineProfilePtr profile = DbdefsProfile(QLatin1String(Engine));
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the return below keeps the null profile from being used.
        EXPECT_TRUE(profile) << Engine;
        if (!profile)
            return {};
        Schema.SetTargetDB(profile->GetEngineName());
        TParsed parsed = Parse(Script, Schema, *profile);
        // Errors do not stop the test: the checks that follow still run and show which objects
        // were read in spite of them.
        EXPECT_TRUE(parsed.Errors.isEmpty()) << parsed.Errors.join(u'\n').toStdString();
        return parsed;
    }
    // Finds views as well as tables, as the check of v_items shows.
    TTableDefinition *Table(const QString &Name) const { return Schema.FindTable(Name); }
    TFieldDefinition *Field(const QString &TableName, const QString &Name) const
    {
        // A missing table gives null, the same as a missing field, so one ASSERT_TRUE on the
        // result covers both.
        TTableDefinition *table = Table(TableName);
        return table ? table->GetFieldDefs()->Find(Name) : nullptr;
    }
    TIndexDefinition *Index(const QString &TableName, const QString &Name) const
    {
        TTableDefinition *table = Table(TableName);
        return table ? table->GetIndexDefs()->Find(Name) : nullptr;
    }

    // GoogleTest creates a new fixture object for each test, so every script is parsed into an
    // empty schema.
    TDatabaseSchema Schema;
};

// Covers mixed-case keywords, a quoted table name with a space, both comment styles, constraints
// on the column and on the table, and a trigger whose body holds semicolons.
TEST_F(DDLHandWritten, SQLiteScript)
{
    const TParsed parsed = ParseScript("SQLite", QStringLiteral(R"(-- The shop, as written by hand.
PRAGMA foreign_keys = ON;

create table if not exists customers (
  id integer primary key autoincrement,
  name text not null,
  email varchar(80) unique,
  created datetime default CURRENT_TIMESTAMP
);

CREATE TABLE "Order Items" (
  order_id INTEGER NOT NULL,
  product TEXT COLLATE NOCASE,
  qty INTEGER DEFAULT 1 CHECK (qty > 0), -- never empty
  PRIMARY KEY (order_id, product),
  FOREIGN KEY (order_id) REFERENCES customers(id) ON DELETE CASCADE
);

/* products are looked up by name */
CREATE INDEX idx_items_product ON "Order Items" (product DESC);

CREATE VIEW v_items AS SELECT order_id, qty FROM "Order Items" WHERE qty > 1;

CREATE TRIGGER trg_items AFTER INSERT ON "Order Items"
BEGIN
  UPDATE customers SET name = name || ';' WHERE id = NEW.order_id;
END;
)"));
    // Statements that declare no object are passed over.
    EXPECT_EQ(parsed.Skipped.size(), 1);
    // value(0) yields an empty string for an empty list, so a wrong count above ends in a failed
    // check and not in an access out of range.
    EXPECT_TRUE(parsed.Skipped.value(0).contains(QStringLiteral("PRAGMA foreign_keys")));

    ASSERT_TRUE(Table(QStringLiteral("customers")));
    TFieldDefinition *id = Field(QStringLiteral("customers"), QStringLiteral("id"));
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->GetIsPrimaryKey());
    // AUTOINCREMENT has no property of its own here; it reads as the field's identity flag.
    EXPECT_TRUE(id->GetIdentity());
    // SQLite keeps a declared type as written: so does the schema.
    EXPECT_EQ(id->GetSQLFieldType(), QStringLiteral("integer"));
    // The hook maps the type although it is written in lower case.
    EXPECT_EQ(id->GetDataType(), ftInteger);
    EXPECT_TRUE(Field(QStringLiteral("customers"), QStringLiteral("name"))->GetRequired());
    EXPECT_EQ(Field(QStringLiteral("customers"), QStringLiteral("name"))->GetSQLFieldType(),
              QStringLiteral("text"));
    EXPECT_EQ(Field(QStringLiteral("customers"), QStringLiteral("email"))->GetSize(), 80);
    EXPECT_TRUE(Field(QStringLiteral("customers"), QStringLiteral("email"))->GetIsUnique());
    EXPECT_EQ(Field(QStringLiteral("customers"), QStringLiteral("created"))->GetDefaultExpression(),
              QStringLiteral("CURRENT_TIMESTAMP"));

    // The name is stored without its quotes and with the space kept.
    TTableDefinition *items = Table(QStringLiteral("Order Items"));
    ASSERT_TRUE(items);
    EXPECT_EQ(Field(QStringLiteral("Order Items"), QStringLiteral("product"))
                  ->GetPropValue(QStringLiteral("Collation")),
              QStringLiteral("NOCASE"));
    EXPECT_EQ(Field(QStringLiteral("Order Items"), QStringLiteral("qty"))->GetDefaultExpression(),
              QStringLiteral("1"));
    // The CHECK written on the column qty becomes a constraint of the table, without its outer
    // parentheses. It is the only one counted: the primary key and the foreign key are read into
    // the key fields and a relationship.
    ASSERT_EQ(items->GetConstraints()->Count(), 1);
    EXPECT_EQ(items->GetConstraints()->GetItem(0)->GetCheck(), QStringLiteral("qty > 0"));
    // Key fields are joined by semicolons in the order of the key clause, which matters for a key
    // of several columns.
    EXPECT_EQ(items->GetPrimaryKeyFields(), QStringLiteral("order_id;product"));
    ASSERT_EQ(Schema.GetRelationships()->Count(), 1);
    // The detail is the table that declares the foreign key, the master the one it refers to; the
    // key fields on both sides follow the same roles.
    TRelationship *link = Schema.GetRelationships()->GetItem(0);
    EXPECT_EQ(link->GetDetailTableName(), QStringLiteral("Order Items"));
    EXPECT_EQ(link->GetMasterTableName(), QStringLiteral("customers"));
    EXPECT_EQ(link->GetDetailKeyFields(), QStringLiteral("order_id"));
    EXPECT_EQ(link->GetMasterKeyFields(), QStringLiteral("id"));
    EXPECT_EQ(link->GetDeleteAction(), raCascade);

    TIndexDefinition *index =
        Index(QStringLiteral("Order Items"), QStringLiteral("idx_items_product"));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("product"));

    TTableDefinition *view = Table(QStringLiteral("v_items"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->GetIsView());
    // The definition is the whole CREATE statement without its closing semicolon; trimmed() keeps
    // white space at the ends from deciding the result.
    EXPECT_EQ(view->GetDefinition()->Text().trimmed(),
              QStringLiteral("CREATE VIEW v_items AS SELECT order_id, qty FROM \"Order Items\" "
                             "WHERE qty > 1"));
    ASSERT_EQ(items->GetTriggers()->Count(), 1);
    EXPECT_EQ(items->GetTriggers()->GetItem(0)->GetName(), QStringLiteral("trg_items"));
    // The semicolon in the literal ';' and the one after the UPDATE must not end the statement,
    // while the one after END does and is left out of the text.
    EXPECT_TRUE(items->GetTriggers()->GetItem(0)->GetDefinition().endsWith(
        QStringLiteral("WHERE id = NEW.order_id;\nEND")));
}

// The main point is SET TERM: between the two switches a statement ends at ^, so the semicolons in
// the trigger and the procedure belong to their bodies.
TEST_F(DDLHandWritten, FirebirdScript)
{
    const TParsed parsed = ParseScript("Firebird", QStringLiteral(R"(SET SQL DIALECT 3;

CREATE DOMAIN D_MONEY AS NUMERIC(15,2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0);
CREATE GENERATOR GEN_ORDERS;

/* Orders and their lines */
CREATE TABLE Orders (
  ID INTEGER NOT NULL,
  Total D_MONEY,
  Note VARCHAR(200) CHARACTER SET UTF8 COLLATE UNICODE_CI,
  Created TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_ORDERS PRIMARY KEY (ID)
);
CREATE DESCENDING INDEX IX_ORDERS_CREATED ON Orders (Created);

SET TERM ^ ;
CREATE TRIGGER ORDERS_BI FOR Orders
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_ORDERS, 1);
END^

CREATE PROCEDURE P_TOTAL (ORDER_ID INTEGER)
RETURNS (TOTAL NUMERIC(15,2))
AS
DECLARE VARIABLE X INTEGER;
BEGIN
  SELECT Total FROM Orders WHERE ID = :ORDER_ID INTO :TOTAL;
  SUSPEND;
END^
SET TERM ; ^

COMMIT;
)"));
    // Four statements declare no object: SET SQL DIALECT, two SET TERM and COMMIT. Two reports are
    // expected, so not all of them are announced as skipped.
    EXPECT_EQ(parsed.Skipped.size(), 2) << parsed.Skipped.join(u'\n').toStdString();
    TDomain *money = Schema.GetDomains()->Find(QStringLiteral("D_MONEY"));
    ASSERT_TRUE(money);
    EXPECT_EQ(money->GetSQLFieldType(), QStringLiteral("NUMERIC"));
    // For NUMERIC(15,2) Size holds the digits after the point, not the total; for a VARCHAR, as
    // with Note below, it holds the length.
    EXPECT_EQ(money->GetSize(), 2);
    EXPECT_EQ(money->GetPropValue(QStringLiteral("Check")), QStringLiteral("VALUE >= 0"));
    EXPECT_TRUE(Schema.GetSequences()->Find(QStringLiteral("GEN_ORDERS")));

    ASSERT_TRUE(Table(QStringLiteral("Orders")));
    // A column typed by a domain keeps the reference to it by name.
    EXPECT_EQ(Field(QStringLiteral("Orders"), QStringLiteral("Total"))->GetDomain(),
              QStringLiteral("D_MONEY"));
    EXPECT_EQ(Field(QStringLiteral("Orders"), QStringLiteral("Note"))->GetSize(), 200);
    EXPECT_EQ(Field(QStringLiteral("Orders"), QStringLiteral("Created"))->GetDefaultExpression(),
              QStringLiteral("CURRENT_TIMESTAMP"));
    EXPECT_EQ(Table(QStringLiteral("Orders"))->GetPrimaryKeyFields(), QStringLiteral("ID"));
    TIndexDefinition *created =
        Index(QStringLiteral("Orders"), QStringLiteral("IX_ORDERS_CREATED"));
    ASSERT_TRUE(created);
    // Firebird sorts the whole index one way: each of its fields descends.
    EXPECT_EQ(created->GetDescFields(), QStringLiteral("CREATED"));

    ASSERT_EQ(Table(QStringLiteral("Orders"))->GetTriggers()->Count(), 1);
    TTriggerDefinition *trigger = Table(QStringLiteral("Orders"))->GetTriggers()->GetItem(0);
    EXPECT_EQ(trigger->GetName(), QStringLiteral("ORDERS_BI"));
    EXPECT_TRUE(
        trigger->GetDefinition().startsWith(QStringLiteral("CREATE TRIGGER ORDERS_BI FOR Orders")));
    // The text stops at END, so the ^ that closes the statement is not part of it, while the
    // semicolon inside the body is kept.
    EXPECT_TRUE(trigger->GetDefinition().endsWith(QStringLiteral("GEN_ID(GEN_ORDERS, 1);\nEND")));
    TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Find(QStringLiteral("P_TOTAL"));
    ASSERT_TRUE(procedure);
    EXPECT_FALSE(procedure->GetIsFunction());
    // Joining the lines puts breaks only between them, so endsWith can test the last line without
    // a trailing break in the way.
    const QString text = procedure->GetDefinition()->ToStringList().join(u'\n');
    // The declarations between AS and BEGIN hold a semicolon too and must stay with the procedure.
    EXPECT_TRUE(text.contains(QStringLiteral("DECLARE VARIABLE X INTEGER;")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("SUSPEND;\nEND")));
}

TEST_F(DDLHandWritten, PostgreSQLScript)
{
    const TParsed parsed = ParseScript("PostgreSQL", QStringLiteral(R"(-- Schema for the shop
CREATE SEQUENCE order_no START 100 INCREMENT 10;

CREATE TABLE customers (
    id serial PRIMARY KEY,
    name varchar(100) NOT NULL,
    email text UNIQUE,
    created_at timestamp DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE "Orders" (
    id bigint GENERATED ALWAYS AS IDENTITY,
    customer_id integer NOT NULL,
    total numeric(10,2) DEFAULT 0 CHECK (total >= 0),
    price double precision,
    CONSTRAINT orders_pkey PRIMARY KEY (id),
    CONSTRAINT orders_customer_fk FOREIGN KEY (customer_id)
        REFERENCES customers (id) ON DELETE CASCADE
);

CREATE INDEX orders_customer_idx ON "Orders" USING btree (customer_id);

CREATE OR REPLACE FUNCTION order_count(cust integer) RETURNS bigint
    LANGUAGE sql STABLE
    AS $$ SELECT count(*) FROM "Orders" WHERE customer_id = cust; $$;

CREATE FUNCTION orders_touch() RETURNS trigger
    LANGUAGE plpgsql
    AS $body$
BEGIN
    IF NEW.total IS NULL THEN
        NEW.total := 0;
    END IF;
    RETURN NEW;
END;
$body$;

CREATE TRIGGER orders_touch BEFORE INSERT ON "Orders"
    FOR EACH ROW EXECUTE FUNCTION orders_touch();
)"));
    // All statements of this script declare something, so any skipped one is an object that was
    // lost.
    EXPECT_TRUE(parsed.Skipped.isEmpty()) << parsed.Skipped.join(u'\n').toStdString();
    TSequence *sequence = Schema.GetSequences()->Find(QStringLiteral("order_no"));
    ASSERT_TRUE(sequence);
    // START and INCREMENT are written without the optional WITH and BY, and must be read all the
    // same.
    EXPECT_EQ(sequence->GetInitialValue(), 100);
    EXPECT_EQ(sequence->GetIncrement(), 10);

    ASSERT_TRUE(Table(QStringLiteral("customers")));
    // Unlike in the SQLite test, the type is expected in upper case although the script writes it
    // in lower case.
    EXPECT_EQ(Field(QStringLiteral("customers"), QStringLiteral("id"))->GetSQLFieldType(),
              QStringLiteral("SERIAL"));
    EXPECT_EQ(Table(QStringLiteral("customers"))->GetPrimaryKeyFields(), QStringLiteral("id"));
    EXPECT_EQ(Field(QStringLiteral("customers"), QStringLiteral("name"))->GetSize(), 100);

    ASSERT_TRUE(Table(QStringLiteral("Orders")));
    TFieldDefinition *id = Field(QStringLiteral("Orders"), QStringLiteral("id"));
    EXPECT_TRUE(id->GetIdentity());
    EXPECT_EQ(id->GetSQLFieldType(), QStringLiteral("BIGINT"));
    TFieldDefinition *total = Field(QStringLiteral("Orders"), QStringLiteral("total"));
    // In numeric(10,2) the total number of digits goes to Precision and the digits after the point
    // to Size.
    EXPECT_EQ(total->GetPrecision(), 10);
    EXPECT_EQ(total->GetSize(), 2);
    // A type name of two words must be taken whole; stopping at "double" would leave "precision"
    // to be read as part of the column's options.
    EXPECT_EQ(Field(QStringLiteral("Orders"), QStringLiteral("price"))->GetSQLFieldType(),
              QStringLiteral("DOUBLE PRECISION"));
    // Of the CHECK, PRIMARY KEY and FOREIGN KEY clauses, just the CHECK on total counts as a
    // constraint here.
    EXPECT_EQ(Table(QStringLiteral("Orders"))->GetConstraints()->Count(), 1);
    // The relationship is found by the name given to the constraint in the script.
    TRelationship *link = Schema.GetRelationships()->Find(QStringLiteral("orders_customer_fk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetDeleteAction(), raCascade);
    EXPECT_TRUE(Index(QStringLiteral("Orders"), QStringLiteral("orders_customer_idx")));

    // Dollar-quoted bodies hold ";" and END; the trigger function is a
    // routine of its own, the trigger names it.
    TStoredProcDefinition *count = Schema.GetStoredProcs()->Find(QStringLiteral("order_count"));
    ASSERT_TRUE(count);
    // The closing $$ belongs to the text and the semicolon after it does not; the one before it,
    // inside the quotes, must not cut the statement.
    EXPECT_TRUE(count->GetDefinition()->ToStringList().join(u'\n').endsWith(
        QStringLiteral("WHERE customer_id = cust; $$")));
    // The function and the trigger share the name orders_touch without a clash, since one is kept
    // among the routines and the other among the triggers of its table.
    TStoredProcDefinition *touch = Schema.GetStoredProcs()->Find(QStringLiteral("orders_touch"));
    ASSERT_TRUE(touch);
    EXPECT_TRUE(touch->GetDefinition()->ToStringList().join(u'\n').endsWith(
        QStringLiteral("END;\n$body$")));
    ASSERT_EQ(Table(QStringLiteral("Orders"))->GetTriggers()->Count(), 1);
    // The full text is compared, so the line break and the indent of the script have to survive as
    // written.
    EXPECT_EQ(Table(QStringLiteral("Orders"))->GetTriggers()->GetItem(0)->GetDefinition(),
              QStringLiteral("CREATE TRIGGER orders_touch BEFORE INSERT ON \"Orders\"\n    FOR "
                             "EACH ROW EXECUTE FUNCTION orders_touch()"));
}

} // namespace
