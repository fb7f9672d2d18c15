// The end markers of relationship lines in the four notations: arrows,
// information engineering (crow's feet), IDEF1X and UML multiplicities.
#pragma once

#include "diagram/document/diagrampage.h"
#include "diagram/shapes/export.h"
#include "rtl/objects/color.h"

#include <QPoint>

class QPainter;

// One end of a line: its point in pixels (on the view's edge), the direction
// the line leaves the view (+1 toward +x, -1 toward -x) and the end's kind.
struct TLineEnd
{
    QPoint Point;
    int Direction = 1;
    bool Many = false;
    bool Optional = true;
};

// The UML multiplicity text of an end: "0.*", "1.*", "0.1" or "1".
ORVANE_DIAGRAM_SHAPES_EXPORT QString UMLMultiplicity(const TLineEnd &End);

// Draws the marker of End in the notation, with the line's width, colour and
// label background, at DPI.
ORVANE_DIAGRAM_SHAPES_EXPORT void DrawEndMarker(QPainter *Canvas,
                                                TDiagramPage::TDrawRelStyle Notation,
                                                const TLineEnd &End, int LineWidth, int DPI,
                                                TColor LineColor, TColor Background);
