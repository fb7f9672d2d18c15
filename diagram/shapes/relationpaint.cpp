// Painting a relationship line: the three segments with hops over the lines
// below it, the end markers of the page's notation and the end labels.
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/shapes/notations.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/shapepaint.h"
#include "diagram/shapes/tableview.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/colors/qtcolors.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>

namespace {

constexpr TColor SelectedLineColor = 0xFF8080;

// Distances along one segment where it crosses another line.
using THops = std::vector<int>;

// Whether V lies strictly between A and B.
bool Inside(int V, int A, int B)
{
    return V > std::min(A, B) && V < std::max(A, B);
}

// One straight segment of a line in page units, from its start (the end on
// the midpoint line) along one axis.
struct TSegment
{
    QPoint From;
    QPoint To;
    bool Horizontal;

    int Length() const
    {
        return Horizontal ? std::abs(To.x() - From.x()) : std::abs(To.y() - From.y());
    }
    // The point at a distance from the start, also beyond the end.
    QPoint At(int Distance) const
    {
        const int sign = (Horizontal ? To.x() - From.x() : To.y() - From.y()) >= 0 ? 1 : -1;
        return Horizontal ? QPoint(From.x() + sign * Distance, From.y())
                          : QPoint(From.x(), From.y() + sign * Distance);
    }
    // The distance from the start at which Other crosses this segment,
    // strictly inside both; -1 when it does not.
    int Crossing(const TSegment &Other) const
    {
        if (Other.Horizontal == Horizontal)
            return -1;
        if (Horizontal)
            return Inside(Other.From.x(), From.x(), To.x()) &&
                           Inside(From.y(), Other.From.y(), Other.To.y())
                       ? std::abs(Other.From.x() - From.x())
                       : -1;
        return Inside(Other.From.y(), From.y(), To.y()) &&
                       Inside(From.x(), Other.From.x(), Other.To.x())
                   ? std::abs(Other.From.y() - From.y())
                   : -1;
    }
};

// The first run, the vertical segment and the last run of a line.
std::array<TSegment, 3> Segments(const TDiagramRelation *Line)
{
    const std::vector<QPoint> p = Line->PagePoints();
    return {TSegment{p[1], p[0], true}, TSegment{p[1], p[2], false}, TSegment{p[2], p[3], true}};
}

} // namespace

class TRelationPainter
{
public:
    TRelationPainter(TDiagramRelation *Line, QPainter *Canvas, bool Printing)
        : L(Line), C(Canvas), Printing(Printing), Dpi(Line->GetPageDPI()), Page(Line->GetPage())
    {}

    void Paint();

private:
    int s(int v) const { return MulDiv(v, Dpi, 96); }
    // The distances, in pixels from the start of segment Index, at which it
    // hops over the lines below this one, sorted. From and To are the segment
    // as drawn, R the hop's radius and W the pen's width. Only the hops that
    // decide how the part inside the painter's clip looks are looked for
    // (for a dashed line also where the dashes of that part start).
    THops SegmentHops(int Index, QPoint From, QPoint To, int R, int W, bool Dashed) const;
    // The hops at page distances Low to High from the segment's start.
    THops FindHops(const TSegment &Segment, int Low, int High) const;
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

THops TRelationPainter::FindHops(const TSegment &Segment, int Low, int High) const
{
    THops hops;
    const QPoint low = Segment.At(Low);
    const QPoint high = Segment.At(High);
    const TRect area{std::min(low.x(), high.x()), std::min(low.y(), high.y()),
                     std::max(low.x(), high.x()), std::max(low.y(), high.y())};
    // The area starts on the segment, inside this line's bounds, so the line
    // is among the shapes found, after those below it.
    for (int i : Page->FindObjects(area)) {
        TDiagramObject *object = Page->GetObject(i);
        if (object == L)
            break;
        auto *other = qobject_cast<TDiagramRelation *>(object);
        if (!other || !other->GetVisible())
            continue;
        for (const TSegment &theirs : Segments(other))
            if (const int d = Segment.Crossing(theirs); d >= Low && d <= High)
                hops.push_back(s(d));
    }
    std::sort(hops.begin(), hops.end());
    return hops;
}

THops TRelationPainter::SegmentHops(int Index, QPoint From, QPoint To, int R, int W,
                                    bool Dashed) const
{
    const TSegment segment = Segments(L)[Index];
    const bool horizontal = segment.Horizontal;
    const int length = horizontal ? std::abs(To.x() - From.x()) : std::abs(To.y() - From.y());
    // The part that can show, in pixels from the start, with a margin wider
    // than a hop and the pen.
    int shownFrom = 0;
    int shownTo = length;
    if (C->hasClipping()) {
        const int margin = 2 * R + W + 2;
        const QRect clip =
            C->clipBoundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
        const int across = horizontal ? From.y() : From.x();
        if (across < (horizontal ? clip.top() : clip.left()) ||
            across > (horizontal ? clip.bottom() : clip.right()))
            return {};
        const int lo = horizontal ? clip.left() : clip.top();
        const int hi = horizontal ? clip.right() : clip.bottom();
        const int at = horizontal ? From.x() : From.y();
        const bool forward = (horizontal ? To.x() - From.x() : To.y() - From.y()) >= 0;
        shownFrom = std::max(0, forward ? lo - at : at - hi);
        shownTo = std::min(length, forward ? hi - at : at - lo);
        if (shownFrom > shownTo)
            return {};
    }
    const int high = MulDiv(shownTo, 96, Dpi) + 2;
    // A hop two radii or more after the one before it is drawn whatever came
    // earlier, so the hops before it can be left out: for a solid line when
    // none of them shows, for a dashed one only when also the run after it,
    // where the dashes start, lies before the part shown. The hops before
    // the part searched lie at or before its start; when no such hop is
    // found, the search reaches further back.
    for (int reach = 4 * R;; reach *= 2) {
        const int from = shownFrom - reach;
        const int low = from <= 0 ? 0 : std::clamp(MulDiv(from, 96, Dpi) - 2, 0, segment.Length());
        THops hops = FindHops(segment, low, std::max(low, high));
        if (low == 0)
            return hops;
        const int shown = int(std::lower_bound(hops.begin(), hops.end(), shownFrom) - hops.begin());
        if (!Dashed && shown == int(hops.size()))
            return {};
        for (int k = Dashed ? shown - 1 : shown; k >= 0; --k)
            if (hops[k] - (k == 0 ? s(low) : hops[k - 1]) >= 2 * R) {
                hops.erase(hops.begin(), hops.begin() + k);
                return hops;
            }
    }
}

void TRelationPainter::DrawSegment(QPoint From, QPoint To, const THops &Hops, int R)
{
    const bool horizontal = From.y() == To.y();
    const int length = horizontal ? std::abs(To.x() - From.x()) : std::abs(To.y() - From.y());
    const int sign = (horizontal ? To.x() - From.x() : To.y() - From.y()) >= 0 ? 1 : -1;
    auto at = [&](int Distance) {
        return horizontal ? QPoint(From.x() + sign * Distance, From.y())
                          : QPoint(From.x(), From.y() + sign * Distance);
    };
    int done = 0;
    for (int hop : Hops) {
        if (hop - R < done || hop + R > length)
            continue;
        C->drawLine(at(done), at(hop - R));
        // A half circle below a run, left of the vertical segment.
        const QPoint centre = at(hop);
        const QRect circle(centre.x() - R, centre.y() - R, 2 * R, 2 * R);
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
    const int height = 2 * (metrics.boundingRect(QStringLiteral("[W]")).height() / 2 + 1);
    const int width = metrics.horizontalAdvance(text) + s(8);
    const int from = End.Point.x() + s(16) * End.Direction;
    const int to = from + width * End.Direction;
    QRect box(QPoint(std::min(from, to), End.Point.y() - height / 2),
              QPoint(std::max(from, to) - 1, End.Point.y() - height / 2 + height - 1));
    box &= QRect(0, 0, s(L->GetWidth()), s(L->GetHeight()));
    if (box.width() <= s(8))
        return;
    C->setBrush(ToQColor(Background));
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
    if (!Printing && view && view->GetSingleSelection() == L)
        lineColor = SelectedLineColor;
    TRelationship *relationship = L->GetRelationship();
    TRelation *detail = L->GetRelation();
    TRelation *master = L->GetOtherRelation();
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
    if (r < 4) {
        C->drawPolyline(QPolygon({first, QPoint(Mid, Start.y()), QPoint(Mid, End.y()), last}));
    } else {
        const QPoint points[] = {first, QPoint(Mid, Start.y()), QPoint(Mid, End.y()), last};
        DrawSegment(points[1], points[0], SegmentHops(0, points[1], points[0], r, w, !solid), r);
        DrawSegment(points[1], points[2], SegmentHops(1, points[1], points[2], r, w, !solid), r);
        DrawSegment(points[2], points[3], SegmentHops(2, points[2], points[3], r, w, !solid), r);
    }

    // Markers and labels.
    if (!relationship)
        return;
    auto lineEnd = [this](QPoint Point, TRelation *RelationEnd, bool IsMaster) {
        TLineEnd end;
        end.Point = Point;
        end.Direction = Point.x() < Mid ? 1 : -1;
        const TRelationType type = RelationEnd->GetRelationType();
        end.Many = type == rtManyToOne || type == rtManyToMany;
        end.Optional = !IsMaster || L->GetRelationship()->GetMasterRecordOptional();
        return end;
    };
    const TDiagramPage::TDrawRelStyle notation = Page->GetRelationStyle();
    std::optional<TLineEnd> detailEnd, masterEnd;
    if (detail) {
        detailEnd = lineEnd(Start, detail, false);
        DrawEndMarker(C, notation, *detailEnd, w, Dpi, lineColor, Background);
    }
    if (master) {
        masterEnd = lineEnd(End, master, true);
        DrawEndMarker(C, notation, *masterEnd, w, Dpi, lineColor, Background);
    }
    // Labels too small to read are left out on screen.
    if (Page->GetTextInRelation() == TDiagramPage::rtNone || notation == TDiagramPage::drsUML ||
        (!Printing && !L->TextLegible()))
        return;
    QFont font = C->font();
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
