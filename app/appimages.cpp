/*
 * Paints the program's 16 by 16 icons in code and gathers them in one image list. CreateAppImages
 * passes each paint function to Draw, which gives it a fresh painter on a transparent pixmap.
 * Several icons build on shared shapes: Page and Folder are icons themselves, while Grid and Badge
 * take a colour and are wrapped by functions such as Table and Domain. The order of the paint
 * functions must match TAppImage, whose values index the list.
 */
#include "app/appimages.h"

#include "ui/controls/imagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

constexpr int ImageSize = 16;

QPixmap Draw(const std::function<void(QPainter &)> &Paint)
{
    QPixmap pixmap(ImageSize, ImageSize);
    // A new QPixmap has undefined content, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter);
    return pixmap;
}

void Page(QPainter &P)
{
    QPainterPath path;
    // Coordinates end in .5 because a one-pixel pen is centred on the path: at x = 3.5 it fills
    // pixel column 3 exactly, while at 3 antialiasing would spread it over two columns.
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    P.setPen(QColor(0x50, 0x60, 0x78));
    P.setBrush(Qt::white);
    P.drawPath(path);
    // These two lines draw the folded corner inside the outline's slanted edge. Page leaves its
    // pen and brush set, so a function that draws on top of it chooses its own.
    P.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    P.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void Folder(QPainter &P)
{
    P.setPen(QColor(0x8a, 0x6a, 0x10));
    P.setBrush(QColor(0xf4, 0xd0, 0x60));
    P.drawRect(QRectF(1.5, 4.5, 13, 9));
    P.drawRect(QRectF(1.5, 2.5, 5, 2));
}

void Disk(QPainter &P)
{
    P.setPen(QColor(0x20, 0x30, 0x60));
    P.setBrush(QColor(0x40, 0x60, 0xb0));
    P.drawRect(QRectF(1.5, 1.5, 13, 13));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(4.5, 1.5, 7, 5));
    P.setBrush(QColor(0xc0, 0xc8, 0xd8));
    P.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void Tree(QPainter &P)
{
    P.setPen(QColor(0x40, 0x40, 0x40));
    P.drawLine(4, 4, 4, 12);
    P.drawLine(4, 8, 8, 8);
    P.drawLine(4, 12, 8, 12);
    P.setBrush(QColor(0x30, 0x90, 0x40));
    // The boxes come after the lines and cover the upper end of the trunk. The branches at y = 8
    // and 12 meet the middle of the boxes that start at y = 6 and 10 and are 4 high.
    for (const QPoint &at : {QPoint(2, 1), QPoint(8, 6), QPoint(8, 10)})
        P.drawRect(QRect(at, QSize(5, 4)));
}

void Database(QPainter &P)
{
    P.setPen(QColor(0x30, 0x30, 0x60));
    P.setBrush(QColor(0xa0, 0xb8, 0xe8));
    P.drawRect(QRectF(3.5, 3.5, 9, 10));
    // The ellipses follow the body so that their fill hides most of its straight top and bottom
    // edges, which makes it look like a cylinder.
    P.drawEllipse(QRectF(3.5, 11, 9, 4));
    P.drawEllipse(QRectF(3.5, 1.5, 9, 4));
}

void Updates(QPainter &P)
{
    Page(P);
    P.setPen(QPen(QColor(0xc0, 0x30, 0x20), 1.5));
    P.drawLine(QPointF(5, 8), QPointF(11, 8));
    P.drawLine(QPointF(5, 11), QPointF(11, 11));
}

void Group(QPainter &P)
{
    Folder(P);
    // Moving before scaling keeps the offset at full size: the page's corner (3.5, 1.5) lands at
    // (4 + 2.1, 3 + 0.9) = (6.1, 3.9). The transformation is not undone, as each image has its own
    // painter.
    P.translate(4, 3);
    P.scale(0.6, 0.6);
    Page(P);
}

// A grid of rows under a coloured header band.
void Grid(QPainter &P, const QColor &Header)
{
    P.setPen(QColor(0x40, 0x48, 0x58));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(1.5, 2.5, 13, 11));
    P.setBrush(Header);
    P.drawRect(QRectF(1.5, 2.5, 13, 3));
    // The body below the header runs from 5.5 to 13.5, so 9.5 splits it into two equal rows.
    P.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    P.drawLine(QPointF(6.5, 5.5), QPointF(6.5, 13.5));
}

void Table(QPainter &P)
{
    Grid(P, QColor(0x40, 0x70, 0xc0));
}

void View(QPainter &P)
{
    Grid(P, QColor(0x40, 0xa0, 0x70));
}

// A letter on a rounded badge.
void Badge(QPainter &P, const QColor &Color, const QString &Text)
{
    P.setPen(Color.darker(150));
    P.setBrush(Color);
    P.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font = P.font();
    // A size in pixels keeps the text the same on every screen resolution. "123" takes the smaller
    // 7 to fit the badge, a single letter takes 10.
    font.setPixelSize(Text.size() > 1 ? 7 : 10);
    font.setBold(true);
    P.setFont(font);
    P.setPen(Qt::white);
    P.drawText(QRectF(0, 0, ImageSize, ImageSize), Qt::AlignCenter, Text);
}

void Enumeration(QPainter &P)
{
    Badge(P, QColor(0x80, 0x50, 0xb0), QStringLiteral("E"));
}

void Domain(QPainter &P)
{
    Badge(P, QColor(0x20, 0x90, 0x90), QStringLiteral("D"));
}

void Sequence(QPainter &P)
{
    Badge(P, QColor(0xc0, 0x70, 0x20), QStringLiteral("123"));
}

void Procedure(QPainter &P)
{
    Badge(P, QColor(0x60, 0x60, 0x60), QStringLiteral("P"));
}

void SQLScript(QPainter &P)
{
    Page(P);
    P.setPen(QPen(QColor(0x20, 0x50, 0xa0), 1.5));
    for (const qreal y : {7.0, 9.5, 12.0})
        P.drawLine(QPointF(5, y), QPointF(11, y));
}

void DiagramPage(QPainter &P)
{
    Page(P);
    P.setPen(QColor(0x40, 0x70, 0xc0));
    P.setBrush(QColor(0xc8, 0xd8, 0xf0));
    P.drawRect(QRectF(4.5, 6.5, 3, 3));
    P.drawRect(QRectF(8.5, 10.5, 3, 3));
    P.drawLine(QPointF(7.5, 8), QPointF(10, 10.5));
}

void CustomObject(QPainter &P)
{
    Badge(P, QColor(0xa0, 0x30, 0x50), QStringLiteral("C"));
}

} // namespace

TDovImageList *CreateAppImages(QObject *Owner)
{
    auto *images = new TDovImageList(ImageSize, ImageSize, Owner);
    // The position in this list becomes the image's index: Page is 0 for aiNew, CustomObject is 15
    // for aiCustomObject. A new image needs its place in both. The list also requires one common
    // signature, so functions with further arguments cannot stand in it directly.
    for (const auto &paint :
         {Page, Folder, Disk, Tree, Database, Updates, Group, Table, View, Enumeration, Domain,
          Sequence, Procedure, SQLScript, DiagramPage, CustomObject})
        images->Add(Draw(paint));
    return images;
}
