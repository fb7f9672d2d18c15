/*
 * Gives tables, columns and relations their names and lets their collections look them up.
 * FindItem does the search, and the uniqueness test, the raising lookup and the name maker build
 * on it, so they agree on what counts as the same name. An item reaches its container through its
 * collection, and the collection through its owner.
 */
#include "data/memory/datacollection.h"

#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

TDovDataCollectionItem::TDovDataCollectionItem(TCollection *Collection)
    : TCollectionItem(Collection)
{}

void TDovDataCollectionItem::SetName(const QString &Value)
{
    FName = Value;
}

QString TDovDataCollectionItem::GetDisplayName() const
{
    return FName.isEmpty() ? TCollectionItem::GetDisplayName() : FName;
}

TDovDataContainer *TDovDataCollectionItem::Container() const
{
    // Null for an item outside such a collection.
    auto *collection = qobject_cast<TDovDataCollection *>(Collection());
    return collection ? collection->Container() : nullptr;
}

TDovDataCollection::TDovDataCollection(TPersistent *AOwner, const QMetaObject *ItemClass)
    : TOwnedCollection(AOwner, ItemClass)
{}

TDovDataCollectionItem *TDovDataCollection::FindItem(const QString &Name) const
{
    for (TCollectionItem *item : ItemList()) {
        auto *dataItem = static_cast<TDovDataCollectionItem *>(item);
        if (SameText(dataItem->GetName(), Name))
            return dataItem;
    }
    return nullptr;
}

bool TDovDataCollection::IsUniqueName(const QString &Name, const TDovDataCollectionItem *Item) const
{
    const TDovDataCollectionItem *found = FindItem(Name);
    // Finding Item itself is allowed, so an item can change just the case of its name.
    return !found || found == Item;
}

TDovDataCollectionItem *TDovDataCollection::FindOrRaise(const QString &Name) const
{
    TDovDataCollectionItem *item = FindItem(Name);
    if (!item)
        throw EDatabaseError(SDovTableNotFound.arg(Name));
    return item;
}

QString TDovDataCollection::MakeUniqueName(const QString &Base, int Start) const
{
    // With Table1 and Table2 taken, Base "Table" and Start 1 give Table3.
    QString name = Start > 0 ? Base + QString::number(Start) : Base;
    int number = Start;
    while (FindItem(name))
        name = Base + QString::number(++number);
    return name;
}

TDovDataContainer *TDovDataCollection::Container() const
{
    return qobject_cast<TDovDataContainer *>(GetOwner());
}
