// The grid's properties, its data operations, geometry, layout and scrolling.
#include "ui/grids/gridview.h"

#include "ui/controls/accessibleitems.h"
#include "ui/controls/fontline.h"

#include "ui/grids/gridhelpers.h"
#include "ui/grids/valueeditor.h"

#include <QApplication>
#include <QFont>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

// Screen readers see the grid as a table whose cells are named by their text.
QAccessibleInterface *AccessibleGrid(const QString &, QObject *Object)
{
    auto *grid = qobject_cast<TDovGridView *>(Object);
    // Null tells Qt that this factory does not serve the object, so others can be tried.
    if (!grid)
        return nullptr;
    return new TAccessibleItems(
        grid, QAccessible::Table, [grid] { return grid->GetRowCount() * grid->GetColCount(); },
        [grid](int Index) {
            // Cells are numbered row by row: with 3 columns, index 7 is column 1 of row 2. At
            // least one column is assumed, so a grid without columns causes no division by zero.
            const int cols = std::max(grid->GetColCount(), 1);
            const int col = Index % cols;
            const int row = Index / cols;
            QString text;
            grid->GetCellText(col, row, text);
            QRect rect = grid->GetCellRect(col, row, true);
            // Cell rectangles are relative to the viewport, while the interface belongs to the
            // grid widget, so a frame would otherwise shift them.
            rect.translate(grid->viewport()->pos());
            return TAccessibleItemInfo{QAccessible::Cell, text, rect,
                                       row == grid->CurRow() && col == grid->GetCurCell(0)};
        });
}

void InstallAccessibleGrid()
{
    QAccessible::installFactory(AccessibleGrid);
}

} // namespace

// Registers the factory when the library is loaded, before a grid can exist.
Q_CONSTRUCTOR_FUNCTION(InstallAccessibleGrid)

TDovGridView::TDovGridView(QWidget *Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt then skips erasing the background, which avoids flicker but obliges paintEvent to cover
    // the viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Mouse moves are needed without a button held, for the hot caption and header.
    viewport()->setMouseTracking(true);
    FColor = palette().color(QPalette::Base);
    FHighlightColor = palette().color(QPalette::Highlight);
    // Needs both colours above, as it blends them.
    UpdateRowSelectColor();
    // The editor has to exist before FollowFontHeights, which can lead through LayoutChanged to
    // UpdateEditorPosition.
    FEditor = new TDovValueEditor(this);
    FollowFontHeights();
    // Virtual calls made during construction stay in this class, so a derived view's columns come
    // into the layout only later.
    resize(200, 5 * FRowHeight);
}

TDovGridView::~TDovGridView() = default;

// Properties ---------------------------------------------------------------

void TDovGridView::SetShowOptions(TDovListViewShowOptions Value)
{
    if (Value == FShowOptions)
        return;
    FShowOptions = Value;
    const bool always = Value.testFlag(soAlwaysShowEditor);
    // Brings the editor mode in line with soAlwaysShowEditor; it is toggled only when the two
    // differ.
    if ((!FEditorMode && always) || (FEditorMode && !always))
        ToggleEditorMode();
    UpdateScrollBars();
    viewport()->update();
}

void TDovGridView::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    viewport()->update();
}

void TDovGridView::SetBorders(TBorderStyle Value)
{
    FBorders = Value;
    setFrameShape(Value == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
    UpdateRowSelectColor();
}

void TDovGridView::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    UpdateScrollBars();
    UpdateRowSelectColor();
    UpdateLayout();
}

void TDovGridView::SetColor(const QColor &Value)
{
    FColor = Value;
    viewport()->update();
}

void TDovGridView::SetHighlightColor(const QColor &Value)
{
    FHighlightColor = Value;
    UpdateRowSelectColor();
    viewport()->update();
}

void TDovGridView::UpdateRowSelectColor()
{
    FRowSelectColor = BlendColors(FColor, FHighlightColor);
}

void TDovGridView::SetCaption(const QString &Value)
{
    FCaption = Value;
    viewport()->update();
}

void TDovGridView::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    ReselectCell();
}

namespace {

// Stores a changed geometry value; true when it changed.
bool StoreChanged(int &Field, int Value)
{
    // Lets the height and width setters skip the layout when nothing changed.
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

} // namespace

void TDovGridView::SetRowHeight(int Value)
{
    // From now on a font change leaves the row height alone.
    FRowHeightSet = true;
    // The height is at least 1 because MouseToCell divides by it.
    if (StoreChanged(FRowHeight, std::max(Value, 1)))
        LayoutChanged();
}

void TDovGridView::SetCaptionHeight(int Value)
{
    FCaptionHeightSet = true;
    if (StoreChanged(FCaptionHeight, Value))
        LayoutChanged();
}

void TDovGridView::SetHeaderHeight(int Value)
{
    FHeaderHeightSet = true;
    if (StoreChanged(FHeaderHeight, Value))
        LayoutChanged();
}

void TDovGridView::FollowFontHeights()
{
    // A row keeps one pixel above its text and three below it, the caption
    // and header bands seven in all: the designed heights for a short line,
    // taller ones for the font's whole line, ascent and descent.
    const int line = FontLineHeight(font());
    bool changed = false;
    // Only heights that were not set explicitly follow the font. A line of 13 gives rows of 17 and
    // bands of 21; a line of 20 gives 24 and 27. The results are collected so that the layout runs
    // once for all three.
    if (!FRowHeightSet)
        changed |= StoreChanged(FRowHeight, std::max(17, line + 4));
    if (!FCaptionHeightSet)
        changed |= StoreChanged(FCaptionHeight, std::max(21, line + 7));
    if (!FHeaderHeightSet)
        changed |= StoreChanged(FHeaderHeight, std::max(21, line + 7));
    if (changed)
        LayoutChanged();
}

void TDovGridView::SetMarkerWidth(int Value)
{
    if (StoreChanged(FMarkerWidth, Value))
        LayoutChanged();
}

void TDovGridView::SetNumberedRow(TNumberedRow Value)
{
    FNumberedRow = Value;
    viewport()->update();
}

void TDovGridView::SetAutoAddRow(TAutoAddRow Value)
{
    FAutoAddRow = Value;
    // The choice can make the phantom row appear or vanish, which changes the row count used by
    // the layout.
    UpdateLayout();
}

bool TDovGridView::GetModified() const
{
    if (FModified)
        return true;
    // Text typed into the visible editor counts as a change even before it reaches the cell.
    return FEditorMode && FEditor->isVisible() && FEditor->isModified();
}

int TDovGridView::CaptionH() const
{
    // A hidden part has size 0, so geometry code can add these values without testing the options.
    // HeaderH and MarkerW work the same way.
    return FShowOptions.testFlag(soCaption) ? FCaptionHeight : 0;
}

int TDovGridView::HeaderH() const
{
    return FShowOptions.testFlag(soHeader) ? FHeaderHeight : 0;
}

int TDovGridView::MarkerW() const
{
    return FShowOptions.testFlag(soMarker) ? FMarkerWidth : 0;
}

int TDovGridView::DataWidth() const
{
    return std::max(0, viewport()->width() - MarkerW());
}

int TDovGridView::DataHeight() const
{
    return std::max(0, viewport()->height() - CaptionH() - HeaderH());
}

int TDovGridView::VisibleRowCount() const
{
    // Counts whole rows only. With 10 rows, 5 to a page and row 8 on top, 2 are visible.
    return std::max(0, std::min(FPageRows, GetRowCount() - FTopRow));
}

bool TDovGridView::HasPhantomRow() const
{
    // An empty grid set to arFirst shows one blank row, which the layout counts as a row although
    // GetRowCount stays 0.
    return FAutoAddRow == arFirst && GetRowCount() == 0;
}

// Virtual operations ---------------------------------------------------------

void TDovGridView::SetRowCount(int Value)
{
    if (Value == FRowCount)
        return;
    FRowCount = Value;
    Rebuild();
}

int TDovGridView::GetRowCount() const
{
    return FRowCount;
}

int TDovGridView::GetColCount() const
{
    // This class has no columns of its own; a derived view supplies them together with their
    // bounds and captions.
    return 0;
}

QString TDovGridView::GetColCaption(int) const
{
    return QStringLiteral("Column");
}

void TDovGridView::GetColInfo(int, TAlignment &Alignment, bool &ColumnClick,
                              TItemSortOption &SortOption, TColumnSizingOption &SizingOption) const
{
    Alignment = taLeftJustify;
    ColumnClick = false;
    SortOption = isoNone;
    SizingOption = csoFixed;
}

void TDovGridView::CalcGridWidth()
{
    // FTotalWidth leaves out the marker column. UpdateLayout needs it before it can limit the
    // horizontal offset.
    int total = 0;
    for (int col = 0, count = GetColCount(); col < count; ++col) {
        int left = 0, width = 0;
        GetColBounds(col, -1, left, width);
        total += width;
    }
    FTotalWidth = total;
}

void TDovGridView::SetColWidth(int, int) {}

void TDovGridView::MoveCol(int, int) {}

void TDovGridView::AutoSizeCols(int, int) {}

TDovEditType TDovGridView::GetCellEditType(int ACol, int ARow)
{
    TDovEditType result = etNone;
    if (OnCellEditType)
        OnCellEditType(this, ACol, ARow, result);
    return result;
}

void TDovGridView::GetCellText(int ACol, int ARow, QString &Text)
{
    if (OnGetCellText)
        OnGetCellText(this, ACol, ARow, Text);
    else
        Text.clear();
}

void TDovGridView::SetCellText(int ACol, int ARow, QString &Text)
{
    if (OnSetCellText)
        OnSetCellText(this, ACol, ARow, Text);
}

void TDovGridView::GetCellProps(int ACol, int ARow, TAlignment &Alignment, QColor &Color,
                                QFont &Font, QColor &FontColor)
{
    // A handler gets the caller's values and may change some of them; the defaults below apply
    // only without one.
    if (OnCellProps) {
        OnCellProps(this, ACol, ARow, Alignment, Color, Font, FontColor);
        return;
    }
    Color = FColor;
    Alignment = taLeftJustify;
    FontColor = palette().color(QPalette::Text);
}

TDovCellStates TDovGridView::GetCellState(int ACol, int ARow, TDovCellStates Default)
{
    return OnCellState ? OnCellState(this, ACol, ARow) : Default;
}

void TDovGridView::GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info)
{
    Info.EditType = GetCellEditType(ACol, ARow);
    // The limits and the value list are asked for only when the caller supplies a list, so
    // painting, which passes none, avoids that cost.
    if (Info.ValueList && OnCellEdit)
        OnCellEdit(this, ACol, ARow, Info.Min, Info.Max, Info.ValueList);
}

bool TDovGridView::ExecDialog(int, int, QString &)
{
    return false;
}

void TDovGridView::CellAction(int ACol, int ARow, int Key)
{
    // Nothing happens in a read-only grid or cell, or outside the valid cells; CurCellChanged
    // relies on this and passes its current cell unchecked.
    if (FReadOnly || !IsValidCell(ACol, ARow) || GetCellState(ACol, ARow, {}).testFlag(csReadOnly))
        return;
    TCellEditInfo info;
    GetCellEditInfo(ACol, ARow, info);
    if (info.EditType != etCheck)
        return;
    QString text;
    GetCellText(ACol, ARow, text);
    // Keys 1 and 32 step to the next check value, with the empty value included for a nullable
    // cell. Keys 8 and 46 empty a nullable cell.
    if (Key == 1 || Key == 32)
        NextCheckValue(text, info.Nullable);
    else if ((Key == 8 || Key == 46) && info.Nullable)
        text.clear();
    SetCellText(ACol, ARow, text);
    InvalidateCell(ACol, ARow);
}

void TDovGridView::DrawMarker(QPainter &, int, const QRect &) {}

void TDovGridView::CurCellChanged(bool Changed, int Key)
{
    // The key acts before the notification, so a handler already sees the new value.
    if (Key != 0)
        CellAction(FCurCol, FCurRow, Key);
    if (Changed && OnCurCellChanged)
        OnCurCellChanged(this);
}

void TDovGridView::CellChanged(int ACol, int ARow)
{
    FModified = true;
    if (OnChanged)
        OnChanged(this, ACol, ARow);
}

void TDovGridView::DoAutoAddRow() {}

bool TDovGridView::RowMoved(int OldRow, int NewRow)
{
    // Only decides whether the move is allowed and would change something; moving the data is left
    // to a derived view.
    return FShowOptions.testFlag(soRowMoved) && OldRow != NewRow && IsValidRow(OldRow) &&
           IsValidRow(NewRow);
}

void TDovGridView::LayoutChanged()
{
    // The editor is placed last because its cell may have moved with the new page size and scroll
    // position.
    UpdateLayout();
    UpdateEditorPosition();
}

void TDovGridView::GetColBounds(int ACol, int, int &Left, int &Width) const
{
    // Left is measured from the first column, without marker width or scrolling. Here column 3
    // covers 210 to 280.
    Left = ACol * 70;
    Width = 70;
}

// Geometry -------------------------------------------------------------------

void TDovGridView::SetCurCell(int Index, int Value)
{
    // Index 0 sets the column and any other value the row; the other coordinate is kept.
    if (Index == 0)
        SelectCell(Value, FCurRow, false, 0);
    else
        SelectCell(FCurCol, Value, false, 0);
}

void TDovGridView::Rebuild()
{
    UpdateLayout();
    viewport()->update();
}

QRect TDovGridView::GetCellRect(int ACol, int ARow, bool Scrolled) const
{
    // Negative indexes name bands. Row -1 is the header, -2 the header with the visible rows, and
    // lower values reach to the bottom of the view. Column -1 is the marker column, and lower
    // values span all columns.
    const int captionH = CaptionH(), headerH = HeaderH();
    int left = 0, top = captionH, right = viewport()->width(), bottom = viewport()->height();
    if (ARow >= 0) {
        top = captionH + headerH + ARow * FRowHeight;
        bottom = top + FRowHeight;
    } else if (ARow == -1) {
        bottom = captionH + headerH;
    } else if (ARow == -2) {
        bottom = captionH + headerH + VisibleRowCount() * FRowHeight;
    }
    if (Scrolled && ARow >= 0) {
        // Only data rows scroll vertically. With a header of 21, rows of 17 and row 2 on top, row
        // 4 moves from 89 to 55.
        top -= FTopRow * FRowHeight;
        bottom -= FTopRow * FRowHeight;
    }
    if (ACol == -1) {
        right = MarkerW();
    } else if (ACol < 0) {
        right = FTotalWidth;
    } else {
        int colLeft = 0, width = 0;
        GetColBounds(ACol, ARow, colLeft, width);
        left = colLeft;
        right = left + width;
    }
    if (Scrolled && (ACol == -2 || ACol >= 0)) {
        // Data columns start after the marker column and move left with the offset: with a marker
        // of 20 and an offset of 50, a column at 70 is drawn at 40. The marker column itself stays
        // in place.
        const int shift = MarkerW() - FLeftOffset;
        left += shift;
        right += shift;
    }
    // Right and Bottom are exclusive, as in the platform's rectangles.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPoint TDovGridView::MouseToCell(int X, int Y) const
{
    const int y = Y - CaptionH() - HeaderH();
    const int x = X - MarkerW() + FLeftOffset;
    // Rounds down also above the first row. With rows of 17, y = -1 gives (-1 - 17 + 1) / 17 = -1,
    // where plain division would give 0 and hit the top row.
    const int row = (y >= 0 ? y / FRowHeight : (y - FRowHeight + 1) / FRowHeight) + FTopRow;
    const int count = GetColCount();
    // The column count means that no column was hit. The row can lie outside the data too, so
    // callers check with IsValidCell.
    int col = count;
    for (int c = 0; c < count; ++c) {
        int left = 0, width = 0;
        GetColBounds(c, -1, left, width);
        if (x >= left && x <= left + width) {
            col = c;
            break;
        }
    }
    return QPoint(col, row);
}

TDovGridView::THitInfo TDovGridView::HitTest(int X, int Y) const
{
    // In the header band, a point over no column keeps the current mouse state as its zone and -1
    // as its column.
    THitInfo result{FMouseState, -1};
    const int captionH = CaptionH(), headerH = HeaderH();
    if (Y < captionH) {
        result.Zone = gzCaption;
    } else if (Y >= captionH + headerH) {
        result.Zone = X <= MarkerW() ? gzMarker : gzCells;
    } else {
        for (int col = 0, count = GetColCount(); col < count; ++col) {
            // Only the left and right edges matter here, so the row index just has to be one that
            // scrolls with the columns.
            const QRect r = GetCellRect(col, -3, true);
            const int right = r.right() + 1;
            if (r.left() <= X && X <= right + 5) {
                result.Col = col;
                TAlignment alignment;
                bool columnClick;
                TItemSortOption sortOption;
                TColumnSizingOption sizing;
                GetColInfo(col, alignment, columnClick, sortOption, sizing);
                // The border can be gripped 5 pixels to either side. For a column ending at 70
                // that is 65 to 75, and since columns are tried from the left, it is found before
                // its right neighbour claims the point.
                if (X >= right - 5 && sizing != csoNone && FShowOptions.testFlag(soColSizing))
                    result.Zone = gzHeaderBorder;
                else if (FShowOptions.testFlag(soHeader))
                    result.Zone = gzHeader;
                break;
            }
        }
    }
    return result;
}

void TDovGridView::InvalidateCell(int ACol, int ARow, bool WholeRow)
{
    QRect r = GetCellRect(WholeRow ? -2 : ACol, ARow, true);
    // Widened to the full view so that the marker cell and the blank beside the columns are
    // repainted too.
    if (WholeRow)
        r.setLeft(0), r.setRight(viewport()->width());
    viewport()->update(r);
}

bool TDovGridView::IsCellVisible(int ACol, int ARow) const
{
    // A row has to be on the page in full, while a column counts as soon as a part of it shows.
    if (ARow < FTopRow || ARow >= FTopRow + FPageRows)
        return false;
    const QRect r = GetCellRect(ACol, ARow, true);
    return r.right() + 1 > MarkerW() && r.left() < viewport()->width();
}

// Layout and scrolling ---------------------------------------------------------

void TDovGridView::UpdateLayout()
{
    // Changing the scroll bars can resize the viewport, and resizeEvent asks for a layout again;
    // the flag stops that recursion.
    if (FInLayout)
        return;
    FInLayout = true;
    const QPoint remembered(FCurCol, FCurRow);
    const int rows = HasPhantomRow() ? 1 : GetRowCount();
    FPageRows = FRowHeight > 0 ? DataHeight() / FRowHeight : 0;
    // Pulls the top row back when the data shrank or the page grew: 10 rows with 4 to a page allow
    // at most 6. Fewer rows than a page give 0.
    FTopRow = std::min(std::max(rows - FPageRows, 0), FTopRow);
    CalcGridWidth();
    FLeftOffset = std::min(std::max(FTotalWidth - DataWidth(), 0), FLeftOffset);
    UpdateScrollBars();
    // With no rows or columns this becomes -1, which means no current cell.
    const int row = std::min(remembered.y(), GetRowCount() - 1);
    const int col = std::min(remembered.x(), GetColCount() - 1);
    // Reset before SelectCell, so that a layout requested from there is not dropped.
    FInLayout = false;
    SelectCell(col, row, false, 0);
    viewport()->update();
}

void TDovGridView::UpdateScrollBars()
{
    const bool noHide = FShowOptions.testFlag(soNoHideScrollBar);
    const auto policy = [noHide](bool Wanted) {
        if (!Wanted)
            return Qt::ScrollBarAlwaysOff;
        return noHide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    };
    setVerticalScrollBarPolicy(policy(FScrollBars == ssVertical || FScrollBars == ssBoth));
    setHorizontalScrollBarPolicy(policy(FScrollBars == ssHorizontal || FScrollBars == ssBoth));
    const int rows = HasPhantomRow() ? 1 : GetRowCount();
    const auto setBar = [this](QScrollBar *Bar, int Maximum, int Page, int Position) {
        Maximum = std::max(0, Maximum);
        // Leaves a bar that is already right untouched, which saves needless signals and repaints.
        if (Bar->maximum() == Maximum && Bar->pageStep() == std::max(1, Page) &&
            Bar->value() == Position && Bar->isEnabled() == (Maximum > 0))
            return;
        // Setting the range can move the bar's value and call scrollContentsBy while the bar is
        // half set; the flag makes that call do nothing.
        FSettingScrollBars = true;
        Bar->setRange(0, Maximum);
        Bar->setPageStep(std::max(1, Page));
        Bar->setValue(Position);
        Bar->setEnabled(Maximum > 0);
        FSettingScrollBars = false;
    };
    // The platform's scroll range counts the page; Qt's maximum is the last
    // position.
    setBar(verticalScrollBar(), rows - FPageRows, FPageRows, FTopRow);
    const int dataWidth = DataWidth();
    // Columns narrower than the view give a negative maximum, which setBar raises to 0 and so
    // disables the bar.
    const bool horizontal = FTotalWidth != 0 && FTotalWidth != dataWidth;
    setBar(horizontalScrollBar(), horizontal ? FTotalWidth - dataWidth : 0,
           horizontal ? dataWidth : 0, horizontal ? FLeftOffset : 0);
    horizontalScrollBar()->setSingleStep(5);
}

bool TDovGridView::SetTopRow(int Value)
{
    // The outer maximum wins when all rows fit on a page, so the result is then 0 and not
    // negative.
    Value = std::max(0, std::min(Value, GetRowCount() - FPageRows));
    if (Value == FTopRow)
        return false;
    FTopRow = Value;
    FSettingScrollBars = true;
    verticalScrollBar()->setValue(Value);
    FSettingScrollBars = false;
    // The editor is a widget of its own and does not move with the painted rows.
    UpdateEditorPosition();
    viewport()->update();
    return true;
}

void TDovGridView::SetLeftOffset(int Value)
{
    Value = std::max(0, std::min(Value, FTotalWidth - DataWidth()));
    if (Value == FLeftOffset)
        return;
    FLeftOffset = Value;
    FSettingScrollBars = true;
    horizontalScrollBar()->setValue(Value);
    FSettingScrollBars = false;
    UpdateEditorPosition();
    viewport()->update();
}

void TDovGridView::scrollContentsBy(int, int)
{
    if (FSettingScrollBars)
        return;
    // Movements made by the user are read back from the bars; the base class is not called, since
    // the setters repaint the view themselves.
    SetTopRow(verticalScrollBar()->value());
    SetLeftOffset(horizontalScrollBar()->value());
}

bool TDovGridView::WheelScroll(const QWheelEvent *Event)
{
    // A notch (120) moves the desktop's lines per notch; the finer steps of
    // touchpads and smooth wheels add up until they make a whole row.
    FWheelDelta += Event->angleDelta().y() * QApplication::wheelScrollLines();
    // With 3 lines per notch, a full notch gives 360 and so 3 rows. A step of 30 gives 90, which
    // is no row yet; a second makes 180, which is one row with 60 left over.
    const int rows = FWheelDelta / QWheelEvent::DefaultDeltasPerStep;
    FWheelDelta -= rows * QWheelEvent::DefaultDeltasPerStep;
    // A positive delta means turning away from the user, so the top row goes down in number.
    return rows != 0 && SetTopRow(FTopRow - rows);
}

void TDovGridView::wheelEvent(QWheelEvent *Event)
{
    // Sideways movement and points outside the viewport are left to the parent.
    if (Event->angleDelta().y() == 0 || !viewport()->rect().contains(Event->position().toPoint())) {
        Event->ignore();
        return;
    }
    // Accepted while a remainder is pending as well, so that a slow gesture is not split with the
    // parent. At the end of the rows, a whole notch moves nothing, leaves no remainder and goes on
    // to the parent.
    Event->setAccepted(WheelScroll(Event) || FWheelDelta != 0);
}

void TDovGridView::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    if (FShowOptions.testFlag(soAutoWidth))
        AutoSizeCols(DataWidth(), DataHeight());
    LayoutChanged();
}

void TDovGridView::showEvent(QShowEvent *Event)
{
    QAbstractScrollArea::showEvent(Event);
    UpdateLayout();
}

void TDovGridView::changeEvent(QEvent *Event)
{
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        FollowFontHeights();
        // The editor gets the font along with the rows, so its text matches the cells around it.
        FEditor->setFont(font());
        viewport()->update();
    } else if (Event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}
