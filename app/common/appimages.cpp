/*
 * Draws the program's icons with QPainter calls instead of loading image files. Small functions
 * each paint one motif on a 16 by 16 grid, and others combine them by shifting and scaling the
 * painter. CreateSchemaIcons and CreateAppImages list these functions in a fixed order and give
 * them to an image list wrapped in Draw, so the order of a table decides an icon's position.
 * ProgramIcon stands apart, with its own 64-unit grid and several sizes. A motif may leave pen,
 * brush and transform changed, so a function that draws on afterwards has to save and restore the
 * painter around it where the transform matters.
 */
#include "app/common/appimages.h"

#include "ui/controls/imagelist.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace {

// The unit of the coordinates below. Many of them end in .5 because a one-unit pen centred there
// fills a single pixel row or column at normal size, where a whole number would smear over two.
constexpr int ImageSize = 16;

// Every picture gets a fresh painter, so nothing a motif leaves set reaches the next icon.
QPixmap Draw(const std::function<void(QPainter &)> &Paint)
{
    QPixmap pixmap = TDovImageList::CreateImage(ImageSize, ImageSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter);
    return pixmap;
}

// The outline cuts the upper right corner from (9.5, 1.5) to (12.5, 4.5), and the two extra lines
// draw the folded flap. Other motifs use it as their background and draw below the flap.
void Page(QPainter &P)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    P.setPen(QColor(0x50, 0x60, 0x78));
    P.setBrush(Qt::white);
    P.drawPath(path);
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
    // The lines come first so that the boxes cover their ends. A box is 4 high, so those at y 6
    // and 10 have their middles at 8 and 12, where the branches run.
    P.drawLine(4, 4, 4, 12);
    P.drawLine(4, 8, 8, 8);
    P.drawLine(4, 12, 8, 12);
    P.setBrush(QColor(0x30, 0x90, 0x40));
    for (const QPoint &at : {QPoint(2, 1), QPoint(8, 6), QPoint(8, 10)})
        P.drawRect(QRect(at, QSize(5, 4)));
}

void Database(QPainter &P)
{
    P.setPen(QColor(0x30, 0x30, 0x60));
    P.setBrush(QColor(0xa0, 0xb8, 0xe8));
    // The filled ellipses are drawn over the box and hide its straight ends. The upper one spans y
    // 1.5 to 5.5 and so is centred on the box's top edge at 3.5, which makes it look like a lid.
    P.drawRect(QRectF(3.5, 3.5, 9, 10));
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
    // The shift comes before the scale and is therefore in full-size units: the page's right edge
    // lands at 4 + 12.5 * 0.6 = 11.5. The transform is left in place, so the page has to come
    // last.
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
    // Painted over the white body, with the same left, top and width, so the outlines coincide.
    // The column line starts at 5.5, where the band ends.
    P.setBrush(Header);
    P.drawRect(QRectF(1.5, 2.5, 13, 3));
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
    // Text of more than one character, such as 123, gets the smaller size to stay within the
    // 13-unit badge.
    font.setPixelSize(Text.size() > 1 ? 7 : 10);
    font.setBold(true);
    P.setFont(font);
    // Set after the badge is drawn, because the pen that gave the border its darker shade also
    // colours the text.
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
    // Runs from the middle of the first box's right side, (7.5, 8), to the middle of the second
    // box's top, (10, 10.5). Moving a box means moving this line too.
    P.drawLine(QPointF(7.5, 8), QPointF(10, 10.5));
}

void CustomObject(QPainter &P)
{
    Badge(P, QColor(0xa0, 0x30, 0x50), QStringLiteral("C"));
}

void Module(QPainter &P)
{
    Badge(P, QColor(0x50, 0x70, 0x30), QStringLiteral("M"));
}

// A row of a table: a field.
void Field(QPainter &P)
{
    P.setPen(QColor(0x40, 0x48, 0x58));
    P.setBrush(QColor(0xe8, 0xee, 0xf8));
    P.drawRect(QRectF(1.5, 5.5, 13, 5));
}

// The shaft starts at x 6.5, where the ring ends, and the short stroke at x 12 is the bit. The
// outline is a darker shade of Color, so one argument sets both.
void Key(QPainter &P, const QColor &Color)
{
    P.setPen(QPen(Color.darker(160), 1.5));
    P.setBrush(Color);
    P.drawEllipse(QRectF(1.5, 5, 5, 5));
    P.drawLine(QPointF(6.5, 7.5), QPointF(14, 7.5));
    P.drawLine(QPointF(12, 7.5), QPointF(12, 10.5));
}

// The bar has to come first, since the key is drawn across it.
void KeyField(QPainter &P)
{
    Field(P);
    Key(P, QColor(0xe0, 0xb0, 0x20));
}

void AggregateField(QPainter &P)
{
    Field(P);
    P.setPen(QPen(QColor(0x20, 0x60, 0x20), 1.5));
    P.drawText(QRectF(0, 0, ImageSize, ImageSize), Qt::AlignCenter, QStringLiteral("Σ"));
}

// Sorted bars: an index; the marker tells a primary or unique one.
void Index(QPainter &P, const QColor &Marker)
{
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x40, 0x70, 0xc0));
    // The bars grow downwards: widths 5, 8 and 11 at y 3, 7 and 11. The longest ends at x 13.
    for (int i = 0; i < 3; ++i)
        P.drawRect(QRectF(2, 3 + i * 4, 5 + i * 3, 2.5));
    // A default-constructed QColor is not valid, and that is how callers ask for an index without
    // a marker.
    if (Marker.isValid()) {
        P.setBrush(Marker);
        P.drawEllipse(QRectF(10, 1, 5, 5));
    }
}

// Two boxes joined by a line: a relationship seen from one of its ends.
void Relation(QPainter &P, bool Detail)
{
    P.setPen(QColor(0x40, 0x48, 0x58));
    // Detail swaps the two fill colours and changes nothing else. The line leaves the first box at
    // the middle of its bottom, x 4, and meets the second at the middle of its left side, y 12.
    P.setBrush(Detail ? QColor(0xf0, 0xc0, 0x60) : QColor(0x90, 0xb0, 0xe0));
    P.drawRect(QRectF(1.5, 1.5, 5, 5));
    P.setBrush(Detail ? QColor(0x90, 0xb0, 0xe0) : QColor(0xf0, 0xc0, 0x60));
    P.drawRect(QRectF(9.5, 9.5, 5, 5));
    P.drawLine(QPointF(4, 6.5), QPointF(4, 12));
    P.drawLine(QPointF(4, 12), QPointF(9.5, 12));
}

// Crow's foot notation: the fork on the right is the many side, the bar on the left the one side.
void Relationship(QPainter &P)
{
    P.setPen(QPen(QColor(0x30, 0x40, 0x60), 1.5));
    P.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    P.drawLine(QPointF(10.5, 8), QPointF(14.5, 4));
    P.drawLine(QPointF(10.5, 8), QPointF(14.5, 12));
    P.drawLine(QPointF(3.5, 5), QPointF(3.5, 11));
}

void Trigger(QPainter &P)
{
    P.setPen(QColor(0xa0, 0x60, 0x00));
    P.setBrush(QColor(0xf8, 0xc8, 0x30));
    P.drawPolygon(QPolygonF({{9, 1}, {3, 9}, {7.5, 9}, {6, 15}, {13, 6}, {8.5, 6}}));
}

void Check(QPainter &P)
{
    P.setPen(QPen(QColor(0x20, 0x90, 0x30), 2.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
    P.drawLine(QPointF(6.5, 12), QPointF(13, 4));
}

void Category(QPainter &P)
{
    Folder(P);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x40, 0x70, 0xc0));
    P.drawEllipse(QRectF(6, 7, 5, 5));
}

// A folder holding a small picture of its items: a collection.
std::function<void(QPainter &)> Collection(const std::function<void(QPainter &)> &Item)
{
    // Item is captured by value because the returned function outlives the argument, which is
    // often a temporary. At 0.625 a 16-unit picture becomes 10 units and fills 5 to 15. The
    // transform is not restored, so Item is painted last.
    return [Item](QPainter &P) {
        Folder(P);
        P.translate(5, 5);
        P.scale(0.625, 0.625);
        Item(P);
    };
}

// An arrow pointing left (Back) or right.
void Arrow(QPainter &P, bool Back)
{
    if (Back) {
        // Mirrors the drawing: x becomes 16 - x, so the tip at 14 lands at 2. The scale alone
        // would put everything left of the picture. The mirroring stays in force for whatever is
        // drawn next.
        P.translate(ImageSize, 0);
        P.scale(-1, 1);
    }
    P.setPen(QColor(0x20, 0x60, 0x20));
    P.setBrush(QColor(0x40, 0xb0, 0x40));
    P.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {8, 2.5}, {14, 8}, {8, 13.5}, {8, 10}, {2, 10}}));
}

void Apply(QPainter &P)
{
    Check(P);
}

void Cross(QPainter &P, const QColor &Color)
{
    P.setPen(QPen(Color, 2.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(4, 4), QPointF(12, 12));
    P.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void CancelEdit(QPainter &P)
{
    Cross(P, QColor(0xc0, 0x30, 0x20));
}

void Help(QPainter &P)
{
    Badge(P, QColor(0x30, 0x60, 0xc0), QStringLiteral("?"));
}

void CloseEditor(QPainter &P)
{
    Cross(P, QColor(0x40, 0x40, 0x40));
}

// A window frame; Maximized fills the frame, else a smaller window inside.
void WindowFrame(QPainter &P, bool Maximized)
{
    P.setPen(QColor(0x30, 0x40, 0x60));
    P.setBrush(Qt::white);
    // The title band takes its place and width from the chosen frame, so both forms share the rest
    // of the code.
    const QRectF frame = Maximized ? QRectF(1.5, 1.5, 13, 13) : QRectF(4.5, 5.5, 9, 8);
    P.drawRect(frame);
    P.setBrush(QColor(0x30, 0x60, 0xc0));
    P.drawRect(QRectF(frame.left(), frame.top(), frame.width(), 3));
}

void CopyItems(QPainter &P)
{
    // Without the save and restore the two shifts would add up, and the second table would sit at
    // 2 instead of 3. It is drawn over the first and hides part of it; its right edge comes to 3 +
    // 14.5 * 0.8 = 14.6.
    P.save();
    P.translate(-1, -1);
    Table(P);
    P.restore();
    P.translate(3, 3);
    P.scale(0.8, 0.8);
    Table(P);
}

// A magnifying glass over a picture.
void Find(QPainter &P, const std::function<void(QPainter &)> &Under)
{
    // Restored afterwards, so the glass is drawn at full size wherever Under leaves the transform.
    P.save();
    P.scale(0.8, 0.8);
    Under(P);
    P.restore();
    P.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    // An alpha of 0xa0, about 63 percent, lets the picture show through the lens. The handle
    // begins at (12, 12), close to the rim of the circle of radius 3 around (10, 10).
    P.setBrush(QColor(0xff, 0xff, 0xff, 0xa0));
    P.drawEllipse(QRectF(7, 7, 6, 6));
    P.drawLine(QPointF(12, 12), QPointF(15, 15));
}

void QueryBuilder(QPainter &P)
{
    Grid(P, QColor(0xc0, 0x70, 0x20));
}

void Console(QPainter &P)
{
    P.setPen(QColor(0x20, 0x20, 0x20));
    P.setBrush(QColor(0x20, 0x28, 0x30));
    P.drawRect(QRectF(1.5, 2.5, 13, 11));
    P.setPen(QPen(QColor(0x60, 0xe0, 0x60), 1.5));
    P.drawLine(QPointF(4, 6), QPointF(6.5, 8));
    P.drawLine(QPointF(6.5, 8), QPointF(4, 10));
    P.drawLine(QPointF(8, 11), QPointF(12, 11));
}

void ObjectProperties(QPainter &P)
{
    P.setPen(QColor(0x40, 0x48, 0x58));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(1.5, 1.5, 13, 13));
    // Each pass sets both pens again, because the grey of one row's value would otherwise colour
    // the next row's name.
    for (const qreal y : {4.5, 8.0, 11.5}) {
        P.setPen(QColor(0x30, 0x60, 0xc0));
        P.drawLine(QPointF(3.5, y), QPointF(6.5, y));
        P.setPen(QColor(0x80, 0x80, 0x80));
        P.drawLine(QPointF(8.5, y), QPointF(12.5, y));
    }
}

// The marks drawn over a smaller picture of an item's kind.
enum TItemMark { imNew, imDelete, imEdit };

// The marks keep to the lower right, with coordinates on the full 16-unit grid. They are also used
// without a picture below them, on their own or under the magnifying glass.
void Mark(QPainter &P, TItemMark Kind)
{
    switch (Kind) {
    case imNew:
        P.setPen(QPen(QColor(0x20, 0x90, 0x30), 2));
        P.drawLine(QPointF(11.5, 9), QPointF(11.5, 15));
        P.drawLine(QPointF(8.5, 12), QPointF(14.5, 12));
        break;
    case imDelete:
        P.setPen(QPen(QColor(0xc0, 0x30, 0x20), 2));
        P.drawLine(QPointF(9, 10), QPointF(14, 15));
        P.drawLine(QPointF(14, 10), QPointF(9, 15));
        break;
    case imEdit:
        P.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
        P.setBrush(QColor(0xf0, 0xc0, 0x40));
        P.drawPolygon(QPolygonF(
            {QPointF(8, 15), QPointF(9, 12), QPointF(14, 7), QPointF(16, 9), QPointF(11, 14)}));
        break;
    }
}

// An item of a kind with a plus (new), a cross (delete) or a pencil (edit).
std::function<void(QPainter &)> ItemCommand(const std::function<void(QPainter &)> &Kind,
                                            TItemMark MarkKind)
{
    // Both values are copied into the returned function. Kind is painted at full size and nothing
    // is restored after it, so it must leave the transform alone, or the mark lands in the wrong
    // place; a motif such as Group would not do here.
    return [Kind, MarkKind](QPainter &P) {
        Kind(P);
        Mark(P, MarkKind);
    };
}

// Two arrows in opposite directions.
void SwapSides(QPainter &P)
{
    P.setPen(QPen(QColor(0x30, 0x50, 0x90), 1.5));
    for (const qreal y : {5.0, 11.0}) {
        // At y 5 the arrow points right, with its tip at 14 and the head's strokes going back to
        // 10.5. At y 11 it is the mirror image: tip at 2, strokes back to 5.5.
        const bool right = y < 8;
        P.drawLine(QPointF(2, y), QPointF(14, y));
        const qreal tip = right ? 14 : 2;
        const qreal back = right ? 10.5 : 5.5;
        P.drawLine(QPointF(tip, y), QPointF(back, y - 3));
        P.drawLine(QPointF(tip, y), QPointF(back, y + 3));
    }
}

void PrimaryKey(QPainter &P)
{
    Key(P, QColor(0xe0, 0xb0, 0x20));
}

// A database with an arrow going up into it.
void UpdateDatabase(QPainter &P)
{
    // Only the database is moved left, to make room; the arrow's coordinates are those of the
    // unshifted grid.
    P.save();
    P.translate(-1.5, 0);
    Database(P);
    P.restore();
    P.setPen(QColor(0x20, 0x60, 0x20));
    P.setBrush(QColor(0x40, 0xb0, 0x40));
    P.drawPolygon(
        QPolygonF({{11, 15}, {11, 10}, {9, 10}, {12.5, 6}, {16, 10}, {14, 10}, {14, 15}}));
}

// A clock over a page: the versions of the schema in time.
void VersionHistory(QPainter &P)
{
    P.save();
    P.translate(-2, -1);
    Page(P);
    P.restore();
    P.setPen(QColor(0x30, 0x30, 0x60));
    P.setBrush(QColor(0xff, 0xf0, 0xc0));
    P.drawEllipse(QRectF(6.5, 6.5, 9, 9));
    P.setPen(QPen(QColor(0x30, 0x30, 0x60), 1.2));
    // The circle spans 6.5 to 15.5, so its centre is (11, 11). The hands start there and show
    // three o'clock.
    P.drawLine(QPointF(11, 11), QPointF(11, 8));
    P.drawLine(QPointF(11, 11), QPointF(13.5, 11));
}

// A smaller picture with a mark over its lower right.
void Over(QPainter &P, const std::function<void(QPainter &)> &Under,
          const std::function<void(QPainter &)> &Mark)
{
    // Both pictures are enclosed in save and restore, so either may change the transform, and the
    // caller finds the painter's state as it was. The second covers 6 to 6 + 16 * 0.6 = 15.6. The
    // parameter Mark hides the function of that name here.
    P.save();
    P.scale(0.8, 0.8);
    Under(P);
    P.restore();
    P.save();
    P.translate(6, 6);
    P.scale(0.6, 0.6);
    Mark(P);
    P.restore();
}

// Fixes the direction so that the arrow can be passed where a function of the painter alone is
// expected.
void ArrowRight(QPainter &P)
{
    Arrow(P, false);
}

// Rows of data.
void DataGrid(QPainter &P)
{
    Grid(P, QColor(0x40, 0xa0, 0x50));
}

// A file going into a database.
void Import(QPainter &P)
{
    Over(P, Database, [](QPainter &P) { Page(P); });
    // Over has restored the painter, so the arrow is placed on the full-size grid.
    P.setPen(QColor(0x20, 0x60, 0x20));
    P.setBrush(QColor(0x40, 0xb0, 0x40));
    P.drawPolygon(QPolygonF({{1, 12}, {5, 12}, {5, 10}, {8, 13}, {5, 16}, {5, 14}, {1, 14}}));
}

// Two schemas side by side with a sign of their difference between them.
void Compare(QPainter &P)
{
    for (const qreal x : {0.0, 8.0}) {
        // The restore in every pass keeps the second shift from adding to the first. At half width
        // the tables cover about 0.75 to 7.25 and 8.75 to 15.25, which leaves a narrow gap that
        // the two red strokes bridge.
        P.save();
        P.translate(x, 3);
        P.scale(0.5, 0.65);
        Table(P);
        P.restore();
    }
    P.setPen(QPen(QColor(0xc0, 0x30, 0x20), 1.2));
    P.drawLine(QPointF(6.5, 4), QPointF(9.5, 4));
    P.drawLine(QPointF(6.5, 6), QPointF(9.5, 6));
    P.setPen(QPen(QColor(0x30, 0x50, 0x90), 1.5));
    P.drawLine(QPointF(2, 13), QPointF(14, 13));
    P.drawLine(QPointF(14, 13), QPointF(11.5, 11));
    P.drawLine(QPointF(2, 13), QPointF(4.5, 15));
}

} // namespace

TDovImageList *CreateSchemaIcons(QObject *Owner)
{
    using TPaint = std::function<void(QPainter &)>;
    // No marker is asked for, so this is the plain index; positions 12 and 13 pass a colour for
    // the primary and the unique one.
    const TPaint index = [](QPainter &P) { Index(P, QColor()); };
    const TPaint relationEnd = [](QPainter &P) { Relation(P, false); };
    // In the order of the positions the editors use.
    const TPaint icons[] = {
        Page,                                                    // 0 anything else
        Database,                                                // 1 schema
        Collection(Table),                                       // 2 tables
        Collection(Enumeration),                                 // 3 enumerations
        Enumeration,                                             // 4
        Table,                                                   // 5
        Collection(Field),                                       // 6 fields
        KeyField,                                                // 7 field in the primary key
        Field,                                                   // 8
        AggregateField,                                          // 9
        Collection(index),                                       // 10 indexes
        index,                                                   // 11
        [](QPainter &P) { Index(P, QColor(0xe0, 0xb0, 0x20)); }, // 12 primary
        [](QPainter &P) { Index(P, QColor(0x30, 0xa0, 0x40)); }, // 13 unique
        Collection(relationEnd),                                 // 14 relation ends
        relationEnd,                                             // 15 master side
        Collection(Trigger),                                     // 16 triggers
        Trigger,                                                 // 17
        Collection(Domain),                                      // 18 domains
        Domain,                                                  // 19
        Collection(View),                                        // 20 views
        View,                                                    // 21
        Collection(Procedure),                                   // 22 procedures
        Procedure,                                               // 23
        Collection(Sequence),                                    // 24 sequences
        Sequence,                                                // 25
        DiagramPage,                                             // 26 diagram and pages
        Collection(Updates),                                     // 27 version updates
        Updates,                                                 // 28
        Collection(Check),                                       // 29 check constraints
        Check,                                                   // 30
        Collection(Relationship),                                // 31 relationships
        Relationship,                                            // 32
        Collection(Module),                                      // 33 modules
        Module,                                                  // 34
        Collection(CustomObject),                                // 35 custom objects
        CustomObject,                                            // 36
        Category,                                                // 37 category
        Collection(SQLScript),                                   // 38 SQL scripts
        SQLScript,                                               // 39
        [](QPainter &P) { Relation(P, true); },                  // 40 detail side
    };
    auto *images = new TDovImageList(ImageSize, ImageSize, Owner);
    // The position is the place in the table above, so an entry put in between would shift the
    // icons after it. The capture copies paint, because the table itself is gone when this
    // function returns.
    for (const TPaint &paint : icons)
        images->AddDrawn([paint] { return Draw(paint); });
    return images;
}

TDovImageList *CreateAppImages(QObject *Owner)
{
    const auto index = [](QPainter &P) { Index(P, QColor()); };
    const auto relationEnd = [](QPainter &P) { Relation(P, false); };
    auto *images = new TDovImageList(ImageSize, ImageSize, Owner);
    // A braced list without a declared type needs elements of one type, so it holds plain
    // functions and no lambdas. These sixteen take positions 0 to 15.
    for (const auto &paint :
         {Page, Folder, Disk, Tree, Database, Updates, Group, Table, View, Enumeration, Domain,
          Sequence, Procedure, SQLScript, DiagramPage, CustomObject})
        images->AddDrawn([paint] { return Draw(paint); });
    using TPaint = std::function<void(QPainter &)>;
    // Declared as TPaint so that plain functions, lambdas and the results of ItemCommand can stand
    // side by side. The entries follow the sixteen above, which puts the arrow back at 16 and the
    // arrow forward at 17.
    const TPaint commands[] = {
        [](QPainter &P) { Arrow(P, true); },
        [](QPainter &P) { Arrow(P, false); },
        Apply,
        CancelEdit,
        Help,
        CloseEditor,
        [](QPainter &P) { WindowFrame(P, false); },
        [](QPainter &P) { WindowFrame(P, true); },
        CopyItems,
        [](QPainter &P) { Find(P, Tree); },
        [](QPainter &P) { Find(P, DiagramPage); },
        QueryBuilder,
        Console,
        ObjectProperties,
        ItemCommand(Field, imNew),
        ItemCommand(Field, imDelete),
        PrimaryKey,
        ItemCommand(index, imNew),
        ItemCommand(index, imEdit),
        ItemCommand(relationEnd, imNew),
        ItemCommand(relationEnd, imEdit),
        ItemCommand(Check, imNew),
        ItemCommand(Trigger, imNew),
        ItemCommand(Trigger, imEdit),
        [](QPainter &P) { Mark(P, imDelete); },
        SwapSides,
        UpdateDatabase,
        VersionHistory,
        Compare,
        [](QPainter &P) { Find(P, Page); },
        [](QPainter &P) { Find(P, ArrowRight); },
        [](QPainter &P) { Find(P, [](QPainter &P) { Mark(P, imEdit); }); },
        [](QPainter &P) { Find(P, Database); },
        Import,
        [](QPainter &P) { Over(P, Table, Check); },
        [](QPainter &P) { Over(P, DataGrid, ArrowRight); },
    };
    // Added after the first group to the same list, so a picture inserted there would move all of
    // these.
    for (const TPaint &paint : commands)
        images->AddDrawn([paint] { return Draw(paint); });
    return images;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        // A new QPixmap has undefined contents, and the rounded square leaves the corners
        // unpainted.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn on a grid of 64 units.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x5f, 0x9e));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setPen(QPen(QColor(0xff, 0xd7, 0x5e), 3));
        p.setBrush(Qt::NoBrush);
        // Drawn before the two boxes, which cover its ends: it starts at x 26, inside the box that
        // reaches 28, and ends at 38, inside the one that begins at 36.
        p.drawPolyline(
            QPolygonF({QPointF(26, 22), QPointF(34, 22), QPointF(34, 42), QPointF(38, 42)}));
        p.setPen(QPen(QColor(0x1b, 0x3a, 0x63), 1.5));
        for (const QPointF corner : {QPointF(8, 10), QPointF(36, 30)}) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(corner, QSizeF(20, 24)));
            p.setBrush(QColor(0x8f, 0xb8, 0xee));
            p.drawRect(QRectF(corner, QSizeF(20, 7)));
            // Offsets from the box's corner, below the 7-unit header. The longest row ends at 3 +
            // 14 = 17 of the box's 20 units.
            for (const auto &[y, length] : {std::pair{12.0, 14.0}, {17.0, 14.0}, {21.0, 10.0}})
                p.drawLine(corner + QPointF(3, y), corner + QPointF(3 + length, y));
        }
        // The painter is ended before the pixmap is handed over, so that no active painter is
        // still attached to it when the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
