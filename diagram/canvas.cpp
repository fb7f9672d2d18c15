#include "diagram/canvas.h"

#include <QPainter>

void DrawRectangle(QPainter *Canvas, const TRect &R, bool InsideFrame)
{
    const QPen pen = Canvas->pen();
    const qreal width = pen.style() == Qt::NoPen ? 0 : std::max<qreal>(1, pen.widthF());
    // The frame runs through the centre of its pixels.
    const qreal inset = InsideFrame ? width / 2 : 0.5;
    const QRectF frame(R.Left + inset, R.Top + inset, R.Width() - 2 * inset,
                       R.Height() - 2 * inset);
    Canvas->drawRect(frame);
}
