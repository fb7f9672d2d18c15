/*
 * Keeps an object whose kind is a text given by the user, and a collection that creates such
 * objects; the kind is stored as given, and the default stands in for an empty one only on
 * reading.
 */
#include "schema/model/customobject.h"

TCustomObject::TCustomObject(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

void TCustomObject::Assign(TPersistent *Source)
{
    TSchemaCollectionItem::Assign(Source);
    // A source of another class changes neither field here.
    if (auto *source = qobject_cast<TCustomObject *>(Source)) {
        FSchemaClassName = source->FSchemaClassName;
        FDefinition = source->FDefinition;
    }
}

QString TCustomObject::GetSchemaClassName() const
{
    return FSchemaClassName.isEmpty() ? DefaultKindName : FSchemaClassName;
}

TCustomObjects::TCustomObjects(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TCustomObject::staticMetaObject)
{}

TCustomObject *TCustomObjects::Add(const QString &KindName)
{
    auto *item = static_cast<TCustomObject *>(TCollection::Add());
    item->SetKindName(KindName);
    return item;
}
