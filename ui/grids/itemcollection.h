// TItemCollection: a collection whose change handling reads its items'
// fields. An item inserts itself while its base constructor runs, before its
// own fields exist; the collection holds its change handling back until the
// item's constructor reports the item complete (ItemConstructed).
#pragma once

#include "ui/grids/export.h"

#include "rtl/objects/collection.h"

class ORVANE_UI_GRIDS_EXPORT TItemCollection : public TCollection
{
    Q_OBJECT
public:
    using TCollection::TCollection;
    ~TItemCollection() override;
    // Called at the end of every item class's constructor: once the item is
    // of the collection's item class, runs the change handling that the
    // insertion held back.
    static void ItemConstructed(TCollectionItem *Item);

protected:
    // True while an inserted item is still being constructed.
    bool ItemConstructing() const { return FConstructing != nullptr; }
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    TCollectionItem *FConstructing = nullptr;
};
