/*
 * Draws the symbol at one end of a relationship line in the page's notation. DrawEndMarker
 * converts the colours, primes the canvas and hands over to one method of a short-lived painter
 * that holds the end's point and direction. Fixed offsets are in 1/96 inch and scaled to the
 * target DPI; horizontal ones are multiplied by the direction, so one set of numbers serves both
 * sides of a view.
 */
#include "diagram/shapes/notations.h"

#include "diagram/document/geometry.h"
#include "diagram/shapes/shapepaint.h"
#include "diagram/shapes/tableview.h"
#include "ui/colors/qtcolors.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Holds the end by reference, so the TLineEnd must outlive the painter.
class TMarkerPainter
{
public:
    TMarkerPainter(QPainter *Canvas, const TLineEnd &End, int DPI)
        : C(Canvas), E(End), Dpi(DPI), x(End.Point.x()), y(End.Point.y()), d(End.Direction)
    {}

    int s(int v) const { return MulDiv(v, Dpi, 96); }

    void Arrow(int LineWidth)
    {
        // Tips on the view's edge, pointing into the view.
        DrawArrowHead(C, x, y, 5, 2 + LineWidth / 2, d > 0 ? 0 : 1, 2, E.Many ? 1 : 2, LineWidth,
                      Dpi);
    }

    void IE(int LineWidth, const QColor &Color)
    {
        const int penWidth = std::max(1, LineWidth / 2);
        C->setPen(QPen(Color, penWidth, Qt::SolidLine, Qt::SquareCap));
        C->setBrush(Qt::NoBrush);
        // Moves the symbol outward by half the pen, away from the view: a line width of 8 gives a
        // pen of 4 and a shift of 2.
        x += d * (penWidth / 2);
        auto ellipse = [&] { Ellipse(x + s(7) * d, y - s(6), x + s(13) * d, y + s(6)); };
        auto bar = [&](int At) { C->drawLine(x + s(At) * d, y - s(6), x + s(At) * d, y + s(6)); };
        // The many end spreads its toes from 6 units out back to the edge. The other end has a
        // fixed bar at 3, and Optional picks the circle or a second bar at 9.
        if (E.Many) {
            C->drawLine(x + s(6) * d, y, x, y - s(6));
            C->drawLine(x + s(6) * d, y, x, y + s(6));
            ellipse();
        } else {
            bar(3);
            if (E.Optional)
                ellipse();
            else
                bar(9);
        }
    }

    void IDEF1X(const QColor &Color, const QColor &Background)
    {
        C->setPen(QPen(Color, 1));
        if (E.Many) {
            C->setBrush(Color);
            Ellipse(x, y - s(3), x + s(6) * d, y + s(3));
        } else {
            C->setBrush(Background);
            C->drawPolygon(QPolygon({QPoint(x, y), QPoint(x + s(6) * d, y - s(3)),
                                     QPoint(x + s(12) * d, y), QPoint(x + s(6) * d, y + s(3))}));
        }
    }

    void UML(const QColor &Color, const QColor &Background)
    {
        const QString text = UMLMultiplicity(E);
        const QFontMetrics metrics = C->fontMetrics();
        const int width = metrics.horizontalAdvance(text) + s(8);
        // An even height splits equally about y: a font height of 15 gives 16, from y - 8 to y +
        // 7.
        const int height = 2 * (metrics.height() / 2 + 1);
        const int from = x + s(4) * d;
        const int to = from + width * d;
        // QRect counts its second corner as inside, hence the - 1; min and max order the corners
        // when the line leaves to the left.
        const QRect box(QPoint(std::min(from, to), y - height / 2),
                        QPoint(std::max(from, to) - 1, y - height / 2 + height - 1));
        C->fillRect(box, Background);
        C->setPen(Color);
        C->setBrush(Qt::NoBrush);
        C->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }

private:
    // The ellipse inside the corners, the far edges excluded, in either order.
    void Ellipse(int X1, int Y1, int X2, int Y2)
    {
        C->drawEllipse(QRect(std::min(X1, X2), std::min(Y1, Y2), std::abs(X2 - X1) - 1,
                             std::abs(Y2 - Y1) - 1));
    }

    QPainter *C;
    const TLineEnd &E;
    int Dpi;
    int x;
    int y;
    int d;
};

} // namespace

QString UMLMultiplicity(const TLineEnd &End)
{
    if (End.Many)
        return End.Optional ? QStringLiteral("0.*") : QStringLiteral("1.*");
    return End.Optional ? QStringLiteral("0.1") : QStringLiteral("1");
}

void DrawEndMarker(QPainter *Canvas, TDiagramPage::TDrawRelStyle Notation, const TLineEnd &End,
                   int LineWidth, int DPI, TColor LineColor, TColor Background)
{
    const QColor color = ToQColor(LineColor);
    const QColor background = ToQColor(Background);
    // Arrow sets no pen or brush of its own, so both must be ready here; the other notations
    // replace them.
    Canvas->setPen(QPen(color, 1));
    Canvas->setBrush(color);
    TMarkerPainter painter(Canvas, End, DPI);
    switch (Notation) {
    case TDiagramPage::drsArrow:
        painter.Arrow(LineWidth);
        break;
    case TDiagramPage::drsIE:
        painter.IE(LineWidth, color);
        break;
    case TDiagramPage::drsIDEF1X:
        painter.IDEF1X(color, background);
        break;
    case TDiagramPage::drsUML:
        painter.UML(color, background);
        break;
    }
}
