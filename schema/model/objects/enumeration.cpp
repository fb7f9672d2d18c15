/*
 * Keeps an enumeration as string lists keyed by the same value text: one gives the identifier of
 * each value, the others its long and short descriptions. The declaration lines are built from the
 * lists whenever they are asked for. Fields refer to an enumeration by name, so a rename is passed
 * on to the fields of the schema.
 */
#include "schema/model/objects/enumeration.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"

TEnumeration::TEnumeration(TCollection *Collection)
    : TSchemaCollectionItem(Collection), FItems(new TStringList), FDescriptions(new TStringList),
      FShortDescriptions(new TStringList)
{}

TEnumeration::~TEnumeration()
{
    delete FItems;
    delete FDescriptions;
    delete FShortDescriptions;
}

void TEnumeration::SetItems(TStrings *Value)
{
    FItems->Assign(Value);
}

void TEnumeration::SetDescriptions(TStrings *Value)
{
    FDescriptions->Assign(Value);
}

void TEnumeration::SetShortDescriptions(TStrings *Value)
{
    FShortDescriptions->Assign(Value);
}

QString TEnumeration::GetDelphiDecl() const
{
    QString result;
    for (int i = 0; i < FItems->Count(); ++i) {
        QString value = FItems->Names(i);
        const QString identifier = GetValueFromIndex(FItems, i);
        // With prefix "st", the item "1=Open" and the description "1=Opened" give "  st" + "Open =
        // '1'; { Opened }", or a bare 1 with IntConsts. The lookup comes before the quoting, as
        // the descriptions are keyed by the bare value.
        QString description = FDescriptions->Values(value);
        if (description.isEmpty())
            description = identifier;
        if (!FIntConsts)
            value = QuotedStr(value);
        result +=
            QStringLiteral("  %1%2 = %3; { %4 }").arg(FTypePrefix, identifier, value, description) +
            sLineBreak;
    }
    return result;
}

QString TEnumeration::GetDisplayName() const
{
    return GetDescription().isEmpty() ? GetName() : GetDescription();
}

QString TEnumeration::GetDisplayLabel() const
{
    return GetDisplayName();
}

void TEnumeration::NameChanged(const QString &OldName)
{
    TDatabaseSchema *schema = GetSchema();
    // An empty old name would match every field that has no enumeration and point them all here.
    if (OldName.isEmpty() || !schema)
        return;
    RenameFieldReferences(schema, &TFieldDefinition::GetEnumeration,
                          &TFieldDefinition::SetEnumeration, OldName, GetName());
}

bool TEnumeration::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TEnumeration *>(Node->Dest());
    // The lists are compared only once the base comparison has found the items equal.
    const bool equal = TSchemaCollectionItem::Compare(Node) && FItems->Equals(dest->FItems) &&
                       FShortDescriptions->Equals(dest->FShortDescriptions) &&
                       FDescriptions->Equals(dest->FDescriptions);
    Node->SetEqual(equal);
    return equal;
}

TEnumerations::TEnumerations(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TEnumeration::staticMetaObject)
{}
