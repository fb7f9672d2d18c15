// TDovGridItem and TDovGridItems: the columns of a collection view and the
// property rows of an object view share these: caption and name, alignment,
// visibility, cell states, colours, edit type and value list. The collection
// keeps the visible items in display order for its view.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/gridtypes.h"

#include "ui/grids/itemcollection.h"

#include <QColor>
#include <QStringList>

class TDovGridItems;
class TDovGridView;

class ORVANE_UI_GRIDS_EXPORT TDovGridItem : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovGridItem(TCollection *Collection = nullptr);
    ~TDovGridItem() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString Name() const { return FName; }
    // Raises "Duplicate name: %s" when another item has the name.
    void SetName(const QString &Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Stores the visibility without telling the collection.
    void SetVisibleQuietly(bool Value) { FVisible = Value; }
    // The cell states by index: 0 read-only, 1 disabled, 2 empty.
    bool GetState(int Index) const;
    void SetState(int Index, bool Value);
    bool ReadOnly() const { return GetState(0); }
    void SetReadOnly(bool Value) { SetState(0, Value); }
    bool Disabled() const { return GetState(1); }
    void SetDisabled(bool Value) { SetState(1, Value); }
    bool Empty() const { return GetState(2); }
    void SetEmpty(bool Value) { SetState(2, Value); }
    TDovCellStates States() const { return FStates; }
    void SetStates(TDovCellStates Value) { FStates = Value; }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &Value);
    QColor TextColor() const { return FTextColor; }
    void SetTextColor(const QColor &Value);
    bool DefaultColors() const { return FDefaultColors; }
    void SetDefaultColors(bool Value);
    TDovEditType EditType() const { return FEditType; }
    void SetEditType(TDovEditType Value) { FEditType = Value; }
    QStringList ValueList() const { return FValueList; }
    void SetValueList(const QStringList &Value);
    bool ValueListSorted() const { return FValueListSorted; }
    void SetValueListSorted(bool Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    bool Custom() const { return FCustom; }
    void SetCustom(bool Value) { FCustom = Value; }
    bool Nullable() const { return FNullable; }
    void SetNullable(bool Value) { FNullable = Value; }

    void Assign(TPersistent *Source) override;
    QString GetDisplayName() const override { return FCaption; }
    TDovGridItems *GridItems() const;

protected:
    // Tells the collection that this item (or, with All, the whole list) changed.
    void NotifyChanged(bool All);

private:
    QString FCaption;
    QString FName;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FTextAlignment = taLeftJustify;
    bool FVisible = true;
    TDovCellStates FStates;
    QColor FColor;
    QColor FTextColor;
    bool FDefaultColors = false;
    TDovEditType FEditType = etNone;
    QStringList FValueList;
    bool FValueListSorted = false;
    QString FHint;
    bool FCustom = false;
    bool FNullable = false;
};

class ORVANE_UI_GRIDS_EXPORT TDovGridItems : public TItemCollection
{
    Q_OBJECT
public:
    TDovGridItems(TDovGridView *View, const QMetaObject *ItemClass);
    ~TDovGridItems() override;

    TDovGridView *View() const { return FView; }
    const QList<TDovGridItem *> &VisibleItems() const { return FVisibleItems; }
    int GetVisibleCount() const { return int(FVisibleItems.size()); }
    bool IsUpdating() const { return UpdateCount() > 0; }
    bool RebuildPending() const { return FRebuildPending; }
    void SetRebuildPending(bool Value) { FRebuildPending = Value; }
    TDovGridItem *Add() { return static_cast<TDovGridItem *>(TCollection::Add()); }
    TDovGridItem *GetItem(int Index) const { return static_cast<TDovGridItem *>(Items(Index)); }
    // Frees every item that a published property backs (Custom off).
    void ClearNonCustom();

    void BeginUpdate() override;
    void EndUpdate() override;

    virtual void ItemChanged(TDovGridItem *Item);
    virtual void RebuildVisible();

protected:
    void Update(TCollectionItem *Item) override;
    QList<TDovGridItem *> FVisibleItems;

private:
    TDovGridView *FView;
    bool FRebuildPending = false;
};

// The first item whose Name equals Name, letter case ignored; null when none.
ORVANE_UI_GRIDS_EXPORT TDovGridItem *FindGridItem(const TCollection *Collection,
                                                  const QString &Name);
