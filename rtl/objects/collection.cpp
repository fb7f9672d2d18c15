/*
 * Keeps the items of a collection and their links back to it in step. An item joins or leaves
 * through SetCollection, which its constructor and destructor call; the collection's InsertItem
 * and RemoveItem then change the list, the item's back pointer and the notifications together.
 * Changes end in Update, held back while the update count is above zero and reported once as a
 * change of the whole when it returns to zero. Deleting an item is therefore enough to take it out
 * of the list.
 */
#include "rtl/objects/collection.h"

#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"

#include <QHash>

#include <algorithm>

TCollectionItem::TCollectionItem(TCollection *Collection)
{
    SetCollection(Collection);
}

TCollectionItem::~TCollectionItem()
{
    // The derived part of the item is already gone here, so a Notify called from this removal may
    // use only what the base class holds.
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection *Value)
{
    if (FCollection == Value)
        return;
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    const QList<TCollectionItem *> &items = FCollection->ItemList();
    // The hint may be stale after a move or removal, so it counts only if the item is really
    // there. With hint 5 and an earlier item removed, place 5 holds another item or none, and the
    // search finds 4.
    if (FIndexHint < items.size() && items.at(FIndexHint) == this)
        return FIndexHint;
    const int index = FCollection->IndexOfItem(this);
    FIndexHint = std::max(index, 0);
    return index;
}

void TCollectionItem::SetIndex(int Value)
{
    const int cur = Index();
    if (cur >= 0 && cur != Value) {
        FCollection->MoveItem(cur, Value);
        // A move shifts the neighbours too, so the whole collection is reported as changed.
        Changed(true);
    }
}

QString TCollectionItem::GetDisplayName() const
{
    return ClassName();
}

TPersistent *TCollectionItem::GetOwner() const
{
    return FCollection;
}

QString TCollectionItem::GetNamePath() const
{
    if (FCollection)
        return FCollection->GetNamePath() + QStringLiteral("[%1]").arg(Index());
    return ClassName();
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(const QMetaObject *ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection()
{
    // The guard in Clear takes the count from 1 to 2 and back to 1, never to 0, so no listener is
    // called for a collection that is being destroyed.
    FUpdateCount = 1;
    Clear();
}

void TCollection::RaiseIndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

namespace {

// The index of the item class's constructor that takes the collection, looked
// up once per class: a schema makes collections of the same few classes
// again and again.
int ItemConstructor(const QMetaObject *ItemClass)
{
    // One table per thread, so no lock is needed. A failed lookup is not kept and raises again on
    // the next try.
    thread_local QHash<const QMetaObject *, int> known;
    const auto found = known.constFind(ItemClass);
    if (found != known.cend())
        return found.value();
    const QByteArray signature =
        QByteArray(ItemClass->className()) + QByteArrayLiteral("(TCollection*)");
    const int index = ItemClass->indexOfConstructor(signature.constData());
    if (index < 0)
        throw EInvalidOperation(QStringLiteral("Cannot create an item of class %1")
                                    .arg(QString::fromLatin1(ItemClass->className())));
    known.insert(ItemClass, index);
    return index;
}

} // namespace

TCollectionItem *TCollection::CreateItem()
{
    if (FItemMaker)
        return FItemMaker(this);
    if (FItemConstructor < 0)
        FItemConstructor = ItemConstructor(FItemClass);
    QObject *obj = nullptr;
    TCollection *self = this;
    // The meta-call takes the address of the result first, then the address of each argument; self
    // exists because the argument must be a TCollection pointer that has an address.
    void *args[] = {&obj, &self};
    FItemClass->static_metacall(QMetaObject::CreateInstance, FItemConstructor, args);
    return static_cast<TCollectionItem *>(obj);
}

TCollectionItem *TCollection::Add()
{
    // The item joins the collection from its base constructor: the
    // collection is told of the change once the item is built. This is
    // TUpdateGuard written out: a file read adds items by the hundred
    // thousand, and the guard asks the C++ runtime for the exceptions in
    // flight twice for each.
    BeginUpdate();
    TCollectionItem *item = nullptr;
    try {
        item = CreateItem();
    } catch (...) {
        // The item's own error is the one reported.
        try {
            // Without this the count would stay raised after a failed creation and later changes
            // would go unreported.
            EndUpdate();
        } catch (...) {
        }
        throw;
    }
    EndUpdate();
    // Runs after the listeners have heard of the new item, and with the item fully built, unlike
    // the cnAdded notification sent from its base constructor.
    Added(item);
    return item;
}

TCollectionItem *TCollection::Insert(int Index)
{
    TCollectionItem *item = Add();
    // The index is clamped by MoveItem: with three items before the call, Insert(0) puts the new
    // one at 3 and moves it to 0, while Insert(10) leaves it at 3.
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem *item = Items(Index);
    // Sent while the item is still whole; the delete then sends cnExtracting from the base
    // destructor.
    Notify(item, TCollectionNotification::cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (FItems.isEmpty())
        return;
    const TUpdateGuard update(this);
    // Each delete shortens the list through RemoveItem, which ends the loop. Going from the end
    // spares RemoveItem a search and the list a shift.
    while (!FItems.isEmpty())
        delete FItems.last();
}

void TCollection::Reserve(int Count)
{
    FItems.reserve(Count);
}

TCollectionItem *TCollection::FindItemID(int ID) const
{
    for (TCollectionItem *item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

void TCollection::InsertItem(TCollectionItem *Item)
{
    FItems.append(Item);
    Item->FCollection = this;
    // IDs are not reused: after items 0, 1 and 2, deleting 2 makes the next ID 3. The links are
    // set before Notify, so a handler sees an item that has its place and ID.
    Item->FID = FNextID++;
    Notify(Item, TCollectionNotification::cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem *Item)
{
    Notify(Item, TCollectionNotification::cnExtracting);
    if (!FItems.isEmpty() && FItems.last() == Item)
        FItems.removeLast();
    else
        FItems.removeOne(Item);
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::MoveItem(int CurIndex, int NewIndex)
{
    // With four items, 9 becomes 3 and -1 becomes 0. CurIndex must already be valid, and the
    // caller reports the change.
    NewIndex = std::clamp(NewIndex, 0, int(FItems.size()) - 1);
    if (CurIndex != NewIndex)
        FItems.move(CurIndex, NewIndex);
}

void TCollection::SortItems(const std::function<int(TCollectionItem *, TCollectionItem *)> &Compare)
{
    // Compare must order the items consistently, as std::sort requires. Index hints go stale here
    // and are corrected when next asked.
    std::sort(FItems.begin(), FItems.end(),
              [&](TCollectionItem *a, TCollectionItem *b) { return Compare(a, b) < 0; });
    Changed();
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    // Stops at zero, so an unmatched call cannot drive the count negative; it still reports a
    // change.
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed();
}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::Update(TCollectionItem *Item)
{
    if (OnUpdate)
        OnUpdate(this, Item);
}

void TCollection::Notify(TCollectionItem *, TCollectionNotification) {}

void TCollection::Assign(TPersistent *Source)
{
    auto *src = qobject_cast<TCollection *>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Clearing first would empty the source when a collection is assigned to itself.
    if (src == this)
        return;
    const TUpdateGuard update(this);
    Clear();
    for (TCollectionItem *item : src->FItems)
        Add()->Assign(item);
}

QString TCollection::GetNamePath() const
{
    return ClassName();
}

QString TCollection::GetItemNamePath(const TCollectionItem *Item) const
{
    return GetNamePath() + QStringLiteral("[%1]").arg(IndexOfItem(Item));
}
