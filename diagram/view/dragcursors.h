// The program's cursor table: cursor numbers as the editors and the diagram
// view use them, the standard ones mapped to Qt's shapes and the diagram's
// own drag cursors registered at start-up. The glyphs of the drag cursors
// also serve as the icons of the tools that make those shapes.
#pragma once

#include "diagram/view/export.h"

class QCursor;
class QIcon;

// A cursor number (as the shapes give them, see diagram/diagramobject.h).
using TCursor = int;

constexpr TCursor crCross = -3;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
// The hand-grab cursor of hand scrolling.
constexpr TCursor crHandGrab = 200;
constexpr TCursor crNewTable = 302;
constexpr TCursor crNewView = 303;
constexpr TCursor crNewTextBox = 304;
constexpr TCursor crNewStamp = 305;
constexpr TCursor crNewRel = 306;
constexpr TCursor crNewRelNM = 307;

// Draws the diagram cursors into the table (once; later calls do nothing).
ORVANE_DIAGRAM_VIEW_EXPORT void RegisterDragCursors();
// True when that number has a cursor of the program's own.
ORVANE_DIAGRAM_VIEW_EXPORT bool IsCursorRegistered(TCursor Cursor);
// The registered cursor, or the standard shape for the number (the arrow
// for numbers that are neither).
ORVANE_DIAGRAM_VIEW_EXPORT QCursor ScreenCursor(TCursor Cursor);
// The glyph of a drag cursor 302 to 307 as a 16 x 16 icon (none for others).
ORVANE_DIAGRAM_VIEW_EXPORT QIcon DragCursorIcon(TCursor Cursor);
