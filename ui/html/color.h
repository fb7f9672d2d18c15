// Colour values as stored texts and markup give them: red in the lowest byte,
// green and blue above it; a top byte of 0xFF names a colour of the system's
// palette by its index in the low byte; clNone means no colour.
#pragma once

#include "ui/html/export.h"

#include <QtGlobal>

class QColor;

using TColor = quint32;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;

// The colour a value stands for; system colours come from the application's
// palette. clNone gives a transparent colour.
ORVANE_UI_HTML_EXPORT QColor ColorToQColor(TColor Color);
// The value of an opaque colour.
ORVANE_UI_HTML_EXPORT TColor QColorToColor(const QColor &Color);
