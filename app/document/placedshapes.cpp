/*
 * Keeps track of a diagram page while tables are placed on it, to tell where the next one goes and
 * which line shows a relationship. The constructor files the lines already there, while the table
 * views are measured only at the first FreePosition call. From then on positions follow only the
 * shapes reported through Added, so a shape has to be reported once it is on the page.
 */
#include "app/document/placedshapes.h"

#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"

#include <algorithm>

TFreeArea::TFreeArea(const TDiagramPage *Page)
{
    for (int i = 0; Page && i < Page->GetObjectCount(); ++i)
        if (TDiagramObject *shape = Page->GetObject(i);
            qobject_cast<TDiagramTableView *>(shape) && shape->GetVisible())
            Add(shape);
}

void TFreeArea::Add(const TDiagramObject *View)
{
    const TRect bounds = View->GetBoundsRect();
    // A Top of 47 falls in band 2, and FreePosition turns that back into a top of 40. A lower band
    // replaces the right edge, a higher one leaves it alone.
    const int band = View->GetTop() / 20;
    if (band > FBand) {
        FBand = band;
        FBandRight = bounds.Right;
    } else if (band == FBand) {
        FBandRight = std::max(FBandRight, bounds.Right);
    }
    FRight = std::max(FRight, bounds.Right);
    FBottom = std::max(FBottom, bounds.Bottom);
}

QPoint TFreeArea::FreePosition(int PageWidth) const
{
    const int x = std::max(0, FBandRight);
    // With a right edge of 300 in band 2 and a page width of 1000, 300 is below 800 and gives
    // (340, 40); an edge of 850 starts a new row below all views.
    if (x < std::max(PageWidth, FRight) - 200)
        return {x <= 0 ? 20 : x + 40, FBand * 20};
    return {20, std::max(0, FBottom) + 20};
}

TDiagramRelation *FindRelationLine(const TDiagramPage *Page, const TRelationship *Relationship)
{
    for (int i = 0; i < Page->GetObjectCount(); ++i)
        if (auto *line = qobject_cast<TDiagramRelation *>(Page->GetObject(i));
            line && line->GetRelationship() == Relationship)
            return line;
    return nullptr;
}

TPlacedShapes::TPlacedShapes(TDiagramPage *Page) : FPage(Page)
{
    for (int i = 0; i < Page->GetObjectCount(); ++i)
        Keep(Page->GetObject(i));
}

TDiagramRelation *TPlacedShapes::FindLine(const TRelationship *Relationship) const
{
    const auto known = FLines.constFind(Relationship);
    if (known == FLines.constEnd())
        return nullptr;
    TDiagramRelation *line = *known;
    // The line kept was freed or shows another relationship now: a later one may show it.
    if (line && line->GetPage() == FPage && line->GetRelationship() == Relationship)
        return line;
    return FindRelationLine(FPage, Relationship);
}

QPoint TPlacedShapes::FreePosition()
{
    if (!FArea)
        FArea.emplace(FPage);
    return FArea->FreePosition(FPage->GetWidth());
}

void TPlacedShapes::Added(TDiagramObject *Shape)
{
    FLinesAdded = FLinesAdded || qobject_cast<TDiagramRelation *>(Shape);
    Keep(Shape);
}

void TPlacedShapes::Keep(TDiagramObject *Shape)
{
    if (auto *line = qobject_cast<TDiagramRelation *>(Shape)) {
        if (TRelationship *relationship = line->GetRelationship();
            relationship && !FLines.contains(relationship))
            FLines.insert(relationship, line);
    } else if (FArea && qobject_cast<TDiagramTableView *>(Shape) && Shape->GetVisible()) {
        // Until the area exists nothing is added, since its first scan of the page finds the shape
        // anyway.
        FArea->Add(Shape);
    }
}
