/*
 * Shows the items of a collection as table rows and edits the properties its columns name. Rows
 * count from 1, with 0 for the captions, and RowToIndex turns them into item indexes in either
 * order. Typed text waits in FEditText and FEditCell until CommitEdit hands it to SetCellText, for
 * instance on Enter, on a move to another cell, on loss of focus and before a refresh.
 * SetCurrentItem reports a change of the current item through OnUpdateItem. Column setters call
 * back into the grid, where RefreshRows resets the model and UpdateColWidths shares out the width.
 */
#include "ui/grids/collectioneditor.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "ui/grids/coleditorparts.h"
#include "ui/grids/gridhelpers.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

// Columns ----------------------------------------------------------------------

TDovColEditorColumn::TDovColEditorColumn(TCollection *Collection) : TCollectionItem(Collection)
{
    // Called from the body, when the column's own fields exist. The collection's Update leaves the
    // grid alone while ItemConstructing() holds.
    TItemCollection::ItemConstructed(this);
}

TDovColEditorColumn::~TDovColEditorColumn() = default;

TDovCollectionEditor *TDovColEditorColumn::Grid() const
{
    // Null for a column that belongs to no collection or to one of another class, so the setters
    // test the result before using it.
    auto *columns = qobject_cast<TDovColEditorColumns *>(Collection());
    return columns ? columns->Grid() : nullptr;
}

void TDovColEditorColumn::SetCaption(const QString &Value)
{
    FCaption = Value;
    if (TDovCollectionEditor *grid = Grid())
        grid->horizontalHeader()->viewport()->update();
}

void TDovColEditorColumn::SetPropName(const QString &Value)
{
    FPropName = Value;
    // Only an empty caption follows the property name: setting "Name" and then "Size" on a new
    // column leaves the caption at "Name".
    if (FCaption.isEmpty())
        FCaption = Value;
    if (TDovCollectionEditor *grid = Grid())
        grid->RefreshRows();
}

int TDovColEditorColumn::Width() const
{
    TDovCollectionEditor *grid = Grid();
    return grid ? grid->columnWidth(Index()) : FWidth;
}

void TDovColEditorColumn::SetWidth(int Value)
{
    FWidth = Value;
    if (TDovCollectionEditor *grid = Grid()) {
        // The refresh comes first because its model reset gives the header a section for this
        // column; a width for a section the header does not have is ignored.
        grid->RefreshRows();
        grid->setColumnWidth(Index(), Value);
    }
}

void TDovColEditorColumn::SetAutoWidth(bool Value)
{
    FAutoWidth = Value;
    if (TDovCollectionEditor *grid = Grid())
        grid->UpdateColWidths(false);
}

QString TDovColEditorColumn::GetDisplayName() const
{
    if (!FCaption.isEmpty())
        return FCaption;
    if (!FPropName.isEmpty())
        return FPropName;
    return TCollectionItem::GetDisplayName();
}

void TDovColEditorColumn::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovColEditorColumn *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The fields are copied directly and the two setters come last, so the refresh they start
    // already shows the new values. Width() takes the source's width on screen when it sits in a
    // grid.
    FCaption = source->FCaption;
    FPropName = source->FPropName;
    FCheckBox = source->FCheckBox;
    FReadOnly = source->FReadOnly;
    FPickList = source->FPickList;
    SetWidth(source->Width());
    SetAutoWidth(source->FAutoWidth);
}

TDovColEditorColumns::TDovColEditorColumns(TDovCollectionEditor *Grid)
    : TItemCollection(&TDovColEditorColumn::staticMetaObject), FGrid(Grid)
{}

TDovColEditorColumns::~TDovColEditorColumns() = default;

void TDovColEditorColumns::Update(TCollectionItem *Item)
{
    TCollection::Update(Item);
    // The grid is refreshed only for an update that names no single item, and not while a column
    // is still being constructed.
    if (!Item && FGrid && !ItemConstructing()) {
        FGrid->RefreshRows();
        FGrid->UpdateColWidths(false);
    }
}

// Grid -------------------------------------------------------------------------

TDovCollectionEditor::TDovCollectionEditor(QWidget *Parent) : QTableView(Parent)
{
    // The columns must exist before setModel, since the view asks the model for its counts at once
    // and the model reads them from the columns.
    FColumns = new TDovColEditorColumns(this);
    FColumns->setParent(this);
    FModel = new TColEditorModel(this);
    setModel(FModel);
    setItemDelegate(new TColEditorDelegate(this));
    verticalHeader()->hide();
    FollowFontHeight();
    horizontalHeader()->setDefaultSectionSize(150);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    resize(306, 300);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!FUpdatingWidths)
            UpdateColWidths(true);
    });
    // This index is valid even without columns or a collection, as the model reports at least one
    // row and one column.
    setCurrentIndex(FModel->index(0, 0));
}

TDovCollectionEditor::~TDovCollectionEditor()
{
    // The columns are deleted here, while the grid is still whole. Left to QObject's destructor
    // they would go after this class's members, and their Update could still call into the grid.
    // OnUpdate is emptied first so that the deletion does not call it.
    FColumns->OnUpdate = nullptr;
    delete FColumns;
    FColumns = nullptr;
}

int TDovCollectionEditor::RowCount() const
{
    const int count = FCollection ? FCollection->Count() : 0;
    return count > 0 ? count + 1 : 2;
}

int TDovCollectionEditor::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : -1;
}

int TDovCollectionEditor::Col() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TDovCollectionEditor::SetCurrentCell(int ACol, int ARow)
{
    setCurrentIndex(FModel->index(ARow - 1, ACol));
}

int TDovCollectionEditor::RowToIndex(int ARow) const
{
    const int count = FCollection ? FCollection->Count() : 0;
    // With five items row 1 is index 0, or index 4 in reverse order. The result is not checked:
    // row 1 of an empty collection gives -1 in reverse, so callers test the range.
    return FReverseOrder ? count - ARow : ARow - 1;
}

int TDovCollectionEditor::IndexToRow(int Index) const
{
    const int count = FCollection ? FCollection->Count() : 0;
    return FReverseOrder ? count - Index : Index + 1;
}

TCollectionItem *TDovCollectionEditor::GetCurItem() const
{
    const int count = FCollection ? FCollection->Count() : 0;
    const int row = Row();
    if (row < 1 || row > count)
        return nullptr;
    return FCollection->Items(RowToIndex(row));
}

void TDovCollectionEditor::SetCurrentItem(TCollectionItem *Item)
{
    if (Item == FCurrentItem)
        return;
    // The handler runs before FCurrentItem changes and gets both the old and the new item.
    if (OnUpdateItem)
        OnUpdateItem(this, FCurrentItem, Item);
    FCurrentItem = Item;
}

void TDovCollectionEditor::SetReverseOrder(bool Value)
{
    if (Value == FReverseOrder)
        return;
    // The item has to be read before the order flips, because its row depends on the order. With
    // five items, index 1 moves from row 2 to row 4 and stays current.
    TCollectionItem *current = GetCurItem();
    const int col = std::max(0, Col());
    FReverseOrder = Value;
    if (current)
        SetCurrentCell(col, IndexToRow(current->Index()));
    viewport()->update();
}

void TDovCollectionEditor::PostEdit()
{
    CommitEdit();
}

void TDovCollectionEditor::GetCellText(int ACol, int ARow, QString &Text)
{
    auto *delegate = static_cast<TColEditorDelegate *>(itemDelegate());
    // The current cell's open editor wins over the stored value, so readers see what is being
    // typed. A new editor is still hidden while the view fills it, so its first text comes from
    // the property.
    if (delegate->OpenEditor() && delegate->OpenEditor()->isVisible() && ACol == Col() &&
        ARow == Row()) {
        Text = TColEditorDelegate::EditorText(delegate->OpenEditor());
        return;
    }
    const bool validCol = ACol >= 0 && ACol < FColumns->Count();
    const int count = FCollection ? FCollection->Count() : 0;
    if (ARow == 0 && validCol) {
        Text = FColumns->GetColumn(ACol)->Caption();
    } else if (ARow >= 1 && ARow <= count && validCol &&
               !FColumns->GetColumn(ACol)->PropName().isEmpty()) {
        Text = GetPropValue(FCollection->Items(RowToIndex(ARow)),
                            FColumns->GetColumn(ACol)->PropName());
    } else {
        Text.clear();
    }
}

QString TDovCollectionEditor::GetPropValue(QObject *Item, const QString &PropName)
{
    // A handler replaces the property lookup altogether. Without one, a name the item does not
    // have reads as empty.
    if (OnGetPropValue)
        return OnGetPropValue(this, Item, PropName);
    const TPropInfo *info = GetPropInfo(Item, PropName);
    return info ? GetPropText(Item, *info) : QString();
}

void TDovCollectionEditor::SetPropValue(QObject *Item, const QString &PropName,
                                        const QString &Value)
{
    if (OnSetPropValue) {
        OnSetPropValue(this, Item, PropName, Value);
        return;
    }
    if (const TPropInfo *info = GetPropInfo(Item, PropName))
        SetPropText(Item, *info, Value);
}

void TDovCollectionEditor::RepaintRow(int ARow)
{
    const int top = rowViewportPosition(ARow - 1);
    viewport()->update(QRect(0, top, viewport()->width(), rowHeight(ARow - 1)));
}

void TDovCollectionEditor::SetCellText(int ACol, int ARow, const QString &Value)
{
    const int count = FCollection ? FCollection->Count() : 0;
    if (ARow < 1 || ARow > count || ACol < 0 || ACol >= FColumns->Count() ||
        FColumns->GetColumn(ACol)->PropName().isEmpty())
        return;
    TCollectionItem *item = FCollection->Items(RowToIndex(ARow));
    const QString propName = FColumns->GetColumn(ACol)->PropName();
    try {
        SetPropValue(item, propName, Value);
        auto *delegate = static_cast<TColEditorDelegate *>(itemDelegate());
        // The editor is refilled only when its text differs, because SetEditorText also selects
        // everything and would disturb the caret.
        if (QWidget *editor = delegate->OpenEditor();
            editor && editor->isVisible() && ACol == Col() && ARow == Row() &&
            TColEditorDelegate::EditorText(editor) != Value)
            TColEditorDelegate::SetEditorText(editor, Value);
        RepaintRow(ARow);
        if (OnItemChanged)
            OnItemChanged(this, item, propName, Value);
    } catch (const std::exception &error) {
        // The field's message first, then what refused the value.
        const int col = Col();
        const QString caption =
            col >= 0 && col < FColumns->Count() ? FColumns->GetColumn(col)->Caption() : QString();
        // Both texts go into one arg call, so a value that itself contains %2 is shown as typed.
        throw Exception(QStringLiteral("%1 is not a valid value for field %2").arg(Value, caption) +
                        QLatin1Char('\n') + QString::fromUtf8(error.what()));
    }
}

void TDovCollectionEditor::SetEditText(int ACol, int ARow, const QString &Value)
{
    if (FEditCell != QPoint(ACol, ARow)) {
        // Another cell's edit is written first; the change the editor
        // reports now stays pending for this cell.
        const bool modified = FEditorModified;
        CommitEdit();
        FEditorModified = modified;
    }
    FEditText = Value;
    FEditCell = QPoint(ACol, ARow);
}

void TDovCollectionEditor::CommitEdit()
{
    const QPoint cell = FEditCell;
    const bool pending = FEditorModified && cell.x() >= 0;
    // The pending state is cleared before the write. If the write throws, or a handler it calls
    // refreshes the grid, the same edit is not written a second time.
    FEditCell = QPoint(-1, -1);
    FEditorModified = false;
    if (pending)
        SetCellText(cell.x(), cell.y(), FEditText);
}

void TDovCollectionEditor::closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    // Escape closes the editor with this hint. Without dropping the pending text here, the next
    // CommitEdit would write the cancelled edit.
    if (Hint == QAbstractItemDelegate::RevertModelCache) {
        FEditCell = QPoint(-1, -1);
        FEditorModified = false;
    }
    QTableView::closeEditor(Editor, Hint);
}

void TDovCollectionEditor::SetCollection(TCollection *Value)
{
    if (Value == FCollection)
        return;
    // The old item is signed off while its collection is still set; the new current item is
    // announced at the end.
    SetCurrentItem(nullptr);
    FCollection = Value;
    UpdateColWidths(false);
    UpdateRowCount();
    SetCurrentItem(GetCurItem());
}

void TDovCollectionEditor::UpdateRowCount()
{
    // Read before Reset, which clears the current index. If row 5 was current and three items
    // remain, min(5, 4 - 1) selects row 3; with no current cell the result is column 0, row 1.
    const QPoint current(Col(), Row());
    FModel->Reset();
    SetCurrentCell(std::max(0, current.x()), std::min(std::max(1, current.y()), RowCount() - 1));
}

void TDovCollectionEditor::Reload()
{
    // Forgotten without calling OnUpdateItem, so the handler next gets null as the old item and
    // not a pointer to an item that may be gone.
    FCurrentItem = nullptr;
    RefreshRows();
}

void TDovCollectionEditor::RefreshRows()
{
    // Has to run before the model reset, which closes the open editor. If the write throws, the
    // refresh does not take place.
    CommitEdit();
    UpdateRowCount();
    viewport()->update();
    SetCurrentItem(GetCurItem());
}

bool TDovCollectionEditor::CanEditShow()
{
    if (!GetCurItem())
        return false;
    bool result = true;
    // Check-box cells take no editor; they change through ToggleCheck. OnCanEditShow is asked only
    // when the cell could otherwise be edited.
    const int col = Col();
    if (col >= 0 && col < FColumns->Count() && FColumns->GetColumn(col)->CheckBox())
        result = false;
    if (result && OnCanEditShow)
        OnCanEditShow(this, result);
    return result;
}

void TDovCollectionEditor::ToggleCheck(int ACol, int ARow)
{
    QString text;
    GetCellText(ACol, ARow, text);
    // Any text other than TrueText(), an empty one included, counts as unchecked and becomes
    // TrueText().
    SetCellText(ACol, ARow,
                text.compare(TrueText(), Qt::CaseInsensitive) == 0 ? FalseText() : TrueText());
}

QStringList TDovCollectionEditor::GetPickListItems(int ACol)
{
    if (ACol < 0 || ACol >= FColumns->Count())
        return {};
    TDovColEditorColumn *column = FColumns->GetColumn(ACol);
    QStringList values = column->PickList();
    if (OnGetPickList)
        OnGetPickList(this, column, values);
    return values;
}

void TDovCollectionEditor::UpdateColWidths(bool Resized)
{
    // A hidden grid waits for showEvent, which calls this again. The flag stops re-entry: each
    // setColumnWidth below emits sectionResized, which would lead back here. It must be cleared on
    // every way out, or later calls would do nothing.
    if (!isVisible() || FUpdatingWidths)
        return;
    FUpdatingWidths = true;
    const int count = FColumns->Count();
    if (count == 0) {
        FUpdatingWidths = false;
        return;
    }
    if (Resized) {
        for (int i = 0; i < count; ++i) {
            TDovColEditorColumn *column = FColumns->GetColumn(i);
            const int width = columnWidth(i);
            if (width == column->LastWidth())
                continue;
            // The first column whose width differs from its last one is taken as the resized one.
            // If the first of three columns goes from 100 to 130, delta is (100 - 130) / 3 = -10
            // and the two to its right shrink by 10 each.
            const int delta = (column->LastWidth() - width) / (count - i);
            for (int j = i + 1; j < count; ++j)
                setColumnWidth(j, columnWidth(j) + delta);
            break;
        }
    }
    int fixed = 0, autoCount = 0;
    for (int i = 0; i < count; ++i) {
        if (FColumns->GetColumn(i)->AutoWidth())
            ++autoCount;
        else
            fixed += columnWidth(i);
    }
    if (autoCount > 0) {
        const int gridLine = showGrid() ? 1 : 0;
        // A viewport of 400 with three grid lines and 100 taken by a fixed column leaves (400 - 3
        // - 100) / 2 = 148 for each of two automatic columns. The lower limit of 2 keeps them
        // visible when no room is left.
        const int share = std::max(2, (viewport()->width() - gridLine * count - fixed) / autoCount);
        for (int i = 0; i < count; ++i)
            if (FColumns->GetColumn(i)->AutoWidth())
                setColumnWidth(i, share);
    }
    for (int i = 0; i < count; ++i)
        FColumns->GetColumn(i)->SetLastWidth(columnWidth(i));
    FUpdatingWidths = false;
}

void TDovCollectionEditor::ColumnMoved(int From, int To)
{
    const int count = FColumns->Count();
    if (From >= 0 && From < count && To >= 0 && To < count)
        FColumns->GetColumn(From)->SetIndex(To);
    viewport()->update();
}

void TDovCollectionEditor::RowMoved(int From, int To)
{
    const int count = FCollection ? FCollection->Count() : 0;
    // Both rows go through RowToIndex, so the move also fits the reverse order: with five items,
    // row 1 to row 2 moves index 4 to 3. Rows out of range are ignored.
    if (count > 0 && From >= 1 && From <= count && To >= 1 && To <= count)
        FCollection->Items(RowToIndex(From))->SetIndex(RowToIndex(To));
    viewport()->update();
}

void TDovCollectionEditor::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    // Row() and Col() already name the new cell here, but FEditCell still names the edited one, so
    // the text lands in the cell that was left.
    RunGuarded(this, [this] { CommitEdit(); });
    QTableView::currentChanged(Current, Previous);
    SetCurrentItem(GetCurItem());
    // The empty row of an empty collection is never drawn selected.
    if (!FCurrentItem)
        selectionModel()->clearSelection();
}

void TDovCollectionEditor::StepPickList(int ACol, int ARow, QWidget *Editor)
{
    const QStringList values = GetPickListItems(ACol);
    if (values.isEmpty())
        return;
    const QString text = TColEditorDelegate::EditorText(Editor);
    int at = -1;
    for (int i = 0; i < values.size() && at < 0; ++i)
        if (values[i].compare(text, Qt::CaseInsensitive) == 0)
            at = i;
    // A text not in the list leaves at at -1 and gives the first value; after the last of three
    // values, (2 + 1) % 3 = 0 starts again at the first.
    const QString next = values.at((at + 1) % values.size());
    TColEditorDelegate::SetEditorText(Editor, next);
    FEditorModified = true;
    SetEditText(ACol, ARow, next);
}

void TDovCollectionEditor::focusOutEvent(QFocusEvent *Event)
{
    auto *delegate = static_cast<TColEditorDelegate *>(itemDelegate());
    // Focus that moves into the grid's own editor does not end the edit.
    const bool toEditor = delegate->OpenEditor() && delegate->OpenEditor()->hasFocus();
    if (!toEditor) {
        try {
            CommitEdit();
        } catch (const std::exception &error) {
            // A refused value brings the focus back before the message is shown, and the base
            // class does not see the event.
            setFocus();
            ShowCellError(this, error);
            return;
        }
    }
    QTableView::focusOutEvent(Event);
}

void TDovCollectionEditor::keyPressEvent(QKeyEvent *Event)
{
    const int col = Col();
    if (Event->key() == Qt::Key_Space && GetCurItem() && col >= 0 && col < FColumns->Count() &&
        FColumns->GetColumn(col)->CheckBox()) {
        RunGuarded(this, [&] { ToggleCheck(col, Row()); });
        return;
    }
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        RunGuarded(this, [this] { CommitEdit(); });
    QTableView::keyPressEvent(Event);
}

void TDovCollectionEditor::resizeEvent(QResizeEvent *Event)
{
    QTableView::resizeEvent(Event);
    UpdateColWidths(false);
}

void TDovCollectionEditor::showEvent(QShowEvent *Event)
{
    QTableView::showEvent(Event);
    // Widths were not shared out while the grid was hidden, so this is done now.
    UpdateColWidths(false);
}

// A font height of 20 gives rows of 18 + 6 = 24 pixels.
void TDovCollectionEditor::FollowFontHeight()
{
    // Rows of 18 pixels for a line of up to 14 pixels, taller with a taller font.
    verticalHeader()->setDefaultSectionSize(18 + std::max(0, fontMetrics().height() - 14));
}

void TDovCollectionEditor::changeEvent(QEvent *Event)
{
    QTableView::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        FollowFontHeight();
}
