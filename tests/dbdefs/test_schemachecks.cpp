// The schema tests with each engine profile of dbdefs/: the reference schema
// is clean, and a schema that breaks each rule once gives exactly the
// expected messages; what a Firebird schema in lower case is told, checked
// against the engine.
#include "enginereference.h"
#include "firebirdtool.h"

#include "adapters/ib/ibdatabase.h"
#include "schema/checks/schemamessage.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The display lines of the schema test's messages.
QStringList TestMessages(TDatabaseSchema &Schema)
{
    TDBSchemaTester tester;
    tester.TestSchema(&Schema);
    QStringList lines;
    for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
        lines.append(tester.GetTestResults()->GetItem(i)->GetDisplayName());
    return lines;
}

class SchemaChecks : public ::testing::TestWithParam<const char *>
{
protected:
    SchemaChecks()
    {
        FProfile = DbdefsProfile(QString::fromLatin1(GetParam()));
        Schema.SetSchemaName(QStringLiteral("SHOP"));
        // With the engine's own texts, which name the columns as the engine
        // reads them.
        BuildEngineReferenceSchema(Schema, *FProfile);
        // Key fields of a relationship are expected to be indexed.
        TIndexDefinition *index = Table("ORDERS")->GetIndexDefs()->Add();
        index->SetName(QStringLiteral("IX_ORDERS_CUSTOMER"));
        index->SetFields(QStringLiteral("CUSTOMER_ID"));
    }

    TTableDefinition *Table(const char *Name)
    {
        return qobject_cast<TTableDefinition *>(
            Schema.GetTableDefs()->Find(QString::fromLatin1(Name)));
    }
    TFieldDefinition *AddField(TTableDefinition *Table, const QString &Name, TFieldDataType Type,
                               const QString &SQLType)
    {
        TFieldDefinition *field = Table->GetFieldDefs()->Add();
        field->SetName(Name);
        field->SetDataType(Type);
        field->SetSQLFieldType(SQLType);
        return field;
    }

    QStringList Run() { return TestMessages(Schema); }

    TEngineProfilePtr FProfile;
    TDatabaseSchema Schema;
};

TEST_P(SchemaChecks, ReferenceSchemaIsClean)
{
    ASSERT_TRUE(FProfile);
    EXPECT_EQ(Run(), QStringList());
}

// The messages that every engine gives for the broken schema, and where an
// engine's own name rules add one.
const QStringList CommonMessages = {
    "[Error] 001 Schema name is missing",
    "[Warning] 003 Enumeration \"E\" is empty",
    "[Error] 016 Field type undefined \"CUSTOMERS\".\"A\"",
    "[Error] 017 Data type not supported by database engine \"CUSTOMERS.B\" ('NOSUCHTYPE')",
    "[Error] 015 Domain \"NODOMAIN\" not found in \"CUSTOMERS\".\"C\"",
    "[Error] 022 Field not found in index \"IX_NOFIELD\" in table \"CUSTOMERS\" ('NOFIELD')",
    "[Error] 011 No fields defined for table \"EMPTY\"",
    "[Warning] 012 No primary index defined for table \"EMPTY\"",
    "[Warning] 055 Detail key fields not indexed  in relationship \"FK_ORDERS_CUSTOMERS\" "
    "('CUSTOMER_ID')",
};

TEST_P(SchemaChecks, EachBrokenRuleGivesItsMessage)
{
    ASSERT_TRUE(FProfile);
    Schema.SetSchemaName(QString());
    Schema.GetEnumerations()->Add()->SetName(QStringLiteral("E"));
    TTableDefinition *empty = Schema.GetTableDefs()->Add();
    empty->SetName(QStringLiteral("EMPTY"));
    TTableDefinition *customers = Table("CUSTOMERS");
    AddField(customers, QStringLiteral("A"), ftUnknown, QStringLiteral("INTEGER"));
    AddField(customers, QStringLiteral("B"), ftInteger, QStringLiteral("NOSUCHTYPE"));
    AddField(customers, QStringLiteral("C"), ftInteger, QStringLiteral("INTEGER"))
        ->SetDomain(QStringLiteral("NODOMAIN"));
    TIndexDefinition *index = customers->GetIndexDefs()->Add();
    index->SetName(QStringLiteral("IX_NOFIELD"));
    index->SetFields(QStringLiteral("NOFIELD"));
    delete Table("ORDERS")->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER"));
    // Longer than Firebird's 31 characters, within the others' limits.
    Table("LOG")->SetName(QStringLiteral("A_TABLE_NAME_OF_THIRTY_FIVE_CHARS_"));
    // A name that SQLite keeps for itself.
    Table("PRODUCTS")->SetName(QStringLiteral("sqlite_products"));

    QStringList expected = CommonMessages;
    const QString engine = QString::fromLatin1(GetParam());
    if (engine == u"Firebird")
        expected.insert(6, QStringLiteral("[Error] 080 Identifier exceeds maximum allowed length "
                                          "for this database "
                                          "('A_TABLE_NAME_OF_THIRTY_FIVE_CHARS_')"));
    if (engine == u"SQLite")
        expected.insert(6, QStringLiteral("[Warning] 072 Table name \"sqlite_products\" contains "
                                          "characters or patterns not allowed by database "
                                          "engine"));
    EXPECT_EQ(Run(), expected);
}

// SQLite keeps a declared type as written: a synonym of one of its types is
// a type it has, a word sequence of its own is not.
TEST(SQLiteSchemaChecks, TypesKeptAsWrittenAreTheTypesTheyStandFor)
{
    const TEngineProfilePtr profile = DbdefsProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    TDatabaseSchema schema;
    schema.SetSchemaName(QStringLiteral("SHOP"));
    BuildReferenceSchema(schema, *profile, {});
    TTableDefinition *log = schema.GetTableDefs()->Find(QStringLiteral("LOG"));
    for (const char *type : {"int4", "character varying", "DOUBLE PRECISION", "UNSIGNED BIG INT"}) {
        TFieldDefinition *field = log->GetFieldDefs()->Add();
        field->SetName(QString::fromLatin1(type).toUpper().replace(u' ', u'_'));
        field->SetDataType(ftInteger);
        field->SetSQLFieldType(QLatin1String(type));
    }
    EXPECT_EQ(TestMessages(schema).filter(QStringLiteral("] 017 ")),
              QStringList{QStringLiteral("[Error] 017 Data type not supported by database "
                                         "engine \"LOG.UNSIGNED_BIG_INT\" ('UNSIGNED BIG "
                                         "INT')")});
}

// A Firebird schema designed in lower case, its create script run in
// Firebird's own SQL tool. The engine reads a name written without quotes in
// upper case: with quoting on, the columns keep their lower case and the check
// and view texts, written without quotes, miss them; the schema test names
// those texts. With quoting off the script runs.
class FirebirdLowerCaseNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FProfile = DbdefsProfile(QStringLiteral("Firebird"));
        ASSERT_TRUE(FProfile);
        ASSERT_TRUE(FDir.isValid());
        FSchema.SetSchemaName(QStringLiteral("shop"));
        FSchema.SetTargetDB(FProfile->GetEngineName());
        TTableDefinition *orders = AddKeyedTable(FSchema, QStringLiteral("orders"));
        orders->GetFieldDefs()->GetItem(0)->SetName(QStringLiteral("id"));
        orders->GetIndexDefs()->GetItem(0)->SetName(QStringLiteral("pk_orders"));
        AddField(orders, QStringLiteral("total"), ftInteger);
        AddCheck(orders, QStringLiteral("chk_orders_total"), QStringLiteral("total > 0"));
        AddView(FSchema, QStringLiteral("v_orders"),
                QStringLiteral("create view v_orders as select id, total from orders"));
        FProfile->UpdateSQLFieldTypes(&FSchema);
    }

    // The create script run in the tool on a new database file.
    TFirebirdToolRun RunCreateScript()
    {
        const QString path = FDir.filePath(QStringLiteral("shop.fdb"));
        TIBDatabase().CreateDatabase(path);
        const bool quote = FSchema.GetEncloseIdentifiersInQuotes();
        return RunFirebirdScript(path, FProfile->GetCreateSchemaSQL(&FSchema, quote));
    }

    TEngineProfilePtr FProfile;
    QTemporaryDir FDir;
    TDatabaseSchema FSchema;
};

TEST_F(FirebirdLowerCaseNames, QuotedNamesThatTextsWriteWithoutQuotesAreNamedByTheSchemaTest)
{
    const QString message = QStringLiteral("[Warning] 085 Names without quotes in \"%1\" are "
                                           "read by the database engine in another case than "
                                           "the quoted names they refer to ('%2')");
    EXPECT_EQ(TestMessages(FSchema),
              QStringList(
                  {message.arg(QStringLiteral("orders.chk_orders_total"), QStringLiteral("total")),
                   message.arg(QStringLiteral("v_orders"),
                               QStringLiteral("v_orders, id, total, orders"))}));
    // The engine does miss them.
    const TFirebirdToolRun run = RunCreateScript();
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("Column unknown"))) << run.Errors.toStdString();
}

TEST_F(FirebirdLowerCaseNames, UnquotedScriptRunsInTheEngine)
{
    FSchema.SetEncloseIdentifiersInQuotes(false);
    // The engine keeps each name in upper case, not as the schema has it.
    QStringList folded;
    for (const char *name : {"orders", "orders.id", "orders.total", "orders.pk_orders",
                             "orders.chk_orders_total", "v_orders"})
        folded.append(QStringLiteral("[Warning] 086 Name \"%1\" is written without quotes, but "
                                     "the database engine reads it as written only in quotes")
                          .arg(QLatin1String(name)));
    EXPECT_EQ(TestMessages(FSchema), folded);
    const TFirebirdToolRun run = RunCreateScript();
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();

    TIBDatabase database;
    database.Open(FDir.filePath(QStringLiteral("shop.fdb")));
    database.Execute(QStringLiteral("INSERT INTO ORDERS (ID, TOTAL) VALUES (1, 5)"));
    EXPECT_EQ(database.Query(QStringLiteral("SELECT ID, TOTAL FROM V_ORDERS")).Rows,
              QList<QVariantList>({{qint64(1), qint64(5)}}));
    EXPECT_ANY_THROW(
        database.Execute(QStringLiteral("INSERT INTO ORDERS (ID, TOTAL) VALUES (2, 0)")));
}

// A routine and the trigger that calls it carried from one engine's schema
// into another's: the schema test names each whose text is not the target
// engine's own, which a script for it could not make (SQLite has no
// routines at all); the engine's own texts pass.
struct TForeignTextCase
{
    const char *Engine;
    const char *Routine;
    const char *Trigger;
    bool RoutineNamed;
    bool TriggerNamed;
};

const char PlpgsqlRoutine[] = "CREATE FUNCTION stamp() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                              "BEGIN NEW.QTY := 0; RETURN NEW; END $$";
const char PostgreSQLTrigger[] =
    "CREATE TRIGGER ORDERS_STAMP BEFORE INSERT ON ORDERS FOR EACH ROW EXECUTE FUNCTION stamp()";
const char FirebirdRoutine[] = "CREATE PROCEDURE stamp RETURNS (Q INTEGER) AS\n"
                               "/* none */\nBEGIN Q = 0; SUSPEND; END";
const char FirebirdTrigger[] = "CREATE TRIGGER ORDERS_STAMP FOR ORDERS ACTIVE BEFORE INSERT "
                               "POSITION 0 AS BEGIN NEW.QTY = 0; END";
const char SQLiteTrigger[] = "CREATE TRIGGER ORDERS_STAMP AFTER INSERT ON ORDERS FOR EACH ROW "
                             "BEGIN UPDATE ORDERS SET QTY = 0 WHERE ID = NEW.ID; END";

class ForeignTexts : public ::testing::TestWithParam<TForeignTextCase>
{
};

TEST_P(ForeignTexts, AreNamedByTheSchemaTest)
{
    const TForeignTextCase &c = GetParam();
    const TEngineProfilePtr profile = DbdefsProfile(QString::fromLatin1(c.Engine));
    ASSERT_TRUE(profile);
    TDatabaseSchema schema;
    schema.SetSchemaName(QStringLiteral("SHOP"));
    schema.SetTargetDB(profile->GetEngineName());
    AddField(AddKeyedTable(schema, QStringLiteral("ORDERS")), QStringLiteral("QTY"), ftInteger);
    AddTrigger(Table(schema, QStringLiteral("ORDERS")), QStringLiteral("ORDERS_STAMP"),
               QLatin1String(c.Trigger));
    if (*c.Routine)
        AddProcedure(schema, QStringLiteral("stamp"), QLatin1String(c.Routine));
    profile->UpdateSQLFieldTypes(&schema);
    const QString message = QStringLiteral("[Warning] 087 Definition of \"%1\" is not written in "
                                           "the language of the database engine ('%2')");
    QStringList expected;
    if (c.TriggerNamed)
        expected.append(message.arg(QStringLiteral("ORDERS.ORDERS_STAMP"), c.Engine));
    if (c.RoutineNamed)
        expected.append(message.arg(QStringLiteral("stamp"), c.Engine));
    EXPECT_EQ(TestMessages(schema).filter(QStringLiteral("] 087 ")), expected);
}

const TForeignTextCase ForeignTextCases[] = {
    {"PostgreSQL", PlpgsqlRoutine, PostgreSQLTrigger, false, false},
    {"SQLite", PlpgsqlRoutine, PostgreSQLTrigger, true, true},
    {"Firebird", PlpgsqlRoutine, PostgreSQLTrigger, true, true},
    {"Firebird", FirebirdRoutine, FirebirdTrigger, false, false},
    {"PostgreSQL", FirebirdRoutine, FirebirdTrigger, true, true},
    {"SQLite", "", SQLiteTrigger, false, false},
    {"SQLite", "", FirebirdTrigger, false, true},
    {"Firebird", "", SQLiteTrigger, false, true},
};

INSTANTIATE_TEST_SUITE_P(Engines, ForeignTexts, ::testing::ValuesIn(ForeignTextCases),
                         [](const auto &Info) {
                             return std::string(Info.param.Engine) + "_" +
                                    std::to_string(Info.index);
                         });

INSTANTIATE_TEST_SUITE_P(Profiles, SchemaChecks,
                         ::testing::Values("Firebird", "SQLite", "PostgreSQL"),
                         [](const auto &Info) { return std::string(Info.param); });

} // namespace
