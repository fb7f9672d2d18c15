// TDovCollectionView: a collection shown as a table, one row per item and one
// column per property. The collection may be one of schema objects or an
// edit buffer (TANodeCollection); columns read and write through property
// definitions, published properties or the grid's cell events. A linked
// object view follows the current row's item.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/columns.h"
#include "ui/grids/gridview.h"

class TCollection;
class TCollectionItem;
class TDovObjectView;
class TDovProperties;

class ORVANE_UI_GRIDS_EXPORT TDovCollectionView : public TDovGridView
{
    Q_OBJECT
public:
    explicit TDovCollectionView(QWidget *Parent = nullptr);
    ~TDovCollectionView() override;

    // Events beyond the grid's.
    std::function<void(QObject *Item)> OnNewCollectionItem;
    std::function<bool(TDovCollectionView *, int ACol, int ARow, QString &Text)> OnExecDialog;
    std::function<void(TDovCollectionView *, QPainter &Canvas, int ARow, const QRect &Rect)>
        OnDrawMarker;
    std::function<void(TDovCollectionView *, int OldRow, int NewRow, bool &Allow)> OnRowMoved;
    std::function<void(TDovCollectionView *, int ACol, int ARow, TDovEditType &EditType)>
        OnCellEditTypeExt;
    std::function<void(TDovCollectionView *, int ACol, int ARow, TDovCellStates &States)>
        OnCellStateExt;
    // OnGetCellText and OnSetCellText see the text of a definition-backed
    // cell too: the first after the value is read, the second before it is
    // set, so that a page may show and read a value in its own form.

    TDovColumns *Columns() const { return FColumns; }
    // Copies the columns of Value.
    void SetColumns(const TDovColumns *Value);
    TCollection *Collection() const { return FCollection; }
    int ExtRowCount() const { return FExtRowCount; }
    void SetExtRowCount(int Value);
    TDovObjectView *ObjectView() const { return FObjectView; }
    void SetObjectView(TDovObjectView *Value) { FObjectView = Value; }

    // Binds a collection; with definitions, decides which columns show, with
    // which definition and in which order (ColumnNames as for SetVisibleNames).
    void BindCollection(TCollection *Collection, TDovProperties *Props, const QString &ColumnNames);
    void SetCollection(TCollection *Collection) { BindCollection(Collection, nullptr, {}); }
    TCollectionItem *GetItem(int Index) const;
    TCollectionItem *GetCurItem() const;
    // The current item, or the real item a buffered one mirrors.
    QObject *GetCurSourceItem() const;
    void SelectItem(TCollectionItem *Item);
    TCollectionItem *AddItem(bool Append);
    // Asks ConfirmText (when not empty) and deletes the current item.
    void DeleteCurItem(const QString &ConfirmText);
    void DeleteItem(TCollectionItem *Item);
    void RefreshCurrent();
    void ReloadRows();
    // Sets a column to its widest cell text plus 8 pixels.
    void FitColumnWidth(int ACol);
    // The text a definition-backed column shows for Item.
    QString GetColumnValue(QObject *Item, const TDovColumn *Column) const;
    void SetColumnValue(QObject *Item, const TDovColumn *Column, const QString &Text);
    // Asks the confirmation of DeleteCurItem; a test or the application may
    // replace it. The default is a Yes/No message box.
    std::function<bool(const QString &Text)> OnConfirm;

    void SetRowCount(int Value) override;
    int GetRowCount() const override;
    int GetColCount() const override;
    QString GetColCaption(int ACol) const override;
    void GetColInfo(int ACol, TAlignment &Alignment, bool &ColumnClick, TItemSortOption &SortOption,
                    TColumnSizingOption &SizingOption) const override;
    void GetColBounds(int ACol, int ARow, int &Left, int &Width) const override;
    void SetColWidth(int ACol, int Width) override;
    void MoveCol(int FromCol, int ToCol) override;
    void AutoSizeCols(int Width, int Height) override;
    TDovEditType GetCellEditType(int ACol, int ARow) override;
    void GetCellText(int ACol, int ARow, QString &Text) override;
    void SetCellText(int ACol, int ARow, QString &Text) override;
    void GetCellProps(int ACol, int ARow, TAlignment &Alignment, QColor &Color, QFont &Font,
                      QColor &FontColor) override;
    TDovCellStates GetCellState(int ACol, int ARow, TDovCellStates Default) override;
    void GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info) override;
    bool ExecDialog(int ACol, int ARow, QString &Text) override;
    void DrawMarker(QPainter &Canvas, int ARow, const QRect &Rect) override;
    void CurCellChanged(bool Changed, int Key) override;
    void DoAutoAddRow() override;
    bool RowMoved(int OldRow, int NewRow) override;

private:
    TDovColumn *Column(int ACol) const;
    // The item of a row, null for extra rows and rows beyond the items.
    TCollectionItem *RowItem(int ARow) const;
    void SyncObjectView();
    // Before the items change: applies a pending edit to its item, or drops
    // it when that item is the one Deleted.
    void SettleEdit(const TCollectionItem *Deleted);
    void AfterItemsChanged();

    TDovColumns *FColumns = nullptr;
    TCollection *FCollection = nullptr;
    int FExtRowCount = 0;
    TDovObjectView *FObjectView = nullptr;
};
