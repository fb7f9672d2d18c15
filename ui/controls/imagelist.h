// A list of images of one size, addressed by index, as the controls' Images
// properties take them.
#pragma once

#include "ui/controls/export.h"

#include <QList>
#include <QObject>
#include <QPixmap>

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
    void Replace(int Index, const QPixmap &Image);
    QPixmap GetImage(int Index) const;
    // Draws an image with its top-left at (X, Y); a disabled image is drawn greyed.
    void Draw(QPainter &Painter, int X, int Y, int Index, bool Enabled = true) const;

    // A transparent image of that size in device-independent pixels, with as
    // many device pixels as the screens' scale asks, so that what is painted
    // on it stays sharp at 200 %.
    static QPixmap CreateImage(int Width, int Height);
    // The image with every pixel of the colour Transparent made transparent.
    static QPixmap Masked(const QImage &Image, QRgb Transparent);

signals:
    void Changed();

private:
    QPixmap Fit(const QPixmap &Image) const;

    int FWidth;
    int FHeight;
    QList<QPixmap> FImages;
};
