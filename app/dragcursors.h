// The program's cursor table: cursor numbers as the editors use them, the
// standard ones mapped to Qt's shapes and the diagram's own drag cursors
// registered at start-up.
#pragma once

#include "app/export.h"

class QCursor;

enum TAppCursor : int {
    crDrag = -12,
    crNoDrop = -13,
    crHandGrab = 200,
    crNewTable = 302,
    crNewView = 303,
    crNewTextBox = 304,
    crNewStamp = 305,
    crNewRel = 306,
    crNewRelNM = 307,
};

// Draws the diagram cursors into the table (once; later calls do nothing).
ORVANE_APP_EXPORT void RegisterDragCursors();
// True when that number has a cursor of the program's own.
ORVANE_APP_EXPORT bool IsCursorRegistered(int Cursor);
// The registered cursor, or the standard shape for the number (the arrow
// for numbers that are neither).
ORVANE_APP_EXPORT QCursor ScreenCursor(int Cursor);
