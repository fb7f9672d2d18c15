/*
 * Converts between TColor, which keeps red in its lowest byte, then green, then blue, and QColor.
 * ToQColor resolves system colours through ColorToRGB, while ColorToQColor and ShadeColor take
 * them from the application's current palette.
 */
#include "ui/colors/qtcolors.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

// A system colour as the application's palette has it.
QColor PaletteColor(TColor Color)
{
    const QPalette palette = QGuiApplication::palette();
    switch (Color) {
    case clActiveCaption:
    case clHighlight:
    case clMenuHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clWindow:
        // Base is the background of entry fields and lists; the palette's Window role serves the
        // default case below.
        return palette.color(QPalette::Base);
    case clWindowText:
    case clMenuText:
        return palette.color(QPalette::Text);
    case clMenu:
    case clBtnFace:
    case clScrollBar:
        return palette.color(QPalette::Button);
    case clInactiveBorder:
        return palette.color(QPalette::Midlight);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnText:
        return palette.color(QPalette::ButtonText);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
    case cl3DDkShadow:
        return palette.color(QPalette::Shadow);
    case clInfoText:
        return palette.color(QPalette::ToolTipText);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

QColor ToQColor(TColor Color)
{
    if (Color == clNone)
        return QColor(Qt::transparent);
    // 0x00FF8040 gives red 64, green 128 and blue 255.
    const TColor rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The result is a plain colour, so system colours do not come back as such, and the transparent
// colour made for clNone comes back as black, 0.
TColor FromQColor(const QColor &Color)
{
    return TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

QColor ColorToQColor(TColor Color)
{
    if (Color == clNone)
        return QColor(Qt::transparent);
    // A top byte of 0xFF marks a system colour. The unsigned shift brings in zeros, whatever the
    // sign of TColor.
    if ((quint32(Color) >> 24) == 0xFF)
        return PaletteColor(Color);
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor ShadeColor(TColor Color, int Delta)
{
    const QColor color = ColorToQColor(Color);
    // Clamping keeps a component from spilling into the next byte: with Delta 20, blue 240 becomes
    // 255, not 260.
    const auto shade = [Delta](int Value) { return TColor(std::clamp(Value + Delta, 0, 255)); };
    return shade(color.red()) | shade(color.green()) << 8 | shade(color.blue()) << 16;
}
