/*
 * Converts between stored colour values and QColor, looking system colours up in the application
 * palette at each call, so a changed palette takes effect on the next conversion. ShadeColor
 * builds on ColorToQColor and returns a plain RGB value.
 */
#include "ui/controls/colors.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

namespace {

QColor SystemColor(TColor Color)
{
    const QPalette palette = QApplication::palette();
    switch (Color) {
    case clActiveCaption:
    case clHighlight:
    case clMenuHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clWindow:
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
    // System colours without a case of their own get the window colour.
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

QColor ColorToQColor(TColor Color)
{
    // Tested first because the top byte of clNone is 0x1F, not 0xFF: it would otherwise come out
    // as opaque white.
    if (Color == clNone)
        return QColor(Qt::transparent);
    if ((Color & 0xFF000000) == 0xFF000000)
        return SystemColor(Color);
    return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

// Alpha is dropped, so the transparent colour made from clNone comes back as black, not as clNone.
TColor QColorToColor(const QColor &Color)
{
    return TColor(Color.red()) | TColor(Color.green()) << 8 | TColor(Color.blue()) << 16;
}

TColor ShadeColor(TColor Color, int Delta)
{
    const QColor color = ColorToQColor(Color);
    // With a Delta of 16, 0x0000FF becomes 0x1010FF: red stays clamped at 255.
    const auto shade = [Delta](int Value) { return TColor(std::clamp(Value + Delta, 0, 255)); };
    return shade(color.red()) | shade(color.green()) << 8 | shade(color.blue()) << 16;
}
