/*
 * Draws rectangles and scaled images and measures text so that results match the pixel grid of the
 * shapes. The functions keep no state of their own.
 */
#include "diagram/document/canvas.h"

#include "diagram/document/font.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

void DrawRectangle(QPainter *Canvas, const TRect &R, bool InsideFrame)
{
    const QPen pen = Canvas->pen();
    const qreal width = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    // QPainter frames one pixel beyond an integer width, hence the minus one: Left 0 and Right 10
    // put the vertical lines on pixels 0 and 9.
    if (width <= 1) {
        // A thin pen draws on the pixels right of and below its line.
        Canvas->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
        return;
    }
    // A wide pen runs centred on the outer pixels, or wholly inside.
    const qreal inset = InsideFrame ? width / 2 : 0.5;
    // With InsideFrame, a pen 4 wide and a rectangle from 0 to 10, the inset is 2: the line runs
    // from 2 to 8 and its ink covers 0 to 10.
    Canvas->drawRect(
        QRectF(R.Left + inset, R.Top + inset, R.Width() - 2 * inset, R.Height() - 2 * inset));
}

void DrawScaledImage(QPainter *Canvas, const QList<QImage> &Images, int Index, bool, int DPI, int Y,
                     int X)
{
    if (Index < 0 || Index >= Images.size())
        return;
    const QImage &image = Images.at(Index);
    // 96 DPI is natural size, so a 16 pixel image becomes 24 pixels at 144 DPI.
    const QSize size(MulDiv(image.width(), DPI, 96), MulDiv(image.height(), DPI, 96));
    Canvas->drawImage(QPoint(X, Y), size == image.size() ? image
                                                         : image.scaled(size, Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation));
}

QSize MeasureText(const TFont *Font, const QString &Text)
{
    TFont screenFont;
    screenFont.Assign(const_cast<TFont *>(Font));
    const QFontMetrics metrics(screenFont.ToQFont());
    // The height is that of a single line, whatever the text contains.
    return {metrics.horizontalAdvance(Text), metrics.height()};
}
