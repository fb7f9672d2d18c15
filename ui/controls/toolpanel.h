// Shared types and painting of the task-pane controls: colour styles, margin
// sides and the shaded button frame.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"

#include <QFlags>
#include <QRect>

class QPainter;

enum TDovColorStyle { dcsStandard, dcsOffice, dcsBlack };

enum TMarginSide { msLeft = 0x1, msTop = 0x2, msRight = 0x4, msBottom = 0x8 };
Q_DECLARE_FLAGS(TMarginSides, TMarginSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMarginSides)

constexpr TMarginSides AllMarginSides = TMarginSides(msLeft | msTop | msRight | msBottom);

enum class TButtonState { bsNormal, bsHot, bsPressed, bsChecked, bsDisabled };

// Draws a flat button face with shaded edges on Rect in the base colour;
// returns the inner rectangle for the button's image and caption.
ORVANE_UI_CONTROLS_EXPORT QRect DrawButtonFrame(QPainter &Painter, QRect Rect, TColor BaseColor,
                                                bool FocusMark, bool DefaultMark,
                                                TButtonState State);
// A dotted focus rectangle, as the platform draws the keyboard focus.
ORVANE_UI_CONTROLS_EXPORT void DrawFocusRect(QPainter &Painter, const QRect &Rect);
