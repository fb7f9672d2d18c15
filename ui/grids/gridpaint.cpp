// Painting of the grid view: caption, header, marker column, cells and the
// strips the columns leave free; and the hints of cells too narrow for their
// text.
#include "ui/grids/gridview.h"

#include "ui/grids/gridhelpers.h"
#include "ui/grids/valueeditor.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>

namespace {

const QColor GridLineColor(178, 197, 199);
const QColor PhantomGridLineColor(221, 238, 238);
const QColor HotCaptionColor(250, 248, 243);
const QColor PressedHeaderColor(243, 248, 250);

int AlignmentFlag(TAlignment Alignment)
{
    // Gives the horizontal part only; callers add the vertical flag.
    switch (Alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// The platform's rectangles exclude their right edge; this gives it.
int Right(const QRect &R)
{
    return R.right() + 1;
}

} // namespace

// The grid lines of the cells, gathered to be drawn in one call. Cells do
// not overlap and their lines stay on their own right and bottom edges, so
// the lines may be drawn after the fills of the cells that follow; whatever
// paints over a cell's edges afterwards has them drawn first (Flush). A line
// one pixel wide is drawn as the rectangle of its pixels, which costs less.
class TDovGridView::TGridLines
{
public:
    explicit TGridLines(int Count) { FLines.reserve(Count); }
    void Add(QPainter &Canvas, const QColor &Color, QPoint From, QPoint To)
    {
        // A batch has a single brush, so a new colour first draws what was gathered. On the first
        // call the list is empty and nothing is drawn.
        if (Color != FColor)
            Flush(Canvas);
        FColor = Color;
        // This constructor takes the top left and bottom right pixels, both included, hence the
        // sorting of the ends. A line from (69, 21) to (69, 37) becomes a rectangle 1 wide and 17
        // high.
        FLines.append(QRect(QPoint(std::min(From.x(), To.x()), std::min(From.y(), To.y())),
                            QPoint(std::max(From.x(), To.x()), std::max(From.y(), To.y()))));
    }
    // Leaves the painter's pen and brush as they were.
    void Flush(QPainter &Canvas)
    {
        if (FLines.isEmpty())
            return;
        const QPen pen = Canvas.pen();
        const QBrush brush = Canvas.brush();
        // With a pen, each rectangle would get an outline and come out wider than one pixel.
        Canvas.setPen(Qt::NoPen);
        Canvas.setBrush(FColor);
        Canvas.drawRects(FLines);
        Canvas.setBrush(brush);
        Canvas.setPen(pen);
        FLines.clear();
    }

private:
    QColor FColor;
    QList<QRect> FLines;
};

void TDovGridView::DrawCellText(QPainter &Canvas, const QRect &Rect, TAlignment Alignment,
                                const QString &Text, const std::function<void()> &BeforeUncut)
{
    // The horizontal margins are 2 pixels on the left and 3 on the right; GetCellHint subtracts
    // the same ones to decide whether a text fits. BeforeUncut is handed on to the text cache, and
    // PaintCell uses it to have the pending grid lines drawn before text that may reach them.
    Canvas.setBrush(Qt::NoBrush);
    // Two pixels of margin below the text.
    FTextCache.Draw(Canvas, Rect.adjusted(2, 1, -3, -3), AlignmentFlag(Alignment) | Qt::AlignBottom,
                    Text, BeforeUncut);
}

void TDovGridView::paintEvent(QPaintEvent *Event)
{
    // The viewport is marked opaque, so Qt does not erase it first and the parts painted here must
    // together cover it. The order is caption, header and cells, marker column, then the blank
    // strips to the right and below.
    QPainter canvas(viewport());
    const QRect client = viewport()->rect();
    const QRegion clip = Event->region();
    // Focus in the in-place editor counts as focus of the grid.
    const bool focused = hasFocus() || FEditor->hasFocus();
    const int captionH = CaptionH();
    if (FShowOptions.testFlag(soCaption))
        PaintCaption(canvas);

    const int markerW = MarkerW();
    const bool phantom = HasPhantomRow();
    const int lastRow = FTopRow + VisibleRowCount();
    canvas.save();
    // Scrolled columns can start left of the marker column or run under the caption's edge; the
    // clip keeps them inside the data area.
    canvas.setClipRect(QRect(QPoint(markerW, captionH), client.bottomRight()));
    const int colCount = GetColCount();
    // Only columns that reach into the view are painted.
    int firstCol = 0, lastCol = colCount - 1;
    {
        // Column bounds are measured without scrolling, so the visible range is moved by the
        // offset instead. With columns 70 wide, an offset of 100 and a data width of 200, the
        // range is 100 to 300: column 0 ends at 70 and is skipped, column 1 is first, and column 5
        // starts at 350, which makes column 4 last. This relies on the bounds growing with the
        // index.
        const int viewLeft = FLeftOffset, viewRight = FLeftOffset + DataWidth();
        while (firstCol < colCount) {
            int left = 0, width = 0;
            GetColBounds(firstCol, -1, left, width);
            if (left + width > viewLeft)
                break;
            ++firstCol;
        }
        for (int col = firstCol; col < colCount; ++col) {
            int left = 0, width = 0;
            GetColBounds(col, -1, left, width);
            if (left >= viewRight) {
                lastCol = col - 1;
                break;
            }
        }
    }
    // Text drawn through the cache, including the row numbers of the marker column, has to fall
    // between BeginPaint and EndPaint.
    FTextCache.BeginPaint();
    if (FShowOptions.testFlag(soHeader))
        for (int col = firstCol; col <= lastCol; ++col)
            PaintHeaderCell(canvas, col);
    // Reserves two lines per cell, with one row more for the phantom row. With no column in view
    // the range is empty, and the maximum with 0 keeps the size from going negative.
    TGridLines lines(2 * (lastRow - FTopRow + 1) * std::max(0, lastCol - firstCol + 1));
    for (int row = FTopRow; row < lastRow; ++row) {
        // Rows outside the exposed region are skipped. The rectangle of all columns starts after
        // the marker column, so it is widened to the left by that width.
        if (!clip.intersects(GetCellRect(-2, row, true).adjusted(-markerW, 0, 0, 0)))
            continue;
        for (int col = firstCol; col <= lastCol; ++col)
            PaintCell(canvas, lines, col, row, focused);
    }
    // The phantom row exists only when there are no rows, so the loop above painted nothing and
    // index 0 is free for it.
    if (phantom)
        for (int col = firstCol; col <= lastCol; ++col)
            PaintCell(canvas, lines, col, 0, focused);
    // Has to come before restore, or the last lines would be drawn without the clip and could
    // cross the marker column.
    lines.Flush(canvas);
    canvas.restore();

    if (FShowOptions.testFlag(soMarker)) {
        // Row -1 is the corner where the marker column meets the header.
        if (FShowOptions.testFlag(soHeader))
            PaintMarkerCell(canvas, -1);
        for (int row = FTopRow; row < lastRow; ++row)
            PaintMarkerCell(canvas, row);
        if (phantom)
            PaintMarkerCell(canvas, 0);
    }
    FTextCache.EndPaint();

    // Only the right edge of this rectangle is used: the end of the last column after scrolling.
    const QRect all = GetCellRect(-2, -2, true);
    const int headerBottom = captionH + HeaderH();
    if (Right(all) < client.width()) {
        const QRect strip(QPoint(Right(all), captionH), client.bottomRight());
        // The strip beside the columns takes the header's colour at header height and the grid's
        // colour below it.
        canvas.fillRect(strip.intersected(QRect(0, captionH, client.width(), HeaderH())),
                        palette().color(QPalette::Button));
        canvas.fillRect(strip.intersected(QRect(QPoint(0, headerBottom), client.bottomRight())),
                        FColor);
    }
    const int paintedRows = VisibleRowCount() + (phantom ? 1 : 0);
    // Only whole rows are painted, so a remainder can stay blank. In a view 100 high with a header
    // of 21 and rows of 17, four rows fit, they end at 89, and the last 11 pixels are filled here.
    const int rowsBottom = headerBottom + paintedRows * FRowHeight;
    if (rowsBottom < client.height())
        canvas.fillRect(QRect(QPoint(0, rowsBottom), client.bottomRight()), FColor);
}

void TDovGridView::PaintCaption(QPainter &Canvas)
{
    const int captionH = CaptionH();
    const QRect band(0, 0, viewport()->width(), captionH);
    Canvas.fillRect(band, FCaptionHot && !FCaptionPressed ? HotCaptionColor
                                                          : palette().color(QPalette::Button));
    Canvas.setPen(palette().color(QPalette::Mid));
    // A dark line above a light one gives the band an etched lower edge.
    Canvas.drawLine(0, captionH - 2, band.width(), captionH - 2);
    Canvas.setPen(palette().color(QPalette::Light));
    Canvas.drawLine(0, captionH - 1, band.width(), captionH - 1);
    const QRect inner = band.adjusted(4, 0, -4, 0);
    // The text is shortened in the middle, so its beginning and end stay readable; the width is
    // kept from going below 0 in a very narrow view.
    const QString text =
        Canvas.fontMetrics().elidedText(FCaption, Qt::ElideMiddle, std::max(0, inner.width()));
    Canvas.setFont(font());
    Canvas.setPen(palette().color(QPalette::ButtonText));
    Canvas.drawText(inner, AlignmentFlag(FAlignment) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (FShowOptions.testFlag(soDropDownMenu)) {
        const int textWidth = Canvas.fontMetrics().horizontalAdvance(text);
        int x;
        // Places the image next to the text, after it or, for right alignment, before it. With
        // left alignment a text 60 wide runs from 4 to 64 and the image starts at 70. Centred in
        // an inner width of 192, it runs from 70 to 130 and the image starts at 134.
        switch (FAlignment) {
        case taRightJustify:
            x = Right(inner) - textWidth - 16;
            break;
        case taCenter:
            x = (inner.width() + textWidth + 16) / 2;
            break;
        default:
            x = textWidth + 10;
        }
        Canvas.drawImage(x, (captionH - 8) / 2, GridImages().at(giDropDown));
    }
}

void TDovGridView::PaintHeaderCell(QPainter &Canvas, int ACol)
{
    const QRect r = GetCellRect(ACol, -1, true);
    TAlignment alignment;
    bool columnClick;
    TItemSortOption sortOption;
    TColumnSizingOption sizing;
    GetColInfo(ACol, alignment, columnClick, sortOption, sizing);
    // Only a column that reacts to clicks can look pressed, and only while it is the hot one; its
    // text then moves one pixel right and down.
    const bool pressed = columnClick && ACol == FHotCol && FHeaderPressed;
    Canvas.fillRect(r, pressed ? PressedHeaderColor : palette().color(QPalette::Button));
    Canvas.setPen(palette().color(QPalette::Light));
    // Light on the left and dark on the right and bottom make the cell look raised.
    Canvas.drawLine(r.left(), r.top(), r.left(), r.bottom());
    Canvas.setPen(palette().color(QPalette::Mid));
    Canvas.drawLine(r.right(), r.top(), r.right(), r.bottom());
    Canvas.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    QRect text = r.adjusted(2, 1, -2, -1);
    if (pressed)
        text.adjust(1, 1, 1, 1);
    Canvas.setFont(font());
    Canvas.setPen(palette().color(QPalette::ButtonText));
    FTextCache.Draw(Canvas, text, AlignmentFlag(alignment) | Qt::AlignVCenter, GetColCaption(ACol));
}

void TDovGridView::PaintMarkerCell(QPainter &Canvas, int ARow)
{
    // A hidden marker column has width 0 and is not painted.
    if (MarkerW() <= 0)
        return;
    QRect r = GetCellRect(-1, ARow, true);
    Canvas.fillRect(r, palette().color(QPalette::Button));
    // The header corner is just filled; it has no number or marker.
    if (ARow < 0)
        return;
    if (FNumberedRow != nrNone) {
        if (FShowOptions.testFlag(soHorizontalGrid)) {
            Canvas.setPen(GridLineColor);
            Canvas.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        // With 10 rows, the first shows 1 when ascending and 10 when descending, and the last
        // shows 10 and 1.
        const int number = FNumberedRow == nrAscending ? ARow + 1 : GetRowCount() - ARow;
        Canvas.setFont(font());
        Canvas.setPen(palette().color(QPalette::ButtonText));
        // The number leaves a strip of FMarkerGlyphWidth free at the right, and r is then cut down
        // to that strip so that DrawMarker does not paint over the number.
        DrawCellText(Canvas, r.adjusted(0, 0, -FMarkerGlyphWidth, 0), taRightJustify,
                     QString::number(number));
        r.setLeft(Right(r) - FMarkerGlyphWidth);
    }
    // The phantom row has no data behind it, so DrawMarker is not asked about it.
    if (ARow < GetRowCount())
        DrawMarker(Canvas, ARow, r);
}

void TDovGridView::PaintCheckBox(QPainter &Canvas, const QRect &Box, int State)
{
    // State is 1 for checked, 0 for unchecked and negative for no value, which shows as the
    // undetermined mark, disabled.
    QStyleOptionButton option;
    option.initFrom(this);
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    // Centres the indicator in the box. A size of 13 in a box 16 wide and 17 high starts 1 pixel
    // in and 2 down.
    option.rect = QRect(Box.left() + (Box.width() - size) / 2,
                        Box.top() + (Box.height() - size) / 2, size, size);
    option.state = QStyle::State_Enabled;
    option.state |= State == 1   ? QStyle::State_On
                    : State == 0 ? QStyle::State_Off
                                 : QStyle::State_NoChange;
    if (State < 0)
        option.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Canvas, this);
}

void TDovGridView::PaintCell(QPainter &Canvas, TGridLines &Lines, int ACol, int ARow, bool Focused)
{
    // Paints in a fixed order: fill, grid lines, OnCellDraw, check box, text. The lines are only
    // gathered in Lines, and whatever may draw over them has to have them flushed first.
    const QRect r = GetCellRect(ACol, ARow, true);
    const bool real = ARow < GetRowCount();
    TCellEditInfo info;
    // The phantom row stays csEmpty and none of the cell queries run for it, so handlers are not
    // asked for data of a row that does not exist. OnCellDraw still runs for it.
    TDovCellStates states = csEmpty;
    QString text;
    if (real) {
        GetCellEditInfo(ACol, ARow, info);
        states = GetCellState(ACol, ARow, {});
        // The text of an empty cell is not fetched.
        if (!states.testFlag(csEmpty))
            GetCellText(ACol, ARow, text);
    }
    QFont cellFont = font();
    QColor color = FColor;
    QColor fontColor = palette().color(QPalette::Text);
    TAlignment alignment = taLeftJustify;
    // The values above are what an override or handler starts from, and they stand for whatever it
    // leaves alone.
    if (real)
        GetCellProps(ACol, ARow, alignment, color, cellFont, fontColor);

    // With row selection the current cell gets the highlight colour and the rest of its row the
    // softer blend. Without it, only the current cell is marked, and not when a permanently shown
    // editor handles its type; types up to etCheck have no in-place editor, so they are still
    // highlighted.
    if (real && ARow == FCurRow) {
        if (FShowOptions.testFlag(soRowSelect)) {
            if (ACol == FCurCol) {
                color = FHighlightColor;
                fontColor = palette().color(QPalette::HighlightedText);
            } else {
                color = FRowSelectColor;
            }
        } else if (ACol == FCurCol &&
                   (info.EditType <= etCheck || !FShowOptions.testFlag(soAlwaysShowEditor))) {
            color = FHighlightColor;
            fontColor = palette().color(QPalette::HighlightedText);
        }
    } else if (Focused && FCurRow < 0 && FAutoAddRow != arNone &&
               FShowOptions.testFlag(soRowSelect)) {
        // With no current row in a focused grid that can add rows, the cells take the row
        // selection colour.
        color = FRowSelectColor;
    }
    Canvas.fillRect(r, color);

    // The vertical line ends at the cell's bottom: the row below, or the
    // blank below the rows, covers the next pixel.
    const QColor &lineColor = real ? GridLineColor : PhantomGridLineColor;
    if (FShowOptions.testFlag(soVerticalGrid))
        Lines.Add(Canvas, lineColor, QPoint(r.right(), r.top()), r.bottomRight());
    if (FShowOptions.testFlag(soHorizontalGrid))
        Lines.Add(Canvas, lineColor, r.bottomLeft(), r.bottomRight());
    // Handlers and check boxes draw over the lines, with the lines' pen.
    const auto settleLines = [&] {
        // The pen is set after the flush so that a handler starts with the line colour.
        Lines.Flush(Canvas);
        Canvas.setPen(lineColor);
    };

    bool handled = false;
    if (OnCellDraw) {
        // Draws the gathered lines at every cell, so batching gains little while a draw handler is
        // set.
        settleLines();
        OnCellDraw(this, Canvas, r, ACol, ARow, text, handled);
    }
    // An empty cell still gets its fill, its lines and the handler's drawing, but no check box or
    // text.
    if (handled || states.testFlag(csEmpty))
        return;

    QRect textRect = r;
    if (info.EditType == etCheck) {
        // True text gives 1. Empty text gives -1 in a nullable cell and 0 in others, and any other
        // text gives 0. Empty text is also replaced, so that a caption can be shown beside the
        // box.
        int state;
        if (!text.isEmpty() && TextToBool(text)) {
            state = 1;
        } else if (text.isEmpty() && info.Nullable) {
            state = -1;
            text = QStringLiteral("N/A");
        } else {
            state = 0;
            if (text.isEmpty())
                text = BoolToText(false);
        }
        settleLines();
        // The box is 16 pixels wide, starting one pixel in; the text begins at 20, which leaves a
        // gap between them.
        PaintCheckBox(
            Canvas, QRect(QPoint(r.left() + 1, r.top()), QPoint(r.left() + 16, r.bottom())), state);
        if (!FShowCheckText)
            return;
        textRect.setLeft(r.left() + 20);
    }
    if (text.isEmpty())
        return;
    // Setting a font costs more than comparing it; most cells share one.
    if (Canvas.font() != cellFont)
        Canvas.setFont(cellFont);
    Canvas.setPen(fontColor);
    // Text not cut at its margins may reach the lines.
    DrawCellText(Canvas, textRect, alignment, text, [&] { Lines.Flush(Canvas); });
}

// Hints ------------------------------------------------------------------------

bool TDovGridView::GetCellHint(const QPoint &Point, QString &Text, QPoint &Where)
{
    const QPoint cell = MouseToCell(Point.x(), Point.y());
    // Stored before the checks, so it also holds the position when no hint is given.
    FHintCell = cell;
    // Points in the caption, header or marker column have no cell to describe, and neither do
    // points beyond the last row or column.
    if (Point.y() < CaptionH() + HeaderH() || Point.x() <= MarkerW() ||
        !IsValidCell(cell.x(), cell.y()))
        return false;
    QString text;
    GetCellText(cell.x(), cell.y(), text);
    const QRect r = GetCellRect(cell.x(), cell.y(), true);
    // In a column 70 wide the text has 65 pixels, so a text measuring 65 gets no hint and one
    // measuring 66 does.
    const QRect inner = r.adjusted(2, 1, -3, -1);
    if (fontMetrics().horizontalAdvance(text) <= inner.width())
        return false;
    // Text and Where are set only when the result is true; the hint holds at most 255 characters.
    Text = text.left(255);
    Where = r.topLeft() - QPoint(1, 1);
    return true;
}

bool TDovGridView::viewportEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(Event);
        QString text;
        QPoint where;
        if (GetCellHint(help->pos(), text, where))
            QToolTip::showText(viewport()->mapToGlobal(where), text, viewport());
        else
            QToolTip::hideText();
        // The event ends here with or without a hint, so the base class does not handle it again.
        return true;
    }
    case QEvent::Leave:
        // Leaving the view clears the hot caption or column. Other mouse states, such as sizing or
        // dragging, are left as they are.
        if (FMouseState == gzCaption)
            SetCaptionState(false, false, 0);
        else if (FMouseState == gzHeader)
            SetHotColumn(-1, false);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(Event);
}
