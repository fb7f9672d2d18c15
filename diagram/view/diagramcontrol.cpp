/*
 * Shows one page of a diagram in a scrolling viewport and keeps the selection, highlight and drag
 * feedback drawn over it. ConvertPoint links page units, 96 to the inch, with client pixels; hit
 * tests, invalidation and handles depend on it. The scroll position is stored in the page, and
 * UpdateExtent brings it and the scroll bars back into range after a change of page, zoom or size.
 * Selection changes are counted, and the outermost end rebuilds the handles. Painting fills an
 * offscreen image with the page, copies the dirty part and draws handles and feedback directly on
 * the viewport.
 */
#include "diagram/view/diagramcontrol.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/view/dragcursors.h"
#include "diagram/view/viewtimer.h"
#include "rtl/objects/scopeexit.h"
#include "ui/colors/qtcolors.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace {

// The offset of a handle's 6 x 6 square from its point, by part: the corner
// and edge squares lie just outside the selection.
QPoint HandleOffset(int Part)
{
    // Parts are laid out like a numeric keypad: 7 is top left, 3 bottom right. For part 7 at (100,
    // 50) the square starts at (93, 43) and ends just short of (99, 49). Other parts are centred
    // on their point.
    switch (Part) {
    case 1:
        return {-7, 1};
    case 2:
        return {-3, 1};
    case 3:
        return {1, 1};
    case 4:
        return {-7, -3};
    case 6:
        return {1, -3};
    case 7:
        return {-7, -7};
    case 8:
        return {-3, -7};
    case 9:
        return {1, -7};
    default:
        return {-3, -3};
    }
}

constexpr int HandleSize = 6;
constexpr int ScrollLine = 32;
constexpr int WheelZoomStep = 5;
// One line of wheel scrolling, in client pixels.
constexpr int WheelLinePixels = 40;

} // namespace

TDiagramControl::TDiagramControl(QWidget *Parent)
    : QAbstractScrollArea(Parent), FOffscreen(100, 100, QImage::Format_RGB32)
{
    setFont(QFont(QStringLiteral("Arial")));
    setGeometry(0, 0, 100, 100);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Qt no longer clears the background, so paintEvent has to fill the dirty region itself; it
    // does so from the offscreen image.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // Needed before a highlight can be set, as HighlightObject uses the timer without a test.
    SetBlinkTimer(NewEventLoopTimer(BlinkInterval));
}

TDiagramControl::~TDiagramControl()
{
    // Detaches while the members are still alive, so that the diagram keeps no pointer to a
    // destroyed view.
    SetDiagram(nullptr);
}

void TDiagramControl::SetDiagram(TDiagram *Value)
{
    if (FDiagram == Value)
        return;
    // Another view may have taken over the diagram in the meantime; its link is left alone.
    if (FDiagram && FDiagram->GetControl() == this)
        FDiagram->SetControl(nullptr);
    SetPage(nullptr);
    FDiagram = Value;
    if (FDiagram) {
        FDiagram->SetControl(this);
        SetPage(FDiagram->PageCount() > 0 ? FDiagram->Pages(0) : nullptr);
    }
}

void TDiagramControl::SetPage(TDiagramPage *Page)
{
    if (FPage == Page)
        return;
    FreeGame();
    // Selection and highlight are dropped while FPage is still the old page, because the areas to
    // redraw are converted with its zoom and scroll position.
    if (FPage)
        ClearSelection();
    HighlightObject(nullptr);
    FPage = Page;
    if (FPage) {
        UpdateExtent();
        Repaint();
        if (OnPageChanged)
            OnPageChanged(this);
    }
}

void TDiagramControl::ClearUndo()
{
    if (FDiagram)
        FDiagram->ClearUndo();
}

void TDiagramControl::DiagramChanged()
{
    if (OnDiagramChanged)
        OnDiagramChanged(this);
}

// A DPI of 0 means the page's own. At 144 DPI page x 100 becomes 150 pixels, plus PageMargin, less
// the scroll position; the way back undoes these steps in reverse. Without a page the point is
// returned unchanged.
QPoint TDiagramControl::ConvertPoint(QPoint P, bool ToPage, int DPI) const
{
    if (!FPage)
        return P;
    if (DPI == 0)
        DPI = FPage->GetDPI();
    const QPoint scroll = FPage->GetScrollPos();
    const double scale = FPage->GetFitScale();
    if (scale == 1) {
        if (ToPage)
            return {MulDiv(P.x() + scroll.x() - PageMargin, 96, DPI),
                    MulDiv(P.y() + scroll.y() - PageMargin, 96, DPI)};
        return {MulDiv(P.x(), DPI, 96) + PageMargin - scroll.x(),
                MulDiv(P.y(), DPI, 96) + PageMargin - scroll.y()};
    }
    // Below the least zoom the page's pixels at DPI are drawn smaller by the
    // fit scale; while the page paints, the painter does that reduction.
    const QPointF origin(PageMargin - scroll.x(), PageMargin - scroll.y());
    if (ToPage) {
        const QPoint pixels = ((QPointF(P) - origin) / scale).toPoint();
        return {MulDiv(pixels.x(), 96, DPI), MulDiv(pixels.y(), 96, DPI)};
    }
    const QPointF client = QPointF(MulDiv(P.x(), DPI, 96), MulDiv(P.y(), DPI, 96)) * scale + origin;
    // With a scale of 0.5, an origin of 10 and 96 DPI, page x 100 is at client 60. During painting
    // the result is 120 instead, which the scaled painter brings back to 60.
    return (FPaintingReduced ? client / scale : client).toPoint();
}

TRect TDiagramControl::ConvertRect(const TRect &R, bool ToPage, int DPI) const
{
    // Corners are converted rather than a size, so rectangles that share an edge on the page still
    // share it after rounding.
    const QPoint topLeft = ConvertPoint({R.Left, R.Top}, ToPage, DPI);
    const QPoint bottomRight = ConvertPoint({R.Right, R.Bottom}, ToPage, DPI);
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

TDiagramObject *TDiagramControl::ObjectAt(int X, int Y) const
{
    if (!FPage)
        return nullptr;
    const QPoint p = ConvertPoint({X, Y}, true);
    // Searched from the end of the z-order, so the topmost shape under the point wins.
    for (int i = FPage->GetObjectCount() - 1; i >= 0; --i)
        if (FPage->GetObject(i)->HitTest(p) > hpNone)
            return FPage->GetObject(i);
    return nullptr;
}

void TDiagramControl::InvalidateClientRect(const TRect &R)
{
    if (R.IsEmpty())
        return;
    // While painting is held the areas are joined into one rectangle: the
    // widget's own dirty region would keep every rectangle of every shape a
    // batch changes, each joined at a cost growing with their number.
    if (FUpdateCount > 0)
        FHeldArea |= R.ToQRect() & viewport()->rect();
    else
        viewport()->update(R.ToQRect());
}

void TDiagramControl::InvalidateObject(TDiagramObject *Shape, bool AlsoLinked)
{
    if (!Shape)
        return;
    // The 3 pixels around the bounds also keep a flat shape, such as a horizontal line of no
    // height, from being dropped as an empty area.
    InvalidateClientRect(PageToClient(Shape->GetBoundsRect()).Inflate(3, 3));
    if (AlsoLinked)
        Shape->InvalidateLinked();
}

void TDiagramControl::BeginUpdate()
{
    ++FUpdateCount;
}

void TDiagramControl::EndUpdate()
{
    // A call without a matching BeginUpdate does nothing. The held area is emptied as it is passed
    // on, so the next batch starts afresh.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && !FHeldArea.isEmpty())
        viewport()->update(std::exchange(FHeldArea, QRect()));
}

void TDiagramControl::Repaint()
{
    viewport()->update();
}

void TDiagramControl::PageChanged()
{
    UpdateExtent();
    Repaint();
}

void TDiagramControl::ZoomChanged()
{
    UpdateExtent();
    if (OnZoomChanged)
        OnZoomChanged(this);
}

void TDiagramControl::SetUpdatesLocked(bool Locked)
{
    // A plain switch, not a counter like BeginUpdate: one unlock ends any number of locks.
    viewport()->setUpdatesEnabled(!Locked);
}

// Scrolling ---------------------------------------------------------------

QPoint TDiagramControl::GetScrollRange() const
{
    if (!FPage)
        return {0, 0};
    const TRect page = MulDivRect(FPage->GetPageRect(), FPage->GetDPI(), 96);
    const double scale = FPage->GetFitScale();
    // The page in pixels with a margin on both sides. A page 800 units wide at 144 DPI gives 1200
    // pixels, or 600 at a fit scale of 0.5. Rounding up keeps the last partial pixel within reach.
    return {int(std::ceil(page.Width() * scale)) + 2 * PageMargin,
            int(std::ceil(page.Height() * scale)) + 2 * PageMargin};
}

QPoint TDiagramControl::GetScrollPos() const
{
    return FPage ? FPage->GetScrollPos() : QPoint();
}

QPoint TDiagramControl::ClampScroll(QPoint Pos) const
{
    const QPoint range = GetScrollRange();
    // When the page is smaller than the viewport, say 500 against 800 pixels, the inner maximum
    // makes the upper limit 0. The page then stays at the start, and std::clamp gets limits in
    // valid order.
    const QSize client = viewport()->size();
    return {std::clamp(Pos.x(), 0, std::max(0, range.x() - client.width())),
            std::clamp(Pos.y(), 0, std::max(0, range.y() - client.height()))};
}

void TDiagramControl::ApplyScrollBars(QPoint Pos)
{
    const QPoint range = GetScrollRange();
    const QSize client = viewport()->size();
    // Without the blockers, setting range and value would come back through scrollContentsBy and
    // start another scroll.
    const QSignalBlocker hBlock(horizontalScrollBar());
    const QSignalBlocker vBlock(verticalScrollBar());
    horizontalScrollBar()->setRange(0, std::max(0, range.x() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, range.y() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setSingleStep(ScrollLine);
    verticalScrollBar()->setSingleStep(ScrollLine);
    // Set after the ranges, since a scroll bar cuts its value to the range it has at that moment.
    horizontalScrollBar()->setValue(Pos.x());
    verticalScrollBar()->setValue(Pos.y());
}

void TDiagramControl::GrowOffscreen()
{
    const QSize client = viewport()->size();
    // A new image loses the old pixels, which does no harm: paintEvent calls this before it paints
    // the dirty region and copies from the image.
    if (client.width() > FOffscreen.width() || client.height() > FOffscreen.height())
        FOffscreen = QImage(client, QImage::Format_RGB32);
}

void TDiagramControl::UpdateExtent()
{
    GrowOffscreen();
    if (!FPage)
        return;
    // Zooming out or enlarging the window can leave the stored position beyond the new range. The
    // bars are set even if it did not move, because their range may have changed.
    const QPoint pos = ClampScroll(FPage->GetScrollPos());
    if (pos != FPage->GetScrollPos()) {
        FPage->SetScrollPos(pos);
        Repaint();
    }
    ApplyScrollBars(pos);
}

// Leaves 32 pixels of the viewport free in each direction and does not enlarge beyond 100 percent.
// An extent of zero in either direction gives plain 100 percent.
void TDiagramControl::ZoomToFit()
{
    if (!FPage)
        return;
    const QPoint extent = FPage->GetExtent();
    const QSize client = viewport()->size() - QSize(32, 32);
    int zoom = 100;
    double fitScale = 1;
    if (extent.x() != 0 && extent.y() != 0) {
        zoom = std::min(100, int(100 * std::min(double(client.height()) / extent.y(),
                                                double(client.width()) / extent.x())));
        // The zoom's scale is whole dots per inch: step down until the
        // rounded scale shows the whole extent too.
        const auto pixels = [&extent](int Zoom) {
            const int dpi = MulDiv(96, Zoom, 100);
            return QSize(std::max(1, MulDiv(extent.x(), dpi, 96)),
                         std::max(1, MulDiv(extent.y(), dpi, 96)));
        };
        const auto fits = [&pixels, &client](int Zoom) {
            return pixels(Zoom).width() <= client.width() &&
                   pixels(Zoom).height() <= client.height();
        };
        zoom = std::max(zoom, int(TDiagramPage::MinFitZoom));
        // An extent 1000 wide in 550 pixels suggests 55 percent, but that rounds to 53 DPI and 552
        // pixels. At 54 percent it is 52 DPI and 542 pixels, which fits.
        while (zoom > TDiagramPage::MinFitZoom && !fits(zoom))
            --zoom;
        // A page too large for the least zoom is drawn smaller still.
        if (!fits(zoom))
            fitScale = std::min(double(client.width()) / pixels(zoom).width(),
                                double(client.height()) / pixels(zoom).height());
    }
    FPage->SetZoomWithin(zoom, TDiagramPage::MinFitZoom, fitScale);
    ScrollTo(0, 0);
}

void TDiagramControl::ScrollTo(int X, int Y)
{
    if (!FPage)
        return;
    const QPoint old = FPage->GetScrollPos();
    const QPoint pos = ClampScroll({X, Y});
    // Also ends the chain when a scroll bar reports a position that the page already has.
    if (pos == old)
        return;
    FPage->SetScrollPos(pos);
    ApplyScrollBars(pos);
    // Content moves against the position: going down by 40 shifts the pixels up by 40. The
    // viewport moves what it already shows and only the uncovered strip is painted; a jump of a
    // full viewport leaves nothing to reuse.
    const QPoint delta = old - pos;
    if (std::abs(delta.x()) >= viewport()->width() || std::abs(delta.y()) >= viewport()->height())
        Repaint();
    else
        viewport()->scroll(delta.x(), delta.y());
}

void TDiagramControl::ScrollBy(int DX, int DY)
{
    const QPoint pos = GetScrollPos();
    ScrollTo(pos.x() + DX, pos.y() + DY);
}

// The distances passed in are ignored and the bars' values read as absolute positions. During a
// rubber band or link the bars are put back to the page's position.
void TDiagramControl::scrollContentsBy(int, int)
{
    // The scroll bars moved by the user: the page follows them, except while
    // a rubber band or a link line is drawn.
    if (FDragState == dsRubberBand || FDragState == dsLink)
        ApplyScrollBars(GetScrollPos());
    else
        ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TDiagramControl::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateExtent();
}

void TDiagramControl::wheelEvent(QWheelEvent *Event)
{
    Event->accept();
    if (FDragState == dsRubberBand || FDragState == dsLink || !FPage)
        return;
    if (Event->modifiers() & Qt::ControlModifier) {
        // A notch zooms one step; the finer deltas of touchpads add up to one.
        FWheelZoomDelta += Event->angleDelta().y();
        // A step is 120. Three touchpad deltas of 50 make 150, which zooms one step and keeps 30
        // for later. Division towards zero lets the same sum work for negative deltas.
        const int steps = FWheelZoomDelta / QWheelEvent::DefaultDeltasPerStep;
        FWheelZoomDelta -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            FPage->SetZoom(FPage->GetZoom() + steps * WheelZoomStep);
        return;
    }
    // A touchpad's pixels as they come; a wheel's notch scrolls the desktop's
    // lines per notch of WheelLinePixels each. Shift turns a wheel sideways.
    QPoint delta = Event->pixelDelta();
    // One notch of 120 at 3 lines scrolls 3 x 40 = 120 pixels.
    if (delta.isNull())
        delta = Event->angleDelta() * QApplication::wheelScrollLines() * WheelLinePixels /
                QWheelEvent::DefaultDeltasPerStep;
    if ((Event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    // Positive deltas move towards the top or left, so the sign is turned for a scroll position.
    if (!delta.isNull())
        ScrollBy(-delta.x(), -delta.y());
}

void TDiagramControl::ScrollIntoView(TDiagramObject *Shape)
{
    if (!Shape)
        return;
    TRect r = PageToClient(Shape->GetBoundsRect()).Inflate(8, 8);
    // A large shape is judged by at most 100 pixels from its top left corner, so one that fills
    // the viewport does not cause a jump.
    r.Right = r.Left + std::min(r.Width(), 100);
    r.Bottom = r.Top + std::min(r.Height(), 100);
    const int width = viewport()->width();
    const int height = viewport()->height();
    int dx = 0;
    int dy = 0;
    // Scrolls only when less than 30 pixels show. A left edge at -60 with the right at 20 scrolls
    // by -60. In a viewport 800 wide, a left edge at 790 scrolls by 20, leaving 30 pixels visible.
    if (r.Left < 0 && r.Right < 30)
        dx = r.Left;
    else if (r.Right > width && r.Left > width - 30)
        dx = r.Left - (width - 30);
    if (r.Top < 0 && r.Bottom < 30)
        dy = r.Top;
    else if (r.Bottom > height && r.Top > height - 30)
        dy = r.Bottom - height;
    if (dx != 0 || dy != 0)
        ScrollBy(dx, dy);
}

// Selection ----------------------------------------------------------------

void TDiagramControl::BeginSelectionUpdate()
{
    ++FSelectionUpdateCount;
}

void TDiagramControl::EndSelectionUpdate()
{
    // Updates nest, so SelectionChanged runs once, when the outermost one ends. An end without a
    // begin is ignored.
    if (FSelectionUpdateCount > 0 && --FSelectionUpdateCount == 0)
        SelectionChanged();
}

// Returns whether the selection changed. Without Toggle, a selected shape stays selected. Locked
// shapes are refused unless FSelectLocked is set.
bool TDiagramControl::ToggleSelected(TDiagramObject *Shape, bool Toggle)
{
    if (!Shape || (Shape->GetLocked() && !FSelectLocked))
        return false;
    const bool was = Shape->GetFlag(TDiagramObject::flSelected);
    const bool now = Toggle ? !was : true;
    if (now == was)
        return false;
    // Flag and list have to change together: the metafile copy goes by the flag, while handles and
    // bounds are built from the list.
    Shape->SetFlag(TDiagramObject::flSelected, now);
    if (now)
        FSelection.append(Shape);
    else
        FSelection.removeOne(Shape);
    return true;
}

// Does not run SelectionChanged; ObjectDeleted uses it for a shape that is going away.
void TDiagramControl::Unselect(TDiagramObject *Shape)
{
    Shape->SetFlag(TDiagramObject::flSelected, false);
    FSelection.removeOne(Shape);
    if (FSelection.isEmpty())
        FSelectedObject = nullptr;
}

TDiagramObject *TDiagramControl::SelectObject(TDiagramObject *Shape, bool Toggle)
{
    BeginSelectionUpdate();
    const TScopeExit end([this] { EndSelectionUpdate(); });
    // Choosing a shape that is already selected keeps the others, so a whole group can be dragged
    // by one of its members. A null shape without Toggle clears the selection.
    if (!Toggle && (!Shape || !Shape->GetFlag(TDiagramObject::flSelected)))
        ClearSelection();
    ToggleSelected(Shape, Toggle);
    return Shape;
}

bool TDiagramControl::SelectInRect(const TRect &R, bool Add)
{
    BeginSelectionUpdate();
    const TScopeExit end([this] { EndSelectionUpdate(); });
    if (!Add)
        ClearSelection();
    // R is in page units and may have been drawn in any direction. With Add, a shape inside it
    // that was already selected becomes unselected.
    const TRect rect = NormalizeRect(R);
    if (FPage)
        for (int i = 0; i < FPage->GetObjectCount(); ++i) {
            TDiagramObject *shape = FPage->GetObject(i);
            if (shape->GetVisible() && RectInside(shape->GetBoundsRect(), rect))
                ToggleSelected(shape, Add);
        }
    return true;
}

void TDiagramControl::SelectAll()
{
    BeginSelectionUpdate();
    const TScopeExit end([this] { EndSelectionUpdate(); });
    // Cleared first, so that no shape enters the list twice. The loop sets the flags itself
    // instead of using ToggleSelected, so locked shapes are included.
    ClearSelection();
    if (FPage)
        for (int i = 0; i < FPage->GetObjectCount(); ++i) {
            TDiagramObject *shape = FPage->GetObject(i);
            if (shape->GetVisible()) {
                shape->SetFlag(TDiagramObject::flSelected, true);
                FSelection.append(shape);
            }
        }
}

void TDiagramControl::ClearSelection()
{
    BeginSelectionUpdate();
    const TScopeExit end([this] { EndSelectionUpdate(); });
    for (TDiagramObject *shape : std::as_const(FSelection))
        shape->SetFlag(TDiagramObject::flSelected, false);
    FSelection.clear();
}

void TDiagramControl::SelectionChanged()
{
    // Comes first, while FHandleRegion still covers the old squares; later they could no longer be
    // erased.
    DrawSelection(false);
    FSelRect = {};
    for (int i = 0; i < FSelection.size(); ++i) {
        const TRect r = FSelection.at(i)->GetBoundsRect();
        FSelRect =
            i == 0 ? r
                   : TRect{std::min(FSelRect.Left, r.Left), std::min(FSelRect.Top, r.Top),
                           std::max(FSelRect.Right, r.Right), std::max(FSelRect.Bottom, r.Bottom)};
    }
    FHandles.clear();
    // The shape selected alone until now is redrawn before the pointer changes, and its successor
    // after that.
    InvalidateObject(FSelectedObject, true);
    if (FSelection.size() == 1) {
        FSelectedObject = FSelection.first();
        // A single shape supplies its own handles, cut to MaxHandles. Several shapes share those
        // of their common rectangle.
        FSelectedObject->HitHandle(FHandles);
        if (FHandles.size() > size_t(MaxHandles))
            FHandles.resize(MaxHandles);
    } else {
        FSelectedObject = nullptr;
        FHandles = GetRectHandles(FSelRect);
    }
    InvalidateObject(FSelectedObject, true);
    // Has to come before DrawSelection, which redraws the region computed here.
    UpdateHandleRects();
    if (!FSelection.isEmpty())
        DrawSelection(true);
}

// Client positions depend on scroll and zoom, so paintEvent computes them again before painting. A
// body handle gets an empty square and is neither drawn nor hit.
void TDiagramControl::UpdateHandleRects()
{
    FSelClientRect = PageToClient(FSelRect);
    FSelHitRect = FSelClientRect.Inflate(HitZone, HitZone);
    FHandleRegion = QRegion();
    for (TDiagramHandle &handle : FHandles) {
        if (handle.Part == hpBody) {
            handle.Rect = {};
            continue;
        }
        const QPoint p = ConvertPoint({handle.X, handle.Y}, false) + HandleOffset(handle.Part);
        handle.Rect = {p.x(), p.y(), p.x() + HandleSize, p.y() + HandleSize};
        FHandleRegion += handle.Rect.ToQRect();
    }
}

void TDiagramControl::DrawSelection(bool Show)
{
    if (FSelection.isEmpty() && !FHandlesShown)
        return;
    // Only a repeated hide is skipped. A repeated show still redraws, as the handles may have
    // moved.
    if (Show == FHandlesShown && !Show)
        return;
    FHandlesShown = Show && !FSelection.isEmpty();
    viewport()->update(FHandleRegion);
}

void TDiagramControl::PaintHandles(QPainter &Painter) const
{
    if (!FHandlesShown || FSelection.isEmpty())
        return;
    // With several shapes selected, the first one decides whether the handles are shown as locked.
    TDiagramObject *reference = FSelectedObject ? FSelectedObject : FSelection.first();
    const bool locked = reference->GetLocked();
    const QColor color = ToQColor(locked ? clSilver : clLime);
    Painter.setPen(QPen(ToQColor(clGray), 1));
    for (const TDiagramHandle &handle : FHandles) {
        if (handle.Part == hpBody)
            continue;
        const TRect &r = handle.Rect;
        if (locked) {
            // A padlock: the shackle above, the body below it.
            Painter.setBrush(Qt::NoBrush);
            Painter.drawRect(QRect(QPoint(r.Left + 1, r.Top), QPoint(r.Right - 3, r.Top + 1)));
        }
        Painter.setBrush(handle.Part == hpNone ? ToQColor(clRed) : color);
        const int top = locked ? r.Top + 2 : r.Top;
        // The right and bottom edges are exclusive and the pen adds a pixel. A square from 10 to
        // 16 makes a QRect from 10 to 14, whose outline covers pixels 10 to 15.
        Painter.drawRect(QRect(QPoint(r.Left, top), QPoint(r.Right - 2, r.Bottom - 2)));
    }
}

int TDiagramControl::HitTestAt(QPoint P) const
{
    if (FSelection.isEmpty() || !FSelHitRect.Contains(P))
        return hpNone;
    // Inside the selection the shapes themselves answer, the first hit deciding among several. The
    // handle squares are tried in the surrounding zone of HitZone pixels.
    if (FSelClientRect.Contains(P)) {
        const QPoint page = ConvertPoint(P, true);
        if (FSelectedObject)
            return FSelectedObject->HitTest(page);
        for (TDiagramObject *shape : FSelection)
            if (const int part = shape->HitTest(page); part > hpNone)
                return part;
        return hpNone;
    }
    for (const TDiagramHandle &handle : FHandles)
        if (handle.Part != hpBody && handle.Rect.Contains(P))
            return handle.Part;
    return hpNone;
}

// Highlight -----------------------------------------------------------------

void TDiagramControl::SetBlinkTimer(std::unique_ptr<TViewTimer> Timer)
{
    FBlinkTimer = std::move(Timer);
    FBlinkTimer->OnTimer = [this] { HighlightTimer(); };
    // A highlight that is already running goes on with the new timer.
    if (FHighlight)
        FBlinkTimer->Start();
}

void TDiagramControl::HighlightObject(TDiagramObject *Shape)
{
    if (FHighlight == Shape)
        return;
    if (Shape)
        FBlinkTimer->Start();
    else
        FBlinkTimer->Stop();
    // Old and new shape are both redrawn, so the old one loses its mark. Passing the shape that is
    // already highlighted does not restart the count.
    FBlinkCount = 1;
    InvalidateObject(FHighlight, false);
    FHighlight = Shape;
    InvalidateObject(FHighlight, false);
}

void TDiagramControl::HighlightTimer()
{
    if (!FHighlight)
        return;
    // The count starts at 1 and five ticks raise it to 6, so the sixth tick ends the highlight.
    if (FBlinkCount > 5) {
        HighlightObject(nullptr);
        return;
    }
    ++FBlinkCount;
    InvalidateObject(FHighlight, false);
}

// Other properties -------------------------------------------------------------

void TDiagramControl::SetPrePrint(bool Value)
{
    if (FPrePrint == Value)
        return;
    FPrePrint = Value;
    // The sheets are marked before the repaint, and only when the mode is switched on.
    if (FPrePrint && FPage)
        FPage->MarkUsedSheets();
    Repaint();
}

void TDiagramControl::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (FReadOnly)
        ClearSelection();
}

// Drops the view's pointers to the shape, which would dangle otherwise. The shape must still be
// usable here, because ending a highlight reads its bounds. The handler is called last, when the
// view has let go of it.
void TDiagramControl::ObjectDeleted(TDiagramObject *Shape)
{
    if (Shape->GetFlag(TDiagramObject::flSelected) || FSelection.contains(Shape)) {
        DrawSelection(false);
        Unselect(Shape);
    }
    if (FSelectedObject == Shape)
        FSelectedObject = nullptr;
    if (FHighlight == Shape)
        HighlightObject(nullptr);
    if (FLinkSource == Shape)
        FLinkSource = nullptr;
    if (OnObjectDeleted)
        OnObjectDeleted(Shape);
}

void TDiagramControl::ContainedObjectClick(TPersistent *Item)
{
    if (OnContainedObjectClick)
        OnContainedObjectClick(Item);
}

void TDiagramControl::InvalidateFeedback(const TFeedback &Item)
{
    viewport()->update(Item.Points.boundingRect().adjusted(-2, -2, 2, 2));
}

// Works like exclusive-or drawing: passing an equal item a second time removes it. To move a
// frame, toggle the old one and then the new one.
void TDiagramControl::ToggleFeedback(const TFeedback &Item)
{
    if (!FFeedback.removeOne(Item))
        FFeedback.append(Item);
    InvalidateFeedback(Item);
}

void TDiagramControl::ClearFeedback()
{
    for (const TFeedback &item : std::as_const(FFeedback))
        InvalidateFeedback(item);
    FFeedback.clear();
}

void TDiagramControl::ToggleFeedbackRect(const TRect &ClientRect)
{
    ToggleFeedback({true, QPolygon(QList<QPoint>{ClientRect.TopLeft(),
                                                 QPoint(ClientRect.Right, ClientRect.Bottom)})});
}

void TDiagramControl::ToggleFeedbackLine(QPoint From, QPoint To)
{
    ToggleFeedback({false, QPolygon(QList<QPoint>{From, To})});
}

void TDiagramControl::PaintFeedback(QPainter &Painter) const
{
    if (FFeedback.isEmpty())
        return;
    // Exclusive-or drawing in yellow, so that the feedback shows on any colour.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.setBrush(Qt::NoBrush);
    for (const TFeedback &item : FFeedback) {
        if (item.Frame) {
            // A dotted frame over the pixels of an exclusive rectangle.
            Painter.setPen(QPen(ToQColor(clYellow), 1, Qt::DotLine));
            // As with the handles, 2 is taken off because the corner is exclusive and the pen adds
            // a pixel.
            Painter.drawRect(QRect(item.Points.at(0), item.Points.at(1) - QPoint(2, 2)));
        } else {
            Painter.setPen(QPen(ToQColor(clYellow), 1));
            Painter.drawPolyline(item.Points);
        }
    }
    // Restored so that later drawing with this painter is not combined with the pixels below.
    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Painting -------------------------------------------------------------------

void TDiagramControl::PaintPage(const QRegion &Update)
{
    QPainter painter(&FOffscreen);
    QRegion region = Update + FHandleRegion;
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(), ToQColor(FPage ? FPage->GetColor() : clWhite));
    if (!FPage)
        return;
    const double scale = FPage->GetFitScale();
    if (scale != 1) {
        // The page paints in its pixels at DPI, which the painter reduces.
        painter.scale(scale, scale);
        // The page compares the region with its own unreduced pixels. At a scale of 0.5 a strip
        // from 11 to 16 becomes 22 to 32, and one more pixel each way covers rounding.
        QRegion unreduced;
        for (const QRect &r : region)
            unreduced += QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
        region = unreduced;
    }
    // Tells ConvertPoint that the painter already reduces. It is reset on every way out, or hit
    // tests would get positions that are too large.
    FPaintingReduced = scale != 1;
    const TScopeExit paintDone([this] { FPaintingReduced = false; });
    try {
        FPage->Paint(&painter, false, &region);
    } catch (const std::exception &error) {
        // Painting ends before the handler runs, since a message box may cause another paint on
        // the same image. Dropping the page keeps the error from coming back with each paint, and
        // no exception leaves the event handler.
        painter.end();
        SetPage(nullptr);
        const QString message = QString::fromUtf8(error.what());
        if (OnPaintError)
            OnPaintError(message);
        else
            qWarning("%s", qPrintable(message));
    }
}

void TDiagramControl::paintEvent(QPaintEvent *Event)
{
    if (FUpdateCount > 0)
        return;
    GrowOffscreen();
    // Comes before PaintPage, which adds the handle region to its clip.
    UpdateHandleRects();
    const QRegion update = Event->region();
    PaintPage(update);
    QPainter painter(viewport());
    for (const QRect &r : update)
        painter.drawImage(r.topLeft(), FOffscreen, r);
    // Handles and feedback go on the viewport and not into the image. The exclusive-or lines
    // therefore meet freshly copied page pixels.
    PaintHandles(painter);
    PaintFeedback(painter);
}

// Hints, cursors and the popup menu -------------------------------------------

void TDiagramControl::ShowCursor(TCursor Cursor)
{
    viewport()->setCursor(ScreenCursor(Cursor));
}

void TDiagramControl::UpdateCursor(QPoint P)
{
    // A drag in progress decides the cursor wherever the mouse is. Otherwise a handle comes first,
    // then the single selected shape, which gets the point relative to its own corner; with
    // several shapes the default stays.
    switch (FDragState) {
    case dsHandScroll:
        ShowCursor(crHandGrab);
        return;
    case dsLink:
        ShowCursor(FLinkCursor);
        return;
    case dsRubberBand:
        ShowCursor(crCross);
        return;
    case dsMoveResize:
        ShowCursor(FDragPart == hpBody ? crSizeAll : PartCursor(FDragPart));
        return;
    default:
        break;
    }
    const int part = HitTestAt(P);
    TCursor cursor = crDefault;
    if (part >= 1 && part <= 9 && part != hpBody)
        cursor = PartCursor(part);
    else if (FSelectedObject)
        FSelectedObject->GetCursor(
            ConvertPoint(P, true) - FSelectedObject->GetBoundsRect().TopLeft(), part, cursor);
    ShowCursor(cursor);
}

void TDiagramControl::ShowHint(const QHelpEvent *Event)
{
    QString text;
    if (FDragState == dsIdle)
        if (TDiagramObject *shape = ObjectAt(Event->pos().x(), Event->pos().y()))
            shape->GetHintText(ConvertPoint(Event->pos(), true) - shape->GetBoundsRect().TopLeft(),
                               text);
    if (text.isEmpty()) {
        FHint.clear();
        QToolTip::hideText();
        return;
    }
    // A tip that already shows the same text is left where it is, and a new text or a hidden tip
    // shows it again.
    if (text != FHint || !QToolTip::isVisible()) {
        FHint = text;
        QToolTip::showText(Event->globalPos(), text, viewport());
    }
}

bool TDiagramControl::viewportEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ToolTip) {
        ShowHint(static_cast<QHelpEvent *>(Event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(Event);
}

void TDiagramControl::contextMenuEvent(QContextMenuEvent *Event)
{
    Event->accept();
    // Relies on the order of the drag states: dsRubberBand and those after it suppress the menu.
    if (FDragState >= dsRubberBand || !FPopupMenu)
        return;
    FPopupMenu->popup(Event->globalPos());
}
