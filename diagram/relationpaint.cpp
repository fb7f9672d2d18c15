// Painting a relationship line: the three segments with hops over the lines
// below it, the end markers of the page's notation and the end labels.
#include "diagram/diagram.h"
#include "diagram/diagrampage.h"
#include "diagram/diagramview.h"
#include "diagram/notations.h"
#include "diagram/relationline.h"
#include "diagram/shapepaint.h"
#include "diagram/tableview.h"
#include "schema/model/schemaobjects.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr TColor SelectedLineColor = 0xFF8080;

// Distances along one segment where it crosses another line.
using THops = std::vector<int>;

// Whether V lies strictly between A and B.
bool Inside(int V, int A, int B)
{
    // Strict on both sides, so lines that only touch at an end or corner get no hop, and an empty
    // span contains nothing.
    return V > std::min(A, B) && V < std::max(A, B);
}

} // namespace

// Paints one line for one call of Paint, which fills Start, End, Mid and Background before the
// marker and label steps read them. Crossings are found in unscaled page coordinates, whereas
// drawing uses scaled coordinates within the line's own rectangle. CollectHops therefore hands
// over distances, which do not depend on the origin.
class TRelationPainter
{
public:
    TRelationPainter(TDiagramRelation *Line, QPainter *Canvas, bool Printing)
        : L(Line), C(Canvas), Printing(Printing), Dpi(Line->GetPageDPI()), Page(Line->GetPage())
    {}

    void Paint();

private:
    // Scales a length given at 96 DPI to the canvas: s(5) is 10 at 192 DPI.
    int s(int v) const { return MulDiv(v, Dpi, 96); }
    // The crossings of this line's segments with those of lines below it.
    void CollectHops(THops &First, THops &Vertical, THops &Last) const;
    // A straight segment from From to To, broken by hops of radius r at the
    // given distances from From.
    void DrawSegment(QPoint From, QPoint To, const THops &Hops, int R);
    void DrawLabel(const TLineEnd &End, TRelation *RelationEnd, TColor LineColor);

    TDiagramRelation *L;
    QPainter *C;
    bool Printing;
    int Dpi;
    TDiagramPage *Page;
    QPoint Start;
    QPoint End;
    int Mid = 0;
    TColor Background = clWhite;
};

void TRelationPainter::CollectHops(THops &First, THops &Vertical, THops &Last) const
{
    // Only lines with a lower index count, so of two crossing lines just the upper one hops.
    const int index = Page->IndexOfObject(L);
    const TRect bounds = L->GetBoundsRect();
    // Four points: start, two corners and end. The corners share their x, so points 0 to 1 and 2
    // to 3 are the horizontal runs and 1 to 2 is the vertical segment.
    const std::vector<QPoint> mine = L->PagePoints();
    const int startY = mine[1].y();
    const int endY = mine[2].y();
    const int mid = mine[1].x();
    for (int i : Page->FindObjects(bounds)) {
        // Leaving the loop here relies on FindObjects giving indexes in ascending order; with any
        // other order, lines below this one could be missed.
        if (i >= index)
            break;
        // The cheap test first: the index also gives shapes that only touch.
        TDiagramObject *object = Page->GetObject(i);
        if (!object->GetBoundsRect().Intersects(bounds))
            continue;
        auto *other = qobject_cast<TDiagramRelation *>(object);
        if (!other || !other->GetVisible())
            continue;
        const std::vector<QPoint> theirs = other->PagePoints();
        const int otherMid = theirs[1].x();
        // This line's runs across the other's vertical segment.
        if (Inside(startY, theirs[1].y(), theirs[2].y())) {
            // Measured from the middle segment outwards, because Paint draws the runs in that
            // direction. With a run from x = 100 to mid = 160, a vertical line at 130 gives 30.
            if (Inside(otherMid, mine[0].x(), mid))
                First.push_back(std::abs(mid - otherMid));
        }
        if (Inside(endY, theirs[1].y(), theirs[2].y())) {
            if (Inside(otherMid, mine[3].x(), mid))
                Last.push_back(std::abs(mid - otherMid));
        }
        // This line's vertical segment across the other's runs.
        for (int run : {0, 3}) {
            // Points 0 and 3 carry the heights of the other line's two runs, each reaching from
            // its outer end to that line's middle. The distance counts from startY, where Paint
            // begins the vertical segment.
            const int y = theirs[run].y();
            if (Inside(y, startY, endY) && Inside(mid, theirs[run].x(), otherMid))
                Vertical.push_back(std::abs(y - startY));
        }
    }
    for (THops *hops : {&First, &Vertical, &Last}) {
        std::transform(hops->begin(), hops->end(), hops->begin(), [this](int v) { return s(v); });
        // DrawSegment moves only forwards and skips a hop that lies behind it, so unsorted
        // distances would lose hops.
        std::sort(hops->begin(), hops->end());
    }
}

void TRelationPainter::DrawSegment(QPoint From, QPoint To, const THops &Hops, int R)
{
    const bool horizontal = From.y() == To.y();
    const int length = horizontal ? std::abs(To.x() - From.x()) : std::abs(To.y() - From.y());
    // Lets the distances stay positive whichever way the segment runs; at() turns them back into
    // points.
    const int sign = (horizontal ? To.x() - From.x() : To.y() - From.y()) >= 0 ? 1 : -1;
    auto at = [&](int Distance) {
        return horizontal ? QPoint(From.x() + sign * Distance, From.y())
                          : QPoint(From.x(), From.y() + sign * Distance);
    };
    int done = 0;
    for (int hop : Hops) {
        // A hop that would overlap the previous one or reach past either end is left out, and the
        // line runs straight through there. With R = 5 and hops at 20 and 26, the first covers 15
        // to 25; the second would start at 21, so it is skipped.
        if (hop - R < done || hop + R > length)
            continue;
        C->drawLine(at(done), at(hop - R));
        // A half circle below a run, left of the vertical segment.
        const QPoint centre = at(hop);
        const QRect circle(centre.x() - R, centre.y() - R, 2 * R, 2 * R);
        // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock, so a
        // start of 180 sweeps through the bottom and a start of 90 through the left.
        C->drawArc(circle, (horizontal ? 180 : 90) * 16, 180 * 16);
        done = hop + R;
    }
    C->drawLine(at(done), at(length));
}

void TRelationPainter::DrawLabel(const TLineEnd &End, TRelation *RelationEnd, TColor LineColor)
{
    const QString text = GetRelationLabel(RelationEnd, Page->GetTextInRelation(), true);
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = C->fontMetrics();
    // Measured on a fixed sample, so labels in one font share a height whatever their text.
    // Halving first makes it even: 15 becomes 2 * (7 + 1) = 16.
    const int height = 2 * (metrics.boundingRect(QStringLiteral("[W]")).height() / 2 + 1);
    const int width = metrics.horizontalAdvance(text) + s(8);
    // The label begins 16 units from the end and grows towards the middle. At 96 DPI, an end at x
    // = 200 with direction -1 and a width of 60 gives from = 184 and to = 124. QRect corners are
    // inclusive, hence the -1: the box spans 124 to 183.
    const int from = End.Point.x() + s(16) * End.Direction;
    const int to = from + width * End.Direction;
    QRect box(QPoint(std::min(from, to), End.Point.y() - height / 2),
              QPoint(std::max(from, to) - 1, End.Point.y() - height / 2 + height - 1));
    // Cut to the line's own rectangle; if no more than the padding of 8 units is left, the label
    // is dropped.
    box &= QRect(0, 0, s(L->GetWidth()), s(L->GetHeight()));
    if (box.width() <= s(8))
        return;
    C->setBrush(ToQColor(Background));
    // Tests the line's own colour, as Background has already been replaced by a real one in Paint.
    // A line without a fill colour gets labels without a frame.
    if (L->GetColor() == clNone)
        C->setPen(Qt::NoPen);
    else
        C->setPen(QPen(ToQColor(LineColor), 1));
    C->drawRoundedRect(box, 1, 1);
    C->setPen(ToQColor(L->GetFont()->GetColor()));
    DrawTextLine(C, box.adjusted(1, 0, -1, 0), text, Qt::AlignHCenter);
}

void TRelationPainter::Paint()
{
    if (!L->FSrcView || !L->FDestView || !Page)
        return;
    Background = L->GetColor();
    if (Background == clNone)
        Background = Printing ? clWhite : Page->GetColor();
    SetScaledFont(C, L->GetFont(), Dpi);
    const int w = Dpi > 95 ? s(2) : 1;
    TColor lineColor = L->GetBorderColor();
    IDiagramView *view = L->GetDiagramControl();
    // Only a line that is the sole selection is highlighted, and not in print.
    if (!Printing && view && view->GetSingleSelection() == L)
        lineColor = SelectedLineColor;
    TRelationship *relationship = L->GetRelationship();
    TRelation *detail = L->GetRelation();
    TRelation *master = L->GetOtherRelation();
    // The relationship is read only when there is a detail end; without one the line is dashed.
    const bool solid = detail && relationship->GetEnforceForeignKey();
    QPen pen(QBrush(ToQColor(lineColor)), w, solid ? Qt::SolidLine : Qt::DashLine, Qt::SquareCap,
             Qt::MiterJoin);
    C->setPen(pen);
    C->setBrush(Qt::NoBrush);

    Start = MulDivPoint(L->FStartPoint, Dpi, 96);
    End = MulDivPoint(L->FEndPoint, Dpi, 96);
    Mid = s(L->MidOffsetNow());
    QPoint first = Start;
    QPoint last = End;
    if (w > 1) {
        // The square caps end on the views' edges.
        first.rx() += (Start.x() < Mid ? 1 : -1) * (w / 2);
        last.rx() += (End.x() < Mid ? 1 : -1) * (w / 2);
    }
    const int r = s(5);
    // Hops this small are not drawn, which also saves the search for crossings. At 48 DPI the
    // radius is below 4, so the line is a plain polyline.
    if (r < 4) {
        C->drawPolyline(QPolygon({first, QPoint(Mid, Start.y()), QPoint(Mid, End.y()), last}));
    } else {
        THops hopsFirst, hopsVertical, hopsLast;
        CollectHops(hopsFirst, hopsVertical, hopsLast);
        // Starting points must agree with CollectHops: the runs are measured from the middle and
        // the vertical segment from the start's height. Swapping From and To would put the hops in
        // the wrong places.
        DrawSegment(QPoint(Mid, Start.y()), first, hopsFirst, r);
        DrawSegment(QPoint(Mid, Start.y()), QPoint(Mid, End.y()), hopsVertical, r);
        DrawSegment(QPoint(Mid, End.y()), last, hopsLast, r);
    }

    // Markers and labels.
    if (!relationship)
        return;
    auto lineEnd = [this](QPoint Point, TRelation *RelationEnd, bool IsMaster) {
        TLineEnd end;
        end.Point = Point;
        // Direction points from the end towards the middle segment: 1 is to the right, and -1 also
        // covers an end exactly at Mid.
        end.Direction = Point.x() < Mid ? 1 : -1;
        const TRelationType type = RelationEnd->GetRelationType();
        end.Many = type == rtManyToOne || type == rtManyToMany;
        // The detail end always counts as optional; only for the master end does the relationship
        // decide.
        end.Optional = !IsMaster || L->GetRelationship()->GetMasterRecordOptional();
        return end;
    };
    const TDiagramPage::TDrawRelStyle notation = Page->GetRelationStyle();
    std::optional<TLineEnd> detailEnd, masterEnd;
    if (detail) {
        // Drawn after the line so that the marker lies on top, and placed at Start itself rather
        // than at the shortened point.
        detailEnd = lineEnd(Start, detail, false);
        DrawEndMarker(C, notation, *detailEnd, w, Dpi, lineColor, Background);
    }
    if (master) {
        masterEnd = lineEnd(End, master, true);
        DrawEndMarker(C, notation, *masterEnd, w, Dpi, lineColor, Background);
    }
    if (Page->GetTextInRelation() == TDiagramPage::rtNone || notation == TDiagramPage::drsUML)
        return;
    QFont font = C->font();
    // Labels are set in the regular weight even when the line's font is bold; DrawLabel measures
    // with this font, so it must be set first.
    font.setBold(false);
    C->setFont(font);
    if (masterEnd)
        DrawLabel(*masterEnd, master, lineColor);
    if (detailEnd)
        DrawLabel(*detailEnd, detail, lineColor);
}

void TDiagramRelation::Paint(QPainter *Canvas, bool Printing)
{
    TRelationPainter(this, Canvas, Printing).Paint();
}
