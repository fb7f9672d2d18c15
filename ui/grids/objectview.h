// TDovObjectView: the property inspector, a two-column grid ("Property" and
// "Value") with one row per definition of a TDovProperties set, optionally
// grouped under expandable category rows. It shows the values of an object, a
// collection item or an edit buffer (or the defaults without one), writes
// edited values at once or later (ApplyModified), and hides rows whose Enabled
// condition fails, checking them again when the value they depend on changes.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/gridview.h"
#include "ui/grids/propitems.h"

struct TANode;
class TDovProperties;
class TStrings;

class ORVANE_UI_GRIDS_EXPORT TDovObjectView : public TDovGridView
{
    Q_OBJECT
public:
    explicit TDovObjectView(QWidget *Parent = nullptr);
    ~TDovObjectView() override;

    std::function<void(TDovObjectView *, TDovPropItem *GridItem, TDovPropInfo *PropItem)>
        OnSetupProperty;
    std::function<bool(TDovObjectView *, int ACol, int ARow, QString &Text)> OnExecDialog;

    TDovPropItems *Props() const { return FProps; }
    TDovCategoryItems *Categories() const { return FCategories; }
    bool ShowReadOnlyProps() const { return FShowReadOnlyProps; }
    void SetShowReadOnlyProps(bool Value);
    bool ShowPrivateProps() const { return FShowPrivateProps; }
    void SetShowPrivateProps(bool Value);
    QString HiddenProps() const { return FHiddenProps; }
    void SetHiddenProps(const QString &Value);
    bool AutoBuildCategories() const { return FAutoBuildCategories; }
    void SetAutoBuildCategories(bool Value) { FAutoBuildCategories = Value; }
    bool ColAutoWidth() const { return FColAutoWidth; }
    void SetColAutoWidth(bool Value) { FColAutoWidth = Value; }
    int NameColWidth() const { return FNameColWidth; }
    void SetNameColWidth(int Value);
    int MaxColWidth() const { return FMaxColWidth; }
    void SetMaxColWidth(int Value) { FMaxColWidth = Value; }
    int MinColWidth() const { return FMinColWidth; }
    void SetMinColWidth(int Value) { FMinColWidth = Value; }
    bool Sorted() const { return FProps->Sorted(); }
    void SetSorted(bool Value) { FProps->SetSorted(Value); }
    bool ByCategory() const { return FProps->ByCategory(); }
    void SetByCategory(bool Value) { FProps->SetByCategory(Value); }
    bool HideEmptyCategory() const { return FProps->HideEmptyCategory(); }
    void SetHideEmptyCategory(bool Value) { FProps->SetHideEmptyCategory(Value); }
    bool EmptyValues() const { return FEmptyValues; }
    void SetEmptyValues(bool Value) { FEmptyValues = Value; }
    QObject *Instance() const { return FInstance; }
    TANode *Node() const { return FNode; }
    bool DesignReadOnly() const { return FDesignReadOnly; }
    // A read-only state fixed by the form: the view then no longer sets
    // ReadOnly from whether it has an instance.
    void SetDesignReadOnly(bool Value) { FDesignReadOnly = Value; }
    QString DependencyList() const { return FDependencyList; }

    void LoadProperties(QObject *Instance, TDovProperties *Props);
    // Shows the object's properties by the set; without either the view is
    // emptied and keeps no object.
    void ShowObject(QObject *Instance, TDovProperties *Props);
    void LoadNode(QObject *Item, TANode *Node, TDovProperties *Props);
    void BindNode(QObject *Item, TANode *Node);
    void SetInstance(QObject *Item);
    void RefreshProps(bool CheckEnabled, bool ReloadValues);
    void ApplyModified(QObject *Instance);
    TDovPropItem *GetCurProp() const;
    void SelectProp(TDovPropItem *Row);
    void SetRowValue(const QString &Name, const QString &Value, TDovCellStates States, int Mode);
    void UpdateValue(const QString &Name, const QString &Value, int Mode);
    QString GetValue(const QString &Name) const;
    void GetValueLines(TStrings *List, bool NonEmptyOnly) const;
    QString GetValuesText(bool NonEmptyOnly) const;
    void SetValues(const TStrings *Lines, bool KeepOld);
    void GetValues(TStrings *Lines, bool IncludeCustom) const;
    bool IsHiddenProp(const TDovPropItem *Row) const;
    bool IsRowEnabled(const TDovPropItem *Row) const;
    void AutoSizeNameCol();

    int GetRowCount() const override;
    int GetColCount() const override;
    QString GetColCaption(int ACol) const override;
    void GetColBounds(int ACol, int ARow, int &Left, int &Width) const override;
    void SetColWidth(int ACol, int Width) override;
    void LayoutChanged() override;
    void GetCellText(int ACol, int ARow, QString &Text) override;
    void SetCellText(int ACol, int ARow, QString &Text) override;
    TDovEditType GetCellEditType(int ACol, int ARow) override;
    TDovCellStates GetCellState(int ACol, int ARow, TDovCellStates Default) override;
    void GetCellProps(int ACol, int ARow, TAlignment &Alignment, QColor &Color, QFont &Font,
                      QColor &FontColor) override;
    void GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info) override;
    bool ExecDialog(int ACol, int ARow, QString &Text) override;
    void DrawMarker(QPainter &Canvas, int ARow, const QRect &Rect) override;
    void CellAction(int ACol, int ARow, int Key) override;
    bool KeyDown(int Key, Qt::KeyboardModifiers Modifiers) override;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TDovPropItem *Row(int ARow) const;
    QString ReadRowValue(const TDovPropItem *Row) const;
    void CheckDependants(const TDovPropItem *Row);

    TDovPropItems *FProps = nullptr;
    TDovCategoryItems *FCategories = nullptr;
    bool FShowReadOnlyProps = false;
    bool FShowPrivateProps = false;
    QString FHiddenProps;
    bool FAutoBuildCategories = false;
    bool FColAutoWidth = true;
    int FNameColWidth = 70;
    int FMaxColWidth = 200;
    int FMinColWidth = 50;
    bool FEmptyValues = false;
    QObject *FInstance = nullptr;
    TANode *FNode = nullptr;
    bool FDesignReadOnly = false;
    QString FDependencyList;
};

// Adds to Parent a panel headed "Object Properties" over a view ("ovProps")
// that shows every property of an object by category, for reading only.
ORVANE_UI_GRIDS_EXPORT TDovObjectView *AddObjectPropertiesPanel(QWidget *Parent);
