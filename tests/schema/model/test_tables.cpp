/*
 * Exercises the table and field part of the schema model by building small schemas in memory,
 * changing one item and checking what the change does elsewhere. A change to a field or table can
 * reach indexes, relationships, names made from other names, and the links that BuildLinks derives
 * and that many changes drop again. Settings are written through setters and also by property name
 * as text, and both ways have to agree. Other tests save a schema to bytes and load it into a
 * second one, looking for property names in the bytes to see what was stored. Pointers to tables,
 * fields and relationships are borrowed from the schema that holds them.
 */
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/triggerdefinition.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/tabletestsupport.h"

#include <QMetaEnum>

namespace {

// Gives the names in the collection's order and does not sort them, so tests can use it to check
// positions as well as membership.
QStringList FieldNames(TTableDefinition *Table)
{
    QStringList names;
    for (int i = 0; i < Table->GetFieldDefs()->Count(); ++i)
        names.append(Table->GetFieldDefs()->GetItem(i)->GetName());
    return names;
}

// ORDERS (ID, CUSTOMER_ID) refers to CUSTOMERS (ID) through an enforced
// foreign key ORDERS.CUSTOMER_ID -> CUSTOMERS.ID.
struct TOrdersSchema
{
    // Holds the tables and the relationship that the pointers below refer to. They stay usable
    // while this schema lives and until a test deletes the item itself.
    TDatabaseSchema Schema;
    TTableDefinition *Customers;
    TTableDefinition *Orders;
    TRelationship *Relationship;

    TOrdersSchema()
    {
        Customers = AddTable(Schema, QStringLiteral("CUSTOMERS"));
        // Making ID a key also creates the primary index, named PK_ and the table's name. The
        // lookup tests depend on PK_ORDERS and PK_CUSTOMERS being there without adding them.
        AddField(Customers, QStringLiteral("ID"))->SetIsPrimaryKey(true);
        Orders = AddTable(Schema, QStringLiteral("ORDERS"));
        AddField(Orders, QStringLiteral("ID"))->SetIsPrimaryKey(true);
        AddField(Orders, QStringLiteral("CUSTOMER_ID"));
        // The detail table comes first and the master second: ORDERS holds the foreign key and
        // CUSTOMERS the key it refers to. Swapping the two would turn the relationship around.
        Relationship = Schema.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"),
                                                                  QStringLiteral("CUSTOMERS"));
        // Puts the two key lists into one update, since they belong together and a relationship
        // with just one of them set is incomplete.
        Relationship->BeginUpdate();
        Relationship->SetDetailKeyFields(QStringLiteral("CUSTOMER_ID"));
        Relationship->SetMasterKeyFields(QStringLiteral("ID"));
        Relationship->EndUpdate();
    }
};

// A property name as the stream writes it: a length byte and the name.
QByteArray PropName(const char *Name)
{
    // The length byte makes a search exact. Size is looked for as the byte 4 and the name, so it
    // is not found at the end of DisplayFieldTypeSize, where the letter e comes before it. One
    // byte is enough for names of up to 255 characters.
    return char(qstrlen(Name)) + QByteArray(Name);
}

// Keeps the last call's arguments and the number of calls, so a test can tell a missing call from
// a repeated one.
struct THookCall
{
    TSchemaCollectionItem *Item = nullptr;
    QString SQLType;
    int Count = 0;
};
// Global because the hook is a plain function with no state of its own. A test that uses it has to
// reset it first, or it would count calls made earlier.
THookCall LastHookCall;

// Leaves the schema argument unnamed because nothing is checked about it. Item is stored as a bare
// pointer and is good for comparing while the field still exists.
void RecordingHook(TDatabaseSchema *, TSchemaCollectionItem *Item, const QString &SQLType)
{
    LastHookCall.Item = Item;
    LastHookCall.SQLType = SQLType;
    ++LastHookCall.Count;
}

} // namespace

// --- the field data type vocabulary ---

TEST(FieldDataType, NameTablesFollowTheEnumeration)
{
    const QMetaEnum dataTypes = QMetaEnum::fromType<TFieldDataType>();
    // Stops here if the counts differ, because the loop below uses the count as the limit for
    // reading FieldDataTypeNames.
    ASSERT_EQ(dataTypes.keyCount(), FieldDataTypeCount);
    const QMetaEnum fieldTypes = QMetaEnum::fromType<TFieldType>();
    ASSERT_EQ(fieldTypes.keyCount(), FieldTypeCount);
    for (int i = 0; i < FieldDataTypeCount; ++i) {
        // The key at position i must have the value i. The enumeration then has no gaps and a
        // value can serve directly as an index into the table of names.
        EXPECT_EQ(dataTypes.value(i), i);
        EXPECT_STREQ(FieldDataTypeNames[i], dataTypes.key(i));
        if (i < FieldTypeCount) {
            // The platform's values carry the same names in the same order.
            EXPECT_STREQ(fieldTypes.key(i), dataTypes.key(i));
            // Conversion in both directions keeps the number for the types shared with the
            // platform. That holds only while the schema's own types come after them, so a new
            // type must not be inserted among the shared ones.
            EXPECT_EQ(ToFieldDataType(TFieldType(i)), TFieldDataType(i));
            EXPECT_EQ(ToFieldType(TFieldDataType(i)), TFieldType(i));
        }
    }
    // One of the schema's own types, looked up through the function instead of the table.
    EXPECT_EQ(FieldDataTypeName(ftRecRev), QStringLiteral("ftRecRev"));
}

TEST(FieldDataType, SqlNamesAndTheSchemasOwnTypes)
{
    // The last three rows are types that the platform does not have, and each falls back to a near
    // one: ftNChar to ftWideString, ftNClob to ftMemo and ftRecRev to ftInteger. The way back is
    // therefore not unique, as ftWideString also stands for itself.
    const struct
    {
        TFieldDataType Type;
        const char *SQLName;
        TFieldType PlatformType;
    } cases[] = {
        {ftUnknown, "UNKNOWN", TFieldType::ftUnknown},
        {ftString, "VARCHAR", TFieldType::ftString},
        {ftFixedChar, "CHAR", TFieldType::ftFixedChar},
        {ftWideString, "NVARCHAR", TFieldType::ftWideString},
        {ftParadoxOle, "PARADOXOLE", TFieldType::ftParadoxOle},
        {ftFMTBcd, "FMTBCD", TFieldType::ftFMTBcd},
        {ftNChar, "NCHAR", TFieldType::ftWideString},
        {ftNClob, "NCLOB", TFieldType::ftMemo},
        {ftRecRev, "RECREV", TFieldType::ftInteger},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FieldDataTypeSQLName(c.Type), QLatin1String(c.SQLName)) << c.SQLName;
        EXPECT_EQ(ToFieldType(c.Type), c.PlatformType) << c.SQLName;
    }
}

// --- field data type, size and computed fields ---

TEST(FieldDefinition, NewTypeGivesItsDefaultSizeOnlyToAFieldWithoutOne)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = table->GetFieldDefs()->Add();
    EXPECT_EQ(field->GetDataType(), ftUnknown);
    EXPECT_EQ(field->GetSize(), 0);
    // The size is still 0, so the type's default of 20 is filled in.
    field->SetDataType(ftString);
    EXPECT_EQ(field->GetSize(), 20);
    field->SetDataType(ftInteger);
    // The 20 left by the string type stays although an integer has a default of 0. Once a size is
    // set, a change of type does not touch it, wherever the size came from.
    EXPECT_EQ(field->GetSize(), 20);

    TFieldDefinition *sized = table->GetFieldDefs()->Add();
    // Given before the type, so the default of 20 must not replace it.
    sized->SetSize(50);
    sized->SetDataType(ftString);
    EXPECT_EQ(sized->GetSize(), 50);

    const struct
    {
        TFieldDataType Type;
        int Size;
    } defaults[] = {{ftString, 20},    {ftBCD, 4},         {ftBytes, 16}, {ftVarBytes, 16},
                    {ftFixedChar, 20}, {ftWideString, 20}, {ftArray, 10}, {ftNChar, 20},
                    {ftInteger, 0},    {ftFloat, 0},       {ftFMTBcd, 0}, {ftMemo, 0}};
    for (const auto &d : defaults) {
        // Takes a new field for each type. A field used again would keep the size of the first
        // type and hide the defaults of the later ones.
        TFieldDefinition *f = table->GetFieldDefs()->Add();
        f->SetDataType(d.Type);
        EXPECT_EQ(f->GetSize(), d.Size) << FieldDataTypeNames[d.Type];
    }
}

TEST(FieldDefinition, ComputeAsMakesAComputedFloatField)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = table->GetFieldDefs()->Add();
    EXPECT_EQ(field->GetSchemaClassName(), QStringLiteral("Field"));
    // The field still has no type, so the expression gives it ftFloat. The integer field further
    // down keeps its own type.
    field->SetComputeAs(QStringLiteral("PRICE * QTY"));
    EXPECT_EQ(field->GetDataType(), ftFloat);
    EXPECT_TRUE(field->IsComputed());
    EXPECT_EQ(field->GetSchemaClassName(), QStringLiteral("ComputedField"));

    TFieldDefinition *typed = AddField(table, QStringLiteral("N"), ftInteger);
    typed->SetComputeAs(QStringLiteral("1"));
    EXPECT_EQ(typed->GetDataType(), ftInteger);

    TFieldDefinition *blank = table->GetFieldDefs()->Add();
    // An expression of blanks counts as none, so the field stays a plain one and reports the class
    // name Field.
    blank->SetComputeAs(QStringLiteral("   "));
    EXPECT_FALSE(blank->IsComputed());
    EXPECT_EQ(blank->GetSchemaClassName(), QStringLiteral("Field"));
}

TEST(FieldDefinition, AutoIncrementFieldsAreAlwaysIdentities)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = AddField(table, QStringLiteral("ID"), ftAutoInc);
    EXPECT_TRUE(field->GetIdentity());
    // Has no effect that can be seen, since ftAutoInc by itself makes the field read as an
    // identity.
    field->SetIdentity(false);
    EXPECT_TRUE(field->GetIdentity());
    EXPECT_TRUE(table->HasIdentityField());

    // With the type gone the field reads as no identity, so the earlier true came from ftAutoInc.
    // For other types the flag has to be set, as the last step does.
    field->SetDataType(ftInteger);
    EXPECT_FALSE(field->GetIdentity());
    EXPECT_FALSE(table->HasIdentityField());
    // The table's answer follows a flag set by hand in the same way as it follows the type
    // ftAutoInc.
    field->SetIdentity(true);
    EXPECT_TRUE(table->HasIdentityField());
}

TEST(FieldDefinition, RequiredIsTheRequiredAttribute)
{
    // Made without a table or schema, which the setters have to bear.
    TFieldDefinition field;
    field.SetRequired(true);
    EXPECT_EQ(field.GetAttributes(), TFieldAttributes(faRequired));
    // Replaces the whole set instead of adding to it, so faRequired goes and GetRequired turns
    // false. Both read the same stored set.
    field.SetAttributes(faHiddenCol | faFixed);
    EXPECT_FALSE(field.GetRequired());
    // Read by name, the set comes as the names of its members joined by commas without blanks.
    EXPECT_EQ(field.GetPropValue(QStringLiteral("Attributes")),
              QStringLiteral("faHiddenCol,faFixed"));
}

// Fields given the same text, then the text changed: each field takes the
// type of the text as it was when given.
TEST(FieldDefinition, SQLTypeFollowsTheTextAsGiven)
{
    QString text = QStringLiteral(" varchar(20) ");
    // Gives the text a buffer of its own, so that the later change can happen in place instead of
    // in a copy of the literal.
    text.detach();
    TFieldDefinition first;
    TFieldDefinition second;
    TFieldDefinition third;
    first.SetSQLFieldType(text);
    second.SetSQLFieldType(text);
    // The words varchar and numeric have seven letters each, so the length stays the same and the
    // buffer may stay where it is. Only the characters tell the new text from the old one, so
    // nothing remembered by address or length may answer for it.
    text.replace(QStringLiteral("varchar"), QStringLiteral("numeric"));
    third.SetSQLFieldType(text);
    EXPECT_EQ(first.GetSQLFieldType(), QStringLiteral("varchar(20)"));
    EXPECT_EQ(second.GetSQLFieldType(), QStringLiteral("varchar(20)"));
    EXPECT_EQ(third.GetSQLFieldType(), QStringLiteral("numeric(20)"));
    // Texts with brackets or quotes take their expected value from ExtractTypeName, so the setter
    // and that function have to agree on them.
    for (const QString &plain : {QStringLiteral("int[3]"), QStringLiteral("\"Quoted\"")}) {
        TFieldDefinition field;
        field.SetSQLFieldType(plain);
        EXPECT_EQ(field.GetSQLFieldType(), ExtractTypeName(plain));
    }
}

TEST(FieldDefinition, DisplayFieldTypeSize)
{
    // A domain's name wins over the rest. Otherwise the SQL type is shown, or the name of the data
    // type where it is empty. A string shows its size even when it is 0, a BCD type leaves out a
    // 0, a float shows precision and scale as (10,2) or whichever of them is given, and an integer
    // shows none of them.
    const struct
    {
        const char *SQLType;
        TFieldDataType Type;
        int Size;
        int Precision;
        const char *Scale;
        const char *Domain;
        const char *Expected;
    } cases[] = {
        {"VARCHAR", ftString, 0, 0, "", "", "VARCHAR(0)"},
        {"", ftString, 30, 0, "", "", "ftString(30)"},
        {"", ftBCD, 0, 0, "", "", "ftBCD"},
        {"", ftBCD, 8, 0, "", "", "ftBCD(8)"},
        {"NUMERIC", ftFMTBcd, 12, 0, "", "", "NUMERIC(12)"},
        {"DOUBLE", ftFloat, 0, 10, "2", "", "DOUBLE(10,2)"},
        {"DOUBLE", ftFloat, 0, 0, "2", "", "DOUBLE(2)"},
        {"", ftFloat, 0, 7, "", "", "ftFloat(7)"},
        {"", ftFloat, 0, 0, "", "", "ftFloat"},
        {"INT", ftInteger, 4, 5, "1", "", "INT"},
        {"VARCHAR", ftString, 10, 0, "", "D_NAME", "D_NAME"},
    };
    for (const auto &c : cases) {
        TFieldDefinition field;
        // Has to come before SetSize: the type ftString fills in 20, and the size 0 of the first
        // row then puts it back to 0. In the other order that row would show VARCHAR(20).
        field.SetDataType(c.Type);
        field.SetSize(c.Size);
        field.SetSQLFieldType(QLatin1String(c.SQLType));
        field.SetPrecision(c.Precision);
        // The scale has no setter here and goes in as a custom property, from which the display
        // text reads it.
        field.GetProps()->SetValue(QStringLiteral("Scale"), QLatin1String(c.Scale));
        field.SetDomain(QLatin1String(c.Domain));
        EXPECT_EQ(field.GetDisplayFieldTypeSize(), QLatin1String(c.Expected)) << c.Expected;
        // The same text must come out when the property is asked for by name.
        EXPECT_EQ(field.GetPropValue(QStringLiteral("DisplayFieldTypeSize")),
                  QLatin1String(c.Expected));
    }
}

TEST(FieldDefinition, DisplayLabelFallsBackToTheName)
{
    TFieldDefinition field;
    field.SetName(QStringLiteral("AMOUNT"));
    EXPECT_EQ(field.GetDisplayLabel(), QStringLiteral("AMOUNT"));
    // Writing the label stores it as the description, and the label reads the description. The
    // field's name shows only while the description is empty.
    field.SetPropValue(QStringLiteral("DisplayLabel"), QStringLiteral("Amount due"));
    EXPECT_EQ(field.GetDescription(), QStringLiteral("Amount due"));
    EXPECT_EQ(field.GetPropValue(QStringLiteral("DisplayLabel")), QStringLiteral("Amount due"));
}

// --- SQL types and domains ---

TEST(FieldDefinition, SqlTypeNamingADomainMakesTheFieldFollowIt)
{
    TDatabaseSchema schema;
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_Money"));
    domain->SetSQLFieldType(QStringLiteral("NUMERIC(15,2)"));
    domain->SetDataType(ftBCD);
    domain->SetSize(15);
    // The blanks around the value are trimmed when it reaches the field, which reads #,##0.00.
    // DisplayFormat is a setting of the field, while Currency is not and ends up among the field's
    // custom properties.
    domain->GetProps()->Add(QStringLiteral("DisplayFormat= #,##0.00 "));
    domain->GetProps()->Add(QStringLiteral("Currency=EUR"));
    // A value of blanks is not applied at all, so the field gets no entry named Blank.
    domain->GetProps()->Add(QStringLiteral("Blank=   "));
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = AddField(table, QStringLiteral("PRICE"), ftUnknown);

    // The text is first looked up as a domain, without regard to case. Since D_Money exists, the
    // field takes the domain's type, size and properties, and the SQL type becomes NUMERIC(15,2)
    // instead of the text that was given.
    field->SetSQLFieldType(QStringLiteral("d_money"));
    EXPECT_EQ(field->GetDomain(), QStringLiteral("d_money"));
    EXPECT_EQ(field->GetSQLFieldType(), QStringLiteral("NUMERIC(15,2)"));
    EXPECT_EQ(field->GetDataType(), ftBCD);
    EXPECT_EQ(field->GetSize(), 15);
    EXPECT_EQ(field->GetDisplayFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(field->GetProps()->Values(QStringLiteral("Currency")), QStringLiteral("EUR"));
    EXPECT_EQ(field->GetProps()->IndexOfName(QStringLiteral("Blank")), -1);

    // The SQL type is a member of the domain and not one of its listed properties, yet it counts
    // as given by the domain, under the name FieldType in any letter case.
    EXPECT_TRUE(field->IsDomainProp(QStringLiteral("fieldtype")));
    EXPECT_TRUE(field->IsDomainProp(QStringLiteral("Currency")));
    // Asked about a value, not applying it: blanks count.
    EXPECT_TRUE(field->IsDomainProp(QStringLiteral("Blank")));
    EXPECT_FALSE(field->IsDomainProp(QStringLiteral("EditMask")));

    // Setting the type kept the domain as it was typed, d_money. This call replaces it by the
    // spelling that the domain itself has.
    field->FixDomainName();
    EXPECT_EQ(field->GetDomain(), QStringLiteral("D_Money"));
    EXPECT_EQ(field->GetDisplayFieldTypeSize(), QStringLiteral("D_Money"));
}

// A type given without a scale (DECIMAL(9)) is written back so; files
// saved before the setting existed read as giving one.
TEST(FieldDefinition, ScaleOmittedIsStoredOnlyWhenSetAndComesFromTheDomain)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = AddField(table, QStringLiteral("AMOUNT"), ftBCD);
    // Nine digits and a size of 0 could mean DECIMAL(9) or DECIMAL(9,0), and the flag tells the
    // two apart.
    field->SetPrecision(9);
    field->SetSize(0);
    EXPECT_FALSE(field->GetScaleOmitted());
    // Looks for the property's name in the saved bytes: while the flag is false nothing is
    // written, and so loading a file without it gives false.
    EXPECT_FALSE(schema.SaveToString().contains(PropName("ScaleOmitted")));

    field->SetScaleOmitted(true);
    const QByteArray saved = schema.SaveToString();
    EXPECT_TRUE(saved.contains(PropName("ScaleOmitted")));
    TDatabaseSchema loaded;
    loaded.LoadFromString(saved);
    EXPECT_TRUE(loaded.GetTableDefs()->GetItem(0)->GetFieldDefs()->GetItem(0)->GetScaleOmitted());
    // A scale given later is written.
    field->SetSize(2);
    // The size 2 hides the flag without clearing it. Going back to 0 below shows it again without
    // another call of the setter.
    EXPECT_FALSE(field->GetScaleOmitted());
    field->SetSize(0);
    EXPECT_TRUE(field->GetScaleOmitted());

    // A domain keeps the setting among its values; a field that follows a
    // domain has the domain's.
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_COUNT"));
    domain->SetSQLFieldType(QStringLiteral("DECIMAL"));
    // The flag was still true here. The domain has no such property, so following it makes the
    // field read false.
    field->SetDomain(QStringLiteral("D_COUNT"));
    EXPECT_FALSE(field->GetScaleOmitted());
    domain->GetProps()->Add(QStringLiteral("ScaleOmitted=True"));
    // Adding a property to the domain does not reach the fields that already follow it.
    // ApplyDomains carries the new value over.
    schema.ApplyDomains();
    EXPECT_TRUE(field->GetScaleOmitted());
}

// A computed field keeps whether its type was given, so that the type is
// written with its expression; files saved before the setting existed read as
// leaving the type to the engine.
TEST(FieldDefinition, ComputedTypeExplicitIsStoredOnlyForAComputedField)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = AddField(table, QStringLiteral("TOTAL"), ftBCD);
    // The flag is kept but reads false and is not saved while the field has no expression. It
    // shows as soon as ComputeAs is set, with no second call, so the getter looks at both.
    field->SetComputedTypeExplicit(true);
    EXPECT_FALSE(field->GetComputedTypeExplicit());
    EXPECT_FALSE(schema.SaveToString().contains(PropName("ComputedTypeExplicit")));

    field->SetComputeAs(QStringLiteral("QTY * PRICE"));
    EXPECT_TRUE(field->GetComputedTypeExplicit());
    const QByteArray saved = schema.SaveToString();
    EXPECT_TRUE(saved.contains(PropName("ComputedTypeExplicit")));
    TDatabaseSchema loaded;
    loaded.LoadFromString(saved);
    TFieldDefinition *read = loaded.GetTableDefs()->GetItem(0)->GetFieldDefs()->GetItem(0);
    EXPECT_TRUE(read->GetComputedTypeExplicit());
    // Checks copying apart from saving, since Assign and the stream carry the flag by different
    // ways.
    TFieldDefinition *copy = AddTable(loaded, QStringLiteral("U"))->GetFieldDefs()->Add();
    copy->Assign(read);
    EXPECT_TRUE(copy->GetComputedTypeExplicit());

    // The expression stays and only the flag goes. The saved bytes then lack the property, which
    // is the form that a file from before the setting has.
    field->SetComputedTypeExplicit(false);
    TDatabaseSchema older;
    older.LoadFromString(schema.SaveToString());
    EXPECT_FALSE(
        older.GetTableDefs()->GetItem(0)->GetFieldDefs()->GetItem(0)->GetComputedTypeExplicit());
}

TEST(FieldDefinition, DomainChangesApplyUnlessOnlyTheCaseDiffers)
{
    TDatabaseSchema schema;
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_CODE"));
    domain->SetSQLFieldType(QStringLiteral("CHAR(3)"));
    domain->SetDataType(ftFixedChar);
    domain->SetSize(3);
    TFieldDefinition *field =
        AddField(AddTable(schema, QStringLiteral("T")), QStringLiteral("CODE"), ftInteger);

    // Following the domain overwrites the type and size that the field had, so ftInteger becomes
    // ftFixedChar with size 3.
    field->SetDomain(QStringLiteral("D_CODE"));
    EXPECT_EQ(field->GetDataType(), ftFixedChar);
    EXPECT_EQ(field->GetSize(), 3);

    // Only the letter case: stored, nothing applied.
    field->SetSize(9);
    // The size 9, set by hand just before, is the witness: applying the domain again would have
    // put it back to 3.
    field->SetDomain(QStringLiteral("d_code"));
    EXPECT_EQ(field->GetDomain(), QStringLiteral("d_code"));
    EXPECT_EQ(field->GetSize(), 9);

    // A domain that does not exist changes nothing else.
    field->SetDomain(QStringLiteral("D_NONE"));
    EXPECT_EQ(field->GetSize(), 9);
    EXPECT_FALSE(field->IsDomainProp(QStringLiteral("FieldType")));
    // There is no domain to take the spelling from, so the name stays as it was given.
    field->FixDomainName();
    EXPECT_EQ(field->GetDomain(), QStringLiteral("D_NONE"));

    // ApplyDomains brings every field back in line with its domain.
    field->SetDomain(QStringLiteral("D_CODE"));
    // Departs from the domain on purpose, so that ApplyDomains has something to bring back from 1
    // to 3.
    field->SetSize(1);
    schema.ApplyDomains();
    EXPECT_EQ(field->GetSize(), 3);
}

TEST(FieldDefinition, ADomainValueForDomainDoesNotChangeTheDomain)
{
    TDatabaseSchema schema;
    TDomain *other = schema.GetDomains()->Add();
    other->SetName(QStringLiteral("D_OTHER"));
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_MAIN"));
    // A domain's properties are applied to the field by name, so this one could make the field
    // follow D_OTHER in the middle of taking over D_MAIN. It has to be passed over.
    domain->GetProps()->Add(QStringLiteral("Domain=D_OTHER"));
    // Is no number, so applying it raises an error after the domain's name has been stored.
    domain->GetProps()->Add(QStringLiteral("Precision=oops"));
    TFieldDefinition *field = AddField(AddTable(schema, QStringLiteral("T")), QStringLiteral("F"));
    // ErrorOf gives the message of the error raised, so a text that is not empty means that the
    // bad value was reported and not skipped. The domain of the field remains the one asked for.
    EXPECT_FALSE(ErrorOf([&] { field->SetDomain(QStringLiteral("D_MAIN")); }).isEmpty());
    EXPECT_EQ(field->GetDomain(), QStringLiteral("D_MAIN"));
}

TEST(FieldDefinition, NewSqlTypesAreReportedToTheHook)
{
    TDatabaseSchema schema;
    TFieldDefinition *field =
        AddField(AddTable(schema, QStringLiteral("T")), QStringLiteral("F"), ftUnknown);
    // Clears what an earlier use may have left, since the record is shared by the whole program.
    LastHookCall = {};
    schema.SQLFieldTypeHook = RecordingHook;
    field->SetSQLFieldType(QStringLiteral("dbo.[VARCHAR(10)]"));
    // The schema and the brackets were stripped from the first text, so the type is already
    // VARCHAR(10). Nothing changes and the hook is not called again, which keeps the count at 1.
    field->SetSQLFieldType(QStringLiteral("VARCHAR(10)"));
    schema.BeginUpdate();
    field->SetSQLFieldType(QStringLiteral("INTEGER"));
    // Taken before the update ends: inside BeginUpdate the new type is stored but not reported.
    const int callsInUpdate = LastHookCall.Count;
    // Taken off before EndUpdate, so that nothing done at the end of the update can alter the
    // record that is checked below.
    schema.SQLFieldTypeHook = nullptr;
    schema.EndUpdate();

    EXPECT_EQ(field->GetSQLFieldType(), QStringLiteral("INTEGER"));
    EXPECT_EQ(callsInUpdate, 1);
    EXPECT_EQ(LastHookCall.Item, field);
    EXPECT_EQ(LastHookCall.SQLType, QStringLiteral("VARCHAR(10)"));
}

// --- primary key and unique membership ---

TEST(FieldDefinition, PrimaryKeyMembershipKeepsThePrimaryIndex)
{
    TDatabaseSchema schema;
    TTableDefinition *orders = AddTable(schema, QStringLiteral("ORDERS"));
    TFieldDefinition *id = AddField(orders, QStringLiteral("ID"));
    EXPECT_FALSE(id->GetIsPrimaryKey());

    // Becoming a key creates the index if the table has none, names it after the table, and makes
    // the field required.
    id->SetIsPrimaryKey(true);
    TIndexDefinition *primary = orders->FindPrimaryIndex();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetName(), QStringLiteral("PK_ORDERS"));
    EXPECT_EQ(primary->GetOptions(), ixPrimary | ixUnique);
    EXPECT_TRUE(id->GetRequired());
    EXPECT_TRUE(id->GetIsPrimaryKey());
    EXPECT_EQ(orders->GetPrimaryKeyFields(), QStringLiteral("ID"));

    TFieldDefinition *line = AddField(orders, QStringLiteral("LINE"));
    // Joins the index that is already there at its end, giving ID;LINE, so the order in which
    // fields are made keys is the order of the key.
    line->SetIsPrimaryKey(true);
    EXPECT_EQ(orders->GetIndexDefs()->Count(), 1);
    EXPECT_EQ(orders->GetPrimaryKeyFields(), QStringLiteral("ID;LINE"));

    line->SetIsPrimaryKey(false);
    EXPECT_EQ(orders->GetPrimaryKeyFields(), QStringLiteral("ID"));
    // Leaving the key does not undo the required attribute that joining it had set.
    EXPECT_TRUE(line->GetRequired());
    // ID was the last field of the primary index, so the index goes with it instead of staying
    // behind empty.
    id->SetIsPrimaryKey(false);
    EXPECT_EQ(orders->GetIndexDefs()->Count(), 0);
    EXPECT_EQ(orders->FindPrimaryIndex(), nullptr);
}

TEST(FieldDefinition, ConstraintNamePropNamesTheNewIndex)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *id = AddField(table, QStringLiteral("ID"));
    // The name is used once: the schema and brackets are stripped, the new index gets PK_T_ID, and
    // the property is removed so that it cannot name another index later.
    id->GetProps()->SetValue(QStringLiteral("constraintname"), QStringLiteral("dbo.[PK_T_ID]"));
    id->SetPropValue(QStringLiteral("IsPrimaryKey"), QStringLiteral("True"));
    EXPECT_EQ(table->FindPrimaryIndex()->GetName(), QStringLiteral("PK_T_ID"));
    EXPECT_EQ(id->GetProps()->Count(), 0);

    TFieldDefinition *code = AddField(table, QStringLiteral("CODE"));
    code->GetProps()->SetValue(QStringLiteral("constraintname"), QStringLiteral("UQ_CODE"));
    code->SetIsUnique(true);
    EXPECT_NE(table->GetIndexDefs()->Find(QStringLiteral("UQ_CODE")), nullptr);
    EXPECT_EQ(code->GetProps()->Count(), 0);
}

TEST(FieldDefinition, UniqueMembershipCountsOneFieldUniqueIndexesOnly)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *code = AddField(table, QStringLiteral("CODE"));
    AddField(table, QStringLiteral("KIND"));
    // Neither index makes CODE unique: this one holds for pairs of KIND and CODE, so a code may
    // repeat under another kind, and IX_CODE is not unique at all.
    AddIndex(table, QStringLiteral("UQ_KIND_CODE"), QStringLiteral("KIND;CODE"), ixUnique);
    AddIndex(table, QStringLiteral("IX_CODE"), QStringLiteral("CODE"), {});
    EXPECT_FALSE(code->GetIsUnique());

    code->SetIsUnique(true);
    // Asked a second time, the field already has a unique index and no other is added. The count
    // of 3 is the two indexes above and the new one.
    code->SetIsUnique(true);
    EXPECT_EQ(table->GetIndexDefs()->Count(), 3);
    TIndexDefinition *unique = table->GetIndexDefs()->GetItem(2);
    // The new index takes the field's name, since no constraint name was given.
    EXPECT_EQ(unique->GetName(), QStringLiteral("CODE"));
    EXPECT_EQ(unique->GetOptions(), TIndexOptions(ixUnique));
    EXPECT_TRUE(code->GetIsUnique());

    // A second unique index over the field gets a numbered name.
    AddIndex(table, QStringLiteral("X"), QStringLiteral("code"), ixUnique);
    // Removes each unique index over this field alone, here CODE and X, the latter found although
    // it spells the field in lower case. Of four indexes two are left, the one over two fields and
    // the plain one.
    code->SetIsUnique(false);
    EXPECT_FALSE(code->GetIsUnique());
    ASSERT_EQ(table->GetIndexDefs()->Count(), 2);
    EXPECT_EQ(table->GetIndexDefs()->GetItem(0)->GetName(), QStringLiteral("UQ_KIND_CODE"));
    EXPECT_EQ(table->GetIndexDefs()->GetItem(1)->GetName(), QStringLiteral("IX_CODE"));

    // Occupies the name CODE with an index over another field, so the next unique index has to
    // take CODE2. It stands at position 3, after the two that were left and this one.
    AddIndex(table, QStringLiteral("CODE"), QStringLiteral("KIND"), {});
    code->SetIsUnique(true);
    EXPECT_EQ(table->GetIndexDefs()->GetItem(3)->GetName(), QStringLiteral("CODE2"));

    // A primary index over the field alone is no unique membership.
    TTableDefinition *other = AddTable(schema, QStringLiteral("U"));
    TFieldDefinition *id = AddField(other, QStringLiteral("ID"));
    id->SetIsPrimaryKey(true);
    EXPECT_FALSE(id->GetIsUnique());
}

TEST(FieldDefinition, KeyFlags)
{
    TOrdersSchema s;
    TFieldDefinition *customerId = s.Orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"));
    TFieldDefinition *id = s.Orders->GetFieldDefs()->Find(QStringLiteral("ID"));
    EXPECT_EQ(customerId->GetKeyFlags(), TFieldDefinition::kfForeignKey);
    // The key flag comes with the index flag, because the primary key is an index. A foreign key
    // alone gives no index flag, as CUSTOMER_ID shows above.
    EXPECT_EQ(id->GetKeyFlags(), TFieldDefinition::kfPrimaryKey | TFieldDefinition::kfIndexed);

    customerId->SetIsPrimaryKey(true);
    // Key and index together are 5 and the foreign key adds 2, so the value is 7. The flags are
    // checked as numbers here, which fixes their values and not just their names.
    EXPECT_EQ(customerId->GetKeyFlags(), 1 + 2 + 4);

    // Without an enforced foreign key, no bit 2.
    s.Relationship->SetEnforceForeignKey(false);
    EXPECT_EQ(customerId->GetKeyFlags(), 1 + 4);
    // The master's ID is referred to by the relationship but is not itself a foreign key, so it
    // has 5 with or without the enforcement.
    EXPECT_EQ(s.Customers->GetFieldDefs()->GetItem(0)->GetKeyFlags(), 1 + 4);
}

// --- renames ---

TEST(FieldDefinition, RenameReachesIndexesAndRelationships)
{
    TOrdersSchema s;
    // The index spells the field in lower case, so the rename has to find it without regard to
    // case.
    TIndexDefinition *index =
        AddIndex(s.Orders, QStringLiteral("IX_CUST"), QStringLiteral("ID;customer_id"), {});
    // Direction, case rule and properties are set so that the rename can be seen to keep them.
    // Rebuilding the index from its list of names alone would lose all three.
    index->GetIndexFields()->GetItem(1)->SetDescending(true);
    index->GetIndexFields()->GetItem(1)->SetCaseInsensitive(true);
    index->GetIndexFields()->GetItem(1)->GetProps()->Add(QStringLiteral("Length=5"));
    // Links must be built first, or the later check that the rename dropped them would prove
    // nothing.
    s.Schema.BuildLinks();

    s.Orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"))->SetName(QStringLiteral("CUST"));
    EXPECT_EQ(index->GetFields(), QStringLiteral("ID;CUST"));
    TIndexField *renamed = index->GetIndexFields()->GetItem(1);
    EXPECT_TRUE(renamed->GetDescending());
    EXPECT_TRUE(renamed->GetCaseInsensitive());
    EXPECT_EQ(renamed->GetProps()->Text(), QStringLiteral("Length=5\r\n"));
    EXPECT_EQ(s.Relationship->GetDetailKeyFields(), QStringLiteral("CUST"));
    EXPECT_FALSE(s.Schema.LinksBuilt());

    // Both tables have a field named ID. Renaming the master's changes the master side of the
    // relationship and the primary key of CUSTOMERS, and leaves the detail side alone.
    s.Customers->GetFieldDefs()->Find(QStringLiteral("ID"))->SetName(QStringLiteral("CUSTOMER_NO"));
    EXPECT_EQ(s.Relationship->GetMasterKeyFields(), QStringLiteral("CUSTOMER_NO"));
    EXPECT_EQ(s.Customers->GetPrimaryKeyFields(), QStringLiteral("CUSTOMER_NO"));
    EXPECT_EQ(s.Relationship->GetDetailKeyFields(), QStringLiteral("CUST"));
}

TEST(TableDefinition, RenameReachesRelationshipsWithTheExactName)
{
    TDatabaseSchema schema;
    TTableDefinition *a = AddTable(schema, QStringLiteral("A"));
    AddTable(schema, QStringLiteral("OTHER"));
    TRelationship *exact =
        schema.GetRelationships()->AddRelationship(QStringLiteral("A"), QStringLiteral("OTHER"));
    // Has A at both ends, so a rename that stops after the first match would leave one end with
    // the old name.
    TRelationship *self =
        schema.GetRelationships()->AddRelationship(QStringLiteral("A"), QStringLiteral("A"));
    TRelationship *lower =
        schema.GetRelationships()->AddRelationship(QStringLiteral("OTHER"), QStringLiteral("a"));
    schema.BuildLinks();

    a->SetName(QStringLiteral("B"));
    EXPECT_EQ(exact->GetDetailTableName(), QStringLiteral("B"));
    EXPECT_EQ(exact->GetMasterTableName(), QStringLiteral("OTHER"));
    EXPECT_EQ(self->GetDetailTableName(), QStringLiteral("B"));
    EXPECT_EQ(self->GetMasterTableName(), QStringLiteral("B"));
    // The master was given as a in lower case, which is not exactly the old name A, so it is not
    // renamed. Field names in indexes, in contrast, are matched without regard to case.
    EXPECT_EQ(lower->GetMasterTableName(), QStringLiteral("a"));
    EXPECT_FALSE(schema.LinksBuilt());

    // The property TableName sets the same name and has to take the same steps, so the
    // relationship follows once more.
    a->SetPropValue(QStringLiteral("TableName"), QStringLiteral("C"));
    EXPECT_EQ(a->GetName(), QStringLiteral("C"));
    EXPECT_EQ(exact->GetDetailTableName(), QStringLiteral("C"));
}

// The names made up after a table follow its new name, as a catalog makes
// them up again: the ends on other tables and the names of relationships
// made from the ends. Names given otherwise stay.
TEST(TableDefinition, RenameTakesAlongTheNamesMadeAfterIt)
{
    TDatabaseSchema schema;
    TTableDefinition *customer = AddTable(schema, QStringLiteral("CUSTOMER"));
    TTableDefinition *orders = AddTable(schema, QStringLiteral("ORDERS"));
    TRelationships *relationships = schema.GetRelationships();
    TRelationship *first = relationships->AddRelationship(QStringLiteral("ORDERS"),
                                                          QStringLiteral("CUSTOMER"));
    // A second relationship between the same two tables, so that its end needs a number to differ
    // from the first: CUSTOMER2 beside CUSTOMER.
    TRelationship *second = relationships->AddRelationship(QStringLiteral("ORDERS"),
                                                           QStringLiteral("CUSTOMER"));
    TRelationship *given = relationships->AddRelationship(QStringLiteral("ORDERS"),
                                                          QStringLiteral("CUSTOMER"));
    // Has to run before the names are given and checked, as the asserts below rely on the made-up
    // names being in place.
    schema.BuildLinks();
    // Both the relationship and its end now have names that were not made from the table's, and
    // neither rename below may touch them.
    given->SetName(QStringLiteral("FK_BUYER"));
    given->SetDetailRelationName(QStringLiteral("BUYER"));
    ASSERT_EQ(first->GetDetailRelationName(), QStringLiteral("CUSTOMER"));
    ASSERT_EQ(second->GetDetailRelationName(), QStringLiteral("CUSTOMER2"));
    ASSERT_EQ(first->GetName(), QStringLiteral("ORDERS_CUSTOMER"));

    customer->SetName(QStringLiteral("CLIENT"));
    EXPECT_EQ(first->GetDetailRelationName(), QStringLiteral("CLIENT"));
    EXPECT_EQ(first->GetRelation(rsDetail)->GetName(), QStringLiteral("CLIENT"));
    EXPECT_EQ(first->GetName(), QStringLiteral("ORDERS_CLIENT"));
    // The number is kept while the part before it is exchanged, so CUSTOMER2 becomes CLIENT2 and
    // not CLIENT.
    EXPECT_EQ(second->GetDetailRelationName(), QStringLiteral("CLIENT2"));
    EXPECT_EQ(given->GetDetailRelationName(), QStringLiteral("BUYER"));
    EXPECT_EQ(given->GetName(), QStringLiteral("FK_BUYER"));

    // The other direction: with the detail table renamed, the end on the master's side and the
    // first part of the relationship's name follow. CLIENT stays from the rename before.
    orders->SetName(QStringLiteral("SALES"));
    EXPECT_EQ(first->GetMasterRelationName(), QStringLiteral("SALES"));
    EXPECT_EQ(first->GetName(), QStringLiteral("SALES_CLIENT"));
    EXPECT_EQ(given->GetName(), QStringLiteral("FK_BUYER"));
}

TEST(TableDefinition, NamesAreCheckedAgainstTablesViewsAndProcedures)
{
    TDatabaseSchema schema;
    schema.GetStoredProcs()->Add()->SetName(QStringLiteral("GetOrders"));
    // The argument true makes a view, which lies in the same collection as the tables and shares
    // their names.
    TTableDefinition *view = schema.GetTableDefs()->Add(true);
    EXPECT_TRUE(view->GetIsView());
    EXPECT_EQ(view->GetSchemaClassName(), QStringLiteral("View"));
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { view->SetName(QStringLiteral("  ")); }),
              QStringLiteral("Name of a View must not be empty"));
    // Clashes with the stored procedure GetOrders, so the comparison ignores case and reaches
    // across kinds of object. The message repeats the name as it was typed.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { view->SetName(QStringLiteral("GETORDERS")); }),
              QStringLiteral("Duplicate name for View object: GETORDERS"));
    TTableDefinition *table = AddTable(schema, QStringLiteral("T1"));
    EXPECT_EQ(table->GetSchemaClassName(), QStringLiteral("Table"));

    // Fields are unique within their table only.
    AddField(table, QStringLiteral("ID"));
    TTableDefinition *other = AddTable(schema, QStringLiteral("T2"));
    AddField(other, QStringLiteral("ID"));
    TFieldDefinition *second = AddField(other, QStringLiteral("X"));
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { second->SetName(QStringLiteral("id")); }),
              QStringLiteral("Duplicate name for Field object: id"));
    // Only the class in the message changes. A computed field is still checked against the plain
    // fields of its table.
    second->SetComputeAs(QStringLiteral("1"));
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { second->SetName(QStringLiteral("id")); }),
              QStringLiteral("Duplicate name for ComputedField object: id"));
}

// --- field pseudo-properties ---

TEST(FieldDefinition, PrevFieldNameReadsAndMovesThePosition)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    for (const char *name : {"A", "B", "C", "D"})
        AddField(table, QLatin1String(name));
    TFieldDefinitions *fields = table->GetFieldDefs();
    // The first field has none before it, which reads as an empty text. Writing an empty text
    // means the same place.
    EXPECT_EQ(fields->GetItem(0)->GetPropValue(QStringLiteral("PrevFieldName")), QString());
    EXPECT_EQ(fields->GetItem(2)->GetPropValue(QStringLiteral("prevfieldname")),
              QStringLiteral("B"));

    // The rows build on one another, each starting from the order that the row before left. From
    // A,B,C,D the first gives B,C,D,A and the second moves A behind B to B,A,C,D. Adding or moving
    // a row therefore changes what the later ones must expect.
    const struct
    {
        const char *Field;
        const char *After;
        const char *Order;
        const char *Prev; // read back afterwards
    } moves[] = {
        {"A", "D", "B,C,D,A", "D"},   // to the end
        {"A", "b", "B,A,C,D", "B"},   // forward
        {"D", "A", "B,A,D,C", "A"},   // backward
        {"C", "", "C,B,A,D", ""},     // empty: to the front
        {"D", "NONE", "D,C,B,A", ""}, // no such field: to the front
        {"B", "B", "D,C,B,A", "C"},   // after itself: stays
    };
    for (const auto &m : moves) {
        TFieldDefinition *field = fields->Find(QLatin1String(m.Field));
        // Sets the position by the name of the field to stand behind, found without regard to
        // case. Moving forward and backward are separate rows because taking the field out shifts
        // the positions after it by one.
        field->SetPropValue(QStringLiteral("prevfieldname"), QLatin1String(m.After));
        EXPECT_EQ(FieldNames(table).join(QLatin1Char(',')), QLatin1String(m.Order)) << m.Field;
        EXPECT_EQ(field->GetPropValue(QStringLiteral("prevfieldname")), QLatin1String(m.Prev))
            << m.Field;
    }
}

TEST(FieldDefinition, ForeignKeyFromTheDdlProps)
{
    TDatabaseSchema schema;
    TTableDefinition *customers = AddTable(schema, QStringLiteral("CUSTOMERS"));
    AddField(customers, QStringLiteral("ID"))->SetIsPrimaryKey(true);
    AddField(customers, QStringLiteral("CODE"));
    TTableDefinition *orders = AddTable(schema, QStringLiteral("ORDERS"));
    TFieldDefinition *customer = AddField(orders, QStringLiteral("CUSTOMER"));
    // Collects what a column's definition said about its foreign key under lower-case names. They
    // wait here as text until FK_ADD turns them into a relationship.
    TStrings *props = customer->GetProps();
    props->SetValue(QStringLiteral("constraintname"), QStringLiteral("dbo.\"FK_ORDERS_CUST\""));
    props->SetValue(QStringLiteral("fk_table"), QStringLiteral("dbo.CUSTOMERS"));
    props->SetValue(QStringLiteral("fk_field"), QStringLiteral("[CODE]"));
    props->SetValue(QStringLiteral("deleteaction"), QStringLiteral("raCascade"));
    props->SetValue(QStringLiteral("notforreplication"), QStringLiteral("1"));
    props->SetValue(QStringLiteral("Other"), QStringLiteral("kept"));

    // Acts as a command: setting it builds the relationship from the waiting properties, and the
    // value does not matter, as the second case passes a word that is ignored.
    customer->SetPropValue(QStringLiteral("FK_ADD"), QString());
    ASSERT_EQ(schema.GetRelationships()->Count(), 1);
    TRelationship *fk = schema.GetRelationships()->GetItem(0);
    EXPECT_EQ(fk->GetDetailTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(fk->GetDetailRelationName(), QStringLiteral("FK_ORDERS_CUST"));
    EXPECT_EQ(fk->GetDetailKeyFields(), QStringLiteral("CUSTOMER"));
    EXPECT_EQ(fk->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(fk->GetMasterKeyFields(), QStringLiteral("CODE"));
    EXPECT_TRUE(fk->GetEnforceForeignKey());
    EXPECT_EQ(fk->GetDetailCardinality(), dcMany);
    EXPECT_EQ(fk->GetDeleteAction(), raCascade);
    // No update action was given, so it stays at raIgnore.
    EXPECT_EQ(fk->GetUpdateAction(), raIgnore);
    // Belongs to the constraint and not to the column, so it moves over to the relationship.
    EXPECT_EQ(fk->GetProps()->Values(QStringLiteral("notforreplication")), QStringLiteral("1"));
    // The properties that were used are gone and the foreign one stays. A second FK_ADD would thus
    // not find the old values.
    EXPECT_EQ(props->Text(), QStringLiteral("Other=kept\r\n"));
    ASSERT_NE(orders->GetRelations()->Find(QStringLiteral("FK_ORDERS_CUST")), nullptr);

    // Without a constraint name or a master field: a numbered relation name
    // and the master's primary key.
    TFieldDefinition *second = AddField(orders, QStringLiteral("PAYER"));
    second->GetProps()->SetValue(QStringLiteral("fk_table"), QStringLiteral("CUSTOMERS"));
    second->SetPropValue(QStringLiteral("fk_add"), QStringLiteral("ignored"));
    ASSERT_EQ(schema.GetRelationships()->Count(), 2);
    TRelationship *payer = schema.GetRelationships()->GetItem(1);
    EXPECT_EQ(payer->GetDetailRelationName(), QStringLiteral("RelationPAYER1"));
    EXPECT_EQ(payer->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_EQ(second->GetProps()->Count(), 0);

    // A step that fails leaves no half-built relationship behind.
    TFieldDefinition *third = AddField(orders, QStringLiteral("AGENT"));
    third->GetProps()->SetValue(QStringLiteral("fk_table"), QStringLiteral("CUSTOMERS"));
    // Names no action that exists, so the step fails after a table has already been given.
    third->GetProps()->SetValue(QStringLiteral("deleteaction"), QStringLiteral("raNoSuchAction"));
    // Remembered before the failing call, to show that no end of a relationship was added to the
    // table either.
    const int ends = orders->GetRelations()->Count();
    EXPECT_THROW(third->SetPropValue(QStringLiteral("fk_add"), QString()), Exception);
    EXPECT_EQ(schema.GetRelationships()->Count(), 2);
    EXPECT_EQ(orders->GetRelations()->Count(), ends);
    // A failed call keeps the waiting properties, so nothing the definition said is lost.
    EXPECT_EQ(third->GetProps()->Values(QStringLiteral("fk_table")), QStringLiteral("CUSTOMERS"));
}

// --- table lookups ---

TEST(TableDefinition, UniqueKeysCoverIndexesWhollyInTheList)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    AddIndex(table, QStringLiteral("PK_T"), QStringLiteral("A;B"), ixPrimary | ixUnique);
    AddIndex(table, QStringLiteral("IX_C"), QStringLiteral("C"), {});
    // A list is a unique key if it contains the whole of some unique index, in any order. The list
    // a;x;b contains A and B, and a further field cannot make the rows less distinct. A alone does
    // not, since the index promises nothing for half of its fields. Asking for a key that ignores
    // case needs an index that does so too, which PK_T does not.
    const struct
    {
        const char *Fields;
        bool CaseInsensitive;
        bool Expected;
    } cases[] = {
        {"B;A", false, true},
        {"a;x;b", false, true},
        {"A", false, false},
        {"C", false, false},
        {"B;A", true, false},
        {"", false, false},
        // Whole items only: no part of a name, no blank around it.
        {"AB;B", false, false},
        {"A ;B", false, false},
        {";b;;a;", false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(table->IsUniqueKey(QLatin1String(c.Fields), c.CaseInsensitive), c.Expected)
            << c.Fields;
    AddIndex(table, QStringLiteral("UQ_C"), QStringLiteral("C"), ixUnique | ixCaseInsensitive);
    EXPECT_TRUE(table->IsUniqueKey(QStringLiteral("c"), true));
    AddIndex(table, QStringLiteral("UQ_U"), QStringLiteral("\u00dcber"), ixUnique);
    EXPECT_TRUE(table->IsUniqueKey(QStringLiteral("x;\u00fcBER"), false));
    EXPECT_FALSE(table->IsUniqueKey(QStringLiteral("Uber"), false));
    // The index over A;B serves a search by A, its first field, although A alone was refused as a
    // unique key above.
    EXPECT_TRUE(table->HasIndexForFields(QStringLiteral("A"), false));
    EXPECT_FALSE(table->HasIndexForFields(QStringLiteral("A"), true));
}

TEST(TableDefinition, FindConstraintSkipsPlainIndexes)
{
    TOrdersSchema s;
    // Unique but not marked as a constraint, so FindConstraint passes it over. UQ_X has the same
    // field and option and differs only by the mark set below.
    AddIndex(s.Orders, QStringLiteral("IX_X"), QStringLiteral("ID"), ixUnique);
    TIndexDefinition *unique =
        AddIndex(s.Orders, QStringLiteral("UQ_X"), QStringLiteral("ID"), ixUnique);
    unique->SetUniqueConstraint(true);
    TTableConstraint *check = s.Orders->GetConstraints()->Add();
    check->SetName(QStringLiteral("CK_ID"));
    check->SetCheck(QStringLiteral("ID > 0"));
    TRelation *end = s.Orders->GetRelations()->GetItem(0);

    // The lookup covers several kinds of item: the primary index, marked unique indexes, relation
    // ends and checks. Names are matched without regard to case.
    EXPECT_EQ(s.Orders->FindConstraint(QStringLiteral("pk_orders")), s.Orders->FindPrimaryIndex());
    EXPECT_EQ(s.Orders->FindConstraint(QStringLiteral("IX_X")), nullptr);
    EXPECT_EQ(s.Orders->FindConstraint(QStringLiteral("uq_x")), unique);
    EXPECT_EQ(s.Orders->FindConstraint(end->GetName()), end);
    EXPECT_EQ(s.Orders->FindConstraint(QStringLiteral("ck_id")), check);
    // FindIndex asks the whole schema for an index by name, so it also finds the plain IX_X that
    // is no constraint.
    EXPECT_EQ(s.Schema.FindIndex(QStringLiteral("ix_x")),
              s.Orders->GetIndexDefs()->Find(QStringLiteral("IX_X")));
    EXPECT_EQ(s.Schema.FindIndex(QStringLiteral("PK_CUSTOMERS")), s.Customers->FindPrimaryIndex());
    EXPECT_EQ(s.Schema.FindIndex(QStringLiteral("NONE")), nullptr);
}

TEST(TableDefinition, FieldListCarriesTheFields)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    TFieldDefinition *a = AddField(table, QStringLiteral("A"));
    TFieldDefinition *b = AddField(table, QStringLiteral("B"));
    TStringList list;
    // The list splits at semicolons into four entries, trimmed but otherwise as typed. The empty
    // one between two semicolons keeps its place, so positions match the input. An empty or
    // unknown name has a null object, which a caller has to check before using it.
    table->GetFieldList(&list, QStringLiteral(" b ;;X;a"));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ToStringList(), (QStringList{"b", "", "X", "a"}));
    EXPECT_EQ(list.Objects(0), b);
    EXPECT_EQ(list.Objects(1), nullptr);
    EXPECT_EQ(list.Objects(2), nullptr);
    EXPECT_EQ(list.Objects(3), a);
}

TEST(TableDefinition, ObjectTypesAreUnique)
{
    TDatabaseSchema schema;
    TTableDefinition *a = AddTable(schema, QStringLiteral("A"));
    TTableDefinition *b = AddTable(schema, QStringLiteral("B"));
    a->SetObjectType(QStringLiteral("TCustomer"));
    // Compared without regard to case, and refused before anything is stored, as the empty type
    // below shows.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { b->SetObjectType(QStringLiteral("tcustomer")); }),
              QStringLiteral("Object type must be unique: tcustomer"));
    EXPECT_TRUE(b->GetObjectType().isEmpty());
    // A table does not clash with itself, so it may change the case of its own type.
    a->SetObjectType(QStringLiteral("TCUSTOMER"));
    // An empty type is allowed and is not subject to being unique, since many tables have none.
    b->SetObjectType(QString());
    EXPECT_EQ(a->GetObjectType(), QStringLiteral("TCUSTOMER"));
}

TEST(TableDefinition, ViewDefinitionsAndTheirHeader)
{
    TDatabaseSchema schema;
    TTableDefinition *view = schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V_ACTIVE"));
    view->SetPropValue(QStringLiteral("adddefinition"), QStringLiteral("SELECT *"));
    // Adds to the text and does not replace it. A value with a line break becomes two lines, so
    // the definition has three.
    view->SetPropValue(QStringLiteral("AddDefinition"), QStringLiteral("FROM T\r\nWHERE A = 1"));
    EXPECT_EQ(view->GetDefinition()->ToStringList(),
              (QStringList{"SELECT *", "FROM T", "WHERE A = 1"}));

    view->UpdateDefinition(QStringLiteral("b"));
    EXPECT_EQ(view->GetDefinition()->Strings(0), QStringLiteral("CREATE VIEW [V_ACTIVE]"));
    // Turns off the enclosing of names, which the next header has to follow by leaving out the
    // brackets.
    schema.SetEncloseIdentifiersInQuotes(false);
    view->SetPropValue(QStringLiteral("UpdateDefinition"), QString());
    EXPECT_EQ(view->GetDefinition()->Strings(0), QStringLiteral("CREATE VIEW V_ACTIVE"));
    // Three lines of text and a header of two. The header was made twice, so the second must have
    // replaced the first, or there would be seven.
    EXPECT_EQ(view->GetDefinition()->Count(), 5);

    // Tables, and views without text, get no header.
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    table->GetDefinition()->Add(QStringLiteral("x"));
    // A plain table's text is left alone, so its single line stays the only one.
    table->UpdateDefinition(QString());
    TTableDefinition *empty = schema.GetTableDefs()->Add(true);
    empty->UpdateDefinition(QString());
    EXPECT_EQ(table->GetDefinition()->Count(), 1);
    EXPECT_EQ(empty->GetDefinition()->Count(), 0);
}

// --- aggregate links ---

TEST(TableDefinition, AggregateLinksFollowTheAggregatingFields)
{
    TOrdersSchema s;
    // CUSTOMERS' end of the relationship, seen from the customers: detail
    // records are the orders.
    TRelation *toOrders = s.Customers->GetRelations()->GetItem(0);
    TFieldDefinition *total = AddField(s.Customers, QStringLiteral("TOTAL"), ftFloat);
    total->SetAggregateType(aSum);
    total->SetAggregateExpression(QStringLiteral("AMOUNT"));
    total->SetRelationName(toOrders->GetName());
    // Names the relation but has no aggregate type, so it must give no link. The count of 1 below
    // depends on that.
    TFieldDefinition *plain = AddField(s.Customers, QStringLiteral("PLAIN"));
    plain->SetRelationName(toOrders->GetName());

    s.Schema.BuildLinks();
    EXPECT_TRUE(s.Schema.LinksBuilt());
    // A link is kept with the table whose records are added up, not with the one that shows the
    // result. A change to an order can then find the total in CUSTOMERS that depends on it.
    EXPECT_EQ(s.Customers->GetAggregateLinks()->Count(), 0);
    ASSERT_EQ(s.Orders->GetAggregateLinks()->Count(), 1);
    TAggregateLink *link = s.Orders->GetAggregateLinks()->GetItem(0);
    EXPECT_EQ(link->AggregateType, aSum);
    EXPECT_EQ(link->FieldName, QStringLiteral("TOTAL"));
    EXPECT_EQ(link->AggregateExpression, QStringLiteral("AMOUNT"));
    EXPECT_EQ(link->TableName, QStringLiteral("CUSTOMERS"));
    // KeyFields is the key in the table that holds the total, and ForeignKeyFields is what the
    // orders have to match it with.
    EXPECT_EQ(link->KeyFields, QStringLiteral("ID"));
    EXPECT_EQ(link->ForeignKeyFields, QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(link->RelationType, toOrders->GetRelationType());
    EXPECT_EQ(link->RelationKind, rkReference);
    EXPECT_FALSE(link->CaseInsensitive);

    // Changing the aggregate drops every table's links; so does destroying
    // a field of a table.
    total->SetAggregateType(aCount);
    EXPECT_FALSE(s.Schema.LinksBuilt());
    EXPECT_EQ(s.Orders->GetAggregateLinks()->Count(), 0);
    s.Schema.BuildLinks();
    EXPECT_EQ(s.Orders->GetAggregateLinks()->GetItem(0)->AggregateType, aCount);
    // The type is aCount already, so nothing changes and the links just built remain.
    total->SetAggregateType(aCount);
    EXPECT_TRUE(s.Schema.LinksBuilt());
    // The field took part in no link, yet destroying it drops the links of the schema. They are
    // not checked one by one.
    delete plain;
    EXPECT_FALSE(s.Schema.LinksBuilt());
    s.Schema.BuildLinks();
    // Changing the relation's name drops the links as well. The new name fits no relation, and
    // building again passes over the field without an error, leaving no link.
    total->SetRelationName(QStringLiteral("NONE"));
    EXPECT_FALSE(s.Schema.LinksBuilt());
    s.Schema.BuildLinks();
    EXPECT_EQ(s.Orders->GetAggregateLinks()->Count(), 0);
}

// --- assignment ---

TEST(FieldDefinition, AssignCopiesEverySetting)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    // The type ftAutoInc makes the source read as an identity without its flag being set, which
    // the last check of the test depends on.
    TFieldDefinition *source = AddField(table, QStringLiteral("S"), ftAutoInc);
    source->SetSize(8);
    source->SetPrecision(3);
    source->SetAttributes(faRequired | faReadonly);
    source->SetEditMask(QStringLiteral("999"));
    source->SetEnumeration(QStringLiteral("E"));
    source->SetDisplayFormat(QStringLiteral("0"));
    source->SetDefaultExpression(QStringLiteral("0"));
    source->SetDisplayWidth(5);
    source->SetRelationName(QStringLiteral("R"));
    source->SetAggregateExpression(QStringLiteral("X"));
    source->SetAggregateType(aCount);
    source->SetComputeAs(QStringLiteral("1+1"));
    source->SetDescription(QStringLiteral("d"));
    source->SetCategory(QStringLiteral("c"));
    TDatabaseSchema other;
    // Lies in another schema, so the copy cannot clash with the names of the source's table.
    TFieldDefinition *target = AddField(AddTable(other, QStringLiteral("T")), QStringLiteral("T"));
    target->Assign(source);
    target->SetCategory(QStringLiteral("c"));
    ExpectSameProperties(target, source);
    // Identity is copied as the source reads it.
    target->SetDataType(ftInteger);
    // The target's type no longer makes it an identity, so the true that is left must have come
    // over as the flag itself.
    EXPECT_TRUE(target->GetIdentity());
}

TEST(FieldDefinition, AssignFromAndToNamedItemsOfThePlatformLibrary)
{
    TFieldDefinition field;
    TNamedFieldProbe source;
    source.Name = QStringLiteral("QTY");
    source.DataType = ftNChar;
    source.Size = 7;
    source.Attributes = faRequired | faLink;
    // The source is no field definition. Its name, type, size and attributes are taken over by the
    // names of their properties.
    field.Assign(&source);
    EXPECT_EQ(field.GetName(), QStringLiteral("QTY"));
    EXPECT_EQ(field.GetDataType(), ftNChar);
    EXPECT_EQ(field.GetSize(), 7);
    EXPECT_EQ(field.GetAttributes(), faRequired | faLink);

    TNamedFieldProbe target;
    // Is one of the schema's own types, and it has to arrive as itself and not as the platform
    // type it would fall back to. The type and then the size are set, so the 0 is the final size.
    field.SetDataType(ftRecRev);
    field.SetSize(0);
    target.Assign(&field);
    EXPECT_EQ(target.Name, QStringLiteral("QTY"));
    EXPECT_EQ(target.DataType, ftRecRev);
    EXPECT_EQ(target.Size, 0);
    EXPECT_EQ(target.Attributes, faRequired | faLink);

    TNamedOnlyProbe lacking;
    lacking.Name = QStringLiteral("X");
    // The probe has a name but no data type, and the error tells which property was missed. The
    // other direction fails in the same way, so neither side is quietly left half filled.
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { field.Assign(&lacking); }),
              QStringLiteral("Property DataType does not exist"));
    EXPECT_EQ(ErrorOf<EPropertyError>([&] { lacking.Assign(&field); }),
              QStringLiteral("Property DataType does not exist"));

    // Anything else is refused.
    TStringList list;
    EXPECT_FALSE(ErrorOf([&] { field.Assign(&list); }).isEmpty());
}

TEST(TableDefinition, AssignCopiesTheTableWithItsCollections)
{
    TOrdersSchema s;
    TTableDefinition *orders = s.Orders;
    orders->SetCategory(QStringLiteral("Sales"));
    orders->SetTypePrefix(QStringLiteral("TOrd"));
    orders->SetReplicate(false);
    orders->SetObjectType(QStringLiteral("TOrder"));
    orders->GetTriggers()->Add()->SetName(QStringLiteral("TR_ORDERS"));
    orders->GetConstraints()->Add()->SetName(QStringLiteral("CK_ORDERS"));
    orders->GetDefinition()->Add(QStringLiteral("x"));

    // A separate schema, where the table name ORDERS and the object type TOrder are still free.
    TDatabaseSchema other;
    TTableDefinition *copy = AddTable(other, QStringLiteral("COPY"));
    // Must be gone after the assignment: the collections are replaced, not merged, so the field
    // names equal those of the source.
    AddField(copy, QStringLiteral("OLD"));
    copy->Assign(orders);
    EXPECT_EQ(copy->GetName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(copy->GetCategory(), QStringLiteral("Sales"));
    EXPECT_EQ(FieldNames(copy), FieldNames(orders));
    // The primary index that came with the key of ORDERS.
    EXPECT_EQ(copy->GetIndexDefs()->Count(), 1);
    EXPECT_EQ(copy->GetTriggers()->GetItem(0)->GetName(), QStringLiteral("TR_ORDERS"));
    EXPECT_EQ(copy->GetConstraints()->GetItem(0)->GetName(), QStringLiteral("CK_ORDERS"));
    // Relation ends belong to relationships: they are copied only in the
    // older form.
    EXPECT_EQ(copy->GetRelations()->Count(), 0);
    EXPECT_EQ(copy->GetObjectType(), QStringLiteral("TOrder"));
    EXPECT_EQ(copy->GetTypePrefix(), QStringLiteral("TOrd"));
    EXPECT_FALSE(copy->GetReplicate());
    EXPECT_EQ(copy->GetDefinition()->Text(), QStringLiteral("x\r\n"));
}

TEST(TableDefinition, UpdateFromMergesChildrenByNameOnlyWhenAsked)
{
    TDatabaseSchema schema;
    TTableDefinition *source = AddTable(schema, QStringLiteral("SRC"));
    AddField(source, QStringLiteral("A"), ftString);
    AddField(source, QStringLiteral("NEW"));
    source->SetDescription(QStringLiteral("from source"));
    source->SetProduceSQL(false);
    source->GetProps()->Add(QStringLiteral("k=v"));

    TTableDefinition *target = AddTable(schema, QStringLiteral("DST"));
    TFieldDefinition *a = AddField(target, QStringLiteral("a"), ftInteger);
    AddField(target, QStringLiteral("GONE"));
    // Remembered to show that updating takes over the settings but leaves the item its own
    // identity.
    const int id = target->GetItemID();

    // Without the children only the table's own settings come over. The target takes the name SRC
    // while the source still has it in the same schema, so no error about a duplicate name may
    // come from here.
    target->UpdateFrom(source, false);
    EXPECT_EQ(target->GetName(), QStringLiteral("SRC"));
    EXPECT_EQ(target->GetDescription(), QStringLiteral("from source"));
    EXPECT_FALSE(target->GetProduceSQL());
    EXPECT_EQ(target->GetProps()->Text(), QStringLiteral("k=v\r\n"));
    EXPECT_EQ(FieldNames(target), (QStringList{"a", "GONE"}));
    EXPECT_EQ(target->GetItemID(), id);

    // Fields are matched by name without regard to case: a is updated and takes the spelling A,
    // GONE is removed and NEW is added.
    target->UpdateFrom(source, true);
    EXPECT_EQ(FieldNames(target), (QStringList{"A", "NEW"}));
    // Still the same object, so pointers to a field that was matched stay good through the merge.
    EXPECT_EQ(target->GetFieldDefs()->GetItem(0), a);
    EXPECT_EQ(a->GetDataType(), ftString);
}

// --- streaming ---

TEST(TableDefinition, EverySettingSurvivesTheSchemaStream)
{
    TOrdersSchema s;
    TDomain *domain = s.Schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_AMOUNT"));
    domain->SetSQLFieldType(QStringLiteral("NUMERIC(15,2)"));
    domain->SetDataType(ftBCD);

    TTableDefinition *table = s.Orders;
    table->SetCategory(QStringLiteral("Sales"));
    table->SetDescription(QStringLiteral("All orders"));
    table->SetTypePrefix(QStringLiteral("TOrd"));
    table->SetReplicate(false);
    table->SetObjectType(QStringLiteral("TOrder"));
    table->SetProduceSQL(false);
    table->SetExternal(true);
    table->GetProps()->Add(QStringLiteral("Owner=dbo"));
    table->GetDefinition()->Add(QStringLiteral("-- no text"));
    TTriggerDefinition *trigger = table->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TR_ORDERS_BI"));
    trigger->SetDefinition(QStringLiteral("BEGIN END"));
    TTableConstraint *check = table->GetConstraints()->Add();
    check->SetName(QStringLiteral("CK_ORDERS"));
    check->SetCheck(QStringLiteral("ID > 0"));

    TFieldDefinition *field = AddField(table, QStringLiteral("AMOUNT"), ftUnknown);
    // Comes before the settings below because it applies the domain to the field. Set last, it
    // would overwrite the SQL type and the rest with the domain's values.
    field->SetDomain(QStringLiteral("D_AMOUNT"));
    field->SetSQLFieldType(QStringLiteral("DECIMAL(18,4)"));
    field->SetAttributes(faRequired | faHiddenCol);
    // The settings now differ from the domain in type, precision and size, so applying the domain
    // again on loading would be noticed.
    field->SetDataType(ftFMTBcd);
    field->SetPrecision(18);
    field->SetSize(4);
    field->SetDescription(QStringLiteral("Amount due"));
    field->SetEnumeration(QStringLiteral("E_AMOUNTS"));
    field->SetDisplayFormat(QStringLiteral("#,##0.00"));
    field->SetDisplayWidth(12);
    field->SetDefaultExpression(QStringLiteral("0"));
    field->SetEditMask(QStringLiteral("99.99"));
    field->SetAggregateType(aSum);
    field->SetRelationName(QStringLiteral("CUSTOMERS"));
    field->SetAggregateExpression(QStringLiteral("AMOUNT * 2"));
    field->SetIdentity(true);
    field->SetComputeAs(QStringLiteral("QTY * PRICE"));
    field->GetProps()->Add(QStringLiteral("Scale=4"));
    field->SetCategory(QStringLiteral("Money"));
    field->SetProduceSQL(false);
    field->SetExternal(true);
    const QByteArray data = s.Schema.SaveToString();

    TDatabaseSchema copy;
    copy.LoadFromString(data);
    TTableDefinition *read = copy.FindTable(QStringLiteral("ORDERS"));
    ASSERT_NE(read, nullptr);
    ExpectSameProperties(read, table, QStringLiteral("ORDERS"));
    // Item numbers are stored too, so an item can be recognised again after loading.
    EXPECT_EQ(read->GetItemID(), table->GetItemID());
    TFieldDefinition *readField = read->GetFieldDefs()->Find(QStringLiteral("AMOUNT"));
    EXPECT_EQ(readField->GetItemID(), field->GetItemID());
    // Loading does not apply the domain over the stored settings.
    EXPECT_EQ(readField->GetSQLFieldType(), QStringLiteral("DECIMAL(18,4)"));
    EXPECT_EQ(read->GetRelations()->Count(), 1);
    // Saving the loaded schema has to give the same bytes, which also catches settings that the
    // comparison of properties does not look at, and changes in their order.
    EXPECT_EQ(copy.SaveToString(), data);
}

TEST(TableDefinition, DefaultsAreNotWritten)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    AddField(table, QStringLiteral("F"), ftUnknown);
    const QByteArray data = schema.SaveToString();
    // Each of these has its default value or is worked out from other settings, as IsPrimaryKey is
    // from the indexes. The length byte in the search keeps Definition or Relations from being
    // found inside a longer name.
    for (const char *absent :
         {"IndexDefs",    "Triggers",      "Constraints", "ObjectType",
          "Replicate",    "TypePrefix",    "Definition",  "Relations",
          "IsPrimaryKey", "IsUnique",      "Required",    "DisplayFieldTypeSize",
          "Attributes",   "DataType",      "Precision",   "DisplayLabel",
          "DisplayWidth", "AggregateType", "Identity",    "ComputeAs",
          "TableName"})
        EXPECT_FALSE(data.contains(PropName(absent))) << absent;
    // Written even though they are at their defaults here, so a reader always finds them.
    for (const char *present : {"FieldDefs", "IsView", "Size"})
        EXPECT_TRUE(data.contains(PropName(present))) << present;

    TDatabaseSchema copy;
    copy.LoadFromString(data);
    TTableDefinition *read = copy.GetTableDefs()->GetItem(0);
    // Replicate was not in the stream and reads true, so a new table's default has to stay the
    // same, or older files would change their meaning.
    EXPECT_TRUE(read->GetReplicate());
    EXPECT_FALSE(read->GetIsView());
    EXPECT_EQ(read->GetFieldDefs()->GetItem(0)->GetDataType(), ftUnknown);
}

TEST(TableDefinition, RelationEndsOfTheOlderFormAreReadAndWritten)
{
    // A schema that still holds a relationship of the older per-table form
    // writes the ends inside the tables.
    TDatabaseSchema schema;
    TTableDefinition *customers = AddTable(schema, QStringLiteral("CUSTOMERS"));
    AddField(customers, QStringLiteral("ID"))->SetIsPrimaryKey(true);
    TTableDefinition *orders = AddTable(schema, QStringLiteral("ORDERS"));
    AddField(orders, QStringLiteral("CUSTOMER_ID"))->SetRequired(true);
    TRelationship *legacy = schema.LegacyRelationships()->Add();
    legacy->BeginUpdate();
    legacy->SetDetailTableName(QStringLiteral("ORDERS"));
    legacy->SetMasterTableName(QStringLiteral("CUSTOMERS"));
    legacy->SetDetailKeyFields(QStringLiteral("CUSTOMER_ID"));
    legacy->SetMasterKeyFields(QStringLiteral("ID"));
    legacy->SetDeleteAction(raCascade);
    legacy->EndUpdate();
    // Setting up the older relationship has already given the table its end, so the saved form
    // below has something to write.
    ASSERT_EQ(orders->GetRelations()->Count(), 1);
    ASSERT_TRUE(orders->HasLegacyRelations());
    EXPECT_FALSE(AddTable(schema, QStringLiteral("NONE"))->HasLegacyRelations());
    const QByteArray data = schema.SaveToString();
    EXPECT_TRUE(data.contains(PropName("Relations")));

    TDatabaseSchema copy;
    copy.LoadFromString(data);
    // Loading turns the ends inside the tables into one relationship of the newer form, and
    // nothing stays in the older collection.
    EXPECT_EQ(copy.LegacyRelationships()->Count(), 0);
    ASSERT_EQ(copy.GetRelationships()->Count(), 1);
    TRelationship *read = copy.GetRelationships()->GetItem(0);
    EXPECT_EQ(read->GetDetailTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(read->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(read->GetDetailKeyFields(), QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(read->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_EQ(read->GetDeleteAction(), raCascade);
    // Each table has one end after loading. Two would mean that the ends read from the table were
    // kept beside those of the new relationship.
    EXPECT_EQ(copy.FindTable(QStringLiteral("ORDERS"))->GetRelations()->Count(), 1);
    EXPECT_EQ(copy.FindTable(QStringLiteral("CUSTOMERS"))->GetRelations()->Count(), 1);
    // Once converted, the ends are no longer written inside the tables.
    EXPECT_FALSE(copy.SaveToString().contains(PropName("Relations")));
}

TEST(TableDefinition, DestroyingTablesAndFieldsDropsTheLinks)
{
    TOrdersSchema s;
    s.Schema.BuildLinks();
    // The field is part of the foreign key, so the links built from it would refer to something
    // that is gone.
    delete s.Orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"));
    EXPECT_FALSE(s.Schema.LinksBuilt());
    s.Schema.BuildLinks();
    // The pointer s.Orders is dead from here on, and only the schema may be asked. CUSTOMERS is
    // the one table left.
    delete s.Orders;
    EXPECT_FALSE(s.Schema.LinksBuilt());
    EXPECT_EQ(s.Schema.GetTableDefs()->Count(), 1);
    // A field outside any table can be destroyed on its own.
    delete new TFieldDefinition;
}

// A table's items ask it for their schema: the answer follows the table
// wherever it goes.
TEST(TableDefinition, ItemsFollowTheirTableFromSchemaToSchema)
{
    TOrdersSchema s;
    TDatabaseSchema other;
    // Taken once at the start. The same field and relation end are asked after each move, so a
    // schema remembered from the first answer would be noticed.
    TFieldDefinition *field = s.Orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"));
    TRelation *end = s.Orders->GetRelations()->GetItem(0);
    ASSERT_EQ(field->GetSchema(), &s.Schema);
    ASSERT_EQ(end->GetSchema(), &s.Schema);

    // Renamed into another PostgreSQL schema: still the same document.
    s.Orders->SetName(QStringLiteral("sales.ORDERS"));
    EXPECT_EQ(field->GetSchema(), &s.Schema);
    // The qualified name is found as a whole and without regard to case.
    EXPECT_EQ(s.Schema.FindTable(QStringLiteral("SALES.orders")), s.Orders);

    // Moved to another document, set aside (as a script being tried does)
    // and put back.
    const struct
    {
        TTableDefinitions *Tables;
        TDatabaseSchema *Schema;
    } moves[] = {{other.GetTableDefs(), &other},
                 {nullptr, nullptr},
                 {s.Schema.GetTableDefs(), &s.Schema}};
    // The null row leaves the table in no collection, and its items then have no schema either.
    // The last row puts it back into the schema it came from, so it is held by a schema again when
    // the test ends.
    for (const auto &move : moves) {
        s.Orders->SetCollection(move.Tables);
        EXPECT_EQ(s.Orders->GetSchema(), move.Schema);
        EXPECT_EQ(field->GetSchema(), move.Schema);
        EXPECT_EQ(end->GetSchema(), move.Schema);
        // A collection inside the table is asked too, not just the items in it.
        EXPECT_EQ(s.Orders->GetIndexDefs()->GetSchema(), move.Schema);
    }
}

// A view renamed in the model names itself so in its text, quoted as it was;
// a text that names another object is left as it is.
TEST(ViewDefinition, RenameReachesTheHeaderOfItsText)
{
    TDatabaseSchema schema;
    TTableDefinition *view = schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("big_orders"));
    // Makes the text comparable by cutting off the last line break and turning the list's \r\n
    // into \n.
    const auto text = [view] {
        return view->GetDefinition()->Text().trimmed().replace(QStringLiteral("\r\n"),
                                                               QStringLiteral("\n"));
    };
    view->GetDefinition()->SetText(
        QStringLiteral("CREATE VIEW big_orders AS\nSELECT id FROM orders"));
    // The header had the name without quotes, so the new one is written without them. The word
    // orders in the body is not touched.
    view->SetName(QStringLiteral("large_orders"));
    EXPECT_EQ(text(), QStringLiteral("CREATE VIEW large_orders AS\nSELECT id FROM orders"));

    view->GetDefinition()->SetText(
        QStringLiteral("CREATE OR REPLACE VIEW \"sales\".\"large_orders\" AS SELECT 1"));
    // Brings the model's name in line with the header, since a header is changed only if it names
    // the view under its old name.
    view->SetName(QStringLiteral("sales.large_orders"));
    // Both parts are exchanged, each in quotes as before, so the capital letter of Orders keeps
    // its meaning in the text.
    view->SetName(QStringLiteral("crm.Orders"));
    EXPECT_EQ(text(), QStringLiteral("CREATE OR REPLACE VIEW \"crm\".\"Orders\" AS SELECT 1"));

    view->GetDefinition()->SetText(QStringLiteral("CREATE VIEW other AS SELECT 1"));
    view->SetName(QStringLiteral("orders"));
    // The header names other and not crm.Orders, the view's name until then, so the rename leaves
    // the text as it was.
    EXPECT_EQ(text(), QStringLiteral("CREATE VIEW other AS SELECT 1"));
}
