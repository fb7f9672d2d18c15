// The colour values of files, shapes and markup (rtl/objects/color.h) as Qt
// paints them, and back.
#pragma once

#include "rtl/objects/color.h"
#include "ui/colors/export.h"

class QColor;

// The colour as Qt draws it with the classic system colours (pages, prints
// and images look the same on every desktop); clNone is fully transparent.
ORVANE_UI_COLORS_EXPORT QColor ToQColor(TColor Color);
// The colour as the controls show it: system colours come from the
// application's palette; clNone is fully transparent.
ORVANE_UI_COLORS_EXPORT QColor ColorToQColor(TColor Color);
// The colour with Delta added to each of its red, green and blue components,
// each clamped to 0..255; system colours are resolved first.
ORVANE_UI_COLORS_EXPORT TColor ShadeColor(TColor Color, int Delta);
// The colour of a Qt colour, alpha ignored.
ORVANE_UI_COLORS_EXPORT TColor FromQColor(const QColor &Color);
