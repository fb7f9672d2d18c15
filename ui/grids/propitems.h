// The rows of an object view: TDovPropItem (one property with its shown
// value), TDovCategoryItem (a category row that expands and collapses), and
// their collections, which put the visible rows in order (optionally sorted
// and grouped under their categories).
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/griditems.h"

class TDovCategoryItem;
class TDovObjectView;
class TDovPropInfo;

class ORVANE_UI_GRIDS_EXPORT TDovPropItem : public TDovGridItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovPropItem(TCollection *Collection = nullptr);
    ~TDovPropItem() override;

    QString Value() const { return FValue; }
    QString OldValue() const { return FOldValue; }
    QString CategoryName() const { return FCategoryName; }
    TDovCategoryItem *Category() const { return FCategory; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool Key() const { return FKey; }
    TDovPropInfo *PropInfo() const { return FPropInfo; }
    void SetPropInfo(TDovPropInfo *Value) { FPropInfo = Value; }

    virtual void SetCategoryName(const QString &Value);
    virtual void SetExpanded(bool Value);
    virtual bool GetExpanded() const;
    virtual void SetKey(bool Value);
    virtual bool GetHasRows() const;
    virtual void SetHasRows(bool Value);
    virtual bool IsCategory() const;

    // Mode 0 stores Value; mode 1 first keeps the current value as OldValue;
    // mode 2 stores OldValue instead of Value. The row then counts as modified.
    void SetValueEx(const QString &Value, TDovCellStates States, int Mode);
    void SetValue(const QString &Value) { SetValueEx(Value, States(), 0); }
    // Stores the value without marking or repainting.
    void LoadValue(const QString &Value) { FValue = Value; }

    void Assign(TPersistent *Source) override;
    TDovObjectView *View() const;

protected:
    QString FCategoryName;
    TDovCategoryItem *FCategory = nullptr;

private:
    QString FValue;
    QString FOldValue;
    bool FModified = false;
    bool FKey = false;
    TDovPropInfo *FPropInfo = nullptr;
};

class ORVANE_UI_GRIDS_EXPORT TDovCategoryItem : public TDovPropItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovCategoryItem(TCollection *Collection = nullptr);
    ~TDovCategoryItem() override;

    void SetCategoryName(const QString &Value) override;
    void SetExpanded(bool Value) override;
    bool GetExpanded() const override { return FExpanded; }
    bool GetHasRows() const override { return FHasRows; }
    void SetHasRows(bool Value) override { FHasRows = Value; }
    bool IsCategory() const override { return true; }
    void Assign(TPersistent *Source) override;

private:
    bool FExpanded = true;
    bool FHasRows = false;
};

class ORVANE_UI_GRIDS_EXPORT TDovPropItems : public TDovGridItems
{
    Q_OBJECT
public:
    explicit TDovPropItems(TDovObjectView *View);
    ~TDovPropItems() override;

    TDovPropItem *FindItem(const QString &Name) const
    {
        return static_cast<TDovPropItem *>(FindGridItem(this, Name));
    }
    TDovPropItem *GetVisibleItem(int Index) const
    {
        return static_cast<TDovPropItem *>(FVisibleItems.at(Index));
    }
    TDovPropItem *GetRow(int Index) const { return static_cast<TDovPropItem *>(Items(Index)); }
    TDovPropItem *Add() { return static_cast<TDovPropItem *>(TCollection::Add()); }
    bool ByCategory() const { return FByCategory; }
    void SetByCategory(bool Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool HideEmptyCategory() const { return FHideEmptyCategory; }
    void SetHideEmptyCategory(bool Value);

    void RebuildVisible() override;

private:
    bool FByCategory = false;
    bool FSorted = false;
    bool FHideEmptyCategory = false;
};

class ORVANE_UI_GRIDS_EXPORT TDovCategoryItems : public TDovGridItems
{
    Q_OBJECT
public:
    explicit TDovCategoryItems(TDovObjectView *View);
    ~TDovCategoryItems() override;

    TDovCategoryItem *GetCategory(int Index) const
    {
        return static_cast<TDovCategoryItem *>(Items(Index));
    }
    // The category of that name (letter case ignored), added expanded when
    // there is none or the name is empty.
    TDovCategoryItem *FindOrAddCategory(const QString &Name);
    // As FindOrAddCategory for a definition's Category attribute: a leading
    // "-" gives a collapsed category, "+" or none an expanded one; Name loses
    // the sign.
    TDovCategoryItem *AddCategoryByDef(QString &Name);
    void RebuildVisible() override;
};
