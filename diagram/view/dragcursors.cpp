/*
 * Draws the mouse cursors that show what a click will create, and maps cursor numbers to Qt
 * cursors. One glyph function per kind serves both the cursor and the small icon, so the two stay
 * alike. RegisterDragCursors fills a shared table, which ScreenCursor searches before it falls
 * back to Qt's standard shapes. Registration draws pixmaps, so it needs a running QGuiApplication.
 */
#include "diagram/view/dragcursors.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"

#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

QHash<TCursor, QCursor> &CursorTable()
{
    static QHash<TCursor, QCursor> table;
    return table;
}

using TGlyph = void (*)(QPainter &);

// A pointer with the glyph of what a click will create below its right.
QCursor DrawCursor(const std::function<void(QPainter &)> &Glyph)
{
    // The glyph's origin moves to (14, 16) below, so a 14 by 11 frame ends at (28, 27), inside the
    // 32 pixels.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QPainterPath arrow;
    arrow.moveTo(0.5, 0.5);
    arrow.lineTo(0.5, 15.5);
    arrow.lineTo(4.5, 11.5);
    arrow.lineTo(7.5, 17.5);
    arrow.lineTo(9.5, 16.5);
    arrow.lineTo(6.5, 10.5);
    arrow.lineTo(11.5, 10.5);
    arrow.closeSubpath();
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    painter.translate(14, 16);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    Glyph(painter);
    painter.end();
    // The hot spot is the top left pixel, where the arrow has its tip.
    return QCursor(pixmap, 0, 0);
}

void Table(QPainter &P)
{
    P.drawRect(0, 0, 14, 11);
    P.fillRect(1, 1, 13, 3, QColor(0x40, 0x60, 0xb0));
    P.drawLine(0, 7, 14, 7);
}

void View(QPainter &P)
{
    // Table sets no pen of its own, so its frame and line come out dashed.
    P.setPen(QPen(Qt::black, 1, Qt::DashLine));
    Table(P);
}

void TextBox(QPainter &P)
{
    P.drawRect(0, 0, 14, 11);
    P.drawLine(4, 9, 7, 2);
    P.drawLine(7, 2, 10, 9);
    P.drawLine(5, 7, 9, 7);
}

void Stamp(QPainter &P)
{
    P.drawRect(0, 0, 14, 11);
    P.drawRect(2, 2, 10, 7);
}

void Relationship(QPainter &P)
{
    P.drawLine(0, 11, 14, 0);
    P.drawLine(11, 0, 14, 3);
}

void RelationshipNM(QPainter &P)
{
    Relationship(P);
    P.drawLine(0, 8, 3, 11);
}

// The glyph of a drag cursor, or none.
TGlyph GlyphOf(TCursor Cursor)
{
    switch (Cursor) {
    case crNewTable:
        return Table;
    case crNewView:
        return View;
    case crNewTextBox:
        return TextBox;
    case crNewStamp:
        return Stamp;
    case crNewRel:
        return Relationship;
    case crNewRelNM:
        return RelationshipNM;
    default:
        return nullptr;
    }
}

} // namespace

void RegisterDragCursors()
{
    QHash<TCursor, QCursor> &table = CursorTable();
    // A filled table means an earlier call did the work; repeated calls cost nothing.
    if (!table.isEmpty())
        return;
    // Each number in this range needs a case in GlyphOf: a null glyph becomes an empty
    // std::function, which throws when DrawCursor calls it.
    for (TCursor cursor = crNewTable; cursor <= crNewRelNM; ++cursor)
        table.insert(cursor, DrawCursor(GlyphOf(cursor)));
    table.insert(crHandGrab, QCursor(Qt::ClosedHandCursor));
}

bool IsCursorRegistered(TCursor Cursor)
{
    // False also for cursors that ScreenCursor serves from its switch, such as crCross.
    return CursorTable().contains(Cursor);
}

QCursor ScreenCursor(TCursor Cursor)
{
    if (const auto found = CursorTable().constFind(Cursor); found != CursorTable().cend())
        return *found;
    switch (Cursor) {
    case crCross:
        return QCursor(Qt::CrossCursor);
    // Reached only while the table is unfilled.
    case crHandGrab:
        return QCursor(Qt::ClosedHandCursor);
    case crDrag:
        return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
        return QCursor(Qt::ForbiddenCursor);
    default:
        return QCursor(ToQtCursor(Cursor));
    }
}

QIcon DragCursorIcon(TCursor Cursor)
{
    const TGlyph glyph = GlyphOf(Cursor);
    if (!glyph)
        return QIcon();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Centres the 12 pixel high frame: rows 2 to 13 of 16.
    painter.translate(0, 2);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    glyph(painter);
    painter.end();
    return QIcon(pixmap);
}
