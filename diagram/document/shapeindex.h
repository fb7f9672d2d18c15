// TShapeIndex: a uniform grid of buckets over the bounds of a page's visible
// shapes, so that painting a part of a large page and the hop search of a
// relationship line look only at the shapes near it. The page marks it stale
// whenever a shape moves, resizes, shows or hides, joins or leaves the page
// or changes its place in the z-order; the next query rebuilds it.
#pragma once

#include "diagram/document/geometry.h"

#include <QList>
#include <cstdint>
#include <vector>

class TDiagramObject;

class TShapeIndex
{
public:
    explicit TShapeIndex(const QList<TDiagramObject *> &Objects) : FObjects(Objects) {}

    void Invalidate() { FValid = false; }
    // The z-order indices, ascending, of the visible shapes whose bounds touch
    // R, edges included.
    std::vector<int> Find(const TRect &R);

private:
    void Rebuild();
    // The bucket column or row holding a page coordinate, clamped to the grid.
    int Col(int X) const;
    int Row(int Y) const;

    const QList<TDiagramObject *> &FObjects;
    bool FValid = false;
    // The grid: its origin, the side of a bucket and the buckets' count.
    QPoint FOrigin;
    int FCellSize = 1;
    int FCols = 0;
    int FRows = 0;
    // Bucket b holds FEntries[FStarts[b]] up to FEntries[FStarts[b + 1]].
    std::vector<int> FStarts;
    std::vector<int> FEntries;
    // Per z-order index: the bounds indexed and the last query that saw it.
    std::vector<TRect> FBounds;
    std::vector<std::uint32_t> FSeen;
    std::uint32_t FQuery = 0;
};
