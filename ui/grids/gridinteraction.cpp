// How the grid view is operated: the current cell and its selection, the
// in-place editor's mode, the keyboard and the mouse over caption, header,
// header borders, marker column and cells.
#include "ui/grids/gridview.h"

#include "ui/grids/gridhelpers.h"
#include "ui/grids/valueeditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

int TDovGridView::ClampRow(int ARow) const
{
    // The upper limit is applied last, so a grid without rows gives -1 rather than 0.
    return std::min(std::max(ARow, 0), GetRowCount() - 1);
}

int TDovGridView::ClampCol(int ACol) const
{
    return std::min(std::max(ACol, 0), GetColCount() - 1);
}

bool TDovGridView::ScrollTo(int ACol, int ARow)
{
    bool scrolled = false;
    if (ARow < FTopRow)
        scrolled = SetTopRow(ARow);
    else if (ARow >= FTopRow + FPageRows)
        scrolled = SetTopRow(ARow - FPageRows + 1);
    if (ACol >= 0) {
        int left = 0, width = 0;
        GetColBounds(ACol, ARow, left, width);
        if (left < FLeftOffset || left + std::min(40, width) > DataWidth())
            SetLeftOffset(left);
    }
    // Reports vertical scrolling only; a change of the left offset is not part of the answer.
    return scrolled;
}

// Every change of the current cell by keyboard or mouse ends here. The target is clamped, moved
// off disabled cells, scrolled into view and made current; then CurCellChanged is told and the
// editor is shown if allowed. Callers may therefore pass positions outside the grid. Key is handed
// on to CurCellChanged, and 0 means that no key or click is to be reported.
void TDovGridView::SelectCell(int ACol, int ARow, bool Force, int Key)
{
    ARow = ClampRow(ARow);
    ACol = ClampCol(ACol);
    if (IsValidCell(ACol, ARow) && GetCellState(ACol, ARow, {}).testFlag(csDisabled)) {
        const int rowCount = GetRowCount(), colCount = GetColCount();
        const auto disabled = [this](int Col, int Row) {
            return GetCellState(Col, Row, {}).testFlag(csDisabled);
        };
        int candCol = ACol, candRow = ARow;
        // A sideways move looks further in its own direction and wraps into the next or previous
        // row. With three columns, going right from column 1 to a disabled column 2 tries column 0
        // of the row below next.
        if (ACol != FCurCol) {
            const int step = ACol > FCurCol ? 1 : -1;
            const auto wrap = [&] {
                if (candCol < 0) {
                    candCol = colCount - 1;
                    --candRow;
                } else if (candCol >= colCount) {
                    candCol = 0;
                    ++candRow;
                }
            };
            candRow = FCurRow;
            wrap();
            while (candRow >= 0 && candRow < rowCount && disabled(candCol, candRow)) {
                candCol += step;
                wrap();
            }
        }
        // A move to another row restarts the row search at the target and keeps the column found
        // above, stepping up or down until a cell is enabled.
        if (ARow != FCurRow) {
            const int step = ARow > FCurRow ? 1 : -1;
            candRow = ARow;
            while (candRow >= 0 && candRow < rowCount && IsValidCol(candCol) &&
                   disabled(candCol, candRow))
                candRow += step;
        }
        // A search that ran off the grid falls back to the current column or row, so the selection
        // stays where it was.
        ACol = IsValidCol(candCol) ? candCol : FCurCol;
        ARow = IsValidRow(candRow) ? candRow : FCurRow;
    }
    const QPoint old(FCurCol, FCurRow);
    // Without Force, reaching the same cell again changes nothing, but a key is still reported,
    // with Changed false.
    if (ACol == FCurCol && ARow == FCurRow && !Force) {
        if (Key != 0)
            CurCellChanged(false, Key);
        return;
    }
    const bool scrolled = ScrollTo(ACol, ARow);
    // The editor is hidden while FCurCol and FCurRow still name the old cell; CurCellChanged runs
    // once they name the new one.
    FEditor->HideEditor();
    FCurCol = ACol;
    FCurRow = ARow;
    CurCellChanged(true, Key);
    // After scrolling, or when there was no current cell, everything is repainted. Otherwise the
    // old and new cells are enough, or their whole rows with soRowSelect.
    if (scrolled || old.x() < 0 || old.y() < 0) {
        viewport()->update();
    } else {
        const bool wholeRow = FShowOptions.testFlag(soRowSelect);
        InvalidateCell(old.x(), old.y(), wholeRow);
        InvalidateCell(FCurCol, FCurRow, wholeRow);
    }
    // MouseDown passes 113 for a click outside a check box. Only a click on the cell that was
    // already current turns editor mode on; the first click just selects.
    if (Key == 113 && old == QPoint(FCurCol, FCurRow) && !FEditorMode)
        FEditorMode = true;
    if (CanShowEditor())
        FEditor->ShowEditor(hasFocus());
}

void TDovGridView::ReselectCell(const QPoint &Cell)
{
    // The edit is applied while the current cell still names the one being edited. Resetting the
    // cell to -1 afterwards makes SelectCell treat it as new and repaint the whole viewport.
    ApplyEdit();
    FCurCol = -1;
    FCurRow = -1;
    SelectCell(Cell, true, 0);
}

bool TDovGridView::CanShowEditor() const
{
    if (FReadOnly || !(FEditorMode || FShowOptions.testFlag(soAlwaysShowEditor)))
        return false;
    if (FCurCol < 0 || FCurRow < 0)
        return false;
    // The cell queries are not const because they may call into overrides, hence the cast. Edit
    // types up to etCheck never get the in-place editor, so the order of that enumeration matters
    // here.
    auto *self = const_cast<TDovGridView *>(this);
    return self->GetCellEditType(FCurCol, FCurRow) > etCheck &&
           !self->GetCellState(FCurCol, FCurRow, {}).testFlag(csReadOnly);
}

void TDovGridView::ToggleEditorMode()
{
    FEditorMode = !FEditorMode;
    // With soAlwaysShowEditor the editor may stay visible even when the mode was just switched
    // off.
    if (CanShowEditor())
        FEditor->ShowEditor(hasFocus());
    else
        FEditor->HideEditor();
}

void TDovGridView::CancelEdit()
{
    if (!FEditorMode)
        return;
    // The text is reverted before the editor is hidden. FEditorMode itself stays on, so the next
    // selected cell can show the editor again.
    FEditor->RevertText();
    FEditor->HideEditor();
}

void TDovGridView::ApplyEdit()
{
    if (FEditorMode)
        FEditor->ApplyIfModified();
}

void TDovGridView::UpdateEditorPosition()
{
    if (FEditorMode && FEditor->isVisible())
        FEditor->UpdatePosition();
}

void TDovGridView::ScrollToCell(int ACol, int ARow)
{
    if (ScrollTo(ClampCol(ACol), ClampRow(ARow)))
        viewport()->update();
}

// Keyboard -----------------------------------------------------------------------

bool TDovGridView::KeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The answer tells whether the key was used. On false, keyPressEvent ignores the event, which
    // lets Qt offer it to the parent widget.
    const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
    switch (Key) {
    case Qt::Key_Backspace:
        // Backspace, Space and Delete do not move the selection; they reach CurCellChanged as
        // codes 8, 32 and 46 with Changed false.
        CurCellChanged(false, 8);
        return true;
    case Qt::Key_Space:
        CurCellChanged(false, 32);
        return true;
    case Qt::Key_Delete:
        CurCellChanged(false, 46);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = Key == Qt::Key_Backtab || Modifiers == Qt::ShiftModifier;
        if (Modifiers & ~Qt::ShiftModifier)
            return false;
        // Tab runs on into the next row and Shift+Tab into the previous one: with three columns,
        // Tab from column 2 of row 0 goes to column 0 of row 1. In the last row SelectCell clamps
        // the row, so Tab from its last column leads to column 0 of that same row.
        int col = FCurCol + (back ? -1 : 1), row = FCurRow;
        if (col >= GetColCount()) {
            col = 0;
            ++row;
        } else if (col < 0) {
            col = GetColCount() - 1;
            --row;
        }
        SelectCell(col, row, false, 0);
        return true;
    }
    case Qt::Key_Escape:
        if (FMouseState != gzRowDrag)
            return false;
        // Leaving the drag state is what cancels the move, since mouseReleaseEvent calls MoveRowTo
        // only in gzRowDrag.
        FMouseState = gzIdle;
        UpdateCursor();
        return true;
    case Qt::Key_PageUp:
        // The target may lie before the first row or, for PageDown, after the last one; SelectCell
        // clamps it.
        SelectCell(FCurCol, FCurRow - FPageRows, false, 0);
        return true;
    case Qt::Key_PageDown:
        SelectCell(FCurCol, FCurRow + FPageRows, false, 0);
        return true;
    case Qt::Key_End:
        if (ctrl)
            SelectCell(FCurCol, GetRowCount() - 1, false, 0);
        else
            SelectCell(GetColCount() - 1, FCurRow, false, 0);
        return true;
    case Qt::Key_Home:
        if (ctrl)
            SelectCell(FCurCol, 0, false, 0);
        else
            SelectCell(0, FCurRow, false, 0);
        return true;
    case Qt::Key_Left:
        SelectCell(FCurCol - 1, FCurRow, false, 0);
        return true;
    case Qt::Key_Right:
        SelectCell(FCurCol + 1, FCurRow, false, 0);
        return true;
    case Qt::Key_Up:
        SelectCell(FCurCol, FCurRow - 1, false, 0);
        return true;
    case Qt::Key_Down:
        SelectCell(FCurCol, FCurRow + 1, false, 0);
        return true;
    case Qt::Key_F2:
        ToggleEditorMode();
        // Removes the selection so that typing adds to the text instead of replacing it.
        FEditor->deselect();
        return true;
    default:
        return false;
    }
}

void TDovGridView::keyPressEvent(QKeyEvent *Event)
{
    bool handled = false;
    // If KeyDown raises an error, handled stays false and the event is ignored after the error was
    // shown.
    RunGuarded(this, [&] { handled = KeyDown(Event->key(), Event->modifiers()); });
    if (handled)
        Event->accept();
    else
        Event->ignore();
}

bool TDovGridView::event(QEvent *Event)
{
    // With soTabs the grid takes Tab and Shift+Tab instead of the focus chain.
    if (Event->type() == QEvent::KeyPress && FShowOptions.testFlag(soTabs)) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The event ends here whatever KeyDown answered, so even a Ctrl+Tab it refuses does
            // not go on to the base class.
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

bool TDovGridView::PopupMenuAt(const QPoint &GlobalPos)
{
    if (!FPopupMenu)
        return false;
    FPopupMenu->popup(GlobalPos);
    return true;
}

void TDovGridView::contextMenuEvent(QContextMenuEvent *Event)
{
    if (PopupMenuAt(Event->globalPos()))
        Event->accept();
    else
        Event->ignore();
}

void TDovGridView::focusInEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    // The flag counts for one focus change only and is cleared before anything can raise. Focus
    // coming back from the editor hides it instead of opening it again.
    const bool fromEditor = FFocusFromEditor;
    FFocusFromEditor = false;
    RunGuarded(this, [&] {
        if (CanShowEditor() && !fromEditor) {
            FEditor->ShowEditor(true);
        } else {
            FEditor->HideEditor();
            viewport()->update();
        }
    });
}

void TDovGridView::focusOutEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    // Focus that moves into the grid's own editor needs no repaint, as the grid is still in use.
    if (QApplication::focusWidget() != FEditor)
        viewport()->update();
}

// Mouse ----------------------------------------------------------------------------

bool TDovGridView::IsCheckBoxHit(int ACol, int ARow, int X)
{
    if (GetCellEditType(ACol, ARow) != etCheck)
        return false;
    const QRect r = GetCellRect(ACol, ARow, true);
    // The box takes the left end of the cell: with the cell at 100, X from 101 to 116 hits it.
    return r.left() < X && X < r.left() + 17;
}

void TDovGridView::SetCaptionState(bool Hot, bool Pressed, int X)
{
    if (!FShowOptions.testFlag(soCaption))
        return;
    if (Hot != FCaptionHot || Pressed != FCaptionPressed) {
        FCaptionHot = Hot;
        FCaptionPressed = Pressed;
        viewport()->update(QRect(0, 0, viewport()->width(), CaptionH()));
    }
    // The menu opens just below the caption, slightly left of the click but never left of the
    // viewport.
    if (Pressed && FShowOptions.testFlag(soDropDownMenu) && FPopupMenu)
        FPopupMenu->popup(viewport()->mapToGlobal(QPoint(std::max(X - 8, 0), CaptionH())));
}

void TDovGridView::SetHotColumn(int ACol, bool Pressed)
{
    // Repeated calls with the same state stop here, so mouse moves neither repaint the header nor
    // raise OnColumnClick again.
    if (ACol == FHotCol && Pressed == FHeaderPressed)
        return;
    if (FHotCol >= 0)
        viewport()->update(GetCellRect(FHotCol, -1, true));
    FHotCol = ACol;
    FHeaderPressed = Pressed;
    if (FHotCol >= 0)
        viewport()->update(GetCellRect(FHotCol, -1, true));
    // The click is raised when the button goes down; the release only clears the pressed look.
    if (Pressed && OnColumnClick)
        OnColumnClick(this, ACol);
}

void TDovGridView::SizeColumn(int ACol, int X)
{
    if (ACol >= GetColCount())
        return;
    int left = 0, width = 0;
    GetColBounds(ACol, -1, left, width);
    // X minus the column's left edge on screen is the new width, at least 16. With a marker of 20,
    // no offset and a column at 100, X 180 gives 60.
    SetColWidth(ACol, std::max(16, X - (MarkerW() - FLeftOffset + left)));
}

void TDovGridView::MoveRowTo(int FromRow, int ToRow)
{
    // RowMoved does the move and may refuse it; only then is the selection left alone. Otherwise
    // it follows the row to its new place.
    if (!RowMoved(FromRow, ToRow))
        return;
    SelectCell(FCurCol, ToRow, false, 0);
    viewport()->update();
}

void TDovGridView::MoveColTo(int FromCol, int ToCol)
{
    if (FromCol != ToCol && FShowOptions.testFlag(soColMoved) && IsValidCol(FromCol) &&
        IsValidCol(ToCol))
        MoveCol(FromCol, ToCol);
}

void TDovGridView::UpdateCursor()
{
    // The cursor depends on FMouseState alone, so this has to be called after the state changes.
    switch (FMouseState) {
    case gzHeaderBorder:
    case gzSizing:
        viewport()->setCursor(Qt::SplitHCursor);
        break;
    case gzRowDrag:
        viewport()->setCursor(Qt::SplitVCursor);
        break;
    case gzColDrag:
        viewport()->setCursor(Qt::DragMoveCursor);
        break;
    default:
        viewport()->unsetCursor();
    }
}

void TDovGridView::MouseDown(Qt::MouseButton Button, int X, int Y, bool DoubleClick)
{
    // Read before setFocus, because taking the focus runs focusInEvent, which may show or hide the
    // editor.
    const bool editing = FEditorMode && FEditor->isVisible();
    if (!FEditor->hasFocus() && focusPolicy() != Qt::NoFocus && !DoubleClick)
        setFocus(Qt::MouseFocusReason);
    const THitInfo hit = HitTest(X, Y);
    if (Button == Qt::LeftButton) {
        switch (hit.Zone) {
        case gzCaption:
            FMouseState = gzCaption;
            SetCaptionState(true, true, X);
            break;
        case gzHeader:
            FMouseState = gzHeader;
            SetHotColumn(hit.Col, true);
            break;
        case gzHeaderBorder:
            FMouseState = gzHeaderBorder;
            SetHotColumn(hit.Col, false);
            break;
        default:
            break;
        }
        // A drag can start only from the header, its borders or the marker column. The point -1,
        // -1 marks every other press, and mouseMoveEvent tests for it before starting a drag.
        const bool keepsPoint =
            hit.Zone == gzHeader || hit.Zone == gzHeaderBorder || hit.Zone == gzMarker;
        FDownPoint = keepsPoint ? QPoint(X, Y) : QPoint(-1, -1);
    }
    if (hit.Zone != gzCells && hit.Zone != gzMarker)
        return;
    // The first row position below the rows in view.
    const int last = VisibleRowCount() + FTopRow;
    QPoint cell = MouseToCell(X, Y);
    // A click on the cell being edited puts the caret where it points; one
    // that selects a cell (or a row it adds) leaves its text selected, so
    // that typing replaces it.
    bool inHand = editing && cell == QPoint(FCurCol, FCurRow);
    // A press below the rows falls back to the last visible row for other buttons or with arNone.
    // With arFirst in an empty grid, a left press on row 0 adds that row first, so that SelectCell
    // finds it.
    if (cell.y() >= last) {
        if (Button != Qt::LeftButton || FAutoAddRow == arNone) {
            cell.setY(last - 1);
        } else if (FAutoAddRow == arFirst && last == 0 && cell.y() == 0) {
            DoAutoAddRow();
            inHand = false;
        }
    }
    if (hit.Zone == gzMarker) {
        // The marker column has no cell of its own: the action is reported with column -1, then
        // the clicked row is selected in the current column.
        CellAction(-1, cell.y(), 1);
        cell.setX(FCurCol);
    }
    // Key 1 reports a hit on the check box itself and 113 any other click. The selection is forced
    // so that a click on the current cell is reported too.
    const int key = IsCheckBoxHit(cell.x(), cell.y(), X) ? 1 : 113;
    SelectCell(cell, true, key);
    // Visibility is tested again because SelectCell hides the editor and may not show it
    // afterwards. The point goes through global coordinates to reach those of the editor.
    if (hit.Zone == gzCells && inHand && FEditor->isVisible())
        FEditor->ClickAt(FEditor->mapFromGlobal(viewport()->mapToGlobal(QPoint(X, Y))));
}

void TDovGridView::mousePressEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    RunGuarded(this, [&] { MouseDown(Event->button(), p.x(), p.y(), false); });
}

void TDovGridView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    RunGuarded(this, [&] { MouseDown(Event->button(), p.x(), p.y(), true); });
}

void TDovGridView::mouseMoveEvent(QMouseEvent *Event)
{
    if (!isEnabled())
        return;
    const int x = Event->position().toPoint().x(), y = Event->position().toPoint().y();
    const bool left = Event->buttons().testFlag(Qt::LeftButton);
    RunGuarded(this, [&] {
        if (left &&
            (FMouseState == gzIdle || FMouseState == gzHeader || FMouseState == gzHeaderBorder)) {
            // Row and column drags start after more than two pixels, so a slightly shaky click
            // moves nothing: pressed at y 50, 52 is still a click and 53 a drag. Sizing starts
            // with the first move on a header border.
            const THitInfo hit = HitTest(x, y);
            TGridZone start = gzIdle;
            if (hit.Zone == gzMarker && FShowOptions.testFlag(soRowMoved) && FDownPoint.y() >= 0 &&
                std::abs(y - FDownPoint.y()) > 2)
                start = gzRowDrag;
            else if (hit.Zone == gzHeader && FShowOptions.testFlag(soColMoved) &&
                     FDownPoint.x() >= 0 && std::abs(x - FDownPoint.x()) > 2)
                start = gzColDrag;
            else if (hit.Zone == gzHeaderBorder && FDownPoint.x() >= 0)
                start = gzSizing;
            if (start != gzIdle) {
                // The editor would otherwise stay in place while rows and columns shift under it.
                FEditor->HideEditor();
                FMouseState = start;
                UpdateCursor();
            }
        } else if (left) {
            // Sizing works at once on the column that the press stored in FHotCol. Row and column
            // drags only scroll here; the move itself waits for the release.
            const QPoint cell = MouseToCell(x, y);
            if (FMouseState == gzSizing)
                SizeColumn(FHotCol, x);
            else if (FMouseState == gzColDrag)
                ScrollToCell(cell.x(), FCurRow);
            else if (FMouseState == gzRowDrag)
                ScrollToCell(FCurCol, cell.y());
        } else if (Event->buttons() == Qt::NoButton && Event->modifiers() == Qt::NoModifier) {
            const THitInfo hit = HitTest(x, y);
            if (hit.Zone == gzCaption && FCaptionHot) {
                SetCaptionState(true, false, 0);
                FMouseState = gzCaption;
            } else if (hit.Zone == gzHeaderBorder) {
                FMouseState = gzHeaderBorder;
            } else if (hit.Zone == gzHeader || hit.Col != FHotCol) {
                // Runs also when only the column under the mouse differs, so the branch for cells
                // is reached once FHotCol agrees with the hit.
                SetHotColumn(hit.Col, false);
                FMouseState = gzHeader;
            } else if (hit.Zone == gzCells) {
                FMouseState = gzIdle;
                // While the mouse stays in FHintCell the hint is not asked for again.
                if (FShowHint && MouseToCell(x, y) != FHintCell) {
                    QString text;
                    QPoint where;
                    if (GetCellHint(QPoint(x, y), text, where))
                        QToolTip::showText(viewport()->mapToGlobal(where), text, viewport());
                    else
                        QToolTip::hideText();
                }
            }
            UpdateCursor();
        }
    });
}

void TDovGridView::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    RunGuarded(this, [&] {
        if (Event->button() == Qt::LeftButton) {
            const QPoint cell = MouseToCell(p.x(), p.y());
            switch (FMouseState) {
            case gzCaption:
                SetCaptionState(false, false, p.x());
                break;
            case gzHeader:
                SetHotColumn(FHotCol, false);
                break;
            case gzRowDrag:
                // The press on the marker made the dragged row current, so FCurRow is the row to
                // move; a column drag uses FHotCol in the same way.
                MoveRowTo(FCurRow, cell.y());
                break;
            case gzColDrag:
                MoveColTo(FHotCol, cell.x());
                break;
            default:
                break;
            }
        }
    });
    // Reset outside the guarded step, so a move that raised an error cannot leave the grid in a
    // drag state.
    FDownPoint = QPoint(-1, -1);
    FMouseState = gzIdle;
    UpdateCursor();
}
