// Edit buffers of whole collections: one TANodeCollectionItem per real item,
// each with its TANode and, for collection-typed properties the page chose
// to buffer (an index's fields), child buffers. Applying a buffer deletes the
// real items whose buffered item was removed, adds one per new buffered item,
// writes the changed values and puts the real items in the buffer's order.
#pragma once

#include "ui/props/export.h"

#include "ui/props/node.h"

#include "rtl/objects/collection.h"

#include <QList>
#include <QPointer>

class TANodeCollection;

class ORVANE_UI_PROPS_EXPORT TANodeCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ GetItemIndex)
public:
    Q_INVOKABLE explicit TANodeCollectionItem(TCollection *Collection = nullptr);
    ~TANodeCollectionItem() override;

    // From another buffered item: its source, set, values and marks and its
    // child buffers; the node counts as changed.
    void Assign(TPersistent *Source) override;
    // Replaces the child buffers by copies of those of Source.
    void AssignChildren(const TANodeCollectionItem *Source);
    // Applies the child buffers to the collections of the same names of Item
    // (Item being the node's Source when null), then the node itself. False
    // when any value was refused (each refusal went to the buffer's
    // OnApplyError).
    bool ApplyToItem(QObject *Item, const TNotifyEvent &AfterApply);
    // Gives PropName a value no other item of the buffer has: the current one
    // when it is not empty and unique, else the Template ("Table<N>"; the
    // set's ObjClass followed by "<N>" when empty) with the lowest number
    // N = 1, 2, ... that no item has.
    void MakeUniqueName(const QString &PropName, const QString &Template);
    // A value for PropName that no other item has: the Template without
    // "<N>" when that is free, else numbered from 1 as MakeUniqueName does.
    QString GetUniqueName(const QString &PropName, const QString &Template) const;
    // A new child buffer for the collection property PropName of the item.
    TANodeCollection *AddChildCollection(const QString &PropName, TDovProperties *Props);
    int GetChildCount() const { return int(FChildren.size()); }
    TANodeCollection *GetChild(int Index) const { return FChildren.at(Index); }

    TANode &GetNode() { return FNode; }
    const TANode &GetNode() const { return FNode; }
    QObject *GetSourceItem() const { return FNode.Source; }
    // The set of the owning buffer (null outside one).
    TDovProperties *GetProps() const;
    TANodeCollection *GetNodeCollection() const;
    // Loads the node from Item with the owning buffer's set and filter.
    void LoadFromItem(QObject *Item);
    int GetItemIndex() const { return Index() + 1; }

private:
    friend class TANodeCollection;
    // Whether any item of the buffer (other than Except, when given) has Value.
    bool IsValueTaken(const QString &PropName, const QString &Value,
                      const TANodeCollectionItem *Except) const;
    // Template with "<N>" (any letter case) replaced by the lowest number no
    // item has; the template itself when it holds no "<N>".
    QString NumberedName(const QString &PropName, const QString &Template) const;
    QString NameTemplate(const QString &Template) const;
    TANodeCollection *AddChild(const QString &PropName, TDovProperties *Props,
                               const QMetaObject *ItemClass);

    TANode FNode;
    QList<TANodeCollection *> FChildren;
};

class ORVANE_UI_PROPS_EXPORT TANodeCollection : public TCollection
{
    Q_OBJECT
public:
    // ItemClass null means TANodeCollectionItem.
    TANodeCollection(const QString &PropName, const QMetaObject *ItemClass, TDovProperties *Props);
    ~TANodeCollection() override;

    TDovProperties *GetProps() const;
    // A different set empties the buffer.
    void SetProps(TDovProperties *Value);
    TANodeCollectionItem *GetItem(int Index) const;
    // The values of PropName of all items, in order, joined with Separator.
    QString GetValueList(const QString &PropName, const QString &Separator) const;
    // The buffered item mirroring a real item, or null.
    TANodeCollectionItem *FindBySource(const QObject *Item) const;
    // Frees every item whose value of PropName is empty.
    void DeleteEmpty(const QString &PropName);
    // One buffered item per real item, in order, loaded with the filter.
    void LoadFromCollection(TCollection *Collection, const QString &PropFilter);
    // Applies the buffer to Collection (which becomes Source), or to Source:
    // deletions, additions, written values, then the buffer's order. False
    // when any value was refused.
    bool ApplyToCollection(TCollection *Collection, const TNotifyEvent &AfterApply);

    const QString &GetPropName() const { return FPropName; }
    const QString &GetPropFilter() const { return FPropFilter; }
    TANodeCollectionItem *GetOwnerItem() const { return FOwnerItem; }
    TCollection *GetSource() const { return FSource; }
    // OnApplyError, or that of the buffer whose item owns this child buffer.
    TApplyErrorEvent GetApplyErrorHandler() const;

    // Where the values an apply could not write are reported.
    TApplyErrorEvent OnApplyError;

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    friend class TANodeCollectionItem;
    QPointer<TDovProperties> FProps;
    QString FPropName;
    QString FPropFilter;
    TANodeCollectionItem *FOwnerItem = nullptr;
    QPointer<TCollection> FSource;
};

// The first buffered item other than Except whose value of PropName equals
// Value (letter case ignored); null when none.
ORVANE_UI_PROPS_EXPORT TANodeCollectionItem *FindNodeByValue(const TANodeCollection *Collection,
                                                             const QString &PropName,
                                                             const QString &Value,
                                                             const TANodeCollectionItem *Except);
