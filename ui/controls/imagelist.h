// A list of images of one size, addressed by index, as the controls' Images
// properties take them. An image may be given as the routine that draws it:
// it is drawn when it is first asked for, shown or measured.
#pragma once

#include "ui/controls/export.h"

#include <QList>
#include <QObject>
#include <QPixmap>

#include <functional>
#include <memory>

class QIcon;
class QPainter;

class ORVANE_UI_CONTROLS_EXPORT TDovImageList : public QObject
{
    Q_OBJECT
public:
    TDovImageList(int AWidth, int AHeight, QObject *Parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
    // Appends an image (scaled to the list's size when it differs); returns its index.
    int Add(const QPixmap &Image);
    // Appends the image Draw makes, drawn when it is first needed; returns its index.
    int AddDrawn(std::function<QPixmap()> Draw);
    void Replace(int Index, const QPixmap &Image);
    QPixmap GetImage(int Index) const;
    // The image as an icon, as QIcon(GetImage(Index)) gives it; an image not
    // yet drawn is drawn when the icon is first painted or measured. The
    // icon keeps the image it was made of when the list's image is replaced.
    QIcon Icon(int Index) const;
    // Draws an image with its top-left at (X, Y); a disabled image is drawn greyed.
    void Draw(QPainter &Painter, int X, int Y, int Index, bool Enabled = true) const;

    // A transparent image of that size in device-independent pixels, with as
    // many device pixels as the screens' scale asks, so that what is painted
    // on it stays sharp at 200 %.
    static QPixmap CreateImage(int Width, int Height);
    // The image with every pixel of the colour Transparent made transparent.
    static QPixmap Masked(const QImage &Image, QRgb Transparent);

    // An image of the list, drawn once when first asked for.
    class TEntry;

signals:
    void Changed();

private:
    int FWidth;
    int FHeight;
    QList<std::shared_ptr<TEntry>> FImages;
};
