/*
 * Keeps a three-segment line attached to two table views: a run out of the source, a vertical
 * segment and a run into the destination. UpdateLayout takes the views' bounds and the wanted
 * positions, Route chooses the sides to leave from, and SetLineBounds stores a bounding box with
 * points relative to it, which hit testing, map areas and the outline read. MoveResize uses the
 * same Route while dragging. Names and an item ID are remembered beside the pointers, so that
 * LinkToSchema can find the views and the relationship again after unlinking or copying.
 */
#include "diagram/shapes/relationline.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/shapes/shapepaint.h"
#include "diagram/shapes/tableview.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/colors/qtcolors.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

// MinRun is the shortest horizontal run Route normally leaves beside a view, SelfLoopWidth the
// first distance of a self relation's vertical from its view, SegmentReach the hit tolerance
// around a segment, and LabelExtra the room added to a label's measured width.
constexpr int MinRun = 20;
constexpr int SelfLoopWidth = 96;
constexpr int SegmentReach = 6;
constexpr int LabelExtra = 28;

// Null when the shape has no diagram or the diagram's document is not a schema; callers have to
// check.
TDatabaseSchema *SchemaOf(const TDiagramObject *Shape)
{
    TDiagram *diagram = Shape->GetDiagram();
    return diagram ? qobject_cast<TDatabaseSchema *>(diagram->GetDocument()) : nullptr;
}

QString ComponentName(const TDiagramTableView *View, const QString &Remembered)
{
    return View ? View->GetName() : Remembered;
}

} // namespace

TDiagramRelation::TDiagramRelation(TComponent *AOwner) : TDiagramObject(AOwner)
{
    FColor = clNone;
    FBorderColor = clBlack;
}

TDiagramRelation::~TDiagramRelation() = default;

// Setting null clears the remembered view name too, so LinkToSchema has no name left to find the
// view by. Unlinking and copying keep the name instead.
void TDiagramRelation::SetSrcTableView(TDiagramTableView *Value)
{
    if (Value == FSrcView)
        return;
    FSrcView = Value;
    FSrcViewName = ComponentName(Value, QString());
    if (!IsLoading())
        UpdateLayout(nullptr);
}

void TDiagramRelation::SetDestTableView(TDiagramTableView *Value)
{
    if (Value == FDestView)
        return;
    FDestView = Value;
    FDestViewName = ComponentName(Value, QString());
    if (!IsLoading())
        UpdateLayout(nullptr);
}

// Refreshes the remembered name while the relationship is linked and returns the last known one
// afterwards, which is why a const getter writes to a field.
QString TDiagramRelation::GetSrcRelationName() const
{
    if (TRelation *end = GetRelation())
        FSrcRelationName = end->GetName();
    return FSrcRelationName;
}

QString TDiagramRelation::GetDestRelationName() const
{
    if (TRelation *end = GetOtherRelation())
        FDestRelationName = end->GetName();
    return FDestRelationName;
}

void TDiagramRelation::SetMidPoint(int Value)
{
    if (Value == FMidPoint)
        return;
    FMidPoint = Value;
    // The stored offset has to be dropped, or UpdateLayout would recompute FMidPoint from it and
    // undo the new value.
    FMidOffset = -1;
    if (!IsLoading())
        UpdateLayout(FSrcView);
}

void TDiagramRelation::SetSrcPos(int Value)
{
    if (Value == FSrcPos)
        return;
    FSrcPos = Value;
    if (!IsLoading())
        UpdateLayout(FSrcView);
}

void TDiagramRelation::SetDestPos(int Value)
{
    if (Value == FDestPos)
        return;
    FDestPos = Value;
    if (!IsLoading())
        UpdateLayout(FDestView);
}

// Passing null drops only the pointer: the item ID and the end names stay, so the line can be
// linked again later.
void TDiagramRelation::SetRelationship(TRelationship *Relationship)
{
    FRelationship = Relationship;
    if (!Relationship)
        return;
    FItemID = Relationship->GetItemID();
    GetSrcRelationName();
    GetDestRelationName();
}

TRelation *TDiagramRelation::GetRelation() const
{
    return FRelationship ? FRelationship->GetRelation(rsDetail) : nullptr;
}

TRelation *TDiagramRelation::GetOtherRelation() const
{
    return FRelationship ? FRelationship->GetRelation(rsMaster) : nullptr;
}

int TDiagramRelation::AttachY(TDiagramTableView *View, TRelation *End, const TRect &Bounds,
                              int Y) const
{
    TDiagramPage *page = GetPage();
    // When the views list their relations, the end is tied to its row and the wanted Y is ignored.
    if (End && page && page->GetRelationText() != TDiagramPage::rtNone)
        return Bounds.Top + View->GetRelationY(End->Index(), RectSize(Bounds));
    // Keeps the end 10 units away from the top and bottom edges: in a view 100 high, an offset of
    // 150 becomes 90. The inner max keeps the upper limit from falling below the lower one in
    // views under 20 high, which std::clamp requires.
    return Bounds.Top + std::clamp(Y - Bounds.Top, 10, std::max(10, Bounds.Height() - 10));
}

// On entry Start and End carry only the wanted heights; their x is set here. MidPoint may be moved
// to keep the minimum runs. For a source at 0..100 and a destination at 300..400, a MidPoint of
// 200 joins the facing edges, 500 enters the destination from its right, and 50 leaves the source
// on its left with MidPoint moved to -20 before the page limit applies.
void TDiagramRelation::Route(const TRect &Src, const TRect &Dest, int &MidPoint, QPoint &Start,
                             QPoint &End) const
{
    if (!FSrcView || !FDestView)
        return;
    const TRect s = Src.Inflate(MinRun, 0);
    const TRect d = Dest.Inflate(MinRun, 0);
    Start = {Src.Right, AttachY(FSrcView, GetRelation(), Src, Start.y())};
    End = {Dest.Left, AttachY(FDestView, GetOtherRelation(), Dest, End.y())};
    int overlap = 0;
    if (std::max(s.Left, d.Left) < std::min(s.Right, d.Right)) {
        // Boxes side by side closer than two minimum runs, the vertical
        // segment between them: the line crosses the gap from edge to edge.
        // Turning around the far side of either box would run through the
        // other one.
        const bool srcLeft = Src.Right <= Dest.Left && InRange(MidPoint, Src.Right, Dest.Left);
        // With the source ending at 100 and the destination starting at 130, the widened boxes
        // overlap, yet a MidPoint of 115 is kept and the line runs straight from 100 to 130.
        if (srcLeft || (Dest.Right <= Src.Left && InRange(MidPoint, Dest.Right, Src.Left))) {
            if (!srcLeft) {
                Start.setX(Src.Left);
                End.setX(Dest.Right);
            }
            ClampToPage(MidPoint);
            return;
        }
        // The boxes share columns, so both ends must leave on the same side: 1 loops around the
        // right, -1 around the left. For 0..100 and 50..150, a MidPoint of 60 lies right of 30,
        // the larger widened left edge, and the vertical goes to 170, clear of both boxes.
        overlap = std::max(s.Left, d.Left) < MidPoint ? 1 : -1;
    }
    // Source end: a vertical left of the minimum run on the right means leaving from the left
    // edge. A loop around the right never does so.
    if (MidPoint < s.Right && overlap != 1) {
        Start.setX(Src.Left);
        MidPoint =
            overlap == -1 ? std::min({s.Left, d.Left, MidPoint}) : std::min(s.Left, MidPoint);
    }
    // Destination end, tested with the MidPoint the source end may just have changed.
    if (d.Left < MidPoint && overlap != -1) {
        End.setX(Dest.Right);
        MidPoint =
            overlap == 1 ? std::max({s.Right, d.Right, MidPoint}) : std::max(d.Right, MidPoint);
    }
    ClampToPage(MidPoint);
}

// Applied last, so at the page's edge a run may end up shorter than MinRun. Without a page the
// value stays as it is.
void TDiagramRelation::ClampToPage(int &MidPoint) const
{
    if (TDiagramPage *page = GetPage()) {
        const TRect pageRect = page->GetPageRect();
        MidPoint = std::clamp(MidPoint, pageRect.Left, pageRect.Right);
    }
}

// A negative FMidOffset means that FMidPoint holds the place itself, as after SetMidPoint, so the
// offset is derived from it.
int TDiagramRelation::MidOffsetNow() const
{
    return FMidOffset >= 0 ? FMidOffset : FMidPoint - FLeft;
}

// The start, the two corners and the end, in that order and in page coordinates. The corners share
// the vertical's x, so consecutive points form the three segments.
std::vector<QPoint> TDiagramRelation::PagePoints() const
{
    const QPoint origin(FLeft, FTop);
    const int mid = FLeft + MidOffsetNow();
    return {FStartPoint + origin, QPoint(mid, FStartPoint.y() + FTop),
            QPoint(mid, FEndPoint.y() + FTop), FEndPoint + origin};
}

TPersistent *TDiagramRelation::GetMapItem() const
{
    return FRelationship;
}

QString TDiagramRelation::GetAccessibleName() const
{
    const QString name = FRelationship ? FRelationship->GetName() : QString();
    if (!FSrcView || !FDestView)
        return name;
    return QStringLiteral("%1: %2 - %3")
        .arg(name, FSrcView->GetTableName(), FDestView->GetTableName());
}

void TDiagramRelation::GetMapAreas(std::vector<TRect> &Areas) const
{
    const std::vector<QPoint> points = PagePoints();
    for (size_t i = 1; i < points.size(); ++i) {
        const QPoint a = points[i - 1];
        const QPoint b = points[i];
        // A straight segment has no width or no height of its own; the margin of 2 gives it an
        // area that can be hit.
        Areas.push_back(NormalizeRect({a.x(), a.y(), b.x(), b.y()}).Inflate(2, 2));
    }
}

bool TDiagramRelation::Dragging() const
{
    return GetFlag(flDragging);
}

bool TDiagramRelation::UpdateLayout(TDiagramObject *View)
{
    if (TDiagramObject::UpdateLayout(View))
        return true;
    TDiagramPage *page = GetPage();
    // Laid out also without a view, so that a page read from a file and
    // exported at once shows its lines where they belong.
    if (IsLoading() || !page || !FSrcView || !FDestView || Dragging() ||
        (View && View != FSrcView && View != FDestView))
        return false;
    // The offset wins over FMidPoint, so a line whose FLeft has changed since the last layout
    // takes its vertical along.
    if (FMidOffset >= 0)
        FMidPoint = FLeft + FMidOffset;
    const TRect s = FSrcView->GetBoundsRect();
    const TRect d = FDestView->GetBoundsRect();
    QPoint start(0, s.Top + FSrcPos);
    QPoint end(0, d.Top + FDestPos);
    // A negative FMidPoint asks for a first placement.
    if (FMidPoint < 0) {
        if (IsSelfRelation()) {
            FMidPoint = s.Right + SelfLoopWidth;
            // The destination end goes one row lower so that the two runs of the loop do not
            // coincide; FDestPos gets the same step to keep it at later layouts.
            end.ry() += FSrcView->RowHeight();
            FDestPos += FSrcView->RowHeight();
        } else {
            // The middle of the gap: right edges at 100 and 400 and left edges at 0 and 300 give
            // 100 + (300 - 100) / 2 = 200. If the views share columns the difference is negative,
            // and Route then moves the value to a side.
            const int gapLeft = std::min(s.Right, d.Right);
            FMidPoint = gapLeft + (std::max(s.Left, d.Left) - gapLeft) / 2;
        }
    }
    // Route's MidPoint is kept, but its adjusted heights are not written back to FSrcPos and
    // FDestPos. An end pushed up by a shrunken view therefore returns to its wanted height when
    // the view grows again.
    Route(s, d, FMidPoint, start, end);
    SetLineBounds(start, end);
    return false;
}

// Needs a page, which UpdateLayout has checked, and a FMidPoint already settled by Route.
void TDiagramRelation::SetLineBounds(QPoint Start, QPoint End)
{
    TDiagramPage *page = GetPage();
    const TRect pageRect = page->GetPageRect();
    TRect r = NormalizeRect({Start.x(), Start.y(), End.x(), End.y()});
    r.Left = std::min(r.Left, FMidPoint);
    r.Right = std::max(r.Right, FMidPoint);
    // The vertical lies outside both ends, so the runs may be shorter than their labels and the
    // box has to grow past the vertical to hold them.
    if (!InRange(FMidPoint, Start.x(), End.x())) {
        const TDiagramPage::TRelationText mode = page->GetTextInRelation();
        auto labelWidth = [&](int Side, TRelation *End) {
            return End ? LabelWidth(Side, GetRelationLabel(End, mode, true)) + LabelExtra : 0;
        };
        const int srcWidth = labelWidth(0, GetRelation());
        const int destWidth = labelWidth(1, GetOtherRelation());
        if (FMidPoint < Start.x() || FMidPoint < End.x()) {
            // What the longer overhang needs: a label of 60 plus 28 on a run of 20 sticks out by
            // 68. If both labels fit, grow is negative, and the outer min still keeps the box at
            // the vertical.
            const int grow =
                std::max(srcWidth - (Start.x() - FMidPoint), destWidth - (End.x() - FMidPoint));
            r.Left = std::max(1, std::min(FMidPoint, r.Left - grow));
        }
        if (FMidPoint > Start.x() || FMidPoint > End.x()) {
            const int grow =
                std::max(srcWidth - (FMidPoint - Start.x()), destWidth - (FMidPoint - End.x()));
            r.Right = std::min(pageRect.Right - 1, std::max(FMidPoint, r.Right + grow));
        }
    }
    // The two steps leave a margin of 3 across and 9 down; where the page cuts the larger box, the
    // second step brings it one unit inside the edge.
    r = ClipRectTo(r.Inflate(4, 10), pageRect);
    r = ClipRectTo(r.Inflate(-1, -1), pageRect);
    // Marks the old area for repainting before the bounds change; the call below covers the new
    // one.
    Invalidate();
    const bool moved = r != GetBoundsRect();
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
    // Laying out an unchanged page again leaves the page's index of shapes as it is.
    if (moved) {
        BoundsChanged();
        Invalidate();
    }
    // The points and the offset are relative to the box, so they must be computed after FLeft and
    // FTop have their new values.
    FStartPoint = Start - QPoint(FLeft, FTop);
    FEndPoint = End - QPoint(FLeft, FTop);
    FMidOffset = FMidPoint - FLeft;
}

// Measures a side's text only when it differs from the last one or the cached width is negative,
// since layouts ask for the same labels repeatedly.
int TDiagramRelation::LabelWidth(int Side, const QString &Text) const
{
    TMeasuredLabel &label = FMeasuredLabels[Side];
    if (label.Width < 0 || label.Text != Text) {
        label.Text = Text;
        label.Width = TextWidth(&FFont, Text);
    }
    return label.Width;
}

// Takes page coordinates. The segments are tried in order from the source, so near the first
// corner the first run wins over the vertical.
int TDiagramRelation::HitTest(QPoint P) const
{
    if (!GetBoundsRect().Inflate(2, 2).Contains(P))
        return hpNone;
    const QPoint p = P - QPoint(FLeft, FTop);
    const int mid = MidOffsetNow();
    if (std::abs(p.y() - FStartPoint.y()) <= SegmentReach && InRange(p.x(), FStartPoint.x(), mid))
        return hpFirstRun;
    if (InRange(p.y(), FStartPoint.y(), FEndPoint.y()) && std::abs(p.x() - mid) <= SegmentReach)
        return hpVertical;
    if (std::abs(p.y() - FEndPoint.y()) <= SegmentReach && InRange(p.x(), FEndPoint.x(), mid))
        return hpLastRun;
    return hpNone;
}

void TDiagramRelation::HitHandle(std::vector<TDiagramHandle> &Handles) const
{
    const QPoint origin(FLeft, FTop);
    const QPoint start = FStartPoint + origin;
    const QPoint end = FEndPoint + origin;
    Handles = {{start.x(), start.y(), TRect(), hpNone}, {end.x(), end.y(), TRect(), hpNone}};
}

void TDiagramRelation::GetCursor(QPoint P, int Part, TCursor &Cursor) const
{
    TDiagramObject::GetCursor(P, Part, Cursor);
    // Relies on the three segment parts being consecutive values from hpFirstRun to hpLastRun.
    if (Part < hpFirstRun || Part > hpLastRun)
        return;
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier))
        Cursor = crHandPoint;
    else
        Cursor = Part == hpVertical ? crHSplit : crVSplit;
}

void TDiagramRelation::ClickAt(Qt::KeyboardModifiers Shift, int, int)
{
    // Alt must be the only modifier; an equality test rejects Alt together with Ctrl or Shift.
    if (Shift == Qt::AltModifier && FRelationship)
        ContainedObjectClick(FRelationship);
}

void TDiagramRelation::ZoomChanged()
{
    // The handler is detached while the size is clamped, or SetSize could call this method again
    // from within itself.
    FFont.OnChange = nullptr;
    FFont.SetSize(std::clamp(FFont.GetSize(), 8, 10));
    FFont.OnChange = [this] { ZoomChanged(); };
    // Every change of the font comes here: the labels are measured again.
    for (TMeasuredLabel &label : FMeasuredLabels)
        label = TMeasuredLabel();
    TDiagramObject::ZoomChanged();
}

void TDiagramRelation::PaintOutline(QPainter *Canvas)
{
    const int dpi = GetPageDPI();
    const QPoint origin(FLeft, FTop);
    QPolygon points;
    for (const QPoint &p : PagePoints())
        points << MulDivPoint(p - origin, dpi, 96);
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(QPen(ToQColor(clRed), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    Canvas->drawPolyline(points);
}

void TDiagramRelation::MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage)
{
    if (!FSrcView || !FDestView)
        return;
    TDiagramObject::MoveResize(SelRect, Offset, Part, Stage);
    // Views dragged along with the line are not yet at their new place, so their target bounds are
    // computed here; other views give their present bounds.
    auto viewRect = [&](TDiagramTableView *View) {
        TRect r = View->GetBoundsRect();
        if (View->GetFlag(flDragging))
            View->CalcDragRect(SelRect, Offset, r, Part);
        return r;
    };
    const TRect s = viewRect(FSrcView);
    const TRect d = viewRect(FDestView);
    // Dragging a horizontal run moves only that end's height; the other end keeps its stored
    // position.
    QPoint start(0, Part == hpFirstRun ? FTop + FStartPoint.y() + Offset.y()
                                       : FSrcView->GetTop() + FSrcPos);
    QPoint end(0, Part == hpLastRun ? FTop + FEndPoint.y() + Offset.y()
                                    : FDestView->GetTop() + FDestPos);
    int mid = FLeft + MidOffsetNow();
    IDiagramView *view = GetDiagramControl();
    // True when the line is not the single selection or there is no view. A lone line dragged by
    // its body then keeps its vertical, unless it is a self relation.
    const bool group = !view || view->GetSingleSelection() != this;
    if (Part == hpVertical || (Part == hpBody && (group || IsSelfRelation()))) {
        mid += Offset.x();
    } else if (Part >= 1 && Part <= 9 && Part != hpBody && group) {
        const TRect scaled =
            ScaleRectInto(GetBoundsRect(), SelRect, ChangeRectAtPart(SelRect, Part, Offset));
        // Keeps the vertical at the same proportion of the resized box: an offset of 50 in a width
        // of 200 becomes 75 in 300. The max avoids a division by zero.
        mid = scaled.Left + MulDiv(MidOffsetNow(), scaled.Width(), std::max(1, FWidth));
    }
    Route(s, d, mid, start, end);
    if (Stage == dsFeedback && view) {
        // The three segments, drawn again at the next step to erase them.
        auto client = [view](QPoint P) {
            return view->PageToClient({P.x(), P.y(), 0, 0}).TopLeft();
        };
        const QPoint points[] = {client(start), client({mid, start.y()}), client({mid, end.y()}),
                                 client(end)};
        for (int i = 0; i < 3; ++i)
            view->ToggleFeedbackLine(points[i], points[i + 1]);
    }
    if (Stage != dsCommit)
        return;
    // UpdateLayout does nothing while the line is still flagged as dragging, so the complete state
    // is stored here first. FMidOffset must change together with FMidPoint, or the next layout
    // would restore the old place.
    Invalidate();
    FMidPoint = mid;
    FMidOffset = mid - FLeft;
    FStartPoint = start - QPoint(FLeft, FTop);
    FEndPoint = end - QPoint(FLeft, FTop);
    FSrcPos = start.y() - FSrcView->GetTop();
    FDestPos = end.y() - FDestView->GetTop();
    UpdateLayout(nullptr);
    Invalidate();
}

void TDiagramRelation::ObjectsRenamed(const QHash<QString, QString> &NewNames)
{
    // The keys of NewNames are upper case; a name not found there stays as it is.
    for (QString *name : {&FSrcViewName, &FDestViewName})
        *name = NewNames.value(name->toUpper(), *name);
}

void TDiagramRelation::Loaded()
{
    TDiagramObject::Loaded();
    TDiagram *diagram = GetDiagram();
    if (diagram && diagram->StreamVersion() < 2)
        FColor = clNone;
    // Only FMidPoint and FLeft are relied on here; the offset is rebuilt from them before any
    // layout uses it.
    FMidOffset = FMidPoint - FLeft;
    // A line in the page's own colour could not be seen, so it turns black.
    if (FBorderColor == clNone || (GetPage() && FBorderColor == GetPage()->GetColor()))
        FBorderColor = clBlack;
    // The names are needed only when no item ID is stored. Either end leads to the relationship,
    // so the destination is tried when the source gives nothing.
    if (FItemID != 0)
        return;
    TDatabaseSchema *schema = SchemaOf(this);
    if (!schema)
        return;
    auto findEnd = [schema](TDiagramTableView *View, const QString &Name) -> TRelation * {
        if (!View || Name.isEmpty())
            return nullptr;
        TTableDefinition *table = View->GetTable();
        // A table that belongs to another schema is of no use here and is looked up again by name.
        if (!table || table->GetSchema() != schema)
            table = schema->FindTable(View->GetTableName());
        return table ? table->GetRelations()->Find(Name) : nullptr;
    };
    TRelation *end = findEnd(FSrcView, FSrcRelationName);
    if (!end)
        end = findEnd(FDestView, FDestRelationName);
    if (end)
        FItemID = end->GetRelationship()->GetItemID();
}

void TDiagramRelation::GetHintText(QPoint, QString &Text) const
{
    Text.clear();
    if (!FRelationship)
        return;
    Text = FRelationship->GetDetailTableName() + QStringLiteral(" [") +
           FRelationship->GetDetailKeyFields() + QStringLiteral("] >\r\n") +
           FRelationship->GetMasterTableName() + QStringLiteral(" [") +
           FRelationship->GetMasterKeyFields() + QLatin1Char(']');
}

void TDiagramRelation::InvalidateLinked()
{
    if (FSrcView)
        FSrcView->Invalidate();
    if (FDestView)
        FDestView->Invalidate();
}

void TDiagramRelation::GetInsertCaption(QString &Caption) const
{
    Caption = QStringLiteral("Draw Relation");
}

bool TDiagramRelation::RefersToView(bool SelectedOnly, TDiagramObject *View) const
{
    if (!GetVisible())
        return false;
    // With SelectedOnly the View argument is ignored: one selected end is enough.
    if (SelectedOnly)
        return (FSrcView && FSrcView->GetFlag(flSelected)) ||
               (FDestView && FDestView->GetFlag(flSelected));
    return View && (View == FSrcView || View == FDestView);
}

bool TDiagramRelation::RefersToItem(TPersistent *Item) const
{
    return Item && FRelationship &&
           (Item == FRelationship || Item == GetRelation() || Item == GetOtherRelation());
}

// False stores names and drops the relationship; true resolves the missing views by name and the
// relationship by ID, then by tables. It may free the line, so callers must not count on it
// afterwards.
void TDiagramRelation::LinkToSchema(bool Value)
{
    if (IsLoading())
        return;
    TDatabaseSchema *schema = SchemaOf(this);
    if (!Value) {
        FSrcViewName = ComponentName(FSrcView, FSrcViewName);
        FDestViewName = ComponentName(FDestView, FDestViewName);
        // Without a schema the relationship is not followed, and the names last remembered stay.
        if (schema) {
            GetSrcRelationName();
            GetDestRelationName();
        }
        FRelationship = nullptr;
        return;
    }
    TDiagram *diagram = GetDiagram();
    // No linking while the diagram is updating; the call has to be repeated once that is over.
    if (!diagram || diagram->IsUpdating())
        return;
    if (!FSrcView)
        FSrcView = qobject_cast<TDiagramTableView *>(diagram->FindComponent(FSrcViewName));
    if (!FDestView)
        FDestView = qobject_cast<TDiagramTableView *>(diagram->FindComponent(FDestViewName));
    if (schema && FItemID != 0)
        FRelationship =
            qobject_cast<TRelationship *>(schema->GetRelationships()->FindByID(FItemID));
    // A relationship found by ID must still join the tables of these two views; otherwise the one
    // relationship between them takes its place, and the ID follows it.
    if (schema && FSrcView && FDestView && !JoinsViews(FRelationship)) {
        FRelationship = RelationshipOfViews(schema);
        FItemID = FRelationship ? FRelationship->GetItemID() : 0;
    }
    // A placed line that can no longer show its relationship goes.
    if (GetVisible() && GetPage() && ((schema && !FRelationship) || !FSrcView || !FDestView))
        Free();
}

// The direction counts: the source view shows the detail table and the destination the master.
// Both views must be set when Relationship is not null.
bool TDiagramRelation::JoinsViews(const TRelationship *Relationship) const
{
    return Relationship && SameText(Relationship->GetDetailTableName(), FSrcView->GetTableName()) &&
           SameText(Relationship->GetMasterTableName(), FDestView->GetTableName());
}

TRelationship *TDiagramRelation::RelationshipOfViews(TDatabaseSchema *Schema) const
{
    TRelationship *found = nullptr;
    TRelationships *relationships = Schema->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        TRelationship *relationship = relationships->GetItem(i);
        if (!JoinsViews(relationship))
            continue;
        // Two matches are ambiguous and count as none: if one table refers to another through two
        // relationships, neither is picked.
        if (found)
            return nullptr;
        found = relationship;
    }
    return found;
}

void TDiagramRelation::ItemChanged(TPersistent *Item)
{
    if (Item && Item == FRelationship) {
        TDiagramPage *page = GetPage();
        // The relationship may name other tables now, so both views are looked up afresh. The
        // fields are set directly, which lays the line out once instead of once for each setter.
        TDiagramTableView *src = FindTableView(page, FRelationship->GetDetailTableName());
        TDiagramTableView *dest = FindTableView(page, FRelationship->GetMasterTableName());
        if (!src || !dest) {
            Free();
            return;
        }
        FSrcView = src;
        FDestView = dest;
        FSrcViewName = src->GetName();
        FDestViewName = dest->GetName();
        UpdateLayout(nullptr);
    }
    TDiagramObject::ItemChanged(Item);
}

// Copies the views as names and clears the pointers, because the source's views may belong to
// another diagram; the geometry is copied so that the line keeps its shape until it is linked.
void TDiagramRelation::CopyLineState(const TDiagramRelation *Source)
{
    FSrcViewName = ComponentName(Source->FSrcView, Source->FSrcViewName);
    FDestViewName = ComponentName(Source->FDestView, Source->FDestViewName);
    FSrcRelationName = Source->GetSrcRelationName();
    FDestRelationName = Source->GetDestRelationName();
    FItemID = Source->FItemID;
    FMidPoint = Source->FMidPoint;
    FMidOffset = Source->FMidOffset;
    FSrcPos = Source->FSrcPos;
    FDestPos = Source->FDestPos;
    FStartPoint = Source->FStartPoint;
    FEndPoint = Source->FEndPoint;
    FSrcView = nullptr;
    FDestView = nullptr;
}

void TDiagramRelation::CopyFrom(TDiagramObject *Source)
{
    TDiagramObject::CopyFrom(Source);
    auto *line = qobject_cast<TDiagramRelation *>(Source);
    if (!line)
        return;
    CopyLineState(line);
    // Unlike Assign, this keeps the source's relationship pointer, and the item ID is taken from
    // it.
    FRelationship = line->FRelationship;
    if (FRelationship)
        FItemID = FRelationship->GetItemID();
}

void TDiagramRelation::Assign(TPersistent *Source)
{
    auto *line = qobject_cast<TDiagramRelation *>(Source);
    if (!line) {
        TDiagramObject::Assign(Source);
        return;
    }
    // Calls the base version by name, so that the override above does not carry the relationship
    // over.
    TDiagramObject::CopyFrom(line);
    CopyLineState(line);
    FRelationship = nullptr;
    // Without an owner there is no linking yet; the copied names and ID stay for a later
    // LinkToSchema.
    if (Owner())
        LinkToSchema(true);
}
