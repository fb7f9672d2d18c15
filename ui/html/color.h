// Colours of markup as the widget's palette shows them.
#pragma once

#include "ui/html/export.h"

#include "rtl/color.h"

class QColor;

// The colour a value stands for; system colours come from the application's
// palette. clNone gives a transparent colour.
ORVANE_UI_HTML_EXPORT QColor ColorToQColor(TColor Color);
