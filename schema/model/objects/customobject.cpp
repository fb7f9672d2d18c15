/*
 * Gives a custom object its kind name, with a default for an empty one, and derives the altering
 * form of its definition on each call instead of storing it.
 */
#include "schema/model/objects/customobject.h"

#include "schema/model/core/routinetext.h"

TCustomObject::TCustomObject(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

QString TCustomObject::GetSchemaClassName() const
{
    return FSchemaClassName.isEmpty() ? DefaultKindName : FSchemaClassName;
}

QString TCustomObject::GetAlteringDefinition() const
{
    return AlteringObjectText(FDefinition);
}

TCustomObjects::TCustomObjects(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TCustomObject::staticMetaObject)
{}

TCustomObject *TCustomObjects::Add(const QString &KindName)
{
    // The cast relies on the item class handed to the collection's constructor.
    auto *item = static_cast<TCustomObject *>(TCollection::Add());
    item->SetKindName(KindName);
    return item;
}
