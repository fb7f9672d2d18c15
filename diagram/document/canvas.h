// Drawing helpers over QPainter that keep the pixel rules of diagram shapes:
// a rectangle covers Left..Right-1 and Top..Bottom-1 and its frame lies on
// those outer pixels.
#pragma once

#include "diagram/document/export.h"
#include "diagram/document/geometry.h"

#include <QList>

class QPainter;

// Fills R with the painter's brush and frames it with its pen. With
// InsideFrame the whole pen width lies inside R; otherwise the pen is
// centred on the outer pixels.
ORVANE_DIAGRAM_DOCUMENT_EXPORT void DrawRectangle(QPainter *Canvas, const TRect &R,
                                                  bool InsideFrame = false);

class QImage;
class QSize;
class QString;
class TFont;

// Draws image Index of Images with its top-left at (X, Y), scaled by DPI / 96;
// transparent pixels stay transparent, on screen and in print alike.
ORVANE_DIAGRAM_DOCUMENT_EXPORT void DrawScaledImage(QPainter *Canvas, const QList<QImage> &Images,
                                                    int Index, bool Printing, int DPI, int Y,
                                                    int X);
// The size of a text in the font at the screen's resolution, as shapes measure
// their contents in page units.
ORVANE_DIAGRAM_DOCUMENT_EXPORT QSize MeasureText(const TFont *Font, const QString &Text);
