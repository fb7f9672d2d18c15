#include "ui/grids/itemcollection.h"

TItemCollection::~TItemCollection() = default;

void TItemCollection::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    // Inside the base constructor the item still reports the base class.
    if (Action == TCollectionNotification::cnAdded &&
        Item->metaObject() == &TCollectionItem::staticMetaObject)
        FConstructing = Item;
}

void TItemCollection::ItemConstructed(TCollectionItem *Item)
{
    auto *collection = qobject_cast<TItemCollection *>(Item->Collection());
    // Each constructor of an item class hierarchy calls this; the item is
    // complete when the collection's item class itself reports.
    if (!collection || collection->FConstructing != Item ||
        Item->metaObject() != collection->ItemClass())
        return;
    collection->FConstructing = nullptr;
    collection->Changed();
}
