// TDovDataCollectionItem and TDovDataCollection: the named items of a data
// container (tables, columns, relations) and their collections. Names are
// compared without regard to case.
#pragma once

#include "data/memory/export.h"

#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"

class TDovDataContainer;

class ORVANE_DATA_MEMORY_EXPORT TDovDataCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ GetItemIndex WRITE SetItemIndex STORED false)
public:
    Q_INVOKABLE explicit TDovDataCollectionItem(TCollection *Collection = nullptr);

    const QString &GetName() const { return FName; }
    virtual void SetName(const QString &Value);
    // Free-form properties (name=value lines); setting replaces the contents.
    TStringList *Props() { return &FProps; }
    void SetProps(TStrings *Value) { FProps.Assign(Value); }
    // Position plus one when read; a 0-based position (clamped) when written.
    int GetItemIndex() const { return Index() + 1; }
    void SetItemIndex(int Value) { SetIndex(Value); }

    QString GetDisplayName() const override;
    // The container that owns the collection (through the table for columns).
    virtual TDovDataContainer *Container() const;

protected:
    QString FName;

private:
    TStringList FProps;
};

class ORVANE_DATA_MEMORY_EXPORT TDovDataCollection : public TOwnedCollection
{
    Q_OBJECT
public:
    TDovDataCollection(TPersistent *AOwner, const QMetaObject *ItemClass);

    TDovDataCollectionItem *Items(int Index) const
    {
        return static_cast<TDovDataCollectionItem *>(TCollection::Items(Index));
    }
    TDovDataCollectionItem *FindItem(const QString &Name) const;
    // No item other than Item has the name.
    bool IsUniqueName(const QString &Name, const TDovDataCollectionItem *Item) const;
    // The item, or "Table not found: %s".
    TDovDataCollectionItem *FindOrRaise(const QString &Name) const;
    // Base (followed by Start when Start > 0), then Base followed by the next
    // numbers until no item has the name.
    virtual QString MakeUniqueName(const QString &Base, int Start) const;
    virtual TDovDataContainer *Container() const;
};
