// TCollection and TCollectionItem: an ordered list of items of one class that
// the collection owns. Items are created through the item class's meta-object
// (a Q_INVOKABLE constructor taking the collection), or by a direct call of
// that constructor where the collection's class chose it (MakeItemsOf).
#pragma once

#include "rtl/export.h"

#include "rtl/objects/persistent.h"

#include <QList>
#include <functional>

class TCollection;

class ORVANE_RTL_EXPORT TCollectionItem : public TPersistent
{
    Q_OBJECT
public:
    // Creating an item inserts it into the collection (when given).
    Q_INVOKABLE explicit TCollectionItem(TCollection *Collection = nullptr);
    // Destroying an item removes it from its collection.
    ~TCollectionItem() override;

    TCollection *Collection() const { return FCollection; }
    void SetCollection(TCollection *Value);
    int ID() const { return FID; }
    int Index() const;
    virtual void SetIndex(int Value);
    virtual QString GetDisplayName() const;
    QString DisplayName() const { return GetDisplayName(); }

    TPersistent *GetOwner() const override;
    QString GetNamePath() const override;

protected:
    // Tells the collection that this item (or, with AllItems, every item) changed.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection *FCollection = nullptr;
    int FID = 0;
    // Where Index last found the item: tried first, as items seldom move, so
    // that the places of the items of a long collection are not searched for.
    mutable int FIndexHint = 0;
};

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class ORVANE_RTL_EXPORT TCollection : public TPersistent
{
    Q_OBJECT
public:
    explicit TCollection(const QMetaObject *ItemClass);
    ~TCollection() override;

    const QMetaObject *ItemClass() const { return FItemClass; }
    int Count() const { return int(FItems.size()); }
    // Raises the list's index error for an index out of bounds.
    TCollectionItem *Items(int Index) const
    {
        if (uint(Index) >= uint(FItems.size()))
            RaiseIndexError(Index);
        return FItems.at(Index);
    }
    TCollectionItem *operator[](int Index) const { return Items(Index); }
    const QList<TCollectionItem *> &ItemList() const { return FItems; }

    // Creates a new item of the item class at the end.
    TCollectionItem *Add();
    TCollectionItem *Insert(int Index);
    void Delete(int Index);
    void Clear();
    TCollectionItem *FindItemID(int ID) const;
    // Makes room for Count items, so that adding as many grows the list once.
    void Reserve(int Count);
    int IndexOfItem(const TCollectionItem *Item) const { return int(FItems.indexOf(Item)); }

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Assign(TPersistent *Source) override;
    QString GetNamePath() const override;
    // The item's property path inside the collection, as "Items[3]".
    QString GetItemNamePath(const TCollectionItem *Item) const;

    // Sorts the item list with a compare function (<0, 0, >0); not stable.
    void SortItems(const std::function<int(TCollectionItem *, TCollectionItem *)> &Compare);
    // Moves an item from one position to another.
    void MoveItem(int CurIndex, int NewIndex);

    // Optional listener for item changes (GUI views use it).
    std::function<void(TCollection *, TCollectionItem *)> OnUpdate;

    // Bits that a family of derived collections sets on its collections, so
    // that an item can tell what holds it without asking the class of its
    // collection, as items that ask at every name and ID they take do.
    quint8 Marks() const { return FMarks; }

protected:
    // A class adds its marks in its constructor and removes them in its
    // destructor: the items that go after it (in the base destructors) are
    // held by a collection of a base class by then.
    void AddMarks(quint8 Marks) { FMarks |= Marks; }
    void RemoveMarks(quint8 Marks) { FMarks &= quint8(~Marks); }
    // Creates one item of the item class inside this collection.
    virtual TCollectionItem *CreateItem();
    // Has CreateItem call T's constructor directly, T being the item class:
    // for the collections of the items a large schema has by the ten
    // thousand, which the meta-object's call would slow down.
    template <class T> void MakeItemsOf()
    {
        Q_ASSERT(FItemClass == &T::staticMetaObject);
        FItemMaker = [](TCollection *Collection) -> TCollectionItem * { return new T(Collection); };
    }
    void Changed();
    // Called after changes; Item is null when the whole collection changed.
    virtual void Update(TCollectionItem *Item);
    virtual void Notify(TCollectionItem *Item, TCollectionNotification Action);
    virtual void Added(TCollectionItem *) {}
    virtual void Deleting(TCollectionItem *) {}

private:
    friend class TCollectionItem;
    [[noreturn]] static void RaiseIndexError(int Index);
    void InsertItem(TCollectionItem *Item);
    void RemoveItem(TCollectionItem *Item);

    const QMetaObject *FItemClass;
    TCollectionItem *(*FItemMaker)(TCollection *Collection) = nullptr;
    int FItemConstructor = -1;
    quint8 FMarks = 0;
    QList<TCollectionItem *> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
};

// A collection whose owner is given at construction (the streaming owner).
class ORVANE_RTL_EXPORT TOwnedCollection : public TCollection
{
    Q_OBJECT
public:
    TOwnedCollection(TPersistent *AOwner, const QMetaObject *ItemClass)
        : TCollection(ItemClass), FOwner(AOwner)
    {}
    TPersistent *GetOwner() const override { return FOwner; }

private:
    TPersistent *FOwner;
};
