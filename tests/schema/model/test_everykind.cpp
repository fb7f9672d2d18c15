// A schema holding one object of every kind, each with its settings away from
// the defaults: it survives a save and a load whole, and renames reach every
// reference.
#include "rtl/stringlist.h"
#include "schema/model/databaseschema.h"
#include "schema/model/schemaobjects.h"
#include "tests/support/tabletestsupport.h"

#include <gtest/gtest.h>

namespace {

void Set(TSchemaCollectionItem *Item,
         std::initializer_list<std::pair<const char *, const char *>> Values)
{
    for (const auto &[name, value] : Values)
        Item->SetPropValue(QString::fromLatin1(name), QString::fromUtf8(value));
}

// Every kind of object, each setting away from its default.
void BuildEveryKind(TDatabaseSchema &Schema)
{
    Schema.SetTargetDB(QStringLiteral("Firebird"));
    Schema.SetDescription(QStringLiteral("Every kind"));
    Schema.SetAuthor(QStringLiteral("Tester"));
    Schema.SetCompanyName(QStringLiteral("Company"));
    Schema.SetLegalCopyright(QStringLiteral("(c)"));
    Schema.SetSystemTableName(QStringLiteral("SCHEMA_VERSION"));
    Schema.SetNameTemplates(QStringLiteral("Table=TBL<N>"));
    Schema.SetEncloseIdentifiersInQuotes(false);
    Schema.GetCustomProps()->Add(QStringLiteral("Table.Owner=String"));
    Schema.GetDefaultValues()->Add(QStringLiteral("Field.Size=30"));

    Set(Schema.GetDomains()->Add(), {{"Name", "D_NAME"},
                                     {"Description", "a domain"},
                                     {"Category", "types"},
                                     {"DataType", "ftString"},
                                     {"Size", "60"},
                                     {"SQLFieldType", "VARCHAR"},
                                     {"ProduceSQL", "False"},
                                     {"External", "True"},
                                     {"Charset", "UTF8"}});
    Set(Schema.GetSequences()->Add(),
        {{"Name", "GEN_ID"}, {"Increment", "5"}, {"InitialValue", "100"}});
    Set(Schema.GetEnumerations()->Add(), {{"Name", "Colour"},
                                          {"Items", "Red\r\nGreen"},
                                          {"Descriptions", "The red\r\nThe green"},
                                          {"ShortDescriptions", "R\r\nG"},
                                          {"DisplayLabel", "Colours"},
                                          {"TypePrefix", "cl"},
                                          {"IntConsts", "True"}});

    TTableDefinition *master = Schema.GetTableDefs()->Add();
    Set(master, {{"Name", "CUSTOMERS"},
                 {"ObjectType", "TCustomer"},
                 {"Replicate", "False"},
                 {"TypePrefix", "cu"},
                 {"Owner", "dbo"}});
    TFieldDefinition *id = master->GetFieldDefs()->Add();
    Set(id, {{"Name", "ID"},
             {"DataType", "ftInteger"},
             {"SQLFieldType", "INTEGER"},
             {"IsPrimaryKey", "True"},
             {"Identity", "True"}});
    TFieldDefinition *name = master->GetFieldDefs()->Add();
    Set(name, {{"Name", "NAME"},
               {"Domain", "D_NAME"},
               {"IsUnique", "True"},
               {"DisplayFormat", "@"},
               {"DisplayWidth", "30"},
               {"DefaultExpression", "'none'"},
               {"EditMask", ">aaa"},
               {"Enumeration", "Colour"},
               {"Precision", "3"},
               {"Attributes", "faReadonly,faFixed"}});
    Set(master->GetConstraints()->Add(), {{"Name", "CK_NAME"}, {"Check", "NAME <> ''"}});
    Set(master->GetTriggers()->Add(), {{"Name", "TR_CUSTOMERS"},
                                       {"TriggerWhen", "ctInserted,ctModified"},
                                       {"TriggerType", "ttAfter"},
                                       {"TriggerActive", "taNever"},
                                       {"Definition", "BEGIN\r\n  NEW.ID = 1;\r\nEND"}});

    TTableDefinition *detail = Schema.GetTableDefs()->Add();
    Set(detail, {{"Name", "ORDERS"}});
    Set(detail->GetFieldDefs()->Add(),
        {{"Name", "ID"}, {"DataType", "ftInteger"}, {"IsPrimaryKey", "True"}});
    Set(detail->GetFieldDefs()->Add(),
        {{"Name", "CUSTOMER_ID"}, {"DataType", "ftInteger"}, {"Required", "True"}});
    Set(detail->GetFieldDefs()->Add(),
        {{"Name", "TOTAL"}, {"ComputeAs", "ID * 2"}, {"Precision", "10"}, {"Scale", "2"}});
    TIndexDefinition *index = detail->GetIndexDefs()->Add();
    Set(index, {{"Name", "IX_ORDERS_CUSTOMER"},
                {"Fields", "CUSTOMER_ID;ID"},
                {"DescFields", "ID"},
                {"CaseInsFields", "CUSTOMER_ID"}});

    TRelationship *rel = Schema.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"),
                                                                    QStringLiteral("CUSTOMERS"));
    Set(rel, {{"Name", "FK_ORDERS_CUSTOMERS"},
              {"DetailKeyFields", "CUSTOMER_ID"},
              {"MasterKeyFields", "ID"},
              {"DetailRelationName", "FK_ORDERS_CUSTOMERS"},
              {"MasterRelationName", "ORDERS_OF_CUSTOMER"},
              {"DetailCondition", "1=1"},
              {"MasterCondition", "2=2"},
              {"DetailDescription", "orders"},
              {"MasterDescription", "customer"},
              {"DetailCardinality", "dcOne"},
              {"MasterRecordOptional", "False"},
              {"MasterOwnsDetails", "True"},
              {"DeleteAction", "raCascade"},
              {"UpdateAction", "raNullify"},
              {"EnforceForeignKey", "True"},
              {"CaseInsensitive", "True"},
              {"DeleteErrorMessage", "cannot delete"},
              {"UpdateErrorMessage", "cannot update"},
              {"RequireRecordErrorMessage", "needs a customer"}});
    Set(detail->GetFieldDefs()->Add(), {{"Name", "CUSTOMER_COUNT"},
                                        {"DataType", "ftInteger"},
                                        {"AggregateType", "aCount"},
                                        {"RelationName", "FK_ORDERS_CUSTOMERS"},
                                        {"AggregateExpression", "ID"}});

    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    Set(view, {{"Name", "BIG_ORDERS"}, {"Definition", "SELECT * FROM ORDERS WHERE TOTAL > 10"}});

    Set(Schema.GetStoredProcs()->Add(),
        {{"Name", "GET_TOTAL"},
         {"IsFunction", "True"},
         {"Definition", "CREATE PROCEDURE GET_TOTAL\r\nAS BEGIN END"}});
    Set(Schema.GetModules()->Add(), {{"Name", "MOD_UTIL"}, {"Definition", "module text"}});
    TCustomObject *custom = Schema.GetCustomObjects()->Add(QStringLiteral("Role"));
    Set(custom, {{"Name", "R_ADMIN"}, {"Definition", "CREATE ROLE R_ADMIN"}});
    Set(Schema.GetUpdates()->Add(), {{"Name", "Update 1"},
                                     {"VersionLabel", "1.05"},
                                     {"SQLScript", "ALTER TABLE X"},
                                     {"Iterate", "True"},
                                     {"IgnoreSQLError", "True"},
                                     {"TableName", "ORDERS"}});
    Set(Schema.GetScripts()->Add(), {{"Name", "Seed"},
                                     {"Definition", "INSERT INTO CUSTOMERS VALUES (1)"},
                                     {"IgnoreSQLError", "True"},
                                     {"AfterCreate", "True"},
                                     {"BeforeDrop", "True"}});
}

} // namespace

TEST(EveryKind, SurvivesSaveAndLoadWhole)
{
    TDatabaseSchema schema;
    BuildEveryKind(schema);
    EXPECT_EQ(schema.GetVersionLabel(), QStringLiteral("1.05"));
    const QByteArray first = schema.SaveToString();

    TDatabaseSchema loaded;
    loaded.LoadFromString(first);
    EXPECT_EQ(loaded.SaveToString(), first);
    ExpectSameProperties(&schema, &loaded, QStringLiteral("schema"));
    EXPECT_EQ(loaded.GetSchemaGUID(), schema.GetSchemaGUID());
    EXPECT_EQ(loaded.GetVersionLabel(), QStringLiteral("1.05"));
    EXPECT_EQ(loaded.HighestItemID(), schema.HighestItemID());

    // Every object keeps its ItemID.
    int checked = 0;
    schema.ForEachItem(nullptr, false, nullptr,
                       [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                           TSchemaCollectionItem *match = loaded.FindItemByID(Item->GetItemID());
                           ASSERT_NE(match, nullptr) << qPrintable(Item->GetFullName());
                           EXPECT_EQ(match->GetFullName(), Item->GetFullName());
                           ++checked;
                       });
    EXPECT_GE(checked, 20);
}

TEST(EveryKind, RenamesReachEveryReference)
{
    TDatabaseSchema schema;
    BuildEveryKind(schema);
    TTableDefinition *customers = schema.GetTableDefs()->Find(QStringLiteral("CUSTOMERS"));
    TTableDefinition *orders = schema.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    TRelationship *rel = schema.GetRelationships()->GetItem(0);

    customers->SetName(QStringLiteral("CLIENTS"));
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("CLIENTS"));

    customers->GetFieldDefs()->Find(QStringLiteral("ID"))->SetName(QStringLiteral("CLIENT_ID"));
    EXPECT_EQ(rel->GetMasterKeyFields(), QStringLiteral("CLIENT_ID"));
    EXPECT_EQ(customers->GetPrimaryKeyFields(), QStringLiteral("CLIENT_ID"));

    orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"))->SetName(QStringLiteral("CLIENT"));
    EXPECT_EQ(rel->GetDetailKeyFields(), QStringLiteral("CLIENT"));
    EXPECT_EQ(orders->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER"))->GetFields(),
              QStringLiteral("CLIENT;ID"));

    schema.GetDomains()->GetItem(0)->SetName(QStringLiteral("D_TEXT"));
    EXPECT_EQ(customers->GetFieldDefs()->Find(QStringLiteral("NAME"))->GetDomain(),
              QStringLiteral("D_TEXT"));

    // A rename to a name already taken raises and changes nothing.
    schema.GetDomains()->Add()->SetName(QStringLiteral("D_OTHER"));
    const struct
    {
        TSchemaCollectionItem *Item;
        QString Taken;
    } clashes[] = {
        {customers, QStringLiteral("orders")},
        {orders->GetFieldDefs()->Find(QStringLiteral("TOTAL")), QStringLiteral("client")},
        {orders->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER")),
         orders->FindPrimaryIndex()->GetName()},
        {schema.GetDomains()->GetItem(0), QStringLiteral("d_other")},
    };
    for (const auto &c : clashes) {
        const QByteArray snapshot = schema.SaveToString();
        const QString oldName = c.Item->GetName();
        EXPECT_THROW(c.Item->SetName(c.Taken), EDatabaseError) << qPrintable(oldName);
        EXPECT_EQ(c.Item->GetName(), oldName);
        EXPECT_EQ(schema.SaveToString(), snapshot);
    }
}
