/*
 * Shows the items of a bound collection as grid rows, after FExtRowCount extra rows, and lets the
 * user edit, add, move and delete them. Cell text takes one of three paths: the column's property
 * definition, a published property of the item, or the base grid. BindCollection sets up which
 * path a column takes and whether it is visible. Without a collection, row count and cell text
 * fall back to the base class. Adding or deleting an item settles the open edit first, then
 * refreshes layout, selection and current cell, in that order.
 */
#include "ui/grids/collectionview.h"

#include "rtl/objects/collection.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/grids/valueeditor.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

#include <QMessageBox>
#include <QPainter>

TDovCollectionView::TDovCollectionView(QWidget *Parent) : TDovGridView(Parent)
{
    SetShowCheckText(false);
    // GetColCount and Column use FColumns unchecked, so it has to exist before anything asks the
    // grid for its columns.
    FColumns = new TDovColumns(this);
    FColumns->setParent(this);
    SetShowOptions(TDovListViewShowOptions(soVerticalGrid | soHorizontalGrid | soAlwaysShowEditor |
                                           soTextAutoSelect | soColSizing));
    SetRepaintRowOnApply(true);
    SetMarkerWidth(16);
}

TDovCollectionView::~TDovCollectionView()
{
    // As a Qt child the column set is deleted by the base destructor, when this class's part of
    // the object is already gone. With the callback cleared, an update raised during that deletion
    // has nothing here to call.
    FColumns->OnUpdate = nullptr;
}

// Replaces the grid's columns with copies. Value must be a different set from FColumns, because
// the old columns are cleared before Value is read.
void TDovCollectionView::SetColumns(const TDovColumns *Value)
{
    FColumns->BeginUpdate();
    FColumns->Clear();
    for (TCollectionItem *item : Value->ItemList()) {
        TDovColumn *column = FColumns->Add();
        column->Assign(item);
        column->SetName(static_cast<TDovColumn *>(item)->Name());
    }
    FColumns->EndUpdate();
}

void TDovCollectionView::SetExtRowCount(int Value)
{
    FExtRowCount = Value;
    LayoutChanged();
}

// ACol counts visible columns only, so it can differ from the column's index in FColumns.
// Out-of-range positions give null, which the callers use as their range check.
TDovColumn *TDovCollectionView::Column(int ACol) const
{
    if (ACol < 0 || ACol >= FColumns->GetVisibleCount())
        return nullptr;
    return FColumns->GetVisibleColumn(ACol);
}

// Extra rows come first: with FExtRowCount 2, row 2 is item 0, while rows 0 and 1 map to -2 and
// -1, for which GetItem returns null.
TCollectionItem *TDovCollectionView::RowItem(int ARow) const
{
    return GetItem(ARow - FExtRowCount);
}

// Grid operations ------------------------------------------------------------

void TDovCollectionView::SetRowCount(int Value)
{
    // With a collection bound, Value is ignored and the row count follows the items.
    TDovGridView::SetRowCount(FCollection ? FCollection->Count() + FExtRowCount : Value);
}

int TDovCollectionView::GetRowCount() const
{
    return FCollection ? FCollection->Count() + FExtRowCount : TDovGridView::GetRowCount();
}

int TDovCollectionView::GetColCount() const
{
    return FColumns->GetVisibleCount();
}

QString TDovCollectionView::GetColCaption(int ACol) const
{
    const TDovColumn *column = Column(ACol);
    return column ? column->Caption() : QString();
}

void TDovCollectionView::GetColInfo(int ACol, TAlignment &Alignment, bool &ColumnClick,
                                    TItemSortOption &SortOption,
                                    TColumnSizingOption &SizingOption) const
{
    TDovGridView::GetColInfo(ACol, Alignment, ColumnClick, SortOption, SizingOption);
    if (const TDovColumn *column = Column(ACol)) {
        Alignment = column->Alignment();
        ColumnClick = column->ColumnClick();
        SortOption = column->SortOption();
        SizingOption = column->SizingOption();
    }
}

void TDovCollectionView::GetColBounds(int ACol, int, int &Left, int &Width) const
{
    const TDovColumn *column = Column(ACol);
    Left = column ? column->Left() : 0;
    Width = column ? column->Width() : 0;
}

void TDovCollectionView::SetColWidth(int ACol, int Width)
{
    TDovColumn *column = Column(ACol);
    if (!column)
        return;
    // Without soAutoWidth a column is sized on its own and its neighbours keep their widths.
    if (!ShowOptions().testFlag(soAutoWidth)) {
        if (column->SizingOption() != csoNone)
            column->SetWidth(Width);
        return;
    }
    TDovColumn *next = Column(ACol + 1);
    if (!next)
        return;
    // With soAutoWidth the right neighbour pays for the change, so the sum stays the same and the
    // neighbour keeps at least 16. For widths 100 and 60 and a request of 200, Width becomes 144
    // and the neighbour 16, still 160 in total. The last visible column has no neighbour and can't
    // be sized this way.
    Width = std::min(Width, column->Width() + next->Width() - 16);
    if (Width == column->Width() || column->SizingOption() == csoNone)
        return;
    // The neighbour goes first because its new width is computed from this column's old one.
    next->SetWidthQuietly(next->Width() + column->Width() - Width);
    column->SetWidthQuietly(Width);
    FColumns->RebuildVisible();
}

// Translates visible positions into indexes of the full column set, which also counts hidden
// columns.
void TDovCollectionView::MoveCol(int FromCol, int ToCol)
{
    TDovColumn *from = Column(FromCol);
    TDovColumn *to = Column(ToCol);
    if (from && to)
        from->SetIndex(to->Index());
}

void TDovCollectionView::AutoSizeCols(int Width, int)
{
    FColumns->CalcWidths(Width);
}

// The column's edit type is the starting point, the base grid's only where there is no column. The
// handler runs last and can override either.
TDovEditType TDovCollectionView::GetCellEditType(int ACol, int ARow)
{
    const TDovColumn *column = Column(ACol);
    TDovEditType type = column ? column->EditType() : TDovGridView::GetCellEditType(ACol, ARow);
    if (OnCellEditTypeExt)
        OnCellEditTypeExt(this, ACol, ARow, type);
    return type;
}

// A buffered item is read from its node by column name and needs no property definition; other
// items are read through the definition. A missing item, column or definition gives an empty
// string.
QString TDovCollectionView::GetColumnValue(QObject *Item, const TDovColumn *Column) const
{
    if (!Item || !Column)
        return QString();
    if (auto *buffered = qobject_cast<TANodeCollectionItem *>(Item))
        return buffered->GetNode().GetValue(Column->Name());
    return Column->PropInfo() ? Column->PropInfo()->GetValue(Item) : QString();
}

// Column must have a property definition, as SetCellText ensures before calling.
void TDovCollectionView::SetColumnValue(QObject *Item, const TDovColumn *Column,
                                        const QString &Text)
{
    TDovPropInfo *def = Column->PropInfo();
    if (auto *buffered = qobject_cast<TANodeCollectionItem *>(Item)) {
        // A buffered write goes to the node and bypasses def->SetValue, so the text is checked
        // here before it is stored.
        def->CheckValue(Text, false);
        buffered->GetNode().SetValue(Column->Name(), Text);
    } else {
        def->SetValue(Item, Text);
    }
    // Passes the new text to the attached object view, so that it needn't be reloaded for one
    // changed value.
    if (FObjectView)
        FObjectView->UpdateValue(def->GetName(), Text, 0);
}

void TDovCollectionView::GetCellText(int ACol, int ARow, QString &Text)
{
    const TDovColumn *column = Column(ACol);
    TCollectionItem *item = RowItem(ARow);
    // Extra rows have no item and so end up in the base grid's branch, as do custom columns
    // without a definition. OnGetCellText is called here for the definition path only.
    if (column && item && column->PropInfo()) {
        Text = GetColumnValue(item, column);
        if (OnGetCellText)
            OnGetCellText(this, ACol, ARow, Text);
    } else if (column && item && !column->Custom() && !column->Name().isEmpty()) {
        const TPropInfo *info = GetPropInfo(item, column->Name());
        Text = info ? GetPropText(item, *info) : QString();
    } else {
        TDovGridView::GetCellText(ACol, ARow, Text);
    }
}

void TDovCollectionView::SetCellText(int ACol, int ARow, QString &Text)
{
    const TDovColumn *column = Column(ACol);
    TCollectionItem *item = RowItem(ARow);
    if (column && item && column->PropInfo()) {
        // The handler gets Text by reference before it is stored, so whatever it leaves there is
        // what the item receives.
        if (OnSetCellText)
            OnSetCellText(this, ACol, ARow, Text);
        SetColumnValue(item, column, Text);
    } else if (column && item && !column->Custom() && !column->Name().isEmpty()) {
        if (const TPropInfo *info = GetPropInfo(item, column->Name()))
            SetPropText(item, *info, Text);
    } else {
        TDovGridView::SetCellText(ACol, ARow, Text);
    }
    CellChanged(ACol, ARow);
}

void TDovCollectionView::GetCellProps(int ACol, int ARow, TAlignment &Alignment, QColor &Color,
                                      QFont &Font, QColor &FontColor)
{
    Color = this->Color();
    FontColor = palette().color(QPalette::Text);
    // A disabled column takes the button colour even if it has colours of its own. Outside the
    // visible columns Alignment stays as the caller passed it.
    if (const TDovColumn *column = Column(ACol)) {
        Alignment = column->TextAlignment();
        if (column->Disabled()) {
            Color = palette().color(QPalette::Button);
        } else if (!column->DefaultColors()) {
            Color = column->Color();
            FontColor = column->TextColor();
        }
    }
    if (IsValidCell(ACol, ARow) && OnCellProps)
        TDovGridView::GetCellProps(ACol, ARow, Alignment, Color, Font, FontColor);
}

TDovCellStates TDovCollectionView::GetCellState(int ACol, int ARow, TDovCellStates)
{
    if (!IsValidCell(ACol, ARow))
        return TDovCellStates(csDisabled | csEmpty);
    const TDovColumn *column = Column(ACol);
    // The states passed in by the caller are not used; the base class starts from the column's own
    // states.
    TDovCellStates states = TDovGridView::GetCellState(ACol, ARow, column->States());
    // The item is asked only while no other state is set. A cell it doesn't enable turns read-only
    // and empty, and OnCellStateExt can still change that.
    if (!states && FCollection) {
        if (TCollectionItem *item = RowItem(ARow); item && !column->IsCellEnabled(item))
            states = TDovCellStates(csReadOnly | csEmpty);
    }
    if (OnCellStateExt)
        OnCellStateExt(this, ACol, ARow, states);
    return states;
}

void TDovCollectionView::GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info)
{
    // The column's values are filled in before the base call, so the base class sees them and can
    // replace them.
    if (const TDovColumn *column = Column(ACol)) {
        if (Info.ValueList)
            *Info.ValueList = column->ValueList();
        Info.Nullable = column->Nullable();
    }
    TDovGridView::GetCellEditInfo(ACol, ARow, Info);
}

bool TDovCollectionView::ExecDialog(int ACol, int ARow, QString &Text)
{
    // OnExecDialog takes precedence over CellDialogProc, which gets just the text and the caption.
    // With neither set, false reports that no dialog changed the text.
    if (OnExecDialog)
        return OnExecDialog(this, ACol, ARow, Text);
    if (CellDialogProc)
        return CellDialogProc(Text, GetColCaption(ACol));
    return false;
}

void TDovCollectionView::DrawMarker(QPainter &Canvas, int ARow, const QRect &Rect)
{
    if (OnDrawMarker && IsValidRow(ARow))
        OnDrawMarker(this, Canvas, ARow, Rect);
}

void TDovCollectionView::CurCellChanged(bool Changed, int Key)
{
    TDovGridView::CurCellChanged(Changed, Key);
    // If OnCurCellChanged is set, syncing the object view is left to that handler.
    if (Changed && !OnCurCellChanged)
        SyncObjectView();
}

void TDovCollectionView::DoAutoAddRow()
{
    AddItem(true);
}

// Gives the dragged item the index of the item at NewRow. With one extra row, a move from row 3 to
// row 1 takes item 2 to index 0. Returns false, leaving the order alone, if the base class or the
// handler refuses or either row is an extra row.
bool TDovCollectionView::RowMoved(int OldRow, int NewRow)
{
    if (!TDovGridView::RowMoved(OldRow, NewRow))
        return false;
    bool allow = true;
    if (OnRowMoved)
        OnRowMoved(this, OldRow, NewRow, allow);
    TCollectionItem *from = RowItem(OldRow);
    TCollectionItem *to = RowItem(NewRow);
    if (!allow || !FCollection || !from || !to)
        return false;
    from->SetIndex(to->Index());
    CellChanged();
    SetModified(true);
    return true;
}

// Own operations ---------------------------------------------------------------

void TDovCollectionView::BindCollection(TCollection *Collection, TDovProperties *Props,
                                        const QString &ColumnNames)
{
    // The open edit belongs to the old collection and must be written before FCollection changes.
    ApplyEdit();
    Editor()->HideEditor();
    FCollection = Collection;
    // Without a collection or definitions the columns keep their previous setup, and only the
    // layout is refreshed.
    if (!Collection || !Props) {
        LayoutChanged();
        return;
    }
    FColumns->BeginUpdate();
    try {
        FColumns->SetVisibleNames(ColumnNames);
        const QString order = FColumns->ColumnOrder();
        const QMetaObject *itemClass = Collection->ItemClass();
        for (int i = 0; i < FColumns->Count(); ++i) {
            TDovColumn *column = FColumns->GetColumn(i);
            // Custom means that the item class publishes no property of this name; such a column
            // can still get its values through a definition from Props.
            column->SetCustom(!GetPropInfo(itemClass, column->Name()));
            TDovPropInfo *def = Props->FindProp(column->Name());
            column->SetPropInfo(def);
            // An empty order lists every column. Otherwise a column called Name is looked up as
            // "NAME;".
            const bool listed =
                order.isEmpty() || order.contains(column->Name().toUpper() + QLatin1Char(';'));
            column->SetVisibleQuietly((!column->Custom() || def) && listed);
        }
    } catch (...) {
        // The update must be closed on failure too, or the column set would stay locked in its
        // update state.
        FColumns->EndUpdate();
        throw;
    }
    FColumns->EndUpdate();
    SyncObjectView();
}

TCollectionItem *TDovCollectionView::GetItem(int Index) const
{
    if (!FCollection || Index < 0 || Index >= FCollection->Count())
        return nullptr;
    return FCollection->Items(Index);
}

TCollectionItem *TDovCollectionView::GetCurItem() const
{
    return RowItem(CurRow());
}

// For a buffered item, returns the object behind the buffer; callers that need the row's own item
// use GetCurItem.
QObject *TDovCollectionView::GetCurSourceItem() const
{
    TCollectionItem *item = GetCurItem();
    if (auto *buffered = qobject_cast<TANodeCollectionItem *>(item))
        return buffered->GetSourceItem();
    return item;
}

void TDovCollectionView::SelectItem(TCollectionItem *Item)
{
    if (FCollection && Item)
        SelectCell(CurCol(), FCollection->IndexOfItem(Item) + FExtRowCount, false, 0);
}

// An edit in the row about to be deleted is dropped, since applying it would write to an item on
// its way out. An edit in another row is applied, and null means that nothing is being deleted.
void TDovCollectionView::SettleEdit(const TCollectionItem *Deleted)
{
    if (Deleted && Deleted == GetCurItem())
        CancelEdit();
    else
        ApplyEdit();
}

// The layout must know the new row count before a cell is selected again, and the current cell is
// announced last, once it is settled.
void TDovCollectionView::AfterItemsChanged()
{
    UpdateLayout();
    ReselectCell();
    CellChanged();
}

TCollectionItem *TDovCollectionView::AddItem(bool Append)
{
    SettleEdit(nullptr);
    TCollectionItem *item = nullptr;
    if (FCollection) {
        TCollectionItem *current = GetCurItem();
        item = FCollection->Add();
        // Add puts the item at the end. For an insert it then takes the current item's index: with
        // item 2 of 5 current, the new one moves from index 5 to 2 and the old one follows it.
        if (!Append && GetRowCount() > 1 && current)
            item->SetIndex(current->Index());
    } else {
        TDovGridView::SetRowCount(GetRowCount() + 1);
    }
    // Runs before the layout update, so the handler can fill in the item before its row is
    // selected. Without a collection it receives null.
    if (OnNewCollectionItem)
        OnNewCollectionItem(item);
    UpdateLayout();
    if (item) {
        // Selects the first column that has no states set, or column 0 if there is none.
        int col = 0;
        for (int c = 0; c < GetColCount(); ++c)
            if (!Column(c)->States()) {
                col = c;
                break;
            }
        ReselectCell(QPoint(col, FCollection->IndexOfItem(item) + FExtRowCount));
    } else {
        ReselectCell();
    }
    CellChanged();
    return item;
}

void TDovCollectionView::DeleteCurItem(const QString &ConfirmText)
{
    // An empty text deletes without asking. OnConfirm, when set, replaces the message box.
    if (!ConfirmText.isEmpty()) {
        const bool yes = OnConfirm ? OnConfirm(ConfirmText)
                                   : QMessageBox::question(this, QString(), ConfirmText,
                                                           QMessageBox::Yes | QMessageBox::No) ==
                                         QMessageBox::Yes;
        if (!yes)
            return;
    }
    if (FCollection) {
        SettleEdit(GetCurItem());
        // No separate removal call is made: the collection is expected to drop an item when it is
        // deleted. On an extra row the pointer is null and the delete does nothing.
        delete GetCurItem();
        AfterItemsChanged();
    } else if (GetRowCount() > 0) {
        TDovGridView::SetRowCount(GetRowCount() - 1);
    }
}

void TDovCollectionView::DeleteItem(TCollectionItem *Item)
{
    // Deletes the item only if it belongs to the bound collection.
    if (!FCollection || !Item || Item->Collection() != FCollection)
        return;
    SettleEdit(Item);
    delete Item;
    AfterItemsChanged();
}

void TDovCollectionView::RefreshCurrent()
{
    ReselectCell();
    CellChanged();
}

void TDovCollectionView::ReloadRows()
{
    // Pending text is discarded here, not written to the item.
    CancelEdit();
    LayoutChanged();
}

void TDovCollectionView::FitColumnWidth(int ACol)
{
    TDovColumn *column = Column(ACol);
    if (!column || ShowOptions().testFlag(soAutoWidth))
        return;
    int widest = 0;
    // Measures what GetCellText returns, so extra rows and text changed by handlers count, but the
    // caption doesn't. The grid's font is used, and a widest text of 92 gives a width of 100.
    for (int row = 0; row < GetRowCount(); ++row) {
        QString text;
        GetCellText(ACol, row, text);
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    }
    column->SetWidth(widest + 8);
}

void TDovCollectionView::SyncObjectView()
{
    // Skips the reload if the view already shows this item. On an extra row or without a
    // collection the current item is null, and the view's instance is cleared.
    if (!FObjectView || FObjectView->Instance() == GetCurItem())
        return;
    FObjectView->SetInstance(GetCurItem());
    FObjectView->RefreshProps(false, true);
}
