// The height a line of text takes in a font: its whole ascent and descent,
// rounded up to pixels, so that bars and rows sized from it cut no accent
// above a capital and no descender below the line.
#pragma once

#include "ui/controls/export.h"

class QFont;

ORVANE_UI_CONTROLS_EXPORT int FontLineHeight(const QFont &Font);
