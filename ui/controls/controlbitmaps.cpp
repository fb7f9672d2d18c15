/*
 * Paints the controls' small pixmaps in code: each function fills a QImage, draws on it and
 * converts the result to a QPixmap. The gradient strips are built once in function-local statics
 * and shared by later calls, while the icons are painted anew on each call. Since the statics wait
 * for the first call, no pixmap is made before the application object that QPixmap needs can
 * exist.
 */
#include "ui/controls/controlbitmaps.h"

#include "ui/controls/imagelist.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

QPixmap Gradient(int Width, int Height, const QColor &Top, const QColor &Bottom)
{
    // The pixels start uninitialised; the gradient fill below covers the whole rectangle, so no
    // clearing is needed.
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, Height);
    gradient.setColorAt(0, Top);
    gradient.setColorAt(1, Bottom);
    painter.fillRect(image.rect(), gradient);
    return QPixmap::fromImage(image);
}

QImage Transparent(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    // A new QImage holds arbitrary data, which would show around the drawn shapes without this
    // fill.
    image.fill(Qt::transparent);
    return image;
}

void DrawCross(QPainter &Painter, int Left, int Top, int Size, const QColor &Color)
{
    Painter.setPen(QPen(Color, 2, Qt::SolidLine, Qt::FlatCap));
    Painter.drawLine(QPointF(Left, Top), QPointF(Left + Size, Top + Size));
    Painter.drawLine(QPointF(Left, Top + Size), QPointF(Left + Size, Top));
}

} // namespace

QPixmap CloseTabBitmap(bool Active)
{
    QImage image = Transparent(12, 12);
    QPainter painter(&image);
    if (Active) {
        painter.setPen(QColor(128, 128, 128));
        painter.setBrush(QColor(225, 225, 225));
        // With a one pixel pen the outline reaches one pixel past the given size, so 11 fills the
        // 12 pixel image exactly.
        painter.drawRect(0, 0, 11, 11);
    }
    DrawCross(painter, 3, 3, 6, QColor(64, 64, 64));
    return QPixmap::fromImage(image);
}

QPixmap SplitterDotBitmap()
{
    QImage image = Transparent(3, 3);
    // White goes first: pixel (1, 1) lies in both squares and has to end up grey.
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, qRgb(128, 128, 128));
    return QPixmap::fromImage(image);
}

QPixmap WindowPanelBackground(bool Active)
{
    static const QPixmap active = Gradient(7, 16, QColor(89, 135, 214), QColor(4, 57, 148));
    static const QPixmap inactive = Gradient(7, 16, QColor(242, 242, 242), QColor(200, 200, 200));
    return Active ? active : inactive;
}

QPixmap WindowPanelGlyph(TWindowPanelGlyph Glyph, const QColor &Color)
{
    QImage image = Transparent(16, 16);
    QPainter painter(&image);
    // Has to return before the table lookup below: wpgClose is 4 and bars has entries 0 to 3 only.
    if (Glyph == wpgClose) {
        DrawCross(painter, 4, 4, 7, Color);
        return QPixmap::fromImage(image);
    }
    // A small window frame with a thick bar on the side it is docked to.
    painter.setPen(Color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(3, 3, 9, 9);
    // Indexed by the glyph value, so the order has to match TWindowPanelGlyph. The frame spans
    // pixels 3 to 12, and each bar lies flush with one side: the bottom one covers rows 10 to 12.
    const QRect bars[] = {QRect(3, 10, 10, 3), QRect(3, 3, 10, 3), QRect(3, 3, 3, 10),
                          QRect(10, 3, 3, 10)};
    painter.fillRect(bars[Glyph], Color);
    return QPixmap::fromImage(image);
}

QPixmap ToolBarImage(TToolBarImage Image)
{
    QImage image(16, 16, QImage::Format_RGB32);
    // White serves as the transparent colour at the end, so a shape drawn in pure white would
    // vanish.
    image.fill(Qt::white);
    QPainter painter(&image);
    switch (Image) {
    case tbiCustomColor:
        painter.fillRect(2, 2, 6, 6, QColor(255, 0, 0));
        painter.fillRect(8, 2, 6, 6, QColor(0, 160, 0));
        painter.fillRect(2, 8, 6, 6, QColor(0, 0, 255));
        painter.fillRect(8, 8, 6, 6, QColor(255, 200, 0));
        painter.setPen(QColor(64, 64, 64));
        // The four squares fill pixels 2 to 13; this outline runs along 1 and 14, just around
        // them.
        painter.drawRect(1, 1, 13, 13);
        break;
    case tbiNoColor:
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(1, 1, 13, 13);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.drawLine(3, 12, 12, 3);
        break;
    case tbiDropDown:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygon({{5, 7}, {10, 7}, {7, 10}}));
        break;
    }
    painter.end();
    return TDovImageList::Masked(image, qRgb(255, 255, 255));
}

QPixmap ToolBarBackground(int Style)
{
    // The first call builds all three strips, whatever the style. Style is used as the index
    // unchecked, so callers must pass 0 to 2.
    static const QPixmap styles[] = {
        Gradient(8, 26, QColor(227, 239, 255), QColor(135, 173, 228)),
        Gradient(8, 26, QColor(249, 249, 255), QColor(181, 182, 204)),
        Gradient(8, 26, QColor(244, 247, 222), QColor(177, 192, 139)),
    };
    return styles[Style];
}
