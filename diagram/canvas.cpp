#include "diagram/canvas.h"

#include <QPainter>

void DrawRectangle(QPainter *Canvas, const TRect &R, bool InsideFrame)
{
    const QPen pen = Canvas->pen();
    const qreal width = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    if (width <= 1) {
        // A thin pen draws on the pixels right of and below its line.
        Canvas->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
        return;
    }
    // A wide pen runs centred on the outer pixels, or wholly inside.
    const qreal inset = InsideFrame ? width / 2 : 0.5;
    Canvas->drawRect(
        QRectF(R.Left + inset, R.Top + inset, R.Width() - 2 * inset, R.Height() - 2 * inset));
}
