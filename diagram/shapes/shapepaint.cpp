/*
 * Draws and measures text for shapes and supplies their icons. Measuring at screen resolution goes
 * through a cache for one font at a time, while other resolutions are measured afresh. The icons
 * are painted in code on transparent 16 by 16 images and placed in a list by kind number, which is
 * built once and used when a view brings no images of its own.
 */
#include "diagram/shapes/shapepaint.h"

#include "diagram/document/canvas.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/font.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <optional>

void DrawTextLine(QPainter *Canvas, const QRect &R, const QString &Text, Qt::Alignment Align)
{
    // A width of zero or less leaves no room even for the ellipsis.
    if (R.width() <= 0 || Text.isEmpty())
        return;
    const QString shown = Canvas->fontMetrics().elidedText(Text, Qt::ElideRight, R.width());
    Canvas->drawText(R, int(Align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

int TextWidth(const TFont *Font, const QString &Text)
{
    if (Font->GetPixelsPerInch() != TFont::ScreenPixelsPerInch)
        return MeasureText(Font, Text).width();
    // Laying out a page measures the same labels over and over: the widths
    // are kept for as many texts as the relation ends of the largest pages
    // have, for the font last asked about. The font is compared by what
    // ToQFont reads, so that a text already measured costs no QFont.
    static TFont cachedFont;
    // Empty until the first call, which makes the font test below fail and fills the cache.
    static std::optional<QFontMetrics> metrics;
    static QHash<QString, int> widths;
    constexpr qsizetype MaxRemembered = 1 << 18;
    // Pitch matters only as fixed or not fixed, so a change between two other pitches keeps the
    // cache.
    if (!metrics || Font->GetName() != cachedFont.GetName() ||
        Font->GetHeight() != cachedFont.GetHeight() ||
        Font->GetStyle() != cachedFont.GetStyle() ||
        (Font->GetPitch() == TFont::fpFixed) != (cachedFont.GetPitch() == TFont::fpFixed)) {
        cachedFont.Assign(const_cast<TFont *>(Font));
        metrics.emplace(Font->ToQFont());
        // The stored widths belong to the previous font and would be wrong for the new one.
        widths.clear();
    }
    if (const auto it = widths.constFind(Text); it != widths.constEnd())
        return it.value();
    // At 262144 texts the whole table is dropped instead of single entries. This bounds the
    // memory, and later calls fill it again.
    if (widths.size() >= MaxRemembered)
        widths.clear();
    const int width = metrics->horizontalAdvance(Text);
    widths.insert(Text, width);
    return width;
}

void SetScaledFont(QPainter *Canvas, const TFont *Font, int DPI)
{
    // Scaling works on a local copy, so the shape's own font keeps its size. At 192 DPI the copy
    // is scaled by 192 / 96, that is to double size.
    TFont font;
    font.Assign(const_cast<TFont *>(Font));
    ScaleFont(&font, DPI, 96);
    Canvas->setFont(font.ToQFont());
}

namespace {

constexpr int IconSize = 16;

QImage NewIcon()
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the icon would show random
    // content around its drawing.
    image.fill(Qt::transparent);
    return image;
}

// A key: a ring with a shaft and two teeth.
QImage KeyIcon(const QColor &Color)
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Color.darker(150), 1));
    p.setBrush(Color);
    p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
    p.fillRect(QRectF(7, 6.5, 8, 2), Color.darker(130));
    p.fillRect(QRectF(12, 8.5, 2, 3), Color.darker(130));
    p.fillRect(QRectF(9, 8.5, 2, 2), Color.darker(130));
    // The hole shares its centre with the ring: 1.5 + 3 = 3.5 + 1 = 4.5 across, and 4.5 + 3 = 6.5
    // + 1 = 7.5 down.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3.5, 6.5, 2, 2));
    return image;
}

// A column: a small framed bar, with index lines for indexed fields.
QImage FieldIcon(bool Indexed)
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(QColor(0xE8, 0xE8, 0xE8));
    p.drawRect(3, 5, 9, 6);
    if (Indexed) {
        p.setPen(QColor(0x20, 0x60, 0xC0));
        // Gives four lines, at y = 3, 6, 9 and 12, starting on the right border of the bar at x =
        // 3 + 9 = 12.
        for (int y = 3; y <= 13; y += 3)
            p.drawLine(12, y, 15, y);
    }
    return image;
}

// A table or view: a grid with a coloured header row.
QImage GridIcon(const QColor &Header)
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 11);
    // Fills x 2 to 13 and y 3 to 5, which stays inside the frame and ends just above the line at y
    // = 6.
    p.fillRect(2, 3, 12, 3, Header);
    p.drawLine(1, 6, 14, 6);
    p.drawLine(1, 9, 14, 9);
    p.drawLine(7, 6, 7, 13);
    return image;
}

QImage TriggerIcon()
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x80, 0x60, 0x00));
    p.setBrush(QColor(0xF0, 0xC0, 0x20));
    p.drawPolygon(QPolygonF({{9, 1}, {3, 9}, {7, 9}, {5, 15}, {12, 6}, {8, 6}}));
    return image;
}

// Overlays: a red bar (no SQL) and a blue arrow (external).
QImage NoSQLOverlay()
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2));
    p.drawLine(2, 12, 12, 2);
    return image;
}

QImage ExternalOverlay()
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x50, 0xC0), 2));
    p.drawLine(3, 11, 10, 4);
    p.drawLine(6, 4, 10, 4);
    p.drawLine(10, 4, 10, 8);
    return image;
}

QImage FilterIcon()
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0x70, 0xA0, 0xE0));
    p.drawPolygon(QPolygonF({{2, 3}, {14, 3}, {9, 9}, {9, 14}, {7, 13}, {7, 9}}));
    return image;
}

QList<QImage> BuildKindImages()
{
    // Every slot starts as a transparent icon, so a kind number without a picture, such as 0 or 4,
    // draws nothing yet is a valid index.
    QList<QImage> images(16, NewIcon());
    images[1] = FieldIcon(false);
    images[2] = KeyIcon(QColor(0xE0, 0xB0, 0x10));
    images[3] = FieldIcon(true);
    images[5] = KeyIcon(QColor(0x40, 0xA0, 0x40));
    images[9] = GridIcon(QColor(0x50, 0x80, 0xD0));
    images[10] = GridIcon(QColor(0x40, 0xB0, 0x90));
    images[12] = TriggerIcon();
    images[13] = NoSQLOverlay();
    images[14] = FilterIcon();
    images[15] = ExternalOverlay();
    return images;
}

} // namespace

const QList<QImage> &KindImages(const IDiagramView *View)
{
    if (View)
        if (const QList<QImage> *images = View->GetKindImages())
            return *images;
    // Built on the first call that needs it and kept until the program ends, so the returned
    // reference stays valid. A list from the view lives only as long as the view keeps it.
    static const QList<QImage> images = BuildKindImages();
    return images;
}
