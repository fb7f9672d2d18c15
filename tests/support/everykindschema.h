// A schema holding one object of every kind, each with its settings away from
// the defaults, for the tests that a save, a load or a rename must keep whole
// and for the fuzz seeds.
#pragma once

#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <initializer_list>
#include <utility>

// Sets properties by name through their text form, so one table of strings can fill numbers,
// booleans, enumerations and lists alike. The pairs are applied in the order listed, and the item
// must already exist, which is why callers pass the result of an Add.
inline void SetProps(TSchemaCollectionItem *Item,
                     std::initializer_list<std::pair<const char *, const char *>> Values)
{
    // Names are read as Latin-1 but values as UTF-8, so a value may hold text beyond ASCII while a
    // property name may not.
    for (const auto &[name, value] : Values)
        Item->SetPropValue(QString::fromLatin1(name), QString::fromUtf8(value));
}

// Every kind of object, each setting away from its default: CUSTOMERS and
// ORDERS linked by FK_ORDERS_CUSTOMERS, a view table, a procedure, a module,
// a custom object, an update and a script.
inline void BuildEveryKind(TDatabaseSchema &Schema)
{
    // Nothing is cleared first, so objects already in Schema stay beside the ones added here; a
    // test that counts or compares objects should start with an empty schema.
    Schema.SetTargetDB(QStringLiteral("Firebird"));
    Schema.SetDescription(QStringLiteral("Every kind"));
    Schema.SetAuthor(QStringLiteral("Tester"));
    Schema.SetCompanyName(QStringLiteral("Company"));
    Schema.SetLegalCopyright(QStringLiteral("(c)"));
    Schema.SetSystemTableName(QStringLiteral("SCHEMA_VERSION"));
    Schema.SetNameTemplates(QStringLiteral("Table=TBL<N>"));
    // False is the changed value here, as it is for ProduceSQL, Replicate and MasterRecordOptional
    // below; turning one of them to True would put it back at its default and a lost setting would
    // go unnoticed.
    Schema.SetEncloseIdentifiersInQuotes(false);
    // Both lists take Name=Value lines whose name joins a kind of object and a property with a
    // dot, as in Field.Size=30.
    Schema.GetCustomProps()->Add(QStringLiteral("Table.Owner=String"));
    Schema.GetDefaultValues()->Add(QStringLiteral("Field.Size=30"));

    // The domain is added before the tables because the NAME field of CUSTOMERS refers to it by
    // the name D_NAME. Renaming it here means changing that field too.
    SetProps(Schema.GetDomains()->Add(), {{"Name", "D_NAME"},
                                          {"Description", "a domain"},
                                          {"Category", "types"},
                                          {"DataType", "ftString"},
                                          {"Size", "60"},
                                          {"SQLFieldType", "VARCHAR"},
                                          {"ProduceSQL", "False"},
                                          {"External", "True"},
                                          {"Charset", "UTF8"}});
    SetProps(Schema.GetSequences()->Add(),
             {{"Name", "GEN_ID"}, {"Increment", "5"}, {"InitialValue", "100"}});
    // The three lists hold one entry per line, with CR LF between them, and have two lines each:
    // Red goes with "The red" and R, Green with "The green" and G. A new item needs a line in all
    // three.
    SetProps(Schema.GetEnumerations()->Add(), {{"Name", "Colour"},
                                               {"Items", "Red\r\nGreen"},
                                               {"Descriptions", "The red\r\nThe green"},
                                               {"ShortDescriptions", "R\r\nG"},
                                               {"DisplayLabel", "Colours"},
                                               {"TypePrefix", "cl"},
                                               {"IntConsts", "True"}});

    TTableDefinition *master = Schema.GetTableDefs()->Add();
    SetProps(master, {{"Name", "CUSTOMERS"},
                      {"ObjectType", "TCustomer"},
                      {"Replicate", "False"},
                      {"TypePrefix", "cu"},
                      {"Owner", "dbo"}});
    // This key is the master end of the relationship below, whose MasterKeyFields names it.
    TFieldDefinition *id = master->GetFieldDefs()->Add();
    SetProps(id, {{"Name", "ID"},
                  {"DataType", "ftInteger"},
                  {"SQLFieldType", "INTEGER"},
                  {"IsPrimaryKey", "True"},
                  {"Identity", "True"},
                  {"ScaleOmitted", "True"}});
    // Domain and Enumeration are links by name to the D_NAME and Colour objects added above, so a
    // rename of either has a reference here to follow. No DataType is given beside the domain.
    TFieldDefinition *name = master->GetFieldDefs()->Add();
    SetProps(name, {{"Name", "NAME"},
                    {"Domain", "D_NAME"},
                    {"IsUnique", "True"},
                    {"DisplayFormat", "@"},
                    {"DisplayWidth", "30"},
                    {"DefaultExpression", "'none'"},
                    {"EditMask", ">aaa"},
                    {"Enumeration", "Colour"},
                    {"Precision", "3"},
                    {"Attributes", "faReadonly,faFixed"}});
    // The check holds angle brackets and an empty quoted string, characters that a saved form must
    // carry through unchanged.
    SetProps(master->GetConstraints()->Add(), {{"Name", "CK_NAME"}, {"Check", "NAME <> ''"}});
    // TriggerWhen is a set written as comma-separated names, and the definition spans three lines,
    // so its CR LF breaks and indentation have to survive as well.
    SetProps(master->GetTriggers()->Add(), {{"Name", "TR_CUSTOMERS"},
                                            {"TriggerWhen", "ctInserted,ctModified"},
                                            {"TriggerType", "ttAfter"},
                                            {"TriggerActive", "taNever"},
                                            {"Definition", "BEGIN\r\n  NEW.ID = 1;\r\nEND"}});

    TTableDefinition *detail = Schema.GetTableDefs()->Add();
    SetProps(detail, {{"Name", "ORDERS"}});
    SetProps(detail->GetFieldDefs()->Add(),
             {{"Name", "ID"}, {"DataType", "ftInteger"}, {"IsPrimaryKey", "True"}});
    // The foreign key field has the same type as CUSTOMERS.ID, which it points to.
    SetProps(detail->GetFieldDefs()->Add(),
             {{"Name", "CUSTOMER_ID"}, {"DataType", "ftInteger"}, {"Required", "True"}});
    // A computed field: its value comes from the expression ID * 2, while precision and scale are
    // stated explicitly beside it.
    SetProps(detail->GetFieldDefs()->Add(), {{"Name", "TOTAL"},
                                             {"ComputeAs", "ID * 2"},
                                             {"Precision", "10"},
                                             {"Scale", "2"},
                                             {"ComputedTypeExplicit", "True"}});
    // Field names are separated by semicolons. Of the two indexed fields only ID is descending and
    // only CUSTOMER_ID ignores case, so mixing up the two sublists would show.
    TIndexDefinition *index = detail->GetIndexDefs()->Add();
    SetProps(index, {{"Name", "IX_ORDERS_CUSTOMER"},
                     {"Fields", "CUSTOMER_ID;ID"},
                     {"DescFields", "ID"},
                     {"CaseInsFields", "CUSTOMER_ID"}});

    // The detail table comes first and the master second: ORDERS.CUSTOMER_ID refers to
    // CUSTOMERS.ID. Both tables and their key fields exist by this point.
    TRelationship *rel = Schema.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"),
                                                                    QStringLiteral("CUSTOMERS"));
    // Detail and master settings get different values, such as 1=1 against 2=2, and so do the
    // delete and update actions, so a swap of the two sides cannot pass unseen. DetailRelationName
    // repeats the relationship's own name.
    SetProps(rel, {{"Name", "FK_ORDERS_CUSTOMERS"},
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
    // Added only now, after the relationship, because RelationName refers to FK_ORDERS_CUSTOMERS.
    // It therefore comes last among the four fields of ORDERS.
    SetProps(detail->GetFieldDefs()->Add(), {{"Name", "CUSTOMER_COUNT"},
                                             {"DataType", "ftInteger"},
                                             {"AggregateType", "aCount"},
                                             {"RelationName", "FK_ORDERS_CUSTOMERS"},
                                             {"AggregateExpression", "ID"}});

    // The true argument asks for a view, which is kept among the table definitions and described
    // by its SELECT text; no fields are added to it here.
    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    SetProps(view,
             {{"Name", "BIG_ORDERS"}, {"Definition", "SELECT * FROM ORDERS WHERE TOTAL > 10"}});

    SetProps(Schema.GetStoredProcs()->Add(),
             {{"Name", "GET_TOTAL"},
              {"IsFunction", "True"},
              {"Definition", "CREATE PROCEDURE GET_TOTAL\r\nAS BEGIN END"}});
    SetProps(Schema.GetModules()->Add(), {{"Name", "MOD_UTIL"}, {"Definition", "module text"}});
    // The kind of a custom object, Role, is given when it is added, not set as a property
    // afterwards.
    TCustomObject *custom = Schema.GetCustomObjects()->Add(QStringLiteral("Role"));
    SetProps(custom, {{"Name", "R_ADMIN"}, {"Definition", "CREATE ROLE R_ADMIN"}});
    // TableName is another reference by name to ORDERS, outside the table itself, that a rename of
    // the table has to consider.
    SetProps(Schema.GetUpdates()->Add(), {{"Name", "Update 1"},
                                          {"VersionLabel", "1.05"},
                                          {"SQLScript", "ALTER TABLE X"},
                                          {"Iterate", "True"},
                                          {"IgnoreSQLError", "True"},
                                          {"TableName", "ORDERS"}});
    // The script names CUSTOMERS only inside its SQL text, unlike the update above, which holds
    // its table in a property.
    SetProps(Schema.GetScripts()->Add(), {{"Name", "Seed"},
                                          {"Definition", "INSERT INTO CUSTOMERS VALUES (1)"},
                                          {"IgnoreSQLError", "True"},
                                          {"AfterCreate", "True"},
                                          {"BeforeDrop", "True"}});
}
