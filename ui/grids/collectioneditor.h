// TDovCollectionEditor: a spreadsheet-like editor of a collection's items,
// one row per item and one column per published property (or per value its
// events supply). It is a table view over a model of ours; cells are edited
// in a buffered way (written when the cell changes or Enter is pressed), with
// pick lists that complete what is typed, check-box columns and an ellipsis
// button.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/gridtypes.h"

#include "ui/grids/itemcollection.h"

#include <QTableView>
#include <functional>

class TDovCollectionEditor;
class TColEditorModel;

enum TEditStyle { esSimple, esEllipsis, esPickList };

class ORVANE_UI_GRIDS_EXPORT TDovColEditorColumn : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovColEditorColumn(TCollection *Collection = nullptr);
    ~TDovColEditorColumn() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString PropName() const { return FPropName; }
    void SetPropName(const QString &Value);
    // The grid's width of the column.
    int Width() const;
    void SetWidth(int Value);
    QStringList PickList() const { return FPickList; }
    void SetPickList(const QStringList &Value) { FPickList = Value; }
    bool CheckBox() const { return FCheckBox; }
    void SetCheckBox(bool Value) { FCheckBox = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool AutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool Value);
    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TAlignment CaptionAlignment() const { return FCaptionAlignment; }
    void SetCaptionAlignment(TAlignment Value) { FCaptionAlignment = Value; }
    int LastWidth() const { return FLastWidth; }
    void SetLastWidth(int Value) { FLastWidth = Value; }

    QString GetDisplayName() const override;
    void Assign(TPersistent *Source) override;

private:
    TDovCollectionEditor *Grid() const;
    QString FCaption;
    QString FPropName;
    int FWidth = 50;
    QStringList FPickList;
    bool FCheckBox = false;
    bool FReadOnly = false;
    bool FAutoWidth = false;
    TEditStyle FEditStyle = esSimple;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FCaptionAlignment = taLeftJustify;
    int FLastWidth = 0;
};

class ORVANE_UI_GRIDS_EXPORT TDovColEditorColumns : public TItemCollection
{
    Q_OBJECT
public:
    explicit TDovColEditorColumns(TDovCollectionEditor *Grid);
    ~TDovColEditorColumns() override;
    TDovCollectionEditor *Grid() const { return FGrid; }
    TDovColEditorColumn *GetColumn(int Index) const
    {
        return static_cast<TDovColEditorColumn *>(Items(Index));
    }
    TDovColEditorColumn *Add() { return static_cast<TDovColEditorColumn *>(TCollection::Add()); }

protected:
    void Update(TCollectionItem *Item) override;

private:
    TDovCollectionEditor *FGrid;
};

class ORVANE_UI_GRIDS_EXPORT TDovCollectionEditor : public QTableView
{
    Q_OBJECT
public:
    explicit TDovCollectionEditor(QWidget *Parent = nullptr);
    ~TDovCollectionEditor() override;

    std::function<void(TDovCollectionEditor *, TDovColEditorColumn *Column, QStringList &Values)>
        OnGetPickList;
    std::function<void(TDovCollectionEditor *, TCollectionItem *Item, const QString &PropName,
                       const QString &Value)>
        OnItemChanged;
    std::function<void(TDovCollectionEditor *, TCollectionItem *OldItem, TCollectionItem *NewItem)>
        OnUpdateItem;
    std::function<void(TDovCollectionEditor *, bool &CanEditShow)> OnCanEditShow;
    std::function<QString(TDovCollectionEditor *, QObject *Instance, const QString &PropName)>
        OnGetPropValue;
    std::function<void(TDovCollectionEditor *, QObject *Instance, const QString &PropName,
                       const QString &Value)>
        OnSetPropValue;
    std::function<void(TDovCollectionEditor *)> OnEditButtonClick;

    TDovColEditorColumns *Columns() const { return FColumns; }
    TCollection *Collection() const { return FCollection; }
    bool ReverseOrder() const { return FReverseOrder; }
    void SetReverseOrder(bool Value);
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value) { FDropDownRows = Value; }
    TCollectionItem *CurrentItem() const { return FCurrentItem; }
    QPoint EditCell() const { return FEditCell; }
    QString EditText() const { return FEditText; }

    // Rows as the grid counts them: row 0 is the header, rows 1 .. n the items.
    int RowCount() const;
    int Row() const;
    int Col() const;
    void SetCurrentCell(int ACol, int ARow);
    int RowToIndex(int ARow) const;
    int IndexToRow(int Index) const;

    virtual void PostEdit();
    virtual void GetCellText(int ACol, int ARow, QString &Text);
    virtual void SetCellText(int ACol, int ARow, const QString &Value);
    virtual QString GetPropValue(QObject *Item, const QString &PropName);
    virtual void SetPropValue(QObject *Item, const QString &PropName, const QString &Value);

    void SetCollection(TCollection *Value);
    void Reload();
    void RefreshRows();
    // Shares the free width among the auto-width columns; after the user
    // sized a column (Resized), the columns right of it take the difference.
    void UpdateColWidths(bool Resized);
    TCollectionItem *GetCurItem() const;
    void CommitEdit();
    void SetCurrentItem(TCollectionItem *Item);
    // The pending text of the cell being edited (called for every change).
    void SetEditText(int ACol, int ARow, const QString &Value);
    bool CanEditShow();
    // Toggles the check box of a check-box cell of an item row.
    void ToggleCheck(int ACol, int ARow);
    // The pick list of a column: its own values, then OnGetPickList.
    QStringList GetPickListItems(int ACol);
    // A column or a row dragged to another place: the column or the item
    // takes the place of the one at To.
    void ColumnMoved(int From, int To);
    void RowMoved(int From, int To);
    // A double click in a pick-list editor: the next value of the list (the
    // first after the last, or when the text is none of them).
    void StepPickList(int ACol, int ARow, QWidget *Editor);
    void FollowFontHeight();
    // The platform's texts of a Boolean.
    static QString TrueText() { return QStringLiteral("True"); }
    static QString FalseText() { return QStringLiteral("False"); }

protected:
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    // An editor closed by Escape drops its pending text, so that the cell
    // keeps the value it shows again.
    void closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Hint) override;
    void changeEvent(QEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    friend class TColEditorModel;
    friend class TColEditorDelegate;
    void UpdateRowCount();
    void RepaintRow(int ARow);

    TDovColEditorColumns *FColumns = nullptr;
    TColEditorModel *FModel = nullptr;
    TCollection *FCollection = nullptr;
    bool FReverseOrder = false;
    int FDropDownRows = 8;
    TCollectionItem *FCurrentItem = nullptr;
    QPoint FEditCell{-1, -1};
    QString FEditText;
    bool FUpdatingWidths = false;
    bool FEditorModified = false;
};
