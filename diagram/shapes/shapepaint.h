// Painting helpers that the database shapes share: one line of text in a
// rectangle with an end ellipsis, the shape's font at the page resolution,
// and the icons of schema object kinds (the view's, else built-in ones).
#pragma once

#include "diagram/shapes/export.h"

#include <QList>
#include <Qt>

class IDiagramView;
class QImage;
class QPainter;
class QRect;
class QString;
class TFont;

// Draws Text on one line inside R, vertically centred, aligned by Align,
// shortened with an ellipsis at its end when it does not fit.
ORVANE_DIAGRAM_SHAPES_EXPORT void DrawTextLine(QPainter *Canvas, const QRect &R,
                                               const QString &Text,
                                               Qt::Alignment Align = Qt::AlignLeft);
// The width of Text in Font at the screen's resolution (as MeasureText),
// remembering the widths of the texts last measured in the same font.
ORVANE_DIAGRAM_SHAPES_EXPORT int TextWidth(const TFont *Font, const QString &Text);
// Sets the canvas font to Font scaled from 96 pixels per inch to DPI.
ORVANE_DIAGRAM_SHAPES_EXPORT void SetScaledFont(QPainter *Canvas, const TFont *Font, int DPI);
// The icons of the view when it has some, else the built-in ones: 1 plain
// field, 2 primary key field, 3 indexed field and index, 5 foreign key field,
// 9 table, 10 view, 12 trigger, 13 overlay of objects without SQL, 14 fields
// filter, 15 overlay of external tables.
ORVANE_DIAGRAM_SHAPES_EXPORT const QList<QImage> &KindImages(const IDiagramView *View);
