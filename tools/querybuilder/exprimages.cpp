/*
 * Paints the small pictures in code. A table maps lower-case names to drawing functions; a lookup
 * finds the function, runs it on a fresh transparent image of 16 by 16 pixels and gives that image
 * to the caller. Several entries share one helper and differ only in colour or direction. Icons go
 * through the same lookup, so both entry points know the same names.
 */
#include "tools/querybuilder/exprimages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

#include <functional>

namespace {

using TDraw = std::function<void(QPainter &)>;

// Shaft and head meet on one line: pointing down, the shaft runs from y 2 to 9 and the head from 9
// to its tip at 14; pointing up, the head takes 2 to 7 and the shaft 7 to 14.
void Arrow(QPainter &P, bool Down, const QColor &Color)
{
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    P.drawRect(6, Down ? 2 : 7, 4, 7);
    const QPolygon head = Down ? QPolygon({QPoint(3, 9), QPoint(13, 9), QPoint(8, 14)})
                               : QPolygon({QPoint(3, 7), QPoint(13, 7), QPoint(8, 2)});
    P.drawPolygon(head);
}

void Grid(QPainter &P, const QColor &Header)
{
    P.setPen(QColor(60, 60, 60));
    P.setBrush(Qt::white);
    P.drawRect(1, 2, 13, 11);
    // Fills rows 3 to 5, between the frame at 2 and the line at 6. It has to follow the white
    // rectangle, which would paint over it.
    P.fillRect(2, 3, 12, 3, Header);
    P.drawLine(1, 6, 14, 6);
    P.drawLine(1, 9, 14, 9);
    P.drawLine(6, 6, 6, 13);
}

void Box(QPainter &P, bool Plus)
{
    P.setPen(QColor(110, 110, 110));
    P.setBrush(Qt::white);
    P.drawRect(3, 3, 8, 8);
    P.setPen(Qt::black);
    // The square spans 3 to 11, so 7 is the middle for both strokes.
    P.drawLine(5, 7, 9, 7);
    if (Plus)
        P.drawLine(7, 5, 7, 9);
}

void Condition(QPainter &P, const QColor &Color)
{
    P.setPen(Color.darker(150));
    P.setBrush(Color);
    P.drawEllipse(3, 3, 9, 9);
}

const QHash<QString, TDraw> &Pictures()
{
    // Built on the first call and shared from then on. Keys must be lower case, because the lookup
    // lowers the name it is given.
    static const QHash<QString, TDraw> pictures = {
        {QStringLiteral("dov_condition"), [](QPainter &p) { Condition(p, QColor(0, 160, 0)); }},
        {QStringLiteral("dov_condition_d"),
         [](QPainter &p) { Condition(p, QColor(170, 170, 170)); }},
        {QStringLiteral("dov_plus"), [](QPainter &p) { Box(p, true); }},
        {QStringLiteral("dov_minus"), [](QPainter &p) { Box(p, false); }},
        {QStringLiteral("dov_movedown"), [](QPainter &p) { Arrow(p, true, QColor(0, 0, 160)); }},
        {QStringLiteral("dov_moveup"), [](QPainter &p) { Arrow(p, false, QColor(0, 0, 160)); }},
        {QStringLiteral("dov_table"), [](QPainter &p) { Grid(p, QColor(40, 90, 200)); }},
        {QStringLiteral("dov_query"), [](QPainter &p) { Grid(p, QColor(200, 120, 20)); }},
        {QStringLiteral("dov_column"),
         [](QPainter &p) {
             p.setPen(QColor(60, 60, 60));
             p.setBrush(QColor(255, 240, 170));
             p.drawRect(5, 1, 6, 13);
             p.drawLine(5, 5, 11, 5);
         }},
        {QStringLiteral("dov_parameter"),
         [](QPainter &p) {
             p.setPen(QPen(QColor(130, 0, 130), 2));
             p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("@"));
         }},
        {QStringLiteral("dov_consts"),
         [](QPainter &p) {
             p.setPen(QColor(0, 100, 100));
             p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("#"));
         }},
        {QStringLiteral("dov_relation"),
         [](QPainter &p) {
             p.setPen(QPen(QColor(60, 60, 60), 1));
             p.setBrush(Qt::white);
             p.drawRect(1, 1, 5, 5);
             p.drawRect(9, 9, 5, 5);
             p.drawLine(4, 6, 4, 11);
             p.drawLine(4, 11, 9, 11);
         }},
        {QStringLiteral("dov_addcondition"),
         [](QPainter &p) {
             Condition(p, QColor(0, 160, 0));
             // Condition leaves its own dark green pen set, so the plus needs a new one.
             p.setPen(QPen(Qt::white, 2));
             p.drawLine(5, 7, 10, 7);
             p.drawLine(7, 5, 7, 10);
         }},
        {QStringLiteral("dov_addgroup"),
         [](QPainter &p) {
             p.setPen(QPen(QColor(0, 120, 0), 2));
             // Angles count in sixteenths of a degree, anticlockwise from three o'clock: 180
             // degrees from 90 give the left half of an ellipse, from -90 the right half, like a
             // pair of brackets.
             p.drawArc(1, 1, 6, 14, 90 * 16, 180 * 16);
             p.drawArc(9, 1, 6, 14, -90 * 16, 180 * 16);
         }},
        {QStringLiteral("dov_props"),
         [](QPainter &p) {
             p.setPen(QColor(60, 60, 60));
             p.setBrush(Qt::white);
             p.drawRect(2, 1, 11, 13);
             // Three text lines, at y 4, 7 and 10.
             for (int y = 4; y <= 11; y += 3)
                 p.drawLine(4, y, 11, y);
         }},
        {QStringLiteral("dov_delete"),
         [](QPainter &p) {
             p.setPen(QPen(QColor(200, 0, 0), 2));
             p.drawLine(3, 3, 12, 12);
             p.drawLine(12, 3, 3, 12);
         }},
        {QStringLiteral("blank"), [](QPainter &) {}},
    };
    return pictures;
}

} // namespace

std::unique_ptr<QImage> QueryImage(const QString &Name)
{
    const auto found = Pictures().constFind(Name.toLower());
    if (found == Pictures().constEnd())
        return nullptr;
    auto image = std::make_unique<QImage>(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and the drawings cover only part of them.
    image->fill(Qt::transparent);
    QPainter painter(image.get());
    painter.setRenderHint(QPainter::Antialiasing);
    (*found)(painter);
    return image;
}

QIcon QueryIcon(const char *Name)
{
    const std::unique_ptr<QImage> image = QueryImage(QString::fromLatin1(Name));
    return image ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}
