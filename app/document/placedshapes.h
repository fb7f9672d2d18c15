// What the diagram editor keeps while it places many tables one after the
// other, so that placing one does not look at every shape of the page: the
// page's lines by their relationships, the extent of its table views that a
// free position is worked out from, and whether a line was placed (the page
// is laid out once at the end then). It stays right while only the placing
// changes the page.
#pragma once

#include "diagram/document/geometry.h"

#include <QHash>
#include <QPoint>
#include <QPointer>

#include <optional>

class TDiagramObject;
class TDiagramPage;
class TDiagramRelation;
class TRelationship;

// The visible table views' extent that a free position follows: the last
// band (the largest Top div 20, at least 1) with the largest right edge in
// it, and the largest right and bottom edges of all.
class TFreeArea
{
public:
    // Over the visible table views of the page.
    explicit TFreeArea(const TDiagramPage *Page);
    // A visible table view joined the page.
    void Add(const TDiagramObject *View);
    // Right of the views on the last band while there is room on a page of
    // that width, else below all views.
    QPoint FreePosition(int PageWidth) const;

private:
    int FBand = 1;
    int FBandRight = 0;
    int FRight = 0;
    int FBottom = 0;
};

// The first line of the page in z-order showing the relationship, or none.
TDiagramRelation *FindRelationLine(const TDiagramPage *Page, const TRelationship *Relationship);

class TPlacedShapes
{
public:
    explicit TPlacedShapes(TDiagramPage *Page);

    TDiagramPage *Page() const { return FPage; }
    // As FindRelationLine.
    TDiagramRelation *FindLine(const TRelationship *Relationship) const;
    // Where a table placed without a position goes.
    QPoint FreePosition();
    // A table view or a line the placing put on the page.
    void Added(TDiagramObject *Shape);
    // Whether the placing put a line on the page.
    bool LinesAdded() const { return FLinesAdded; }

private:
    // Files a shape of the page: a line by its relationship, a table view in the extent.
    void Keep(TDiagramObject *Shape);

    TDiagramPage *FPage;
    bool FLinesAdded = false;
    // The first line of each relationship shown.
    QHash<const TRelationship *, QPointer<TDiagramRelation>> FLines;
    // Worked out when first asked.
    std::optional<TFreeArea> FArea;
};
