/*
 * Gives the grid controls their shared handling of check values, row tint, small images and cell
 * errors. The images are painted in code on the first call of GridImages and then reused, and
 * DrawCellImage places one of them in a cell. RunGuarded wraps a user action and passes its errors
 * to ShowCellError, which prefers the CellErrorProc hook to its own message box.
 */
#include "ui/grids/gridhelpers.h"

#include "rtl/text/exceptions.h"

#include <QMessageBox>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

TCellDialogProc CellDialogProc;
TCellErrorProc CellErrorProc;

bool TextToBool(const QString &Text)
{
    return Text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
           Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           Text == QLatin1String("1");
}

QString BoolToText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

void NextCheckValue(QString &Text, bool AllowNull)
{
    enum { vNull, vFalse, vTrue } current;
    // Blank text is null only with AllowNull; otherwise it counts as false, so the first step
    // gives "True".
    if (Text.trimmed().isEmpty())
        current = AllowNull ? vNull : vFalse;
    else if (Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        current = vTrue;
    else
        current = vFalse;
    switch (current) {
    case vNull:
        Text = BoolToText(false);
        break;
    case vFalse:
        Text = BoolToText(true);
        break;
    case vTrue:
        Text = AllowNull ? QString() : BoolToText(false);
        break;
    }
}

namespace {

int BlendChannel(int A, int B)
{
    // Goes halfway from A to B, then halfway to 225, then away from 122 by a quarter of the
    // distance. A 255 and B 0 give 127.5, 176.25 and 189.8, so 190; two values of 255 reach 269.5,
    // which is why the result is clamped.
    double v = A + (B - A) * 0.5;
    v = v + (225 - v) * 0.5;
    v = v - (122 - v) * 0.25;
    return std::clamp(int(std::nearbyint(v)), 0, 255);
}

// Draws one 9 x 9 image with Paint over a white background; Transparent
// makes the white pixels see-through.
QImage MakeImage(bool Transparent, const std::function<void(QPainter &)> &Paint)
{
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are changed and the image is
        // returned.
        QPainter painter(&image);
        Paint(painter);
    }
    if (Transparent) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    return image;
}

// A minus or plus sign in a small box with a light grey gradient.
void PaintSignBox(QPainter &Painter, bool Plus)
{
    QLinearGradient gradient(0, 0, 0, 9);
    gradient.setColorAt(0, QColor(255, 255, 255));
    gradient.setColorAt(1, QColor(214, 214, 206));
    Painter.fillRect(QRect(0, 0, 9, 9), gradient);
    Painter.setPen(QColor(128, 128, 128));
    // An outline drawn with a one pixel pen covers one pixel more than its size, so 8 fills the 9
    // pixel image.
    Painter.drawRect(0, 0, 8, 8);
    Painter.setPen(Qt::black);
    Painter.drawLine(2, 4, 6, 4);
    if (Plus)
        Painter.drawLine(4, 2, 4, 6);
}

} // namespace

QColor BlendColors(const QColor &A, const QColor &B)
{
    return QColor(BlendChannel(A.red(), B.red()), BlendChannel(A.green(), B.green()),
                  BlendChannel(A.blue(), B.blue()));
}

const QList<QImage> &GridImages()
{
    // The order must match TGridImage, whose values serve as indexes into this list.
    static const QList<QImage> images = {
        MakeImage(true,
                  [](QPainter &p) {
                      for (int x : {1, 4, 7})
                          p.fillRect(x, 6, 1, 2, Qt::black);
                  }),
        MakeImage(true,
                  [](QPainter &p) {
                      // Rows of 7, 5, 3 and 1 pixels form a triangle pointing down.
                      for (int row = 0; row < 4; ++row)
                          p.fillRect(1 + row, 3 + row, 7 - 2 * row, 1, Qt::black);
                  }),
        MakeImage(false, [](QPainter &p) { PaintSignBox(p, false); }),
        MakeImage(false, [](QPainter &p) { PaintSignBox(p, true); }),
    };
    return images;
}

void DrawCellImage(QPainter &Canvas, const QRect &Rect, const QList<QImage> &ImageList,
                   bool CenterH, int Index)
{
    const QImage &image = ImageList.at(Index);
    const int y = Rect.top() + (Rect.height() - image.height()) / 2;
    const int x = CenterH ? Rect.left() + (Rect.width() - image.width()) / 2 : Rect.left();
    Canvas.drawImage(x, y, image);
}

void ShowCellError(QWidget *Sender, const std::exception &Error)
{
    if (CellErrorProc) {
        CellErrorProc(Sender, Error);
        return;
    }
    QMessageBox::warning(Sender, QString(), QString::fromUtf8(Error.what()));
}

void RunGuarded(QWidget *Sender, const std::function<void()> &Step)
{
    // Exceptions must not leave a Qt event handler. Steps after the one that raised are skipped,
    // so callers do their clean-up outside Step.
    try {
        Step();
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        ShowCellError(Sender, error);
    }
}
