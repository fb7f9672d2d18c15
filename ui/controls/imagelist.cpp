#include "ui/controls/imagelist.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>

TDovImageList::TDovImageList(int AWidth, int AHeight, QObject *Parent)
    : QObject(Parent), FWidth(AWidth), FHeight(AHeight)
{}

QPixmap TDovImageList::Fit(const QPixmap &Image) const
{
    if (Image.deviceIndependentSize().toSize() == QSize(FWidth, FHeight))
        return Image;
    const qreal ratio = Image.devicePixelRatio();
    QPixmap image = Image.scaled(qRound(FWidth * ratio), qRound(FHeight * ratio),
                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

QPixmap TDovImageList::CreateImage(int Width, int Height)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap image(qRound(Width * ratio), qRound(Height * ratio));
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

int TDovImageList::Add(const QPixmap &Image)
{
    FImages.append(Fit(Image));
    emit Changed();
    return Count() - 1;
}

void TDovImageList::Replace(int Index, const QPixmap &Image)
{
    if (!IsValidIndex(Index))
        return;
    FImages[Index] = Fit(Image);
    emit Changed();
}

QPixmap TDovImageList::GetImage(int Index) const
{
    return IsValidIndex(Index) ? FImages.at(Index) : QPixmap();
}

void TDovImageList::Draw(QPainter &Painter, int X, int Y, int Index, bool Enabled) const
{
    if (!IsValidIndex(Index))
        return;
    if (Enabled) {
        Painter.drawPixmap(X, Y, FImages.at(Index));
        return;
    }
    Painter.drawPixmap(X, Y, QIcon(FImages.at(Index)).pixmap(FWidth, FHeight, QIcon::Disabled));
}

QPixmap TDovImageList::Masked(const QImage &Image, QRgb Transparent)
{
    QImage image = Image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = Transparent | 0xFF000000;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000) == key)
                line[x] = 0;
    }
    return QPixmap::fromImage(image);
}
