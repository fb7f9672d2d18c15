// Drawing helpers over QPainter that keep the pixel rules of diagram shapes:
// a rectangle covers Left..Right-1 and Top..Bottom-1 and its frame lies on
// those outer pixels.
#pragma once

#include "diagram/export.h"
#include "diagram/geometry.h"

class QPainter;

// Fills R with the painter's brush and frames it with its pen. With
// InsideFrame the whole pen width lies inside R; otherwise the pen is
// centred on the outer pixels.
ORVANE_DIAGRAM_EXPORT void DrawRectangle(QPainter *Canvas, const TRect &R,
                                         bool InsideFrame = false);
