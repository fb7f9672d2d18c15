/*
 * Draws the shaded button frame and the dotted focus rectangle, each leaving the painter's pen and
 * brush as it found them.
 */
#include "ui/colors/qtcolors.h"
#include "ui/controls/toolpanel.h"

#include <QPainter>

void DrawFocusRect(QPainter &Painter, const QRect &Rect)
{
    Painter.save();
    QPen pen(QColor(Qt::black), 1, Qt::DotLine);
    Painter.setPen(pen);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    Painter.restore();
}

QRect DrawButtonFrame(QPainter &Painter, QRect Rect, TColor BaseColor, bool FocusMark,
                      bool DefaultMark, TButtonState State)
{
    const TColor dark = ShadeColor(BaseColor, -40);
    // Normal and disabled buttons keep the base colour as their face.
    TColor face = BaseColor;
    if (State == TButtonState::bsPressed)
        face = ShadeColor(BaseColor, -10);
    else if (State == TButtonState::bsChecked)
        face = ShadeColor(BaseColor, -40);
    else if (State == TButtonState::bsHot)
        face = ShadeColor(BaseColor, 10);
    Painter.save();
    Painter.fillRect(Rect, ColorToQColor(face));
    const int left = Rect.left();
    const int top = Rect.top();
    // Right and bottom lie one past the last pixel, unlike QRect::right(): a width of 80 from 0
    // gives 80, and the edge is drawn at 79.
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();
    Painter.setPen(ColorToQColor(dark));
    Painter.drawLine(left, bottom - 1, left, top);
    Painter.drawLine(left, top, right - 1, top);
    // Only a pressed button gets a different shade on its bottom and right edges.
    Painter.setPen(ColorToQColor(State == TButtonState::bsPressed ? ShadeColor(face, 50) : dark));
    Painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
    Painter.drawLine(right - 1, bottom - 1, right - 1, top);
    Painter.restore();
    Rect.adjust(1, 1, -1, -1);
    if (DefaultMark && State != TButtonState::bsPressed) {
        Painter.save();
        Painter.setPen(ColorToQColor(dark));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
        Painter.restore();
    }
    // Both insets are made whether or not a mark is drawn, so the content does not shift with
    // focus or default state: 80 by 24 always returns 76 by 20.
    Rect.adjust(1, 1, -1, -1);
    if (FocusMark && State != TButtonState::bsDisabled)
        DrawFocusRect(Painter, Rect);
    return Rect;
}
