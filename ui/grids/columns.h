// TDovColumn and TDovColumns: the columns of a collection view. A column
// shows one property of the items, bound through a property definition, a
// published property of the same name, or the grid's cell events; the
// collection orders the visible columns and shares the free width among the
// auto-width ones.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/griditems.h"

class TDovPropInfo;
class TDovCollectionView;

class ORVANE_UI_GRIDS_EXPORT TDovColumn : public TDovGridItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovColumn(TCollection *Collection = nullptr);
    ~TDovColumn() override;

    int Width() const { return FWidth; }
    void SetWidth(int Value);
    // Stores the width without telling the collection.
    void SetWidthQuietly(int Value) { FWidth = Value; }
    TColumnSizingOption SizingOption() const { return FSizingOption; }
    void SetSizingOption(TColumnSizingOption Value) { FSizingOption = Value; }
    bool AutoWidth() const { return FSizingOption == csoAutoWidth; }
    void SetAutoWidth(bool Value) { FSizingOption = Value ? csoAutoWidth : csoFixed; }
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool Value) { FColumnClick = Value; }
    TItemSortOption SortOption() const { return FSortOption; }
    void SetSortOption(TItemSortOption Value) { FSortOption = Value; }
    int Left() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value; }
    TDovPropInfo *PropInfo() const { return FPropInfo; }
    // Binds the column to a definition: name, caption, read-only state, edit
    // type and value list follow it.
    void SetPropInfo(TDovPropInfo *Def);
    // Whether the definition's Enabled condition holds for Item, reading the
    // controlling value from the column of that name.
    bool IsCellEnabled(QObject *Item) const;

    void Assign(TPersistent *Source) override;

private:
    int FWidth = 70;
    TColumnSizingOption FSizingOption = csoFixed;
    bool FColumnClick = false;
    TItemSortOption FSortOption = isoNone;
    int FLeft = 0;
    TDovPropInfo *FPropInfo = nullptr;
};

class ORVANE_UI_GRIDS_EXPORT TDovColumns : public TDovGridItems
{
    Q_OBJECT
public:
    explicit TDovColumns(TDovCollectionView *View);
    ~TDovColumns() override;

    TDovColumn *GetColumn(int Index) const { return static_cast<TDovColumn *>(Items(Index)); }
    // The Index-th visible column; raises the list index error outside them.
    TDovColumn *GetVisibleColumn(int Index) const;
    TDovColumn *Add() { return static_cast<TDovColumn *>(TCollection::Add()); }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    QString ColumnOrder() const { return FColumnOrder; }
    int Total() const { return FTotal; }
    // The column order: upper-case names each followed by ";".
    void SetVisibleNames(const QString &Text);
    // Lays the visible columns out from the left and shares ClientWidth less
    // the fixed widths among the auto-width columns (at least 16 pixels each).
    void CalcWidths(int ClientWidth);
    void RebuildVisible() override;

private:
    bool FSorted = false;
    QString FColumnOrder;
    int FTotal = 0;
};
