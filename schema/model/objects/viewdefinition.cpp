/*
 * Implements legacy views with their columns and definition text, and modules, which here differ
 * from views only in class name and item type. Setting either half of a column's source reference
 * makes the column look up that table through the schema and copy the field's type. The columns
 * have no schema link of their own and reach it through the view that owns them. Both Compare
 * methods start from the base comparison, narrow its result and store it in the node again.
 */
#include "schema/model/objects/viewdefinition.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

// --- TColumnDef ---

TColumnDef::TColumnDef(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

void TColumnDef::SetSourceTable(const QString &Value)
{
    // An equal value skips the lookup, so setting the same table again does not refresh the type,
    // nor does it overwrite one given through SetDataType.
    if (Value == FSourceTable)
        return;
    FSourceTable = Value;
    UpdateDataType();
}

void TColumnDef::SetSourceField(const QString &Value)
{
    if (Value == FSourceField)
        return;
    FSourceField = Value;
    UpdateDataType();
}

// The type is copied at the moment of the call. Without a schema, a matching table or a matching
// field the previous type stays; it is not reset to ftUnknown. The two source setters may run in
// either order, since each calls this after storing its half.
void TColumnDef::UpdateDataType()
{
    const TDatabaseSchema *schema = GetSchema();
    const TTableDefinition *table = schema ? schema->FindTable(FSourceTable) : nullptr;
    if (!table)
        return;
    if (const TFieldDefinition *field = table->GetFieldDefs()->Find(FSourceField))
        FDataType = field->GetDataType();
}

QString TColumnDef::GetDisplayName() const
{
    // An unnamed column with source table Orders and source field ID shows as Orders.ID.
    return GetName().isEmpty() ? FSourceTable + QLatin1Char('.') + FSourceField : GetName();
}

QString TColumnDef::GetSchemaClassName() const
{
    return QStringLiteral("Column");
}

bool TColumnDef::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TColumnDef *>(Node->Dest());
    // The base comparison stands first in the chain, so dest is read only once that has succeeded.
    const bool equal = TSchemaCollectionItem::Compare(Node) && FSourceTable == dest->FSourceTable &&
                       FSourceField == dest->FSourceField && FDataType == dest->FDataType;
    Node->SetEqual(equal);
    return equal;
}

TColumnDefs::TColumnDefs(TViewDefinition *AOwner)
    : TSchemaItemsCollection(AOwner, &TColumnDef::staticMetaObject)
{}

TDatabaseSchema *TColumnDefs::GetSchema() const
{
    auto *view = qobject_cast<TViewDefinition *>(GetOwner());
    return view ? view->GetSchema() : nullptr;
}

// --- TViewDefinition ---

TViewDefinition::TViewDefinition(TCollection *Collection)
    : TSchemaCollectionItem(Collection), FDefinition(new TStringList),
      FColumnDefs(new TColumnDefs(this))
{}

TViewDefinition::~TViewDefinition()
{
    // The view owns both objects from its constructor on. The setters copy into them and leave the
    // pointers alone, so pointers from the getters hold as long as the view does.
    delete FColumnDefs;
    delete FDefinition;
}

void TViewDefinition::SetDefinition(TStrings *Value)
{
    FDefinition->Assign(Value);
}

void TViewDefinition::SetColumnDefs(TColumnDefs *Value)
{
    FColumnDefs->Assign(Value);
}

void TViewDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    // Each "AddDefinition" value is added to the text already there, whereas setting Definition
    // replaces it.
    if (SameText(PropName, QStringLiteral("AddDefinition")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djAppend);
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

QString TViewDefinition::GetSchemaClassName() const
{
    return QStringLiteral("View");
}

bool TViewDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TViewDefinition *>(Node->Dest());
    const bool equal =
        TSchemaCollectionItem::Compare(Node) && FDefinition->Equals(dest->FDefinition);
    Node->SetEqual(equal);
    return equal;
}

void TViewDefinition::UpdateDefinition(const QString &QuoteStyle)
{
    // An empty definition stays empty instead of becoming a lone header. Each call inserts another
    // header line, so call this once per definition text.
    if (FDefinition->Count() > 0)
        FDefinition->Insert(0, QStringLiteral("CREATE VIEW ") + QuotedObjectName(this, QuoteStyle));
}

// ItemClass lets a derived collection create its own item type, as TModuleDefinitions does; null
// stands for plain views.
TViewDefinitions::TViewDefinitions(TPersistent *AOwner, const QMetaObject *ItemClass)
    : TSchemaItemsCollection(AOwner, ItemClass ? ItemClass : &TViewDefinition::staticMetaObject)
{}

// --- TModuleDefinition ---

TModuleDefinition::TModuleDefinition(TCollection *Collection) : TViewDefinition(Collection) {}

QString TModuleDefinition::GetSchemaClassName() const
{
    return QStringLiteral("Module");
}

TModuleDefinitions::TModuleDefinitions(TPersistent *AOwner)
    : TViewDefinitions(AOwner, &TModuleDefinition::staticMetaObject)
{}
