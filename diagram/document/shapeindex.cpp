/*
 * Finds the shapes near a rectangle without testing the whole page. Invalidate only clears a flag;
 * the next Find rebuilds the grid, then walks the buckets under the rectangle, skips shapes
 * already met, tests the real bounds and sorts the result. Building and searching share Col and
 * Row, so both clamp coordinates to the same buckets. The list of shapes is held by reference and
 * must outlive the index.
 */
#include "diagram/document/shapeindex.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"

#include <algorithm>

namespace {

// Buckets are at least this wide, in page units, and at most this many a side.
constexpr int MinCellSize = 128;
// For an extent 10000 wide, buckets of (10001 + 63) / 64 = 157 units give 10000 / 157 + 1 = 64
// columns.
constexpr int MaxCellsPerSide = 64;

// Whether two rectangles overlap or touch, edges included.
bool Touches(const TRect &A, const TRect &B)
{
    // Edges count, so a line shape of no width or height can still be found.
    return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}

} // namespace

int TShapeIndex::Col(int X) const
{
    // Subtracting in 64 bits keeps coordinates near the integer limits from overflowing. What lies
    // outside the grid falls into its outermost buckets.
    return int(std::clamp<qint64>((qint64(X) - FOrigin.x()) / FCellSize, 0, FCols - 1));
}

int TShapeIndex::Row(int Y) const
{
    return int(std::clamp<qint64>((qint64(Y) - FOrigin.y()) / FCellSize, 0, FRows - 1));
}

void TShapeIndex::Rebuild()
{
    FValid = true;
    const int count = int(FObjects.size());
    FBounds.assign(count, TRect{});
    FSeen.assign(count, 0);
    // Stamps start at 0 and Find counts up before using the number, so no shape looks seen at the
    // first query.
    FQuery = 0;
    std::vector<int> shown;
    TRect extent;
    for (int z = 0; z < count; ++z) {
        const TDiagramObject *object = FObjects.at(z);
        if (!object->GetVisible())
            continue;
        TRect r = object->GetBoundsRect();
        // Negative sizes collapse to zero, or the loops over the buckets would skip the shape.
        r.Right = std::max(r.Right, r.Left);
        r.Bottom = std::max(r.Bottom, r.Top);
        FBounds[z] = r;
        // The first visible shape starts the extent; otherwise the point 0, 0 would always be part
        // of it.
        extent = shown.empty()
                     ? r
                     : TRect{std::min(extent.Left, r.Left), std::min(extent.Top, r.Top),
                             std::max(extent.Right, r.Right), std::max(extent.Bottom, r.Bottom)};
        shown.push_back(z);
    }
    FOrigin = {extent.Left, extent.Top};
    const int side = std::max(extent.Width(), extent.Height()) + 1;
    FCellSize = std::max(MinCellSize, (side + MaxCellsPerSide - 1) / MaxCellsPerSide);
    FCols = extent.Width() / FCellSize + 1;
    FRows = extent.Height() / FCellSize + 1;
    // Count the entries of every bucket, turn the counts into starts, then fill.
    FStarts.assign(size_t(FCols) * FRows + 1, 0);
    auto forCells = [this](const TRect &R, auto &&Proc) {
        for (int row = Row(R.Top), lastRow = Row(R.Bottom); row <= lastRow; ++row)
            for (int col = Col(R.Left), lastCol = Col(R.Right); col <= lastCol; ++col)
                Proc(row * FCols + col);
    };
    for (int z : shown)
        forCells(FBounds[z], [this](int Cell) { ++FStarts[Cell + 1]; });
    // Each count was stored one place further on, so running sums turn them into starts: counts of
    // 2, 0 and 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (size_t i = 1; i < FStarts.size(); ++i)
        FStarts[i] += FStarts[i - 1];
    FEntries.assign(FStarts.back(), 0);
    // The fill positions advance in a copy, because FStarts must keep the starts.
    std::vector<int> next(FStarts.begin(), FStarts.end() - 1);
    for (int z : shown)
        forCells(FBounds[z], [&](int Cell) { FEntries[next[Cell]++] = z; });
}

std::vector<int> TShapeIndex::Find(const TRect &R)
{
    if (!FValid)
        Rebuild();
    std::vector<int> found;
    if (FEntries.empty())
        return found;
    // When the counter wraps to 0, old stamps could match new queries, so they are cleared and
    // counting resumes at 1.
    if (++FQuery == 0) {
        std::fill(FSeen.begin(), FSeen.end(), 0);
        FQuery = 1;
    }
    for (int row = Row(R.Top), lastRow = Row(R.Bottom); row <= lastRow; ++row)
        for (int col = Col(R.Left), lastCol = Col(R.Right); col <= lastCol; ++col) {
            const int cell = row * FCols + col;
            for (int i = FStarts[cell]; i < FStarts[cell + 1]; ++i) {
                const int z = FEntries[i];
                if (FSeen[z] == FQuery)
                    continue;
                FSeen[z] = FQuery;
                // Sharing a bucket only means being near, so the bounds decide.
                if (Touches(FBounds[z], R))
                    found.push_back(z);
            }
        }
    // Buckets deliver shapes in grid order; painting needs them by z-order.
    std::sort(found.begin(), found.end());
    return found;
}
