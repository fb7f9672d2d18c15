/*
 * Builds one fixed schema of customers, products and orders for whichever engine profile it is
 * given, and makes single named changes to such a schema. BuildReferenceSchema adds the fixed
 * tables first, then one column for each SQL type the profile lists, then the texts in the
 * engine's dialect, and hands the whole to the profile at the end. ApplyTypicalChange looks its
 * objects up by the names used there, so a table, field or index renamed in one must be renamed in
 * the other.
 */
#include "referenceschema.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <QMetaEnum>

void BuildReferenceSchema(TDatabaseSchema &Schema, const TDBEngineProfile &Profile,
                          const TReferenceTexts &Texts)
{
    Schema.SetTargetDB(Profile.GetEngineName());

    AddDomain(Schema, QStringLiteral("D_CITY"), ftString, 30);
    AddSequence(Schema, QStringLiteral("SEQ_ORDERS"));

    TTableDefinition *customers = AddKeyedTable(Schema, QStringLiteral("CUSTOMERS"));
    AddField(customers, QStringLiteral("CODE"), ftString, 10);
    AddField(customers, QStringLiteral("NAME"), ftString, 40)->SetRequired(true);
    TFieldDefinition *cityField = AddField(customers, QStringLiteral("CITY"), ftString, 30);
    // The field's own size of 30 repeats the size of the domain, so the two have to be changed
    // together.
    cityField->SetDomain(QStringLiteral("D_CITY"));
    AddField(customers, QStringLiteral("NOTE"), ftString, 100);
    AddIndex(customers, QStringLiteral("UQ_CUSTOMERS_CODE"), QStringLiteral("CODE"))
        ->SetUniqueConstraint(true);
    // DropIndex deletes this index, and WidenType takes the column under it from 40 to 80, so that
    // change meets a column that is both required and indexed.
    AddIndex(customers, QStringLiteral("IX_CUSTOMERS_NAME"), QStringLiteral("NAME"));

    TTableDefinition *products = AddKeyedTable(Schema, QStringLiteral("PRODUCTS"));
    AddField(products, QStringLiteral("TITLE"), ftString, 50)->SetRequired(true);
    AddField(products, QStringLiteral("PRICE"), ftFloat);
    AddCheck(products, QStringLiteral("CHK_PRODUCTS_PRICE"), QStringLiteral("PRICE >= 0"));

    TTableDefinition *orders = AddKeyedTable(Schema, QStringLiteral("ORDERS"));
    AddField(orders, QStringLiteral("CUSTOMER_ID"), ftInteger)->SetRequired(true);
    // Has no foreign key here: the AddForeignKey change adds FK_ORDERS_PRODUCTS on this column.
    AddField(orders, QStringLiteral("PRODUCT_ID"), ftInteger);
    AddField(orders, QStringLiteral("ORDER_DATE"), ftDate);
    AddField(orders, QStringLiteral("QTY"), ftInteger)->SetDefaultExpression(QStringLiteral("1"));
    AddField(orders, QStringLiteral("NOTE"), ftString, 100);
    AddForeignKey(Schema, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("ORDERS"),
                  QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"))
        ->SetDeleteAction(raCascade);

    TTableDefinition *log = AddKeyedTable(Schema, QStringLiteral("LOG"));
    // Item 0 is the ID column, which AddKeyedTable has already added, so it comes before MESSAGE.
    log->GetFieldDefs()->GetItem(0)->SetIdentity(true);
    AddField(log, QStringLiteral("MESSAGE"), ftString, 200);

    TTableDefinition *allTypes = AddKeyedTable(Schema, QStringLiteral("ALL_TYPES"));
    TStringList types;
    Profile.GetSQLFieldTypes(&types, true);
    for (int i = 0; i < types.Count(); ++i) {
        // The list counts from 0 and the columns from 1: types.Get(0) becomes C1, types.Get(4)
        // becomes C5. ftUnknown only holds the place until the data type is set below.
        TFieldDefinition *field =
            AddField(allTypes, QStringLiteral("C%1").arg(i + 1), ftUnknown, 20);
        field->SetSQLFieldType(types.Get(i));
        // The profile gives the data type as a name, which the meta enum turns into its
        // enumerator. The name must be spelled exactly as the enumerator is, since keyToValue
        // gives -1 for one it does not know.
        field->SetDataType(
            static_cast<TFieldDataType>(QMetaEnum::fromType<TFieldDataType>().keyToValue(
                Profile.SQLTypeToFieldType(types.Get(i)).toLatin1().constData())));
    }

    if (!Texts.View.isEmpty())
        AddView(Schema, QStringLiteral("V_ORDERS"), Texts.View);
    if (!Texts.Procedure.isEmpty())
        AddProcedure(Schema, QStringLiteral("P_ORDER_COUNT"), Texts.Procedure);
    if (!Texts.Trigger.isEmpty())
        AddTrigger(orders, QStringLiteral("TRG_ORDERS_NOTE"), Texts.Trigger);
    // Comes last, so that the profile finds every field added above already in the schema.
    Profile.UpdateSQLFieldTypes(&Schema);
}

QString TypicalChangeName(TTypicalChange Change)
{
    // Indexed by the enumerator's number, so the order must be that of TTypicalChange: WidenType
    // is 3 and names[3] is "WidenType". A new change needs an entry here, a case in
    // ApplyTypicalChange and a higher TypicalChangeCount.
    static const char *const names[] = {
        "AddField",  "DropField",     "RenameField",    "WidenType", "ChangeDefault", "AddIndex",
        "DropIndex", "AddForeignKey", "DropForeignKey", "AddCheck",  "RenameTable"};
    return QString::fromLatin1(names[int(Change)]);
}

// Expects the names of the reference schema, so changes do not combine freely on one copy: after
// RenameTable there is no PRODUCTS left for AddForeignKey to refer to.
void ApplyTypicalChange(TDatabaseSchema &Schema, TTypicalChange Change)
{
    switch (Change) {
    case TTypicalChange::AddField:
        AddField(Table(Schema, QStringLiteral("CUSTOMERS")), QStringLiteral("EMAIL"), ftString, 60);
        break;
    case TTypicalChange::DropField:
        delete Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("NOTE"));
        break;
    case TTypicalChange::RenameField:
        // The same field object gets a new name and so keeps its ItemID; deleting it and adding
        // another would be a drop and an add to the comparison.
        Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("NOTE"))
            ->SetName(QStringLiteral("REMARK"));
        break;
    case TTypicalChange::WidenType:
        Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("NAME"))->SetSize(80);
        break;
    case TTypicalChange::ChangeDefault:
        Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("QTY"))
            ->SetDefaultExpression(QStringLiteral("5"));
        break;
    case TTypicalChange::AddIndex:
        AddIndex(Table(Schema, QStringLiteral("ORDERS")), QStringLiteral("IX_ORDERS_DATE"),
                 QStringLiteral("ORDER_DATE"));
        break;
    case TTypicalChange::DropIndex:
        delete Table(Schema, QStringLiteral("CUSTOMERS"))
            ->GetIndexDefs()
            ->Find(QStringLiteral("IX_CUSTOMERS_NAME"));
        break;
    case TTypicalChange::AddForeignKey:
        AddForeignKey(Schema, QStringLiteral("FK_ORDERS_PRODUCTS"), QStringLiteral("ORDERS"),
                      QStringLiteral("PRODUCTS"), QStringLiteral("PRODUCT_ID"));
        break;
    case TTypicalChange::DropForeignKey:
        // Relationships belong to the schema and not to the table, so ORDERS keeps its CUSTOMER_ID
        // column.
        delete Schema.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
        break;
    case TTypicalChange::AddCheck:
        AddCheck(Table(Schema, QStringLiteral("ORDERS")), QStringLiteral("CHK_ORDERS_QTY"),
                 QStringLiteral("QTY > 0"));
        break;
    case TTypicalChange::RenameTable:
        Table(Schema, QStringLiteral("PRODUCTS"))->SetName(QStringLiteral("ITEMS"));
        break;
    }
}
