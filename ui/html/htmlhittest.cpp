// Hit tests of a laid-out text: links and blocks under a point, where a link
// is, which link comes next, and resizing one block in place.
#include "ui/html/htmltext.h"

#include "rtl/objects/scopeexit.h"

namespace {

// Upper and lower case count as equal, and so do two empty hrefs, so callers have to rule out
// blocks without a link themselves.
bool SameHref(const TTextBlock &A, const TTextBlock &B)
{
    return A.Href.compare(B.Href, Qt::CaseInsensitive) == 0;
}

// The bounding rectangle of the run of blocks around Index with its href,
// from the run's first to its last block.
TTextRect LinkRunRect(const TTextBlocks &Blocks, std::size_t First, bool Backward)
{
    std::size_t first = First;
    // GetLinkAt can hit the middle of a run and so walks back to its start, while FindLink scans
    // from the front and already stands on the first block. With hrefs a, b, b, b, c and First 2,
    // first becomes 1 and last 3.
    if (Backward)
        while (first > 0 && SameHref(*Blocks[first - 1], *Blocks[First]))
            --first;
    std::size_t last = First;
    while (last + 1 < Blocks.size() && SameHref(*Blocks[last + 1], *Blocks[First]))
        ++last;
    return Blocks[first]->Rect.United(Blocks[last]->Rect);
}

} // namespace

// Point is in text coordinates, with the scroll offset already added. Only this text's own blocks
// are searched, not those inside table cells, and Rect keeps its old value when no link is found.
QString THtmlText::GetLinkAt(const QPoint &Point, TTextRect *Rect) const
{
    if (!FLaidOut)
        return QString();
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        const TTextBlock &b = *FBlocks[i];
        if (b.Disabled || b.Href.isEmpty() || !b.Rect.Contains(Point))
            continue;
        if (Rect)
            *Rect = LinkRunRect(FBlocks, i, true);
        return b.Href;
    }
    return QString();
}

// Disabled blocks are returned too, so the caller has to filter them. The pointer still belongs to
// the text and must not be kept past a change of it.
TTextBlock *THtmlText::GetBlockAt(const QPoint &Point) const
{
    if (!FLaidOut)
        return nullptr;
    for (const auto &blockPtr : FBlocks) {
        TTextBlock &b = *blockPtr;
        if (!b.Rect.Contains(Point))
            continue;
        if (b.Kind != tbkTable || !b.Table || b.Table->Cells.empty())
            return &b;
        const THtmlTable &table = *b.Table;
        for (const auto &cell : table.Cells) {
            // The origin of the cell's content in this text's coordinates. With Left 10, column
            // offset 40, padding 2 and border 1 it is 52, as 1 / 2 is 0, so a point at x 60
            // becomes 8 inside the cell.
            const QPoint origin(
                b.Rect.Left + table.ColOffset(cell->Col) + table.CellPadding + table.Border / 2,
                b.Rect.Top + table.RowOffset(cell->Row) + table.CellPadding + table.Border / 2);
            if (TTextBlock *found = cell->GetBlockAt(Point - origin))
                return found;
        }
        // A point on the table but on no block of a cell gives nothing, not the table block
        // itself.
        return nullptr;
    }
    return nullptr;
}

// Rect is emptied on failure but *Block is left as it was, so callers set it to null beforehand.
bool THtmlText::FindLink(const QString &URL, TTextRect &Rect, TTextBlock **Block) const
{
    Rect = TTextRect();
    if (!FLaidOut)
        return false;
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        if (FBlocks[i]->Href.compare(URL, Qt::CaseInsensitive) != 0)
            continue;
        Rect = LinkRunRect(FBlocks, i, false);
        if (Block)
            *Block = FBlocks[i].get();
        return true;
    }
    return false;
}

TTextBlock *THtmlText::NextLink(const TTextBlock *Current, bool Backward) const
{
    if (!FLaidOut || FBlocks.empty())
        return nullptr;
    const qsizetype count = qsizetype(FBlocks.size());
    // Stays -1 when Current is null or is not one of this text's own blocks.
    qsizetype start = -1;
    for (qsizetype i = 0; Current && i < count; ++i)
        if (FBlocks[i].get() == Current)
            start = i;
    const qsizetype step = Backward ? -1 : 1;
    // With a current block the search runs round once, else once over all.
    qsizetype i = start >= 0 ? start : (Backward ? 0 : count - 1);
    // With 5 blocks and none current, forward starts from 4 and first steps to 0, backward from 0
    // to 4. With block 2 current, n is 4 and forward visits 3, 4, 0, 1. Adding count keeps the
    // remainder from going negative.
    for (qsizetype n = start >= 0 ? count - 1 : count; n > 0; --n) {
        i = (i + step + count) % count;
        const TTextBlock &b = *FBlocks[i];
        if (b.Disabled || b.Href.isEmpty())
            continue;
        // A link made of several blocks is a single stop, and a text whose only link is the
        // current one gives null.
        if (start >= 0 && SameHref(b, *Current))
            continue;
        return FBlocks[i].get();
    }
    return nullptr;
}

// A negative width or height leaves that dimension as it is. Blocks are shifted in place without a
// new layout.
void THtmlText::ResizeBlock(TTextBlock *Block, int NewWidth, int NewHeight)
{
    if (!FLaidOut)
        return;
    std::size_t index = 0;
    while (index < FBlocks.size() && FBlocks[index].get() != Block)
        ++index;
    if (index == FBlocks.size())
        return;
    const TAlignment saved = FAlignment;
    SetAlignment(taLeftJustify);
    // Runs on leaving the method, after the shifts below, so the extent is computed from the moved
    // blocks.
    TScopeExit restore([this, saved] {
        SetAlignment(saved);
        ComputeExtent();
    });
    const int dx = NewWidth >= 0 ? NewWidth - Block->Rect.Width() : 0;
    const int dy = NewHeight >= 0 ? NewHeight - Block->Rect.Height() : 0;
    // The first block of the next line: blocks before it move sideways with dx, those from it on
    // move down with dy.
    std::size_t lineEnd = index + 1;
    while (lineEnd < FBlocks.size() && !FBlocks[lineEnd]->LineStart)
        ++lineEnd;
    if (dx != 0) {
        Block->Rect.Right += dx;
        for (std::size_t i = index + 1; i < lineEnd; ++i)
            FBlocks[i]->Rect = FBlocks[i]->Rect.Offset(dx, 0);
    }
    if (dy != 0) {
        for (std::size_t i = lineEnd; i < FBlocks.size(); ++i)
            FBlocks[i]->Rect = FBlocks[i]->Rect.Offset(0, dy);
        Block->Rect.Bottom += dy;
    }
}
