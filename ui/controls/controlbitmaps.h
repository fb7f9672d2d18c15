// The small bitmaps that the controls paint with, drawn once on first use.
#pragma once

#include "ui/controls/export.h"

#include <QPixmap>

class QColor;

// The 12 x 12 close icon of a tab (the active form is for a hot icon).
ORVANE_UI_CONTROLS_EXPORT QPixmap CloseTabBitmap(bool Active);
// The 3 x 3 grip dot of a splitter strip: a grey 2 x 2 square with a white
// shadow at its bottom right; the two remaining corners are transparent.
ORVANE_UI_CONTROLS_EXPORT QPixmap SplitterDotBitmap();
// The 7 x 16 caption background strip of a framed panel.
ORVANE_UI_CONTROLS_EXPORT QPixmap WindowPanelBackground(bool Active);

// The 16 x 16 caption glyphs of a framed panel.
enum TWindowPanelGlyph { wpgBottom, wpgTop, wpgLeft, wpgRight, wpgClose };
ORVANE_UI_CONTROLS_EXPORT QPixmap WindowPanelGlyph(TWindowPanelGlyph Glyph, const QColor &Color);

// The 16 x 16 images of the colour menu and tool bar, transparent where white.
enum TToolBarImage { tbiCustomColor, tbiNoColor, tbiDropDown };
ORVANE_UI_CONTROLS_EXPORT QPixmap ToolBarImage(TToolBarImage Image);
// The background strip of a styled tool bar (0 blue, 1 silver, 2 olive).
ORVANE_UI_CONTROLS_EXPORT QPixmap ToolBarBackground(int Style);
