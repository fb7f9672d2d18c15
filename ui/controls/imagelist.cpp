#include "ui/controls/imagelist.h"

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>

class TDovImageList::TEntry
{
public:
    explicit TEntry(QPixmap AImage) : FImage(std::move(AImage)) {}
    explicit TEntry(std::function<QPixmap()> ADraw) : FDraw(std::move(ADraw)) {}

    const QPixmap &Image()
    {
        if (FDraw) {
            FImage = FDraw();
            FDraw = nullptr;
        }
        return FImage;
    }

    // The icon over the image, made once.
    const QIcon &Icon()
    {
        if (!FIconMade) {
            FIcon = QIcon(Image());
            FIconMade = true;
        }
        return FIcon;
    }

private:
    std::function<QPixmap()> FDraw;
    QPixmap FImage;
    QIcon FIcon;
    bool FIconMade = false;
};

namespace {

// An icon whose image is drawn when it is first painted or measured: every
// call goes to the icon over the image, as it would if the image had been
// drawn when the icon was made.
class TDrawnIconEngine : public QIconEngine
{
public:
    explicit TDrawnIconEngine(std::shared_ptr<TDovImageList::TEntry> AEntry)
        : FEntry(std::move(AEntry))
    {}

    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        // The rectangle is already the icon's own size, aligned.
        FEntry->Icon().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }

    QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return FEntry->Icon().actualSize(Size, Mode, State);
    }

    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return FEntry->Icon().pixmap(Size, 1.0, Mode, State);
    }

    // Size is in device pixels: the icon over the image is asked for the
    // same device pixels at the same scale.
    QPixmap scaledPixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State,
                         qreal Scale) override
    {
        return FEntry->Icon().pixmap(Size / Scale, Scale, Mode, State);
    }

    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override
    {
        return FEntry->Icon().availableSizes(Mode, State);
    }

    // The list's images are never null: knowing it draws nothing.
    bool isNull() override { return false; }

    QIconEngine *clone() const override { return new TDrawnIconEngine(FEntry); }

private:
    std::shared_ptr<TDovImageList::TEntry> FEntry;
};

// The image scaled to that size when it differs.
QPixmap FitImage(const QPixmap &Image, int Width, int Height)
{
    if (Image.deviceIndependentSize().toSize() == QSize(Width, Height))
        return Image;
    const qreal ratio = Image.devicePixelRatio();
    QPixmap image = Image.scaled(qRound(Width * ratio), qRound(Height * ratio),
                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

TDovImageList::TDovImageList(int AWidth, int AHeight, QObject *Parent)
    : QObject(Parent), FWidth(AWidth), FHeight(AHeight)
{}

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
    FImages.append(std::make_shared<TEntry>(FitImage(Image, FWidth, FHeight)));
    emit Changed();
    return Count() - 1;
}

int TDovImageList::AddDrawn(std::function<QPixmap()> Draw)
{
    // An icon may outlive the list: the image is fitted without it.
    FImages.append(
        std::make_shared<TEntry>([Draw = std::move(Draw), width = FWidth, height = FHeight] {
            return FitImage(Draw(), width, height);
        }));
    emit Changed();
    return Count() - 1;
}

void TDovImageList::Replace(int Index, const QPixmap &Image)
{
    if (!IsValidIndex(Index))
        return;
    FImages[Index] = std::make_shared<TEntry>(FitImage(Image, FWidth, FHeight));
    emit Changed();
}

QPixmap TDovImageList::GetImage(int Index) const
{
    return IsValidIndex(Index) ? FImages.at(Index)->Image() : QPixmap();
}

QIcon TDovImageList::Icon(int Index) const
{
    if (!IsValidIndex(Index))
        return QIcon();
    return QIcon(new TDrawnIconEngine(FImages.at(Index)));
}

void TDovImageList::Draw(QPainter &Painter, int X, int Y, int Index, bool Enabled) const
{
    if (!IsValidIndex(Index))
        return;
    if (Enabled) {
        Painter.drawPixmap(X, Y, GetImage(Index));
        return;
    }
    Painter.drawPixmap(X, Y, QIcon(GetImage(Index)).pixmap(FWidth, FHeight, QIcon::Disabled));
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
