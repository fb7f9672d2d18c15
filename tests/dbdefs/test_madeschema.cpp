// A database that the program made from a schema, on the real engines, read
// back from its catalog and compared with that schema: the objects made as
// the designer makes them (each with the defaults of the engine's own
// properties set), their create script run, the comparison empty; then a
// checkpoint, the schema changed, the update run and the comparison empty
// again. Views and routines, whose texts the servers rewrite, are left out.
#include "enginereference.h"
#include "oracleupdate.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"
#include "tools/compare/comparerows.h"
#include "ui/props/properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// The objects of the schema get the defaults that the engine's property
// definitions declare, as the designer gives them to every object it makes;
// values an object has already stay.
void GiveDesignerDefaults(TDatabaseSchema &Schema, const TDBEngineProfile &Profile)
{
    Schema.ForEachItem(
        &TSchemaCollectionItem::staticMetaObject, false, nullptr,
        [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
            TDovProperties set;
            const QString kind = Item->GetSchemaClassName();
            set.SetObjClass(qobject_cast<TIndexDefinition *>(Item) ? QStringLiteral("Index")
                                                                   : kind);
            set.MergeDefs(Profile.GetPropDefs(), true);
            set.OnSetPropValue = [](TDovProperties *, QObject *Instance, const QString &Name,
                                    const QString &Value) {
                static_cast<TSchemaCollectionItem *>(Instance)->SetPropValue(Name, Value);
            };
            set.OnGetPropValue = [](TDovProperties *, QObject *Instance, const QString &Name,
                                    const TPropInfo *Info, QString &Value) {
                Value = static_cast<TSchemaCollectionItem *>(Instance)->GetPropValue(Name, Info);
            };
            set.ApplyDefaultsTo(Item, false);
        });
}

// The shop: customers with a unique code and a text default, products with
// a check, orders with an identity key, a default and a foreign key.
void BuildMadeShop(TDatabaseSchema &Schema, const TDBEngineProfile &Profile)
{
    Schema.SetTargetDB(Profile.GetEngineName());
    TTableDefinition *customers = AddKeyedTable(Schema, QStringLiteral("CUSTOMERS"));
    AddField(customers, QStringLiteral("CODE"), ftString, 10);
    AddField(customers, QStringLiteral("NAME"), ftString, 40)->SetRequired(true);
    AddField(customers, QStringLiteral("STATUS"), ftString, 10)
        ->SetDefaultExpression(QStringLiteral("'active'"));
    AddIndex(customers, QStringLiteral("UQ_CUSTOMERS_CODE"), QStringLiteral("CODE"))
        ->SetUniqueConstraint(true);

    TTableDefinition *products = AddKeyedTable(Schema, QStringLiteral("PRODUCTS"));
    AddField(products, QStringLiteral("TITLE"), ftString, 50)->SetRequired(true);
    AddField(products, QStringLiteral("PRICE"), ftInteger);
    AddCheck(products, QStringLiteral("CHK_PRODUCTS_PRICE"), QStringLiteral("\"PRICE\" >= 0"));

    TTableDefinition *orders = AddKeyedTable(Schema, QStringLiteral("ORDERS"));
    orders->GetFieldDefs()->GetItem(0)->SetIdentity(true);
    AddField(orders, QStringLiteral("CUSTOMER_ID"), ftInteger)->SetRequired(true);
    AddField(orders, QStringLiteral("PRODUCT_ID"), ftInteger);
    AddField(orders, QStringLiteral("QTY"), ftInteger)->SetDefaultExpression(QStringLiteral("1"));
    AddForeignKey(Schema, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("ORDERS"),
                  QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
    Profile.UpdateSQLFieldTypes(&Schema);
    GiveDesignerDefaults(Schema, Profile);
}

// The changes after the checkpoint: a column with a default, an index, two
// defaults changed, a table with a foreign key.
void ChangeMadeShop(TDatabaseSchema &Schema, const TDBEngineProfile &Profile)
{
    AddField(Table(Schema, QStringLiteral("CUSTOMERS")), QStringLiteral("EMAIL"), ftString, 60)
        ->SetDefaultExpression(QStringLiteral("'none'"));
    AddIndex(Table(Schema, QStringLiteral("ORDERS")), QStringLiteral("IX_ORDERS_QTY"),
             QStringLiteral("QTY"));
    Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("QTY"))
        ->SetDefaultExpression(QStringLiteral("2"));
    Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("STATUS"))
        ->SetDefaultExpression(QStringLiteral("'new'"));
    TTableDefinition *reviews = AddKeyedTable(Schema, QStringLiteral("REVIEWS"));
    AddField(reviews, QStringLiteral("PRODUCT_ID"), ftInteger)->SetRequired(true);
    AddField(reviews, QStringLiteral("TEXT"), ftString, 200);
    AddForeignKey(Schema, QStringLiteral("FK_REVIEWS_PRODUCTS"), QStringLiteral("REVIEWS"),
                  QStringLiteral("PRODUCTS"), QStringLiteral("PRODUCT_ID"));
    Profile.UpdateSQLFieldTypes(&Schema);
    GiveDesignerDefaults(Schema, Profile);
}

// What the compare window shows between the database (its catalog read
// anew) and the schema: one line per object and property that differs.
QStringList CompareWindowRows(TOracleDatabase &Database, const TEngineProfilePtr &Profile,
                              TDatabaseSchema &Schema)
{
    QStringList rows;
    TDatabaseSchema catalog;
    ReadCatalog(Database, Profile, catalog, rows);
    TCompareSchema root(&catalog, TCompareFilter(), 0, &Schema, Profile->ValuesAlike());
    PruneCompareNode(
        &root, [](const QString &A, const QString &B) { return A == B; }, Profile.get());
    const auto add = [&rows](const auto &Self, TCompareItem *Node, const QString &Path) -> void {
        for (int i = 0; i < Node->ItemCount(); ++i) {
            TCompareItem *child = Node->Items()->at(i);
            const QString text = CompareCellText(child->Source()) + QStringLiteral(" | ") +
                                 CompareCellText(child->Dest());
            if (child->ItemCount() == 0)
                rows.append(Path + text);
            Self(Self, child, Path + text + QStringLiteral(" / "));
        }
    };
    add(add, &root, QString());
    return rows;
}

class MadeSchema : public testing::TestWithParam<const char *>
{
};

TEST_P(MadeSchema, ComparesEmptyWithItsSchemaMadeAndUpdated)
{
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(GetParam()), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    ASSERT_TRUE(profile);
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("madeshop"));
    TDatabaseSchema schema;
    BuildMadeShop(schema, *profile);

    const QString create =
        profile->GetScriptHeader() + QStringLiteral("\r\n") + profile->GetCreateSchemaSQL(&schema);
    for (const QString &statement : ShellStatements(*engine, create))
        ASSERT_NO_THROW(database->Execute(statement)) << statement.toStdString();
    EXPECT_EQ(UpdateLeft(*engine, *database, profile, schema), QStringList())
        << create.toStdString();
    EXPECT_EQ(CompareWindowRows(*database, profile, schema), QStringList());

    TDatabaseSchema checkpoint;
    checkpoint.Assign(&schema);
    ChangeMadeShop(schema, *profile);
    const QString update = RunUpdate(*engine, *database, profile, checkpoint, schema);
    EXPECT_EQ(UpdateLeft(*engine, *database, profile, schema), QStringList())
        << update.toStdString();
    EXPECT_EQ(CompareWindowRows(*database, profile, schema), QStringList()) << update.toStdString();
}

// Sequences with the numbers a user may type where the engine keeps its own
// (a step of 1, a start of 1 where the engine starts there, a current value
// that is the start): the database made and updated compares empty.
class MadeSequences : public testing::TestWithParam<const char *>
{
};

TEST_P(MadeSequences, CompareEmptyMadeAndUpdated)
{
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(GetParam()), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    ASSERT_TRUE(profile);
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("sequences"));
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    const auto add = [&schema](const char *Name, int InitialValue, int Increment) {
        TSequence *sequence = schema.GetSequences()->Add();
        sequence->SetName(QString::fromLatin1(Name));
        sequence->SetInitialValue(InitialValue);
        sequence->SetIncrement(Increment);
        return sequence;
    };
    add("SEQ_PLAIN", 0, 0);
    add("SEQ_ONE", 1, 1)->SetDescription(QStringLiteral("Numbers"));
    if (profile->GetEngineName() == QLatin1String("Firebird"))
        add("SEQ_NOW", 5, 2)->SetPropValue(QStringLiteral("CurrentValue"), QStringLiteral("5"));
    const QString create =
        profile->GetScriptHeader() + QStringLiteral("\r\n") + profile->GetCreateSchemaSQL(&schema);
    for (const QString &statement : ShellStatements(*engine, create))
        ASSERT_NO_THROW(database->Execute(statement)) << statement.toStdString();
    EXPECT_EQ(CompareWindowRows(*database, profile, schema), QStringList()) << create.toStdString();
    EXPECT_EQ(UpdateLeft(*engine, *database, profile, schema), QStringList());

    TDatabaseSchema checkpoint;
    checkpoint.Assign(&schema);
    schema.GetSequences()->Find(QStringLiteral("SEQ_ONE"))->SetIncrement(0);
    add("SEQ_NEW", 1, 3)->SetDescription(QStringLiteral("Made later"));
    const QString update = RunUpdate(*engine, *database, profile, checkpoint, schema);
    EXPECT_EQ(CompareWindowRows(*database, profile, schema), QStringList()) << update.toStdString();
    EXPECT_EQ(UpdateLeft(*engine, *database, profile, schema), QStringList())
        << update.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, MadeSequences, testing::Values("Firebird", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });

// A schema written without quotes on Firebird, which keeps such names in
// upper case (PK_REVIEWS of PK_reviews, PRODUCT_ID of product_id, KIND of
// Kind): each name compares as the engine folds it, so neither the compare
// window nor an update either way finds a difference, not even in a key of
// such columns or in a view whose text lists its columns.
TEST(MadeSchemaUnquoted, NamesCompareAsFirebirdFoldsThem)
{
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("Firebird"), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    ASSERT_TRUE(profile);
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("unquoted"));
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    schema.SetEncloseIdentifiersInQuotes(false);
    TTableDefinition *products = AddKeyedTable(schema, QStringLiteral("products"));
    AddField(products, QStringLiteral("title"), ftString, 50);
    TTableDefinition *reviews = AddKeyedTable(schema, QStringLiteral("reviews"));
    AddField(reviews, QStringLiteral("product_id"), ftInteger);
    AddIndex(reviews, QStringLiteral("ix_reviews_product"), QStringLiteral("product_id"));
    AddForeignKey(schema, QStringLiteral("fk_reviews_products"), QStringLiteral("reviews"),
                  QStringLiteral("products"), QStringLiteral("product_id"));
    TTableDefinition *cities = AddTable(schema, QStringLiteral("cities"),
                                        {QStringLiteral("city_id"), QStringLiteral("Kind")});
    for (int i = 0; i < cities->GetFieldDefs()->Count(); ++i)
        cities->GetFieldDefs()->GetItem(i)->SetIsPrimaryKey(true);
    AddView(schema, QStringLiteral("cities_view"),
            QStringLiteral("CREATE VIEW cities_view (\r\n  COLUMN_1)\r\nAS\r\nSELECT\r\n"
                           "\tt.Kind\r\nFROM cities t\r\n"));
    profile->UpdateSQLFieldTypes(&schema);
    const QString create = profile->GetScriptHeader() + QStringLiteral("\r\n") +
                           profile->GetCreateSchemaSQL(&schema, false);
    ASSERT_TRUE(create.contains(QStringLiteral("PK_reviews"))) << create.toStdString();
    for (const QString &statement : ShellStatements(*engine, create))
        ASSERT_NO_THROW(database->Execute(statement)) << statement.toStdString();

    EXPECT_EQ(CompareWindowRows(*database, profile, schema), QStringList());
    QStringList errors;
    TDatabaseSchema catalog;
    ReadCatalog(*database, profile, catalog, errors);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(profile->GetUpdateSchemaSQL(&catalog, &schema, false).trimmed(), QString());
    EXPECT_EQ(profile->GetUpdateSchemaSQL(&schema, &catalog, false).trimmed(), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, MadeSchema, testing::Values("Firebird", "SQLite", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });

// What the randomized round trip (tests/roundtrip) found, each shrunk to a
// schema of one table: made on a new database of its engine by the create
// script, the compare window's rows empty and no update left.
struct TRoundTripFinding
{
    const char *Name;
    const char *Engine;
    std::function<void(TDatabaseSchema &Schema, TTableDefinition *Table)> Build;
};

void PrintTo(const TRoundTripFinding &Finding, std::ostream *Out)
{
    *Out << Finding.Name;
}

TFieldDefinition *TypedField(TTableDefinition *Table, const QString &Name, const QString &SQLType)
{
    TFieldDefinition *field = AddField(Table, Name);
    field->SetSQLFieldType(SQLType);
    return field;
}

class RoundTripFinding : public testing::TestWithParam<TRoundTripFinding>
{
};

TEST_P(RoundTripFinding, ComparesEmptyWithTheDatabaseMade)
{
    const TRoundTripFinding &finding = GetParam();
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(finding.Engine), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    ASSERT_TRUE(profile);
    std::unique_ptr<TOracleDatabase> database =
        engine->NewDatabase(QString::fromUtf8(finding.Name).toLower());
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    TTableDefinition *table = AddKeyedTable(schema, QStringLiteral("items"));
    finding.Build(schema, table);
    // The data types follow the SQL types, as the fields page gives them.
    profile->UpdateSQLFieldTypes(&schema);
    for (int i = 0; i < table->GetFieldDefs()->Count(); ++i) {
        TFieldDefinition *field = table->GetFieldDefs()->GetItem(i);
        field->SetDataType(profile->SQLTypeToDataType(field->GetSQLFieldType()));
    }
    const QString create =
        profile->GetScriptHeader() + QStringLiteral("\r\n") + profile->GetCreateSchemaSQL(&schema);
    for (const QString &statement : ShellStatements(*engine, create))
        ASSERT_NO_THROW(database->Execute(statement)) << statement.toStdString();
    EXPECT_EQ(CompareWindowRows(*database, profile, schema), QStringList()) << create.toStdString();
    EXPECT_EQ(UpdateLeft(*engine, *database, profile, schema), QStringList())
        << create.toStdString();
}

const TRoundTripFinding RoundTripFindings[] = {
    // SQLite keeps no comments.
    {"Descriptions", "SQLite",
     [](TDatabaseSchema &, TTableDefinition *Table) {
         Table->SetDescription(QStringLiteral("The items"));
         AddField(Table, QStringLiteral("title"), ftString, 40)
             ->SetDescription(QStringLiteral("it's the title"));
     }},
    // What the pages offer for the programs written against the schema.
    {"DesignerSettings", "SQLite",
     [](TDatabaseSchema &Schema, TTableDefinition *Table) {
         Schema.GetEnumerations()->Add()->SetName(QStringLiteral("Colour"));
         Table->SetCategory(QStringLiteral("Sales"));
         Table->SetPropValue(QStringLiteral("TypePrefix"), QStringLiteral("it"));
         Table->SetPropValue(QStringLiteral("ObjectType"), QStringLiteral("TItem"));
         TFieldDefinition *field = AddField(Table, QStringLiteral("code"), ftString, 10);
         field->SetPropValue(QStringLiteral("DisplayLabel"), QStringLiteral("Code"));
         field->SetPropValue(QStringLiteral("EditMask"), QStringLiteral(">aaa"));
         field->SetPropValue(QStringLiteral("Enumeration"), QStringLiteral("Colour"));
     }},
    // A domain made for PostgreSQL before the switch to SQLite, which has
    // none: its field is written with its own type.
    {"DomainOfAnotherEngine", "SQLite",
     [](TDatabaseSchema &Schema, TTableDefinition *Table) {
         TDomain *domain = AddDomain(Schema, QStringLiteral("amount"), ftInteger);
         domain->SetSQLFieldType(QStringLiteral("INTEGER"));
         TypedField(Table, QStringLiteral("total"), QStringLiteral("INTEGER"))
             ->SetPropValue(QStringLiteral("Domain"), QStringLiteral("amount"));
     }},
    // A scale without a precision, which the script leaves out, and the
    // precision and scale of a type written without them.
    {"SizesNotWritten", "SQLite",
     [](TDatabaseSchema &, TTableDefinition *Table) {
         TypedField(Table, QStringLiteral("total"), QStringLiteral("NUMERIC"))->SetSize(4);
         TFieldDefinition *ratio =
             TypedField(Table, QStringLiteral("ratio"), QStringLiteral("FLOAT"));
         ratio->SetPrecision(9);
         ratio->SetPropValue(QStringLiteral("Scale"), QStringLiteral("5"));
     }},
    // SQLite's identity column is an INTEGER PRIMARY KEY.
    {"BigintIdentityKey", "SQLite",
     [](TDatabaseSchema &, TTableDefinition *Table) {
         TFieldDefinition *key = Table->GetFieldDefs()->GetItem(0);
         key->SetSQLFieldType(QStringLiteral("BIGINT"));
         key->SetIdentity(true);
     }},
    // PostgreSQL keeps DECIMAL as NUMERIC.
    {"DecimalIsNumeric", "PostgreSQL",
     [](TDatabaseSchema &, TTableDefinition *Table) {
         TFieldDefinition *price =
             TypedField(Table, QStringLiteral("price"), QStringLiteral("DECIMAL"));
         price->SetPrecision(10);
         price->SetSize(2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Findings, RoundTripFinding, testing::ValuesIn(RoundTripFindings),
                         [](const testing::TestParamInfo<TRoundTripFinding> &Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
