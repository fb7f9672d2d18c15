// The PostgreSQL engine profile: its settings and texts, and its create,
// drop and update scripts run on a throwaway PostgreSQL server and checked
// against the server's catalog.
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/scriptstatements.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/pgcluster.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/updateharness.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Both the key under which the fixture finds the profile and the target name given to the schemas
// built below. The first test also compares it with the profile's display name, so the spelling
// and the capitals matter here.
const QString EngineName = QStringLiteral("PostgreSQL");

// The same text as the catalog shows it (quote_ident, pg_get_*def): quoted
// names keep their case and their quotes, folded ones are lower case.
QString CatalogText(const QString &Text, bool Quoted)
{
    // With quotes on, the catalog shows names as the scripts write them, so the shared marker
    // expansion does the whole job. Only unquoted names need the folding below.
    if (Quoted)
        return PostgreSQLText(Text, true);
    // A marker is a name in braces made of letters, digits and underscores, such as {QTY}. A text
    // that still holds another placeholder inside the braces, such as %c, does not match, so the
    // caller has to fill that in first. Static, so the pattern is built once.
    static const QRegularExpression marker(QStringLiteral("\\{(\\w+)\\}"));
    QString result = Text;
    // The search starts again from the beginning after each replacement, because the text gets two
    // characters shorter and the old offsets no longer fit. It ends because a replacement removes
    // a pair of braces and puts none back. "column {ORDERS}.{QTY}" becomes "column orders.{QTY}"
    // and then "column orders.qty".
    for (QRegularExpressionMatch match = marker.match(result); match.hasMatch();
         match = marker.match(result))
        result.replace(match.capturedStart(), match.capturedLength(), match.captured(1).toLower());
    return result;
}

// The reference schema; Quoted is its EncloseIdentifiersInQuotes.
void BuildReference(TDatabaseSchema &Schema, const TDBEngineProfile &Profile, bool Quoted)
{
    // The schema and the reference texts must get the same flag. The texts of the view, the
    // procedure and the trigger contain names written out by hand, and PostgreSQL would not find
    // "ORDERS" in quotes if the table had been made without them.
    Schema.SetEncloseIdentifiersInQuotes(Quoted);
    BuildReferenceSchema(Schema, Profile, PostgreSQLReferenceTexts(Quoted));
    // Check expressions are plain text with bare column names. PostgreSQL reads a bare PRICE as
    // price, which is not the column "PRICE", so a quoted schema needs quotes inside its checks
    // too. Without quoting both sides fold to lower case and match as they are.
    if (Quoted)
        QuoteCheckNames(Schema);
}

// The profile, from the source folder.
class PostgreSQLProfile : public testing::Test
{
protected:
    // A failed assertion here is fatal, and GoogleTest then skips the test body. That is why the
    // tests and helpers below use Profile without testing it for null.
    void SetUp() override
    {
        Profile = DbdefsProfile(EngineName);
        ASSERT_TRUE(Profile) << DbdefsLoadErrors(EngineName).join(u'\n').toStdString();
    }

    // A reference schema; Quoted is its EncloseIdentifiersInQuotes.
    std::unique_ptr<TDatabaseSchema> Reference(bool Quoted = true) const
    {
        // A new schema is built on every call and belongs to the caller, so a test may change or
        // delete parts of it without touching another one. Tables and fields looked up in it are
        // plain pointers that end with the schema.
        auto schema = std::make_unique<TDatabaseSchema>();
        BuildReference(*schema, *Profile, Quoted);
        return schema;
    }

    // The line break is needed: the header is a "--" comment, and a statement put on the same line
    // would become part of that comment. The body keeps the order in which the profile wrote it.
    QString Script(const QString &Body) const { return Profile->GetScriptHeader() + "\r\n" + Body; }

    // Filled anew by SetUp before each test. The reference schemas are built with it and the
    // scripts come from it, so both sides work from one set of type maps and templates.
    TEngineProfilePtr Profile;
};

TEST_F(PostgreSQLProfile, LoadsFromTheProfileFolderWithoutErrors)
{
    // SetUp asks only that a profile came back. This is the stricter check that reading it left no
    // messages at all.
    EXPECT_EQ(DbdefsLoadErrors(EngineName), QStringList());
    // The lower-case name has to lead to the very same profile object, so looking up an engine
    // must not depend on the case of its name.
    EXPECT_EQ(GetEngineProfile(QStringLiteral("postgresql")), Profile);
    EXPECT_TRUE(Profile->ProfileFileName().endsWith(QStringLiteral("/postgresql.dbp")));
    EXPECT_EQ(Profile->GetDisplayName(), EngineName);
    EXPECT_EQ(Profile->EncloseNames(), QStringLiteral("\"\""));
    EXPECT_TRUE(Profile->Domains());
    EXPECT_TRUE(Profile->Triggers());
    // In PostgreSQL an index shares the name space of the tables in its schema, so two tables
    // cannot both have an index of the same name.
    EXPECT_TRUE(Profile->IndexNamesUnique());
    EXPECT_TRUE(Profile->SupportsScripts());
    // The server's usual limit: a name is kept in 64 bytes including the closing zero, and a
    // longer one is cut off. Two long names that differ only after that point would become the
    // same name.
    EXPECT_EQ(Profile->MaxIdLength(), 63);
    EXPECT_TRUE(Profile->SupportsFunctionTemplate());
}

TEST_F(PostgreSQLProfile, MapsTypesBothWaysAndTakesOtherEnginesTypesThroughSynonyms)
{
    // The direction from a field type to the SQL type that is written when a field names no SQL
    // type of its own. A wrong entry changes the columns of newly made tables, not just a label.
    const struct
    {
        const char *FieldType;
        const char *SQLType;
    } defaults[] = {{"ftString", "VARCHAR"},  {"ftInteger", "INTEGER"},
                    {"ftLargeint", "BIGINT"}, {"ftFloat", "DOUBLE PRECISION"},
                    {"ftBCD", "NUMERIC"},     {"ftDate", "DATE"},
                    {"ftTime", "TIME"},       {"ftDateTime", "TIMESTAMP"},
                    {"ftBoolean", "BOOLEAN"}, {"ftMemo", "TEXT"},
                    {"ftBlob", "BYTEA"},      {"ftAutoInc", "SERIAL"},
                    {"ftGuid", "UUID"},       {"ftFixedChar", "CHAR"}};
    for (const auto &Case : defaults)
        EXPECT_EQ(Profile->FieldTypeToSQLType(QString::fromLatin1(Case.FieldType)),
                  QString::fromLatin1(Case.SQLType))
            << Case.FieldType;

    // None of these names is among the type map's own entries, which TypeCatalog lists further
    // down, so the answer has to come from a synonym. INT and FLOAT are here as well because
    // scripts of other engines use the short names.
    const struct
    {
        const char *Foreign;
        const char *FieldType;
    } foreign[] = {{"NVARCHAR", "ftString"}, {"DATETIME", "ftDateTime"},
                   {"BLOB", "ftBlob"},       {"INT", "ftInteger"},
                   {"FLOAT", "ftFloat"},     {"UNIQUEIDENTIFIER", "ftGuid"}};
    for (const auto &Case : foreign)
        EXPECT_EQ(Profile->SQLTypeToFieldType(QString::fromLatin1(Case.Foreign)),
                  QString::fromLatin1(Case.FieldType))
            << Case.Foreign;

    // A schema of another engine is written with this engine's types.
    TDatabaseSchema other;
    // A target other than this engine marks the type names in the schema as foreign ones, which
    // the profile has to translate before it writes them.
    other.SetTargetDB(QStringLiteral("SomeOtherEngine"));
    TTableDefinition *table = other.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T"));
    const char *const types[] = {"NVARCHAR", "DATETIME", "BLOB"};
    for (const char *type : types) {
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        // The first letter of the type serves as the column name: N, D and B, which stay distinct
        // for these three types.
        field->SetName(QString::fromLatin1(type).left(1));
        field->SetSQLFieldType(QString::fromLatin1(type));
        // The three fields get the same data type and size on purpose. The expected text shows
        // that the SQL type decides: DATETIME becomes TIMESTAMP although the field says ftString,
        // and the size 12 appears on VARCHAR alone, since TIMESTAMP(12) or BYTEA(12) would mean
        // something else or fail.
        field->SetDataType(ftString);
        field->SetSize(12);
    }
    EXPECT_EQ(
        Profile->GetCreateObjectSQL(table, false),
        QStringLiteral("CREATE TABLE T (\r\n  N VARCHAR(12),\r\n  D TIMESTAMP,\r\n  B BYTEA\r\n"
                       ");\r\n"));
}

TEST_F(PostgreSQLProfile, WritesTheHeaderAndTheCreateScriptsOfSmallObjectsExactly)
{
    // The header tells a script reader which engine the text is for and how comments look.
    // Script() puts it before a body, so a change of this text reaches the scripts that are run on
    // the server too.
    EXPECT_EQ(Profile->GetScriptHeader(),
              QStringLiteral("-- ## TargetDB: PostgreSQL; Comments: \"--;/*,*/\";"));

    std::unique_ptr<TDatabaseSchema> schema = Reference();
    // Without a second argument the names come out in quotes. The unique index is written as a
    // constraint inside the table, while the ordinary index needs a statement of its own after it,
    // since CREATE TABLE has no clause for one in PostgreSQL.
    EXPECT_EQ(
        Profile->GetCreateObjectSQL(Table(*schema, QStringLiteral("CUSTOMERS"))),
        QStringLiteral("CREATE TABLE \"CUSTOMERS\" (\r\n"
                       "  \"ID\" INTEGER NOT NULL,\r\n"
                       "  \"CODE\" VARCHAR(10),\r\n"
                       "  \"NAME\" VARCHAR(40) NOT NULL,\r\n"
                       "  \"CITY\" \"D_CITY\",\r\n"
                       "  \"NOTE\" VARCHAR(100),\r\n"
                       "  CONSTRAINT \"PK_CUSTOMERS\" PRIMARY KEY (\"ID\"),\r\n"
                       "  CONSTRAINT \"UQ_CUSTOMERS_CODE\" UNIQUE (\"CODE\")\r\n"
                       ");\r\n"
                       "\r\n"
                       "CREATE INDEX \"IX_CUSTOMERS_NAME\" ON \"CUSTOMERS\" (\"NAME\");\r\n"));
    // Unquoted, with the foreign key and the trigger that follow the table
    // when it is created on its own.
    std::unique_ptr<TDatabaseSchema> plain = Reference(false);
    // The order follows the dependencies: the table first, then the foreign key and the trigger
    // that refer to it. The delimiter changes to "^^" around the trigger because its text has
    // semicolons inside the function body, at which a reader would otherwise cut it. Afterwards
    // ";" is set again for what follows.
    EXPECT_EQ(Profile->GetCreateObjectSQL(Table(*plain, QStringLiteral("ORDERS")), false),
              QStringLiteral("CREATE TABLE ORDERS (\r\n"
                             "  ID INTEGER NOT NULL,\r\n"
                             "  CUSTOMER_ID INTEGER NOT NULL,\r\n"
                             "  PRODUCT_ID INTEGER,\r\n"
                             "  ORDER_DATE DATE,\r\n"
                             "  QTY INTEGER DEFAULT 1,\r\n"
                             "  NOTE VARCHAR(100),\r\n"
                             "  CONSTRAINT PK_ORDERS PRIMARY KEY (ID)\r\n"
                             ");\r\n"
                             "\r\n"
                             "ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS_CUSTOMERS FOREIGN KEY "
                             "(CUSTOMER_ID) REFERENCES CUSTOMERS (ID) ON DELETE CASCADE;\r\n"
                             "\r\n"
                             "-- ## Delimiter: \"^^\";\r\n") +
                  PostgreSQLReferenceTexts(false).Trigger +
                  QStringLiteral(";\r\n"
                                 "-- GO (end of routine)\r\n"
                                 "-- ## Delimiter: \";\";\r\n"));
    // The identity is written with BY DEFAULT, so a row may still bring its own ID. ALWAYS would
    // make the server refuse such a row unless the statement overrides it.
    EXPECT_EQ(Profile->GetCreateObjectSQL(Table(*plain, QStringLiteral("LOG")), false),
              QStringLiteral("CREATE TABLE LOG (\r\n"
                             "  ID INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL,\r\n"
                             "  MESSAGE VARCHAR(200),\r\n"
                             "  CONSTRAINT PK_LOG PRIMARY KEY (ID)\r\n"
                             ");\r\n"));
    EXPECT_EQ(Profile->GetCreateObjectSQL(plain->GetDomains()->GetItem(0), false),
              QStringLiteral("CREATE DOMAIN D_CITY AS VARCHAR(30);\r\n"));
    // PostgreSQL allows several routines of one name with different parameters, so the drop has to
    // give the parameter list to say which one is meant.
    EXPECT_EQ(Profile->GetDropObjectSQL(plain->GetStoredProcs()->GetItem(0), false),
              QStringLiteral("DROP ROUTINE P_ORDER_COUNT(customer integer);\r\n"));
}

TEST_F(PostgreSQLProfile, ScriptReaderKeepsEveryRoutineWhole)
{
    std::unique_ptr<TDatabaseSchema> schema = Reference();
    // Definitions kept in text lists read back with CR LF line breaks.
    QStringList statements = SplitSQLScript(Script(Profile->GetCreateSchemaSQL(schema.get())));
    // The reference texts use plain line feeds, so the statements are brought to the same form
    // before they are compared. Without this the procedure would differ at each line end although
    // its content is the same.
    statements.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const TReferenceTexts texts = PostgreSQLReferenceTexts(true);
    // The closing semicolon is part of the statement here because "^^" is the delimiter while a
    // routine is read. The line break before it comes from the text list that holds the procedure,
    // which ends its last line too.
    EXPECT_TRUE(statements.contains(texts.Procedure + "\n;"))
        << statements.join(QStringLiteral("\n----\n")).toStdString();
    // The trigger keeps its definition as one string, not as a list of lines, so no line break
    // comes before the semicolon. The view in the next check has no semicolon at all: it is read
    // under the ordinary delimiter, which is taken off.
    EXPECT_TRUE(statements.contains(texts.Trigger + ";"));
    EXPECT_TRUE(statements.contains(texts.View));
    // Nothing but whole statements: every one starts with a statement word.
    for (const QString &statement : statements)
        EXPECT_TRUE(statement.startsWith(QStringLiteral("CREATE ")) ||
                    statement.startsWith(QStringLiteral("ALTER TABLE ")))
            << statement.toStdString();
}

TEST_F(PostgreSQLProfile, UpdateOfOneTableDropsUnderTheOldNameAndAddsUnderTheNewOne)
{
    std::unique_ptr<TDatabaseSchema> old = Reference(false);
    TDatabaseSchema New;
    // New starts as a full copy, and the edits below touch the copy alone. The old schema must
    // stay as it was, since the update is worked out from the difference between the two.
    New.Assign(old.get());
    // Deleting a field takes it out of its table, which is what the comparison sees as a dropped
    // column.
    delete Field(New, QStringLiteral("ORDERS"), QStringLiteral("NOTE"));
    // PostgreSQL cannot turn an ordinary column into a stored computed one, so this has to appear
    // as a drop and an add. The values are computed anew from CUSTOMER_ID, and the column moves to
    // the end of the table.
    Field(New, QStringLiteral("ORDERS"), QStringLiteral("PRODUCT_ID"))
        ->SetComputeAs(QStringLiteral("CUSTOMER_ID * 10"));
    // The expected script renames the column and so keeps its values. Old and new field therefore
    // have to be paired by something other than the name, or this would come out as a drop and an
    // add and lose the data.
    Field(New, QStringLiteral("ORDERS"), QStringLiteral("QTY"))
        ->SetName(QStringLiteral("QUANTITY"));
    // The new key is on PRODUCT_ID, the column that is dropped and added again, so its statement
    // must come after the one that adds the column.
    ApplyTypicalChange(New, TTypicalChange::AddForeignKey);
    TTableDefinition *sales = Table(New, QStringLiteral("ORDERS"));
    // This text would not run on a server; it is only compared. It shows that the changed
    // definition goes into the script as it stands, between the delimiter lines.
    sales->GetTriggers()->GetItem(0)->SetDefinition(QStringLiteral("CREATE TRIGGER X"));
    sales->SetName(QStringLiteral("SALES"));
    // The relationship is found by its own name, which the renaming of its table leaves alone.
    TRelationship *customers = New.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
    ASSERT_TRUE(customers);
    // PostgreSQL has no statement that changes the delete action of a foreign key, so the key is
    // dropped and made again. The trigger goes before its function in the expected text because a
    // function cannot be dropped while a trigger still uses it.
    customers->SetDeleteAction(raNullify);
    // Foreign keys that change and triggers go first (in a schema script they
    // go before any table changes), then what the table loses, under its old
    // name; the rest comes under the new name. A foreign key that stays as
    // it is follows the table.
    EXPECT_EQ(Profile->GetUpdateObjectSQL(Table(*old, QStringLiteral("ORDERS")), sales, false),
              QStringLiteral("\r\n"
                             "ALTER TABLE ORDERS DROP CONSTRAINT FK_ORDERS_CUSTOMERS;\r\n"
                             "\r\n"
                             "DROP TRIGGER TRG_ORDERS_NOTE ON ORDERS;\r\n"
                             "DROP FUNCTION IF EXISTS TRG_ORDERS_NOTE();\r\n"
                             "\r\n"
                             "ALTER TABLE ORDERS DROP COLUMN PRODUCT_ID;\r\n"
                             "\r\n"
                             "ALTER TABLE ORDERS DROP COLUMN NOTE;\r\n"
                             "ALTER TABLE ORDERS RENAME TO SALES;\r\n"
                             "\r\n"
                             "ALTER TABLE SALES ADD PRODUCT_ID INTEGER GENERATED ALWAYS AS "
                             "(CUSTOMER_ID * 10) STORED;\r\n"
                             "\r\n"
                             "ALTER TABLE SALES RENAME COLUMN QTY TO QUANTITY;\r\n"
                             "\r\n"
                             "ALTER TABLE SALES ADD CONSTRAINT FK_ORDERS_PRODUCTS FOREIGN KEY "
                             "(PRODUCT_ID) REFERENCES PRODUCTS (ID);\r\n"
                             "\r\n"
                             "ALTER TABLE SALES ADD CONSTRAINT FK_ORDERS_CUSTOMERS FOREIGN KEY "
                             "(CUSTOMER_ID) REFERENCES CUSTOMERS (ID) ON DELETE SET NULL;\r\n"
                             "\r\n"
                             "-- ## Delimiter: \"^^\";\r\n"
                             "CREATE TRIGGER X;\r\n"
                             "-- GO (end of routine)\r\n"
                             "-- ## Delimiter: \";\";\r\n"));

    // A domain is renamed in place; PostgreSQL cannot change its type, so a
    // new type makes it anew: the old one goes aside while its column moves
    // over to the new one.
    TDomain *oldCity = old->GetDomains()->GetItem(0);
    // The item at the same place in the copied list, so oldCity and city are the old and the new
    // state of one domain. Two updates are asked for in turn, and the second sees both changes
    // made to it.
    TDomain *city = New.GetDomains()->GetItem(0);
    city->SetName(QStringLiteral("D_TOWN"));
    EXPECT_EQ(Profile->GetUpdateObjectSQL(oldCity, city, false),
              QStringLiteral("ALTER DOMAIN D_CITY RENAME TO D_TOWN;\r\n"));
    // Now both the name and the size differ, 30 becoming 40. The old domain moves out of the way
    // first so that a new one could also take the same name. The column is converted through text,
    // and the drop comes last because the server refuses to drop a domain that a column still
    // uses.
    city->SetSize(40);
    EXPECT_EQ(
        Profile->GetUpdateObjectSQL(oldCity, city, false),
        QStringLiteral(
            "ALTER DOMAIN D_CITY RENAME TO temp_D_CITY;\r\n\r\n"
            "CREATE DOMAIN D_TOWN AS VARCHAR(40);\r\n\r\n"
            "ALTER TABLE CUSTOMERS ALTER COLUMN CITY TYPE D_TOWN USING CITY::text::D_TOWN;\r\n"
            "\r\n"
            "DROP DOMAIN temp_D_CITY;\r\n"));
}

// A function whose body changes is replaced in place; one whose parameters
// or result change is dropped first.
TEST_F(PostgreSQLProfile, ChangedFunctionIsReplacedInPlaceWhileItsSignatureStays)
{
    std::unique_ptr<TDatabaseSchema> old = Reference(false);
    TStoredProcDefinition *before = old->GetStoredProcs()->GetItem(0);
    // Taken from the schema and not from the reference texts, so that it has the line breaks the
    // text list gives back and can be compared with the generated script directly.
    const QString text = before->GetDefinition()->Text();
    // The expected script of a replaced function, with %1 for whatever follows its name. It is the
    // same in the four cases; those that change the signature have a drop in front of it.
    const QString replaced = QStringLiteral("-- ## Delimiter: \"^^\";\r\n"
                                            "CREATE OR REPLACE FUNCTION P_ORDER_COUNT%1;\r\n"
                                            "-- GO (end of routine)\r\n"
                                            "-- ## Delimiter: \";\";\r\n");
    // The start of the definition that the profile rewrites as CREATE OR REPLACE. The rest is cut
    // off behind it, so the text must begin with exactly this; the assertion before the loop
    // checks that.
    const QString head = QStringLiteral("CREATE FUNCTION P_ORDER_COUNT");
    const QString tail = text.mid(head.size());
    struct TCase
    {
        // A piece of the definition and what takes its place. From has to occur in the text, or
        // before and after would be equal and there would be nothing to update.
        QString From, To;
        // The statement expected before the new definition, or an empty text when the function can
        // be replaced where it stands.
        QString Dropped;
    };
    // The first two cases leave the signature alone. In the third, CREATE OR REPLACE with a bigint
    // parameter would leave the old function standing and make a second one beside it. In the
    // fourth the server would refuse, because replacing cannot change the result type. The dropped
    // signature is the old one both times.
    const TCase cases[] = {
        {QStringLiteral("STABLE"), QStringLiteral("VOLATILE"), QString()},
        {QStringLiteral("count(*)"), QStringLiteral("count(ID)"), QString()},
        {QStringLiteral("customer integer"), QStringLiteral("customer bigint"),
         QStringLiteral("DROP ROUTINE P_ORDER_COUNT(customer integer);\r\n")},
        {QStringLiteral("RETURNS bigint"), QStringLiteral("RETURNS integer"),
         QStringLiteral("DROP ROUTINE P_ORDER_COUNT(customer integer);\r\n")},
    };
    ASSERT_TRUE(text.startsWith(head));
    for (const TCase &c : cases) {
        // A new copy for each case, so that one case does not carry over the change of the one
        // before.
        TDatabaseSchema New;
        New.Assign(old.get());
        TStoredProcDefinition *after = New.GetStoredProcs()->GetItem(0);
        // Replacing edits a string in place, so it works on a copy and the original text stays
        // ready for the next case.
        after->GetDefinition()->SetText(QString(text).replace(c.From, c.To));
        EXPECT_EQ(Profile->GetUpdateObjectSQL(before, after, false),
                  c.Dropped + replaced.arg(QString(tail).replace(c.From, c.To)))
            << c.To.toStdString();
    }
}

// PostgreSQL lists the columns of a view of * when it makes the view: a
// table that gains columns makes such views anew, and those views only.
TEST_F(PostgreSQLProfile, ATableThatGainsColumnsRemakesTheViewsOfAllItsColumns)
{
    TDatabaseSchema old;
    AddTable(old, QStringLiteral("notes"), {QStringLiteral("id")});
    // The first view names the star alone and the second a star behind an alias, so finding them
    // takes more than a search for "SELECT *". The third reads the same table but lists its
    // column, and a new column does not concern it.
    const QStringList views = {QStringLiteral("CREATE VIEW all_notes AS SELECT * FROM notes"),
                               QStringLiteral("CREATE VIEW some_notes AS SELECT n.* FROM notes n"),
                               QStringLiteral("CREATE VIEW note_ids AS SELECT id FROM notes")};
    // The third word of the statement is the view's name: "CREATE VIEW all_notes AS ..." gives
    // all_notes. The checks below cut the name out in the same way.
    for (const QString &text : views)
        AddView(old, text.section(u' ', 2, 2), text);
    TDatabaseSchema New;
    New.Assign(&old);
    AddField(Table(New, QStringLiteral("notes")), QStringLiteral("remark"));
    // The views have the same text in both schemas. What remakes them is the change of the table
    // they read, so the update has to look beyond the objects that differ themselves.
    const QString update = Profile->GetUpdateSchemaSQL(&old, &New, false);
    for (const QString &text : views.mid(0, 2)) {
        EXPECT_TRUE(update.contains(QStringLiteral("DROP VIEW ") + text.section(u' ', 2, 2)))
            << update.toStdString();
        EXPECT_TRUE(update.contains(text)) << update.toStdString();
    }
    // The name must not occur at all, neither in a drop nor in a create: remaking a view without
    // need would also lose rights granted on it.
    EXPECT_FALSE(update.contains(QStringLiteral("note_ids"))) << update.toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ALTER TABLE notes ADD remark")))
        << update.toStdString();
}

TEST_F(PostgreSQLProfile, StartingDefinitionsOfNewObjects)
{
    std::unique_ptr<TDatabaseSchema> schema = Reference(false);
    TStoredProcDefinition *function = schema->GetStoredProcs()->Add();
    function->SetName(QStringLiteral("F_TOTAL"));
    // Marks the routine as a function, so the template has a RETURNS line and a body that returns
    // a value. The parameter list is empty because none has been given.
    function->SetIsFunction(true);
    EXPECT_EQ(Profile->GetObjectTemplateSQL(function, false),
              QStringLiteral("CREATE FUNCTION F_TOTAL()\r\nRETURNS integer\r\nLANGUAGE plpgsql\r\n"
                             "AS $$\r\nBEGIN\r\n  RETURN 0;\r\nEND;\r\n$$"));
    // Added to the table's own list, which is where the template gets the ON ORDERS from.
    TTriggerDefinition *trigger = Table(*schema, QStringLiteral("ORDERS"))->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TRG_ORDERS_CHECK"));
    trigger->SetTriggerType(ttAfter);
    // The first value is turned into a set explicitly so that the second can be joined to it. The
    // set is written as INSERT OR DELETE in the expected text.
    trigger->SetTriggerWhen(TChangeTypes(ctInserted) | ctDeleted);
    // The function comes first because CREATE TRIGGER needs it to exist, and both have the
    // trigger's name. RETURN NEW serves for DELETE too: the server ignores what a row trigger
    // returns after the event.
    EXPECT_EQ(
        Profile->GetObjectTemplateSQL(trigger, false),
        QStringLiteral("CREATE FUNCTION TRG_ORDERS_CHECK()\r\nRETURNS trigger\r\n"
                       "LANGUAGE plpgsql\r\nAS $$\r\nBEGIN\r\n  RETURN NEW;\r\nEND;\r\n$$;\r\n"
                       "CREATE TRIGGER TRG_ORDERS_CHECK\r\nAFTER INSERT OR DELETE ON ORDERS"
                       "\r\nFOR EACH ROW EXECUTE FUNCTION TRG_ORDERS_CHECK()"));
}

// --- on a server ---

using TCatalog = QMap<QString, QString>;

// The user objects of the database's public schema, by a key such as
// "column CUSTOMERS.NAME" (names as quote_ident writes them), with what
// the catalog says about each.
TCatalog ReadCatalog(TODBCConnection &Connection)
{
    // Each query gives a key and a detail, and the word at the start of the key keeps a table and
    // a view of one name apart. Columns are numbered by counting those that still exist: after a
    // drop the stored numbers 1, 2, 4 become 1, 2, 3, so an updated table can equal a newly made
    // one. Triggers the server makes for foreign keys are left out.
    static const char *const queries[] = {
        R"(SELECT 'table ' || quote_ident(c.relname), ''
           FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind = 'r')",
        R"(SELECT 'column ' || quote_ident(c.relname) || '.' || quote_ident(a.attname),
             row_number() OVER (PARTITION BY c.oid ORDER BY a.attnum) || ' '
             || format_type(a.atttypid, a.atttypmod)
             || CASE WHEN a.attnotnull THEN ' not null' ELSE '' END
             || COALESCE(' default ' || pg_get_expr(d.adbin, d.adrelid), '')
             || CASE a.attidentity WHEN 'd' THEN ' identity' WHEN 'a' THEN ' always identity'
                ELSE '' END
             || CASE a.attgenerated WHEN 's' THEN ' stored' ELSE '' END
           FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
             JOIN pg_namespace n ON n.oid = c.relnamespace
             LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
           WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v') AND a.attnum > 0
             AND NOT a.attisdropped)",
        R"(SELECT 'constraint ' || quote_ident(c.relname) || '.' || quote_ident(k.conname),
             pg_get_constraintdef(k.oid)
           FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid
             JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public')",
        R"(SELECT 'index ' || quote_ident(indexname), indexdef
           FROM pg_indexes WHERE schemaname = 'public')",
        R"(SELECT 'domain ' || quote_ident(t.typname), format_type(t.typbasetype, t.typtypmod)
           FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
           WHERE n.nspname = 'public' AND t.typtype = 'd')",
        R"(SELECT 'sequence ' || quote_ident(c.relname),
             'start ' || s.seqstart || ' increment ' || s.seqincrement
           FROM pg_sequence s JOIN pg_class c ON c.oid = s.seqrelid
             JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public')",
        R"(SELECT 'view ' || quote_ident(c.relname), pg_get_viewdef(c.oid)
           FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind = 'v')",
        R"(SELECT 'routine ' || quote_ident(p.proname), pg_get_functiondef(p.oid)
           FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE n.nspname = 'public')",
        R"(SELECT 'trigger ' || quote_ident(c.relname) || '.' || quote_ident(t.tgname),
             pg_get_triggerdef(t.oid)
           FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
             JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND NOT t.tgisinternal)"};
    // A sorted map, so two catalogs can be compared whatever order the server gave the rows in.
    // Entries with the same key replace one another: overloaded routines share theirs, as it has
    // the name without the parameters. A NULL detail becomes an empty text.
    TCatalog catalog;
    for (const char *query : queries)
        for (const QVariantList &row : Connection.Query(QString::fromUtf8(query)).Rows)
            catalog.insert(row.value(0).toString(), row.value(1).toString());
    return catalog;
}

// Keeps NULL apart from an empty string, which toString() alone would show alike.
QString Text(const QVariant &Value)
{
    return Value.isNull() ? QStringLiteral("<null>") : Value.toString();
}

// The value of a one-row, one-column query as text; the error message
// when it fails.
QString Value(TODBCConnection &Connection, const QString &SQL)
{
    // The error comes back as the result, so a comparison fails with the server's message in view
    // and the test goes on. A statement that returns nothing, such as DELETE, gives "<no row>"; a
    // check that expects this text therefore also shows that the statement ran without an error.
    try {
        const TQueryRows rows = Connection.Query(SQL);
        return rows.Rows.isEmpty() ? QStringLiteral("<no row>") : Text(rows.Rows.first().value(0));
    } catch (const EDatabaseError &error) {
        return error.Message();
    }
}

// Runs a generated script; a failure names the statement and shows the script.
bool RunScript(TODBCConnection &Connection, const QString &Script)
{
    // The failure recorded here is not fatal. The caller gets false and wraps the call in
    // ASSERT_TRUE where going on makes no sense. Exceptions of other kinds pass through.
    try {
        Connection.ExecuteScript(Script);
        return true;
    } catch (const EDatabaseError &error) {
        ADD_FAILURE() << error.Message().toStdString() << "\nin the script:\n"
                      << Script.toStdString();
        return false;
    }
}

// A new, empty database of the server for one check, connected; dropped
// again when done with, so that the server's folder stays small.
class TScratchDatabase : public TODBCConnection
{
public:
    // Constructing the object makes the database and destroying it drops it. The administrative
    // connection is borrowed for both, so it has to outlive the object.
    TScratchDatabase(TODBCConnection &Admin, const TPostgresCluster &Server, const QString &Name)
        : FAdmin(Admin), FName(Name), FConnectionString(Server.ConnectionString(Name))
    {
        // The database has to exist before this object can connect to it, so another connection
        // makes it. The name goes into the statement without quotes and must be one that needs
        // none.
        FAdmin.Execute(QStringLiteral("CREATE DATABASE ") + FName);
        Open(FConnectionString);
    }
    ~TScratchDatabase()
    {
        // The session has to end first, because the server refuses to drop a database that someone
        // is still connected to.
        Close();
        // An exception that left a destructor would end the whole test program. A drop that fails
        // is recorded as a test failure instead.
        try {
            FAdmin.Execute(QStringLiteral("DROP DATABASE ") + FName);
        } catch (const EDatabaseError &error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }

    // A new session: PL/pgSQL functions keep the row types they saw in the
    // session they ran in, and a column whose type changed makes them fail
    // there.
    void Reconnect() { Open(FConnectionString); }

private:
    TODBCConnection &FAdmin;
    QString FName;
    // Kept so that Reconnect can open a new session after the server details are no longer at
    // hand.
    QString FConnectionString;
};

// The scripts run on a PostgreSQL server of the test program's own, started
// once for the whole suite; its maintenance database makes and drops the
// databases of the checks.
class PostgreSQLProfileOnServer : public PostgreSQLProfile
{
public:
    // Starting a server is slow, so it is done once here and not in SetUp. A fixture object exists
    // only for one test; what the suite shares therefore lives in the statics behind the accessors
    // below.
    static void SetUpTestSuite()
    {
        PostgreSQLProfile::SetUpTestSuite();
        Cluster() = std::make_unique<TPostgresCluster>();
        // A failed start is only noted here. The pointer goes back to null, and SetUp then fails
        // each test with the stored message, so the reason appears beside the tests it stopped.
        if (!Cluster()->Start(&StartError())) {
            Cluster().reset();
            return;
        }
        Admin() = std::make_unique<TODBCConnection>();
        Admin()->Open(Cluster()->ConnectionString());
    }
    static void TearDownTestSuite()
    {
        // The connection goes before the server it is connected to. Resetting works just as well
        // on null, so nothing special is needed when the server did not start.
        Admin().reset();
        Cluster().reset();
    }

protected:
    // A static inside a function is made at its first use and needs no definition outside the
    // class. Returning it by reference lets the suite's setup fill it and its teardown clear it.
    static std::unique_ptr<TPostgresCluster> &Cluster()
    {
        static std::unique_ptr<TPostgresCluster> server;
        return server;
    }
    static std::unique_ptr<TODBCConnection> &Admin()
    {
        static std::unique_ptr<TODBCConnection> connection;
        return connection;
    }
    static QString &StartError()
    {
        static QString error;
        return error;
    }

    void SetUp() override
    {
        // If this call fails, control still comes back here, but the failure it recorded keeps the
        // test body from running.
        PostgreSQLProfile::SetUp();
        ASSERT_TRUE(Cluster()) << StartError().toStdString();
    }

    // Works only after SetUp has passed, since both pointers are used without a test. The name
    // must be free on the server; a scratch database from an earlier test gave up its name when it
    // was destroyed.
    std::unique_ptr<TScratchDatabase> NewDatabase(const QString &Name)
    {
        return std::make_unique<TScratchDatabase>(*Admin(), *Cluster(), Name);
    }

    QString Quote(const QString &Name, bool Quoted) const
    {
        return Profile->QuoteIdentifier(Name, Quoted);
    }
};

// Every catalog entry that the create script of the reference schema makes:
// key, and the detail or a part of it; routine bodies keep their source text.
const struct
{
    // Written with name markers, so one table serves both ways of quoting: "table {LOG}" is looked
    // up as the quoted "LOG" or as log.
    const char *Key;
    // Searched for inside the catalog's detail and not compared as a whole, so a long view or
    // routine needs only its telling part. An empty text is found in anything, which leaves the
    // presence of the key as the check.
    const char *Detail;
    // The server stores a routine body as the string it was given and folds no names in it.
    // Without quotes the body still says ORDERS while the catalog writes orders elsewhere, so such
    // a detail is expanded with PostgreSQLText and not with CatalogText.
    bool SourceText = false;
} ReferenceCatalog[] = {
    {"domain {D_CITY}", "character varying(30)"},
    {"sequence {SEQ_ORDERS}", "start 1 increment 1"},
    {"table {CUSTOMERS}", ""},
    {"column {CUSTOMERS}.{ID}", "1 integer not null"},
    {"column {CUSTOMERS}.{CODE}", "2 character varying(10)"},
    {"column {CUSTOMERS}.{NAME}", "3 character varying(40) not null"},
    {"column {CUSTOMERS}.{CITY}", "4 {D_CITY}"},
    {"column {CUSTOMERS}.{NOTE}", "5 character varying(100)"},
    {"constraint {CUSTOMERS}.{PK_CUSTOMERS}", "PRIMARY KEY ({ID})"},
    {"constraint {CUSTOMERS}.{UQ_CUSTOMERS_CODE}", "UNIQUE ({CODE})"},
    {"index {IX_CUSTOMERS_NAME}",
     "CREATE INDEX {IX_CUSTOMERS_NAME} ON public.{CUSTOMERS} USING btree ({NAME})"},
    {"table {PRODUCTS}", ""},
    {"column {PRODUCTS}.{TITLE}", "2 character varying(50) not null"},
    {"column {PRODUCTS}.{PRICE}", "3 double precision"},
    {"constraint {PRODUCTS}.{CHK_PRODUCTS_PRICE}", "CHECK (({PRICE} >= (0)::double precision))"},
    {"table {ORDERS}", ""},
    {"column {ORDERS}.{CUSTOMER_ID}", "2 integer not null"},
    {"column {ORDERS}.{PRODUCT_ID}", "3 integer"},
    {"column {ORDERS}.{ORDER_DATE}", "4 date"},
    {"column {ORDERS}.{QTY}", "5 integer default 1"},
    {"column {ORDERS}.{NOTE}", "6 character varying(100)"},
    {"constraint {ORDERS}.{FK_ORDERS_CUSTOMERS}",
     "FOREIGN KEY ({CUSTOMER_ID}) REFERENCES {CUSTOMERS}({ID}) ON DELETE CASCADE"},
    {"table {LOG}", ""},
    {"column {LOG}.{ID}", "1 integer not null identity"},
    {"column {LOG}.{MESSAGE}", "2 character varying(200)"},
    {"table {ALL_TYPES}", ""},
    {"view {V_ORDERS}", "JOIN {CUSTOMERS} c ON ((c.{ID} = o.{CUSTOMER_ID})))"},
    {"column {V_ORDERS}.{CITY}", "5 {D_CITY}"},
    {"routine {P_ORDER_COUNT}", "SELECT count(*) FROM {ORDERS} WHERE {CUSTOMER_ID} = customer;",
     true},
    {"routine {TRG_ORDERS_NOTE}", "NEW.{NOTE} := 'none; yet';", true},
    {"trigger {ORDERS}.{TRG_ORDERS_NOTE}",
     "CREATE TRIGGER {TRG_ORDERS_NOTE} BEFORE INSERT ON public.{ORDERS} FOR EACH ROW EXECUTE "
     "FUNCTION {TRG_ORDERS_NOTE}()"},
};

// How the catalog shows a column of ALL_TYPES of each SQL type of the type
// map (size 20, precision 0); %c stands for the column's name (in the name of
// the sequence the server makes for a serial column).
const struct
{
    // The order of the entries counts: entry 0 belongs to the first column after ID, and so on.
    // The test asserts the type name for each column, so an inserted or moved type shows up as a
    // mismatch.
    const char *SQLType;
    // Without the column's number, which the test puts in front, as it depends on the place in the
    // table. The result is compared as a whole, so a NOT NULL or a default too many is noticed.
    const char *Catalog;
} TypeCatalog[] = {
    {"VARCHAR", "character varying(20)"},
    {"CHAR", "character(20)"},
    {"TEXT", "text"},
    {"SMALLINT", "smallint"},
    {"INTEGER", "integer"},
    {"BIGINT", "bigint"},
    {"SERIAL", "integer not null default nextval('{ALL_TYPES_%c_seq}'::regclass)"},
    {"BIGSERIAL", "bigint not null default nextval('{ALL_TYPES_%c_seq}'::regclass)"},
    {"SMALLSERIAL", "smallint not null default nextval('{ALL_TYPES_%c_seq}'::regclass)"},
    {"BOOLEAN", "boolean"},
    {"DOUBLE PRECISION", "double precision"},
    {"REAL", "real"},
    {"NUMERIC", "numeric"},
    {"DECIMAL", "numeric"},
    {"MONEY", "money"},
    {"DATE", "date"},
    {"TIME", "time without time zone"},
    {"TIMETZ", "time with time zone"},
    {"TIMESTAMP", "timestamp without time zone"},
    {"TIMESTAMPTZ", "timestamp with time zone"},
    {"INTERVAL", "interval"},
    {"BYTEA", "bytea"},
    {"UUID", "uuid"},
    {"JSON", "json"},
    {"JSONB", "jsonb"},
    {"XML", "xml"},
    {"INET", "inet"},
};

TEST_F(PostgreSQLProfileOnServer, CreateScriptMakesEveryObjectAndDropScriptRemovesThemAll)
{
    // Each round has its own schema and database. An assertion that fails leaves the test at once,
    // and the database is still dropped because its owner goes out of scope.
    for (const bool quoted : {true, false}) {
        SCOPED_TRACE(quoted ? "quoted identifiers" : "plain identifiers");
        std::unique_ptr<TDatabaseSchema> schema = Reference(quoted);
        std::unique_ptr<TScratchDatabase> db =
            NewDatabase(quoted ? QStringLiteral("create_quoted") : QStringLiteral("create_plain"));
        ASSERT_TRUE(RunScript(*db, Script(Profile->GetCreateSchemaSQL(schema.get(), quoted))));

        const TCatalog catalog = ReadCatalog(*db);
        for (const auto &entry : ReferenceCatalog) {
            const QString key = CatalogText(QString::fromUtf8(entry.Key), quoted);
            // A missing key would give an empty detail and a puzzling mismatch, so its presence is
            // settled first.
            ASSERT_TRUE(catalog.contains(key)) << key.toStdString();
            const QString detail = QString::fromUtf8(entry.Detail);
            EXPECT_TRUE(catalog.value(key).contains(
                entry.SourceText ? PostgreSQLText(detail, quoted) : CatalogText(detail, quoted)))
                << key.toStdString() << ": " << catalog.value(key).toStdString();
        }
        // ALL_TYPES: the ID, then one column per SQL type of the type map.
        TTableDefinition *allTypes = Table(*schema, QStringLiteral("ALL_TYPES"));
        // The extra one is the ID column. This check also guards the index into TypeCatalog in the
        // loop, which would run past the end if the type map had grown.
        ASSERT_EQ(allTypes->GetFieldDefs()->Count(), int(std::size(TypeCatalog)) + 1);
        // Starts behind ID. Column 1 is compared with entry 0 and has number 2 in the catalog,
        // giving "2 character varying(20)"; the SERIAL column is 7, so its text starts with "8
        // integer not null". The %c is replaced before the markers are, because a marker with a
        // percent sign in it would not be recognized.
        for (int i = 1; i < allTypes->GetFieldDefs()->Count(); ++i) {
            TFieldDefinition *column = allTypes->GetFieldDefs()->GetItem(i);
            const auto &type = TypeCatalog[i - 1];
            ASSERT_EQ(column->GetSQLFieldType(), QString::fromLatin1(type.SQLType));
            const QString key = CatalogText(
                QStringLiteral("column {ALL_TYPES}.{%1}").arg(column->GetName()), quoted);
            EXPECT_EQ(catalog.value(key),
                      QStringLiteral("%1 ").arg(i + 1) +
                          CatalogText(QString::fromLatin1(type.Catalog)
                                          .replace(QStringLiteral("%c"), column->GetName()),
                                      quoted))
                << key.toStdString();
        }

        // The objects work as designed.
        auto sql = [quoted](const char *Text) {
            return PostgreSQLText(QString::fromUtf8(Text), quoted);
        };
        // The rows leave out what the database has to supply: the orders lack NOTE and QTY, which
        // the trigger and the default fill, and the log rows lack the identity ID.
        ASSERT_TRUE(RunScript(
            *db, sql("INSERT INTO {CUSTOMERS} ({ID}, {CODE}, {NAME}) VALUES (1, 'A', 'Ann');"
                     "INSERT INTO {ORDERS} ({ID}, {CUSTOMER_ID}) VALUES (1, 1), (2, 1);"
                     "INSERT INTO {LOG} ({MESSAGE}) VALUES ('first'), ('second');")));
        EXPECT_EQ(Value(*db, sql("SELECT {P_ORDER_COUNT}(1)")), QStringLiteral("2"));
        // The note has a semicolon inside its literal, so the right value also shows that the
        // trigger body went through the script reader in one piece.
        EXPECT_EQ(Value(*db, sql("SELECT {NOTE} || '/' || {QTY} FROM {ORDERS} WHERE {ID} = 2")),
                  QStringLiteral("none; yet/1"));
        EXPECT_EQ(Value(*db, sql("SELECT count(*) FROM {V_ORDERS}")), QStringLiteral("2"));
        EXPECT_EQ(Value(*db, sql("SELECT max({ID}) FROM {LOG}")), QStringLiteral("2"));
        // The quotes belong inside the string, since nextval reads its argument as a name and
        // folds it like one. The first value drawn is the start value, 1.
        EXPECT_EQ(Value(*db, sql("SELECT nextval('{SEQ_ORDERS}')")), QStringLiteral("1"));
        // The price -1 breaks the check that it is at least 0. The next two statements break the
        // unique CODE, where 'A' is taken already, and the length of the domain, with 41
        // characters for 30. The last one gives no CODE, so the unique constraint cannot be what
        // stops it.
        EXPECT_THROW(db->Execute(sql("INSERT INTO {PRODUCTS} VALUES (1, 'Pen', -1)")),
                     EDatabaseError);
        EXPECT_THROW(db->Execute(sql("INSERT INTO {CUSTOMERS} ({ID}, {CODE}, {NAME}) "
                                     "VALUES (2, 'A', 'Bob')")),
                     EDatabaseError);
        EXPECT_THROW(db->Execute(sql("INSERT INTO {CUSTOMERS} ({ID}, {CITY}, {NAME}) VALUES "
                                     "(3, 'a city name longer than thirty characters', 'Cy')")),
                     EDatabaseError);
        // Deleting the customer must take both of its orders along through ON DELETE CASCADE, so
        // the count falls from 2 to 0.
        ASSERT_TRUE(RunScript(*db, sql("DELETE FROM {CUSTOMERS} WHERE {ID} = 1")));
        EXPECT_EQ(Value(*db, sql("SELECT count(*) FROM {ORDERS}")), QStringLiteral("0"));

        // The database still has rows in it when the drop script runs. Comparing with an empty
        // catalog also finds leftovers that are easily missed, such as a trigger's function or the
        // sequence of a serial column.
        ASSERT_TRUE(RunScript(*db, Script(Profile->GetDropSchemaSQL(schema.get(), quoted))));
        EXPECT_EQ(ReadCatalog(*db), TCatalog());
    }
}
// A change of the reference schema (Quoted: whether the schema quotes
// identifiers, for the texts it writes), what the catalog then holds (key and
// a part of the detail) or no longer holds, and what statements then give.
struct TChangeCase
{
    QString Name;
    // Edits a schema object, not the database; the update script is worked out from the result.
    // Quoted matters where a change writes SQL text by hand, as in a view or a computed column.
    std::function<void(TDatabaseSchema &, bool Quoted)> Apply;
    QList<std::pair<QString, QString>> Present;
    QStringList Absent;
    // Statements and the text expected from each, run one after the other in the same database. A
    // later one sees what an earlier one did, so their order is part of the case. Left out, it
    // means that the catalog alone is checked.
    QList<std::pair<QString, QString>> Values = {};
};

QList<TChangeCase> ChangeCases()
{
    using TChange = TTypicalChange;
    // Fits a typical change to the signature of Apply and drops the quoting flag, which these
    // changes do not need. The change is captured by value because the returned function outlives
    // this call.
    auto typical = [](TChange Change) {
        return [Change](TDatabaseSchema &Schema, bool) { ApplyTypicalChange(Schema, Change); };
    };
    return {
        {TypicalChangeName(TChange::AddField),
         typical(TChange::AddField),
         {{"column {CUSTOMERS}.{EMAIL}", "6 character varying(60)"}},
         {}},
        {TypicalChangeName(TChange::DropField),
         typical(TChange::DropField),
         {{"column {ORDERS}.{QTY}", "5 integer default 1"}},
         {"column {ORDERS}.{NOTE}"}},
        {TypicalChangeName(TChange::RenameField),
         typical(TChange::RenameField),
         {{"column {CUSTOMERS}.{REMARK}", "5 character varying(100)"}},
         {"column {CUSTOMERS}.{NOTE}"}},
        {TypicalChangeName(TChange::WidenType),
         typical(TChange::WidenType),
         {{"column {CUSTOMERS}.{NAME}", "3 character varying(80) not null"}},
         {}},
        {TypicalChangeName(TChange::ChangeDefault),
         typical(TChange::ChangeDefault),
         {{"column {ORDERS}.{QTY}", "5 integer default 5"}},
         {},
         {{"INSERT INTO {ORDERS} ({ID}, {CUSTOMER_ID}) VALUES (9, 1) RETURNING {QTY}", "5"}}},
        {TypicalChangeName(TChange::AddIndex),
         typical(TChange::AddIndex),
         {{"index {IX_ORDERS_DATE}",
           "CREATE INDEX {IX_ORDERS_DATE} ON public.{ORDERS} USING btree ({ORDER_DATE})"}},
         {}},
        {TypicalChangeName(TChange::DropIndex),
         typical(TChange::DropIndex),
         {{"index {UQ_CUSTOMERS_CODE}", "UNIQUE INDEX"}},
         {"index {IX_CUSTOMERS_NAME}"}},
        {TypicalChangeName(TChange::AddForeignKey),
         typical(TChange::AddForeignKey),
         {{"constraint {ORDERS}.{FK_ORDERS_PRODUCTS}",
           "FOREIGN KEY ({PRODUCT_ID}) REFERENCES {PRODUCTS}({ID})"}},
         {}},
        {TypicalChangeName(TChange::DropForeignKey),
         typical(TChange::DropForeignKey),
         {{"constraint {ORDERS}.{PK_ORDERS}", "PRIMARY KEY"}},
         {"constraint {ORDERS}.{FK_ORDERS_CUSTOMERS}"}},
        {TypicalChangeName(TChange::AddCheck),
         typical(TChange::AddCheck),
         {{"constraint {ORDERS}.{CHK_ORDERS_QTY}", "CHECK (({QTY} > 0))"}},
         {}},
        {TypicalChangeName(TChange::RenameTable),
         typical(TChange::RenameTable),
         {{"table {ITEMS}", ""},
          {"column {ITEMS}.{PRICE}", "3 double precision"},
          {"constraint {ITEMS}.{CHK_PRODUCTS_PRICE}", "CHECK"}},
         {"table {PRODUCTS}"}},
        // A renamed table whose children change too: they are dropped under
        // the old name and added under the new one. The view that reads it
        // is written anew (PostgreSQL would not change the type of a column
        // that a view reads) and the foreign key that points at it follows.
        {QStringLiteral("RenameTableWithChildChanges"),
         [](TDatabaseSchema &Schema, bool Quoted) {
             TTableDefinition *customers = Table(Schema, QStringLiteral("CUSTOMERS"));
             // NOTE is the last column, so the numbers of the others stay the same.
             delete Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("NOTE"));
             Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("CODE"))
                 ->SetName(QStringLiteral("CUSTOMER_CODE"));
             TFieldDefinition *name =
                 Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("NAME"));
             // The size goes from 40 to 60 and NOT NULL is taken off, so two properties of one
             // column change in the same update.
             name->SetSize(60);
             name->SetRequired(false);
             // Without its domain the column falls back on its own type, which the catalog then
             // shows as character varying(30). The view reads this column, which is one reason it
             // has to be out of the way while the table is altered.
             Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("CITY"))
                 ->SetDomain(QString());
             delete customers->GetIndexDefs()->Find(QStringLiteral("UQ_CUSTOMERS_CODE"));
             TTableConstraint *check = customers->GetConstraints()->Add();
             check->SetName(QStringLiteral("CHK_CLIENTS_NAME"));
             // The name stands bare even when the schema quotes identifiers:
             // TPostgreSQLUpdate::Complete is there to put quotes into the checks. The rows
             // already present, Ann and Bob, satisfy the condition.
             check->SetCheck(QStringLiteral("NAME <> ''"));
             // Renamed last among the table's changes, because the lookups above still ask for
             // CUSTOMERS. The view text below has to use the new name already.
             customers->SetName(QStringLiteral("CLIENTS"));
             // Reads the renamed table and column, so it can only be made after both renames. Of
             // the three orders, two belong to customer 1 and go with it when it is deleted, which
             // leaves the single row that the last check counts.
             Table(Schema, QStringLiteral("V_ORDERS"))
                 ->GetDefinition()
                 ->SetText(
                     PostgreSQLText(QStringLiteral("CREATE VIEW {V_ORDERS} AS\nSELECT o.{ID}, "
                                                   "c.{CUSTOMER_CODE}\nFROM {ORDERS} o JOIN "
                                                   "{CLIENTS} c ON c.{ID} = o.{CUSTOMER_ID}"),
                                    Quoted));
         },
         {{"column {CLIENTS}.{CUSTOMER_CODE}", "2 character varying(10)"},
          {"column {CLIENTS}.{NAME}", "3 character varying(60)"},
          {"column {CLIENTS}.{CITY}", "4 character varying(30)"},
          {"constraint {CLIENTS}.{CHK_CLIENTS_NAME}", "CHECK"},
          {"constraint {ORDERS}.{FK_ORDERS_CUSTOMERS}",
           "FOREIGN KEY ({CUSTOMER_ID}) REFERENCES {CLIENTS}({ID}) ON DELETE CASCADE"},
          {"view {V_ORDERS}", "c.{CUSTOMER_CODE}"}},
         {"table {CUSTOMERS}", "column {CLIENTS}.{NOTE}",
          "constraint {CLIENTS}.{UQ_CUSTOMERS_CODE}"},
         {{"DELETE FROM {CLIENTS} WHERE {ID} = 1", "<no row>"},
          {"SELECT count(*) FROM {V_ORDERS}", "1"}}},
        // Column properties that PostgreSQL alters in place.
        {QStringLiteral("ColumnProperties"),
         [](TDatabaseSchema &Schema, bool Quoted) {
             TFieldDefinition *qty = Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("QTY"));
             // The three order rows all have a quantity, so NOT NULL can be set on the filled
             // table.
             qty->SetRequired(true);
             qty->SetDefaultExpression(QString());
             TFieldDefinition *note =
                 Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("NOTE"));
             // The SQL type and the data type are set together so that the field does not
             // contradict itself.
             note->SetSQLFieldType(QStringLiteral("TEXT"));
             note->SetDataType(ftMemo);
             // The default is an SQL expression, so the quotes of the literal belong to the text.
             // The catalog adds the type and shows '-'::text.
             note->SetDefaultExpression(QStringLiteral("'-'"));
             // The orders 1 to 3 exist before the column becomes an identity. Its sequence has to
             // start behind them: the next row is expected to get 4, where a sequence starting at
             // 1 would run into the primary key.
             Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("ID"))->SetIdentity(true);
             // The opposite way. The column stays NOT NULL but numbers nothing any more, so the
             // check that follows gives the ID 7 itself.
             Field(Schema, QStringLiteral("LOG"), QStringLiteral("ID"))->SetIdentity(false);
             Field(Schema, QStringLiteral("PRODUCTS"), QStringLiteral("TITLE"))->SetRequired(false);
             // The new column has no SQL type, so the type map supplies DOUBLE PRECISION for
             // ftFloat. It must also get values for the rows that are there: the product with
             // price 1.5 is expected to show 1.5 * 1.5 = 2.25.
             TFieldDefinition *gross =
                 Table(Schema, QStringLiteral("PRODUCTS"))->GetFieldDefs()->Add();
             gross->SetName(QStringLiteral("GROSS_PRICE"));
             gross->SetDataType(ftFloat);
             gross->SetComputeAs(PostgreSQLText(QStringLiteral("{PRICE} * 1.5"), Quoted));
         },
         {{"column {ORDERS}.{QTY}", "5 integer not null"},
          {"column {ORDERS}.{NOTE}", "6 text default '-'::text"},
          {"column {ORDERS}.{ID}", "1 integer not null identity"},
          {"column {LOG}.{ID}", "1 integer not null"},
          {"column {PRODUCTS}.{TITLE}", "2 character varying(50)"},
          {"column {PRODUCTS}.{GROSS_PRICE}",
           "4 double precision default ({PRICE} * (1.5)::double precision) stored"}},
         {},
         // The new identity goes on after the rows that are there.
         {{"INSERT INTO {ORDERS} ({CUSTOMER_ID}, {QTY}) VALUES (2, 1) RETURNING {ID}", "4"},
          {"INSERT INTO {LOG} ({ID}, {MESSAGE}) VALUES (7, 'x') RETURNING {ID}", "7"},
          {"SELECT {GROSS_PRICE} FROM {PRODUCTS} WHERE {ID} = 1", "2.25"}}},
        // Keys, indexes and checks that change, and renamed ones.
        {QStringLiteral("KeysAndIndexes"),
         [](TDatabaseSchema &Schema, bool) {
             TTableDefinition *customers = Table(Schema, QStringLiteral("CUSTOMERS"));
             // Field lists are separated by semicolons. The constraint keeps its name while its
             // columns change, so the old one has to be gone before the new one can be made.
             customers->GetIndexDefs()
                 ->Find(QStringLiteral("UQ_CUSTOMERS_CODE"))
                 ->SetFields(QStringLiteral("CODE;NAME"));
             customers->GetIndexDefs()
                 ->Find(QStringLiteral("IX_CUSTOMERS_NAME"))
                 ->SetName(QStringLiteral("IX_CUSTOMER_NAMES"));
             Table(Schema, QStringLiteral("PRODUCTS"))
                 ->GetConstraints()
                 ->GetItem(0)
                 ->SetName(QStringLiteral("CHK_PRICE"));
             // A second key field makes the primary key (ID, MESSAGE). MESSAGE allowed NULL until
             // now and a primary key does not; the LOG table has no rows in these runs that could
             // stand against it.
             Field(Schema, QStringLiteral("LOG"), QStringLiteral("MESSAGE"))->SetIsPrimaryKey(true);
             TIndexDefinition *recent =
                 Table(Schema, QStringLiteral("ORDERS"))->GetIndexDefs()->Add();
             recent->SetName(QStringLiteral("IX_ORDERS_RECENT"));
             recent->SetFields(QStringLiteral("CUSTOMER_ID;ORDER_DATE"));
             // Names the fields of the index that run downwards and leaves the rest ascending, so
             // the catalog shows DESC behind ORDER_DATE alone.
             recent->SetDescFields(QStringLiteral("ORDER_DATE"));
             // The rows allow it: customer 1 has orders on two different dates and customer 2 has
             // a single one.
             recent->SetUnique(true);
             // A detail key that may be empty, so that the master record is
             // optional (the relationship takes that from its key fields).
             Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("CUSTOMER_ID"))
                 ->SetRequired(false);
             TRelationship *link =
                 Schema.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
             // SET NULL needs a column that can be empty, which the change just before provides.
             // UpdateRelations comes after both so that it sees the field as it now is. Deleting
             // customer 1 then leaves its two orders with an empty customer, the 2 that the case
             // expects.
             link->SetDeleteAction(raNullify);
             link->UpdateRelations();
         },
         {{"constraint {CUSTOMERS}.{UQ_CUSTOMERS_CODE}", "UNIQUE ({CODE}, {NAME})"},
          {"index {IX_CUSTOMER_NAMES}", "({NAME})"},
          {"index {IX_ORDERS_RECENT}", "CREATE UNIQUE INDEX {IX_ORDERS_RECENT} ON public.{ORDERS} "
                                       "USING btree ({CUSTOMER_ID}, {ORDER_DATE} DESC)"},
          {"constraint {PRODUCTS}.{CHK_PRICE}", "CHECK"},
          {"constraint {LOG}.{PK_LOG}", "PRIMARY KEY ({ID}, {MESSAGE})"},
          {"constraint {ORDERS}.{FK_ORDERS_CUSTOMERS}", "ON DELETE SET NULL"}},
         {"index {IX_CUSTOMERS_NAME}", "constraint {PRODUCTS}.{CHK_PRODUCTS_PRICE}"},
         {{"DELETE FROM {CUSTOMERS} WHERE {ID} = 1", "<no row>"},
          {"SELECT count(*) FROM {ORDERS} WHERE {CUSTOMER_ID} IS NULL", "2"}}},
        // Schema-level objects: renamed domain and sequence, changed view,
        // procedure and trigger.
        {QStringLiteral("SchemaObjects"),
         [](TDatabaseSchema &Schema, bool Quoted) {
             Schema.GetDomains()->GetItem(0)->SetName(QStringLiteral("D_TOWN"));
             TSequence *sequence = Schema.GetSequences()->GetItem(0);
             sequence->SetName(QStringLiteral("SEQ_ORDER_NUMBERS"));
             // Name and increment change at once. The sequence has not been used before, so two
             // calls give 1 and 6, and the check expects their sum, 7.
             sequence->SetIncrement(5);
             Table(Schema, QStringLiteral("V_ORDERS"))
                 ->GetDefinition()
                 ->SetText(PostgreSQLReferenceTexts(Quoted).View +
                           PostgreSQLText("\nWHERE o.{QTY} > 0", Quoted));
             // Customer 1 has two orders, so the changed function gives 20. This is asked before
             // the case inserts another order for the same customer, which would make it 30.
             Schema.GetStoredProcs()->GetItem(0)->GetDefinition()->SetText(
                 PostgreSQLReferenceTexts(Quoted).Procedure.replace(
                     QStringLiteral("count(*)"), QStringLiteral("count(*) * 10")));
             TTriggerDefinition *trigger =
                 Table(Schema, QStringLiteral("ORDERS"))->GetTriggers()->GetItem(0);
             // The new text is made from the definition already in the schema, which has the right
             // quoting, so the flag is not needed here. Only the literal differs, and the update
             // has to notice a change deep inside the function body.
             trigger->SetDefinition(
                 QString(trigger->GetDefinition())
                     .replace(QStringLiteral("none; yet"), QStringLiteral("n/a")));
         },
         {{"domain {D_TOWN}", "character varying(30)"},
          {"column {CUSTOMERS}.{CITY}", "4 {D_TOWN}"},
          {"sequence {SEQ_ORDER_NUMBERS}", "increment 5"},
          {"view {V_ORDERS}", "WHERE (o.{QTY} > 0)"},
          {"routine {P_ORDER_COUNT}", "count(*) * 10"},
          {"routine {TRG_ORDERS_NOTE}", "'n/a'"}},
         {"domain {D_CITY}", "sequence {SEQ_ORDERS}"},
         {{"SELECT {P_ORDER_COUNT}(1)", "20"},
          {"SELECT nextval('{SEQ_ORDER_NUMBERS}') + nextval('{SEQ_ORDER_NUMBERS}')", "7"},
          {"INSERT INTO {ORDERS} ({ID}, {CUSTOMER_ID}) VALUES (9, 1) RETURNING {NOTE}", "n/a"}}},
    };
}

// A scratch database of the update runs.
class TPostgreSQLUpdateDatabase : public TEngineDatabase
{
public:
    // Making the object creates and opens the database through its first member. The profile, the
    // server and the administrative connection are borrowed and must live longer.
    TPostgreSQLUpdateDatabase(TODBCConnection &Admin, const TPostgresCluster &Server,
                              const QString &Name, const TDBEngineProfile &Profile, bool Quoted)
        : Database(Admin, Server, Name), FProfile(Profile), FQuoted(Quoted)
    {}

    void Run(const QString &Body) override
    {
        // The header goes in front just as the fixture's Script() does it, so that the updates run
        // in the form in which they would be saved.
        ASSERT_TRUE(RunScript(Database, FProfile.GetScriptHeader() + "\r\n" + Body));
    }

    // Every value as text ("<null>" for NULL), in the order of the first column.
    QList<QVariantList> Rows(const QString &Table, const QStringList &Columns) override
    {
        // The values are cast by the server, so rows read before and after an update can be
        // compared even if a column has changed from VARCHAR to TEXT. The order is that of text as
        // well: 10 comes before 9. At least one column is needed, since ORDER BY 1 refers to it.
        QStringList texts;
        for (const QString &column : Columns)
            texts << FProfile.QuoteIdentifier(column, FQuoted) + QStringLiteral("::text");
        QList<QVariantList> result;
        for (const QVariantList &row :
             Database
                 .Query(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                            .arg(texts.join(QStringLiteral(", ")),
                                 FProfile.QuoteIdentifier(Table, FQuoted)))
                 .Rows) {
            QVariantList values;
            for (const QVariant &value : row)
                values << Text(value);
            result << values;
        }
        return result;
    }

    QStringList Catalog() override
    {
        // One line per object, in the order of the map's keys, so two databases with the same
        // content give equal lists whatever order things were made in.
        QStringList lines;
        const TCatalog catalog = ReadCatalog(Database);
        for (auto it = catalog.begin(); it != catalog.end(); ++it)
            lines << it.key() + QStringLiteral(": ") + it.value();
        return lines;
    }

    // A new session: PL/pgSQL functions keep the row types they saw.
    void AfterUpdate() override { Database.Reconnect(); }

    // Public because the engine class and the checks of a case need the connection itself. They
    // reach it by casting the harness's database object back to this class.
    TScratchDatabase Database;

private:
    // Borrowed from the fixture, which keeps the profile alive for the length of the test.
    const TDBEngineProfile &FProfile;
    bool FQuoted;
};

// Connects the update harness with this engine. One object stands for one way of quoting and hands
// that flag to the schemas, the databases and the inserted rows, because a mixture would look for
// names that do not exist.
class TPostgreSQLUpdate : public TUpdateEngine
{
public:
    TPostgreSQLUpdate(TODBCConnection &Admin, const TPostgresCluster &Server,
                      const TDBEngineProfile &Profile, bool Quoted)
        : FAdmin(Admin), FServer(Server), FProfile(Profile), FQuoted(Quoted)
    {}

    const TDBEngineProfile &Profile() const override { return FProfile; }
    bool Quoted() const override { return FQuoted; }
    // The leading colons are needed: inside this method the plain name means the method itself and
    // hides the function of the same name above.
    void BuildReference(TDatabaseSchema &Schema) const override
    {
        ::BuildReference(Schema, FProfile, FQuoted);
    }
    void Complete(TDatabaseSchema &Schema) const override
    {
        // For the schemas a case has changed: checks added by it have bare names, which in a
        // quoted database would be read as lower case.
        if (FQuoted)
            QuoteCheckNames(Schema);
    }
    // The harness gets the general type, but it is this class underneath in every case. The casts
    // in InsertRows and in UpdateCase rely on that.
    std::unique_ptr<TEngineDatabase> NewDatabase(const QString &Name) override
    {
        return std::make_unique<TPostgreSQLUpdateDatabase>(FAdmin, FServer, Name, FProfile,
                                                           FQuoted);
    }
    void InsertRows(TEngineDatabase &Database) override
    {
        // There are no column lists, so the values follow the column order of the reference
        // schema. Customers and products come before the orders that point at them. The rows
        // include NULLs, a price of 0, which the check just allows, a leap day and an order
        // without a product.
        const char *const rows =
            "INSERT INTO {CUSTOMERS} VALUES (1, 'C1', 'Ann', 'Rome', 'first'), "
            "(2, 'C2', 'Bob', NULL, NULL);"
            "INSERT INTO {PRODUCTS} VALUES (1, 'Pen', 1.5), (2, 'Ink', 0);"
            "INSERT INTO {ORDERS} VALUES (1, 1, 1, '2024-02-29', 3, 'rush'), "
            "(2, 1, 2, '2024-03-01', 1, NULL), (3, 2, NULL, NULL, 2, 'x');";
        ASSERT_TRUE(RunScript(static_cast<TPostgreSQLUpdateDatabase &>(Database).Database,
                              PostgreSQLText(QString::fromUtf8(rows), FQuoted)));
    }
    QStringList RowTables(TDatabaseSchema &) const override
    {
        // The tables that InsertRows fills; the others of the reference schema stay empty and have
        // no rows to lose.
        return {QStringLiteral("CUSTOMERS"), QStringLiteral("PRODUCTS"), QStringLiteral("ORDERS")};
    }
    // The updated database holds what a database made from the new schema
    // holds, and a second update finds nothing to do.
    TUpdateChecks Checks() const override
    {
        return TUpdateCheck::SameAsCreated | TUpdateCheck::NothingLeft;
    }

private:
    TODBCConnection &FAdmin;
    const TPostgresCluster &FServer;
    const TDBEngineProfile &FProfile;
    bool FQuoted;
};

TUpdateCase UpdateCase(const TChangeCase &Case, bool Quoted)
{
    // The suffix keeps the two runs of a change apart in the messages. The functions hold copies
    // of the case, not references, so they stay valid after the list it came from is gone. An
    // update script without content fails straight away, since each case does change something.
    return {Case.Name + (Quoted ? " (quoted)" : " (plain)"),
            {},
            [apply = Case.Apply, Quoted](TDatabaseSchema &Schema) { apply(Schema, Quoted); },
            [](const QString &Update) { ASSERT_FALSE(Update.trimmed().isEmpty()); },
            [Case, Quoted](TEngineDatabase &Database, const QStringList &) {
                TODBCConnection &db = static_cast<TPostgreSQLUpdateDatabase &>(Database).Database;
                // Read once, before the statements of the case run, so it shows what the update
                // made.
                const TCatalog catalog = ReadCatalog(db);
                // Details are expanded by CatalogText even for routines, and here no flag says
                // otherwise. A detail taken from a routine body must therefore have no name
                // markers in it, as with "count(*) * 10".
                for (const auto &[Key, Detail] : Case.Present) {
                    const QString name = CatalogText(Key, Quoted);
                    ASSERT_TRUE(catalog.contains(name)) << name.toStdString();
                    EXPECT_TRUE(catalog.value(name).contains(CatalogText(Detail, Quoted)))
                        << name.toStdString() << ": " << catalog.value(name).toStdString();
                }
                for (const QString &key : Case.Absent)
                    EXPECT_FALSE(catalog.contains(CatalogText(key, Quoted))) << key.toStdString();
                // These come last because some of them insert or delete rows.
                for (const auto &[SQL, Expected] : Case.Values)
                    EXPECT_EQ(Value(db, PostgreSQLText(SQL, Quoted)), Expected)
                        << SQL.toStdString();
            }};
}

// Every identity column the field editor lets a user make, one table each:
// an integer column made identity with each of its options, Not Null and a
// default, and a serial column that still holds options and a default from
// elsewhere. The server makes every table, and the options reach the column.
TEST_F(PostgreSQLProfileOnServer, EveryIdentityColumnTheFieldEditorAllowsIsMade)
{
    // The first pair is empty and stands for an identity without options. The values also fit
    // together when they are set at once: the start 10 lies between 3 and 1000, and 1000 fits into
    // a SMALLINT.
    const std::pair<const char *, const char *> options[] = {
        {"", ""},
        {"IdentityStart", "10"},
        {"IdentityIncrement", "5"},
        {"IdentityMinValue", "3"},
        {"IdentityMaxValue", "1000"},
        {"IdentityCache", "20"},
        {"IdentityCycle", "True"}};
    TDatabaseSchema schema;
    schema.SetTargetDB(EngineName);
    // Makes a table with the single column CODE and returns that column to be set up further. The
    // type is part of the table name, so the numbers may start again at 1 for the next type.
    const auto addTable = [&schema](const QString &Type, const QString &Suffix) {
        TTableDefinition *table =
            AddTable(schema, QStringLiteral("T_%1_%2").arg(Type, Suffix).replace(u' ', u'_'));
        TFieldDefinition *code = AddField(table, QStringLiteral("CODE"));
        code->SetSQLFieldType(Type);
        return code;
    };
    // Skips the empty pair, which has no property to set.
    const auto setAll = [&options](TFieldDefinition *Field) {
        for (const auto &[name, value] : options)
            if (*name)
                Field->SetPropValue(QString::fromLatin1(name), QString::fromLatin1(value));
    };
    // Seven options, with and without NOT NULL and with and without a default, give 28 tables for
    // a type, and the one with the options together makes 29. Three types make 87, and the serial
    // columns below bring it to 90.
    for (const char *type : {"SMALLINT", "INTEGER", "BIGINT"}) {
        int n = 0;
        for (const auto &[name, value] : options)
            for (const bool required : {false, true})
                for (const bool withDefault : {false, true}) {
                    TFieldDefinition *code =
                        addTable(QString::fromLatin1(type), QString::number(++n));
                    code->SetIdentity(true);
                    if (*name)
                        code->SetPropValue(QString::fromLatin1(name), QString::fromLatin1(value));
                    code->SetRequired(required);
                    // PostgreSQL refuses a column that has both an identity and a default, so the
                    // script must not write the two together even though the field holds both.
                    if (withDefault)
                        code->SetDefaultExpression(QStringLiteral("5"));
                }
        TFieldDefinition *all = addTable(QString::fromLatin1(type), QStringLiteral("ALL"));
        all->SetIdentity(true);
        setAll(all);
    }
    for (const char *type : {"SERIAL", "BIGSERIAL", "SMALLSERIAL"}) {
        TFieldDefinition *code = addTable(QString::fromLatin1(type), QStringLiteral("OPTIONS"));
        code->SetDataType(ftAutoInc);
        // The serial type and the data type make the field an identity without SetIdentity.
        // Asserted, because otherwise the options set next would not be tested on an identity at
        // all.
        ASSERT_TRUE(code->GetIdentity()) << type;
        setAll(code);
        // A serial column already has a default, the next value of its sequence, and the server
        // rejects a second one. The options have no place in its declaration either.
        code->SetDefaultExpression(QStringLiteral("5"));
        code->SetRequired(true);
    }
    std::unique_ptr<TScratchDatabase> db = NewDatabase(QStringLiteral("identities"));
    // Quotes are asked for in the call, so the table names keep their capitals and the query for
    // T_INTEGER_ALL below has to quote the name.
    ASSERT_TRUE(RunScript(*db, Script(Profile->GetCreateSchemaSQL(&schema, true))));
    // Compared with the number of tables in the schema and not with a fixed number, so another
    // option or type needs no change here.
    EXPECT_EQ(Value(*db, QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind = 'r' "
                                        "AND relnamespace = 'public'::regnamespace")),
              QString::number(schema.GetTableDefs()->Count()));
    // The first argument is read as a name and needs the quotes inside the string; the second is
    // taken literally, so CODE has none. The result is start, increment, minimum, maximum, cache
    // and cycle in that order, all different from what the server would choose itself.
    EXPECT_EQ(Value(*db, QStringLiteral("SELECT concat_ws(' ', seqstart, seqincrement, seqmin, "
                                        "seqmax, seqcache, seqcycle) FROM pg_sequence WHERE "
                                        "seqrelid = pg_get_serial_sequence('\"T_INTEGER_ALL\"', "
                                        "'CODE')::regclass")),
              QStringLiteral("10 5 3 1000 20 t"));
}

// A name that an update writes into a string for the server to read as a
// name (pg_get_serial_sequence) is written as the server reads it whatever
// standard_conforming_strings says: a table named with a backslash has its
// serial column retyped on a connection where that setting is off.
TEST_F(PostgreSQLProfileOnServer, NamesInTheStringsOfUpdatesReadTheSameUnderEverySetting)
{
    // A schema with one table whose name ends in a single backslash, in quotes because such a name
    // cannot stand bare. The column type is the only thing that differs between two calls.
    const auto shop = [](const char *Type) {
        auto schema = std::make_unique<TDatabaseSchema>();
        schema->SetTargetDB(EngineName);
        schema->SetEncloseIdentifiersInQuotes(true);
        TFieldDefinition *id =
            AddField(AddTable(*schema, QStringLiteral("bin\\")), QStringLiteral("id"));
        id->SetSQLFieldType(QString::fromLatin1(Type));
        return schema;
    };
    const std::unique_ptr<TDatabaseSchema> old = shop("SERIAL");
    const std::unique_ptr<TDatabaseSchema> wider = shop("BIGSERIAL");
    const QString update = Profile->GetUpdateSchemaSQL(old.get(), wider.get());
    // An E string reads a doubled backslash as one under either setting. In an ordinary string the
    // setting decides whether the backslash is a character or starts an escape, and the name would
    // come out differently.
    EXPECT_TRUE(update.contains(QStringLiteral("pg_get_serial_sequence(E'\"bin\\\\\"'")))
        << update.toStdString();
    std::unique_ptr<TScratchDatabase> db = NewDatabase(QStringLiteral("backslashes"));
    ASSERT_TRUE(RunScript(*db, Script(Profile->GetCreateSchemaSQL(old.get()))));
    // Holds for this session, which is the one the update runs in next. The table is made before
    // it, under the server's own setting.
    db->Execute(QStringLiteral("SET standard_conforming_strings = off"));
    ASSERT_TRUE(RunScript(*db, Script(update)));
    // Looks at the sequence and not at the column: widening the column alone would leave a
    // sequence that stops at the end of the integer range. Finding it through the table's name
    // also shows that the name survived the update.
    EXPECT_EQ(Value(*db, QStringLiteral("SELECT format_type(seqtypid, NULL) FROM pg_sequence "
                                        "WHERE seqrelid = pg_get_serial_sequence(E'\"bin\\\\\"', "
                                        "'id')::regclass")),
              QStringLiteral("bigint"));
}

TEST_F(PostgreSQLProfileOnServer, UpdateScriptsKeepTheRowsAndGiveWhatACreateScriptGives)
{
    for (const bool quoted : {false, true}) {
        // Borrows the server, the administrative connection and the profile for the length of this
        // round. The suite and the fixture own them and outlive it.
        TPostgreSQLUpdate engine(*Admin(), *Cluster(), *Profile, quoted);
        for (const TChangeCase &Case : ChangeCases()) {
            const TUpdateCase update = UpdateCase(Case, quoted);
            SCOPED_TRACE(update.Name.toStdString());
            // A fatal failure inside returns only from the function it happened in, so the
            // remaining changes still run. The trace above tells which change and which quoting a
            // message belongs to.
            RunUpdateCase(engine, update);
        }
    }
}

} // namespace
