// Automatic layout of the table views of a diagram page: connected tables as
// trees growing to the right, the rest packed in rows below them, and fresh
// positions for every relationship line. One deterministic pass.
#pragma once

#include "diagram/shapes/export.h"

class TDiagramPage;

// Lays the page's table views and lines out and marks the document modified;
// the page's lines are laid out again afterwards, also after an error.
ORVANE_DIAGRAM_SHAPES_EXPORT void AutoLayoutTables(TDiagramPage *Page);
