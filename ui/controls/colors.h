// Colour values as the stored settings and the controls' properties carry
// them: red in the lowest byte, a top byte of 0xFF naming a system colour
// (resolved through the application palette), clNone meaning no colour.
#pragma once

#include "ui/controls/export.h"

#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;

// System colours: 0xFF000000 plus the index of the system colour.
constexpr TColor clScrollBar = 0xFF000000;
constexpr TColor clActiveCaption = 0xFF000002;
constexpr TColor clMenu = 0xFF000004;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clMenuText = 0xFF000007;
constexpr TColor clInactiveBorder = 0xFF00000B;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clBtnHighlight = 0xFF000014;
constexpr TColor cl3DDkShadow = 0xFF000015;
constexpr TColor clMenuHighlight = 0xFF00001D;

// The colour a value stands for; system colours come from the application
// palette, clNone is a transparent colour.
ORVANE_UI_CONTROLS_EXPORT QColor ColorToQColor(TColor Color);
// The plain RGB value of a colour (red in the lowest byte).
ORVANE_UI_CONTROLS_EXPORT TColor QColorToColor(const QColor &Color);
// The colour with Delta added to each of its red, green and blue components,
// each clamped to 0..255; system colours are resolved first.
ORVANE_UI_CONTROLS_EXPORT TColor ShadeColor(TColor Color, int Delta);
