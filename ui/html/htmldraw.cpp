// Painting of a laid-out text and placement of its embedded controls.
#include "ui/html/htmltext.h"

#include "schema/files/xmltext.h"

#include "rtl/objects/scopeexit.h"
#include "ui/colors/qtcolors.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace {

// Menu entries paint their own background, which can change under the mouse, so Draw leaves them
// out of the background bands.
bool IsMenuEntry(const TTextBlock &Block)
{
    return Block.Kind == tbkMenu || Block.Kind == tbkMenuItem;
}

// Draws Text with its baseline at the block's baseline, clipped to Clip.
void DrawBlockText(QPainter *Canvas, const TTextBlock &Block, const TTextRect &Rect, int Left,
                   const QString &Text, const QRect &Clip)
{
    const QRect rect = Rect.ToQRect();
    // Text wholly outside the clip is skipped, and the painter state is saved only for text that
    // crosses its edge. IntersectClip keeps a clip the caller has already set.
    if (!Clip.intersects(rect))
        return;
    const bool clipped = !Clip.contains(rect);
    if (clipped) {
        Canvas->save();
        Canvas->setClipRect(Clip, Qt::IntersectClip);
    }
    Canvas->drawText(QPoint(Left, Rect.Top + Block.Baseline), ReplaceHardSpaces(Text));
    if (clipped)
        Canvas->restore();
}

} // namespace

void THtmlText::DrawAt(QPainter *Canvas, int X, int Y)
{
    // Needed before the rectangle is built, because FExtent is read as the size of the laid-out
    // text.
    CalcLayout(Canvas);
    Draw(Canvas, QRect(X, Y, FExtent.x(), FExtent.y()), X, Y);
}

void THtmlText::Draw(QPainter *Canvas, const QRect &ClipRect, int X, int Y)
{
    CalcLayout(Canvas);
    Canvas->save();
    // Restores the painter on every way out, so pens, brushes and fonts set for the blocks do not
    // reach the caller.
    TScopeExit restore([Canvas] { Canvas->restore(); });
    Canvas->setBackgroundMode(Qt::TransparentMode);
    Canvas->setBrush(Qt::NoBrush);
    // Images and the hovered block are looked up in the cache owner, which lets the text of a
    // table cell use them through the same code.
    const THtmlText *owner = CacheOwner();
    const TTextBlock *hover = owner->FHoverBlock;

    // Background bands: a full-width strip behind each run of blocks of one
    // line that share a background colour.
    const std::size_t count = FBlocks.size();
    // All bands are painted before any block. Each reaches one pixel above and below its blocks,
    // so painting it later could cut into the text of a neighbouring line.
    for (std::size_t i = 0; i < count;) {
        const TTextBlock &first = *FBlocks[i];
        if (IsMenuEntry(first) || first.Kind == tbkTable || first.Attributes.BgColor == clNone) {
            ++i;
            continue;
        }
        TTextRect band = first.Rect;
        std::size_t j = i + 1;
        for (; j < count; ++j) {
            const TTextBlock &b = *FBlocks[j];
            // A block that starts a line ends the run, so one colour over two lines gives two
            // strips.
            if (IsMenuEntry(b) || b.Kind == tbkTable || b.LineStart ||
                b.Attributes.BgColor != first.Attributes.BgColor)
                break;
            band = band.United(b.Rect);
        }
        band = TTextRect{0, band.Top - 1, FExtent.x(), band.Bottom + 1}.Offset(X, Y);
        Canvas->fillRect(band.ToQRect(), ColorToQColor(first.Attributes.BgColor));
        i = j;
    }

    for (const auto &blockPtr : FBlocks) {
        const TTextBlock &b = *blockPtr;
        const TTextRect rect = b.Rect.Offset(X, Y);
        // A copy, so link, hover and disabled colours last for this painting only and the block
        // keeps its own.
        TTextAttributes attributes = b.Attributes;
        const bool hovered = &b == hover;
        switch (b.Kind) {
        case tbkText:
            if (!b.Href.isEmpty()) {
                // A link with a colour of its own keeps it. The highlight styles go to every link
                // when only FHighlightLinks is set; with FHoverLinks they go just to the hovered
                // one.
                if (FHighlightLinks && FHighlightColor != clNone && !attributes.LinkColor)
                    attributes.FontColor = FHighlightColor;
                if ((FHighlightLinks && !FHoverLinks) || (FHoverLinks && hovered))
                    attributes.FontStyle |= FHighlightStyles;
            }
            // Comes after the link colours so that grey wins for a disabled text or block.
            if (!FEnabled || b.Disabled)
                attributes.FontColor = clGrayText;
            ApplyTextAttributes(Canvas, attributes);
            DrawBlockText(Canvas, b, rect, rect.Left, b.Text, ClipRect);
            break;
        case tbkImage:
            if (const QImage *image = owner->CachedImage(b.ImageIndex)) {
                Canvas->drawImage(rect.ToQRect(), *image);
            } else {
                Canvas->fillRect(rect.ToQRect(), ColorToQColor(clSilver));
                Canvas->setPen(ColorToQColor(clGray));
                Canvas->drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
            }
            break;
        case tbkMenu:
        case tbkMenuItem: {
            TColor background = attributes.BgColor;
            if (hovered && attributes.HoverBgColor != clNone)
                background = attributes.HoverBgColor;
            if (hovered && attributes.HoverColor != clNone)
                attributes.FontColor = attributes.HoverColor;
            if (background != clNone)
                Canvas->fillRect(rect.ToQRect(), ColorToQColor(background));
            if (const QImage *image = owner->CachedImage(b.ImageIndex))
                Canvas->drawImage(QPoint(rect.Left + 1, rect.Top + 1), *image);
            if (b.Kind == tbkMenu) {
                Canvas->setPen(Qt::NoPen);
                Canvas->setBrush(Qt::black);
                // An arrowhead pointing right: with Right = 100 and Top = 10 its corners are (92,
                // 16), (95, 19) and (92, 22).
                const QPoint arrow[] = {{rect.Right - 8, rect.Top + 6},
                                        {rect.Right - 5, rect.Top + 9},
                                        {rect.Right - 8, rect.Top + 12}};
                Canvas->drawPolygon(arrow, 3);
                // Without this reset the frame of a later missing image would be filled black by
                // drawRect.
                Canvas->setBrush(Qt::NoBrush);
            }
            if (!FEnabled || b.Disabled)
                attributes.FontColor = clGrayText;
            ApplyTextAttributes(Canvas, attributes);
            // The text starts 20 pixels in, leaving room for the entry's image at the left.
            DrawBlockText(Canvas, b, rect, rect.Left + 20, b.Text, ClipRect);
            break;
        }
        case tbkTable:
            if (b.Table)
                DrawTable(Canvas, b, rect);
            break;
        // Nothing is painted for a control; PlaceControls puts the real widget at this block's
        // rectangle.
        case tbkControl:
            break;
        }
    }
}

void THtmlText::DrawTable(QPainter *Canvas, const TTextBlock &Block, const TTextRect &Rect)
{
    const THtmlTable &table = *Block.Table;
    const int lastCol = int(table.ColWidths.size()) - 1;
    const int lastRow = int(table.RowHeights.size()) - 1;
    // Cells outside the last column or row are enlarged by this much, so neighbouring frames share
    // their border instead of doubling it. Borders 1 and 2 give 1, border 3 gives 2, and no border
    // gives 0.
    const int overlap = int(std::lround(table.Border / 2.0 + 0.1));
    const int penWidth = ScaleValue(table.Border);
    for (const auto &cell : table.Cells) {
        ApplyTextAttributes(Canvas, Block.Attributes);
        const int left = Rect.Left + table.ColOffset(cell->Col);
        const int top = Rect.Top + table.RowOffset(cell->Row);
        const TColor background = cell->BgColor != clNone ? cell->BgColor : table.BgColor;
        const bool framed = table.Border >= 1;
        if (background != clNone || framed) {
            QRect frame(left, top, table.ColWidths[cell->Col], table.RowHeights[cell->Row]);
            if (cell->Col != lastCol)
                frame.setWidth(frame.width() + overlap);
            if (cell->Row != lastRow)
                frame.setHeight(frame.height() + overlap);
            if (background != clNone)
                Canvas->fillRect(frame, ColorToQColor(background));
            if (framed) {
                const QColor color = ColorToQColor(table.BorderColor);
                Canvas->fillRect(frame.left(), frame.top(), frame.width(), penWidth, color);
                // QRect::bottom() is the last row inside the rectangle. For top 0, height 20 and a
                // pen of 2 the strip starts at 19 + 1 - 2 = 18 and covers rows 18 and 19.
                Canvas->fillRect(frame.left(), frame.bottom() + 1 - penWidth, frame.width(),
                                 penWidth, color);
                Canvas->fillRect(frame.left(), frame.top(), penWidth, frame.height(), color);
                Canvas->fillRect(frame.right() + 1 - penWidth, frame.top(), penWidth,
                                 frame.height(), color);
            }
        }
        // PlaceControls computes the same origin for the cell; the two sums have to stay equal, or
        // embedded widgets would drift away from the cell's text.
        cell->DrawAt(Canvas, left + table.CellPadding + table.Border / 2,
                     top + table.CellPadding + table.Border / 2);
    }
}

// Moves the embedded widgets to where the layout has their blocks and descends into table cells
// with each cell's origin. X and Y are the text's origin in the parent's coordinates. A block
// whose control is not in the cache is skipped.
void THtmlText::PlaceControls(QWidget *Parent, int X, int Y)
{
    const THtmlText *owner = CacheOwner();
    for (const auto &blockPtr : FBlocks) {
        const TTextBlock &b = *blockPtr;
        if (b.Kind == tbkControl) {
            if (QWidget *control = owner->CachedControl(b.ImageIndex)) {
                // setParent hides a widget, so the setVisible below is needed after a change of
                // parent. With a null Parent the control stays where it is.
                if (Parent && control->parentWidget() != Parent)
                    control->setParent(Parent);
                control->setGeometry(b.Rect.Offset(X, Y).ToQRect());
                control->setVisible(true);
            }
        } else if (b.Kind == tbkTable && b.Table) {
            const THtmlTable &table = *b.Table;
            for (const auto &cell : table.Cells)
                cell->PlaceControls(Parent,
                                    X + b.Rect.Left + table.ColOffset(cell->Col) +
                                        table.CellPadding + table.Border / 2,
                                    Y + b.Rect.Top + table.RowOffset(cell->Row) +
                                        table.CellPadding + table.Border / 2);
        }
    }
    FControlsPending = false;
}

void THtmlText::EnumControls(QObject *Sender, const TControlEvent &Proc) const
{
    if (!Proc)
        return;
    // Only this object's own cache is walked, and entries without a control are passed over.
    for (const TCacheEntry &entry : FCache)
        if (entry.Control)
            Proc(Sender, entry.Control.data());
}
