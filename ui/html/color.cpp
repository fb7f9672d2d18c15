/*
 * Converts packed colour values to QColor and back. System colours are read from the application
 * palette on each call, so results follow palette changes; converting back yields plain red, green
 * and blue, without index or alpha.
 */
#include "ui/html/color.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

QPalette::ColorRole SystemRole(quint32 Index)
{
    switch (Index) {
    case 5:
        return QPalette::Base;
    case 8:
        return QPalette::Text;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 16:
        return QPalette::Dark;
    case 17:
        return QPalette::PlaceholderText;
    case 15:
        return QPalette::Button;
    case 18:
        return QPalette::ButtonText;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor ColorToQColor(TColor Color)
{
    if (Color == clNone)
        return QColor(Qt::transparent);
    if ((Color >> 24) == 0xFF) {
        const QPalette palette = QGuiApplication::palette();
        // Handled before SystemRole because grey text needs the Disabled group, while the other
        // roles are read from Active.
        if ((Color & 0xFF) == (clGrayText & 0xFF))
            return palette.color(QPalette::Disabled, QPalette::Text);
        return palette.color(QPalette::Active, SystemRole(Color & 0xFF));
    }
    // clBlue, 0xFF0000, gives red 0, green 0, blue 255.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor QColorToColor(const QColor &Color)
{
    return TColor(Color.red()) | (TColor(Color.green()) << 8) | (TColor(Color.blue()) << 16);
}
