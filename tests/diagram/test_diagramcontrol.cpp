// The view's display half: coordinates, scrolling, selection, handles, hit
// tests, the blink and painting, in a real view on the offscreen platform.
#include "viewfixture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// Adds a wheel helper to the view fixture. Events go straight to the viewport with sendEvent, so
// scrolling and zooming have already happened when a helper returns.
class DiagramControlTest : public ViewTest
{
protected:
    // Delta is in the wheel's angle units, 120 to a notch, and a negative value scrolls down. The
    // pixel delta stays empty, so the view has to work from the angle.
    void Wheel(int Delta, Qt::KeyboardModifiers Mods = {})
    {
        const QPoint p(100, 100);
        QWheelEvent event(p, Port()->mapToGlobal(p), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Port(), &event);
    }
};

// The regions of the paint events a widget gets.
class TPaintLog : public QObject
{
public:
    // The log filters the widget's events rather than subclassing it. Qt drops the filter when the
    // log is destroyed, so a log on the stack needs no removal.
    explicit TPaintLog(QWidget *Widget) { Widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Regions << static_cast<QPaintEvent *>(Event)->region();
        // False passes the event on, so the widget still paints as usual while it is being
        // watched.
        return false;
    }
    // One entry per paint event, so the size counts the paints and each region tells what that
    // paint covered.
    QList<QRegion> Regions;
};

// One row of the conversion table. Client = 16 + page * zoom / 100 - scroll on each axis: at zoom
// 200, scrolled by (100, 40), page (100, 50) gives 16 + 200 - 100 = 116 and 16 + 100 - 40 = 76.
struct TCoordinateCase
{
    int Zoom;
    QPoint Scroll;
    QPoint PagePoint;
    QPoint ClientPoint;
};

} // namespace

TEST_F(DiagramControlTest, PageAndClientCoordinatesFollowZoomAndScrolling)
{
    // The points divide evenly at their zoom, so converting back gives the same page point with no
    // rounding loss.
    const TCoordinateCase cases[] = {
        {100, {0, 0}, {0, 0}, {16, 16}},        {100, {0, 0}, {100, 50}, {116, 66}},
        {50, {0, 0}, {100, 50}, {66, 41}},      {200, {0, 0}, {100, 50}, {216, 116}},
        {200, {100, 40}, {100, 50}, {116, 76}}, {150, {30, 0}, {10, 10}, {1, 31}},
    };
    for (const TCoordinateCase &c : cases) {
        F.Page->SetZoom(c.Zoom);
        // The zoom is set first because the scroll range depends on it; the next check shows that
        // the position was not clamped.
        F.View.ScrollTo(c.Scroll.x(), c.Scroll.y());
        EXPECT_EQ(F.View.GetScrollPos(), c.Scroll) << c.Zoom;
        EXPECT_EQ(F.View.ConvertPoint(c.PagePoint, false), c.ClientPoint) << c.Zoom;
        EXPECT_EQ(F.View.ConvertPoint(c.ClientPoint, true), c.PagePoint) << c.Zoom;
    }
    F.Page->SetZoom(100);
    F.View.ScrollTo(0, 0);
    EXPECT_EQ(F.View.ConvertRect({0, 0, 100, 100}, false), (TRect{16, 16, 116, 116}));
    // The third argument of 192 doubles the size, 100 to 200, but leaves the 16 pixel margin as it
    // is.
    EXPECT_EQ(F.View.ConvertRect({0, 0, 100, 100}, false, 192), (TRect{16, 16, 216, 216}));
    F.View.SetPage(nullptr);
    // Without a page there is no zoom or margin to apply, and the point comes back unchanged.
    EXPECT_EQ(F.View.ConvertPoint({5, 7}, true), QPoint(5, 7));
}

TEST_F(DiagramControlTest, ScrollRangeIsThePageInPixelsPlusTheMargins)
{
    EXPECT_EQ(F.Page->GetPageRect(), (TRect{0, 0, 8640, 17280}));
    // A margin of 16 pixels on both sides adds 32: 8640 + 32 = 8672 and 17280 + 32 = 17312.
    EXPECT_EQ(F.View.GetScrollRange(), QPoint(8672, 17312));
    const QSize client = F.View.viewport()->size();
    // The bar stops one client width short of the range, where the page's far margin meets the
    // edge of the view.
    EXPECT_EQ(F.View.horizontalScrollBar()->maximum(), 8672 - client.width());
    EXPECT_EQ(F.View.verticalScrollBar()->maximum(), 17312 - client.height());
    EXPECT_EQ(F.View.verticalScrollBar()->singleStep(), 32);
    EXPECT_EQ(F.View.verticalScrollBar()->pageStep(), client.height());
    // Both ends are clamped: -50 becomes 0, and 100000 becomes the last position that still fills
    // the view.
    F.View.ScrollTo(-50, 100000);
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(0, 17312 - client.height()));
    F.Page->SetZoom(50);
    // Only the page shrinks, not the margins: 4320 + 32 and 8640 + 32. The old vertical position
    // now lies past the end, so the zoom change itself must pull it back.
    EXPECT_EQ(F.View.GetScrollRange(), QPoint(4352, 8672));
    EXPECT_EQ(F.View.GetScrollPos().y(), 8672 - client.height());
    // The scroll bar moves the page with it.
    F.View.verticalScrollBar()->setValue(64);
    EXPECT_EQ(F.Page->GetScrollPos(), QPoint(0, 64));
    // One single step is 32 pixels, so 64 becomes 96.
    F.View.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(F.Page->GetScrollPos(), QPoint(0, 96));
}

TEST_F(DiagramControlTest, WheelScrollsAndCtrlWheelZoomsByFive)
{
    // Starting at 500 leaves room to scroll both ways. A notch moves 120 pixels here, which is
    // three lines of 40, so the numbers rest on a setting of three lines per notch.
    F.View.ScrollTo(0, 500);
    Wheel(-120);
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(0, 620));
    Wheel(240);
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(0, 380));
    int zoomEvents = 0;
    // Each Ctrl notch must raise the event once: 100 to 105, back to 100, then to 95 makes three.
    F.View.OnZoomChanged = [&](TDiagramControl *) { ++zoomEvents; };
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(F.Page->GetZoom(), 105);
    Wheel(-120, Qt::ControlModifier);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(F.Page->GetZoom(), 95);
    EXPECT_EQ(zoomEvents, 3);
    // The zoom stops at its limits rather than refusing the step: 12 - 5 would be 7 and becomes
    // 10, and 498 + 5 would be 503 and becomes 500.
    F.Page->SetZoom(12);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(F.Page->GetZoom(), 10);
    F.Page->SetZoom(498);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(F.Page->GetZoom(), 500);
}

TEST_F(DiagramControlTest, OneShapeShowsItsOwnHandlesSeveralTheUnion)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    TTestShape *b = F.AddShape({300, 40, 340, 80});
    F.View.SelectObject(a, false);
    EXPECT_EQ(F.View.GetSelectedObject(), a);
    EXPECT_EQ(F.View.GetSelClientRect(), (TRect{116, 116, 216, 166}));
    const auto &handles = F.View.GetHandles();
    // Fatal on purpose, since the loop below indexes nine entries.
    ASSERT_EQ(handles.size(), 9u);
    // Squares just outside the corners and edges, 6 x 6 pixels.
    const TRect expected[] = {
        {109, 167, 115, 173}, {163, 167, 169, 173}, {217, 167, 223, 173}, {109, 138, 115, 144}, {},
        {217, 138, 223, 144}, {109, 109, 115, 115}, {163, 109, 169, 115}, {217, 109, 223, 115},
    };
    // Parts are numbered like a numeric keypad: 1 is bottom left, 9 top right, and 5 the inside,
    // which has no square and so an empty rectangle. Edge squares are centred: (116 + 216) / 2 =
    // 166 gives 163 to 169.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(handles[size_t(i)].Part, i + 1);
        EXPECT_EQ(handles[size_t(i)].Rect, expected[i]) << i + 1;
    }
    EXPECT_TRUE(F.View.GetHandlesShown());
    F.View.SelectObject(b, true);
    // A single selected object is only reported when exactly one is selected; with two the answer
    // is null.
    EXPECT_EQ(F.View.GetSelectedObject(), nullptr);
    EXPECT_EQ(F.View.GetSelRect(), (TRect{100, 40, 340, 150}));
    // X and Y of a handle are in page coordinates, here the bottom-left corner of the union, while
    // Rect is in client pixels.
    EXPECT_EQ(F.View.GetHandles()[0].X, 100);
    EXPECT_EQ(F.View.GetHandles()[0].Y, 150);
    F.Page->SetZoom(200);
    F.View.UpdateHandleRects();
    // The union at zoom 200: 16 + 2 * 100 = 216, 16 + 2 * 40 = 96, 16 + 2 * 340 = 696 and 16 + 2 *
    // 150 = 316.
    EXPECT_EQ(F.View.GetSelClientRect(), (TRect{216, 96, 696, 316}));
}

TEST_F(DiagramControlTest, HitPartsInsideTheSelectionAndOnItsHandles)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    // With nothing selected there is no part to hit, even over a shape.
    EXPECT_EQ(F.View.HitTestAt(F.At({150, 120})), hpNone);
    F.View.SelectObject(a, false);
    // The points are client pixels against the selection (116, 116, 216, 166). (140, 110) lies in
    // the row of the top squares but between two of them, so it hits nothing. (116, 116) and (215,
    // 165) are the first and last pixels inside.
    const struct
    {
        QPoint Client;
        int Part;
    } cases[] = {
        {{166, 140}, 5}, {{112, 170}, 1}, {{166, 170}, 2}, {{220, 170}, 3}, {{112, 141}, 4},
        {{220, 141}, 6}, {{112, 112}, 7}, {{166, 112}, 8}, {{220, 112}, 9}, {{140, 110}, 0},
        {{300, 300}, 0}, {{116, 116}, 5}, {{215, 165}, 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(F.View.HitTestAt(c.Client), c.Part) << c.Client.x() << "," << c.Client.y();
    EXPECT_EQ(F.View.ObjectAt(166, 140), a);
    TTestShape *top = F.AddShape({150, 120, 250, 200});
    // Both shapes cover this point, and the one added last lies on top and wins.
    EXPECT_EQ(F.View.ObjectAt(170, 140), top);
    top->SetVisible(false);
    // Hiding a shape does not take it out of this lookup, so callers that care about visibility
    // must check it themselves.
    EXPECT_EQ(F.View.ObjectAt(170, 140), top);
}

TEST_F(DiagramControlTest, SelectionBatchesTogglesAndLockedShapes)
{
    TTestShape *a = F.AddShape({10, 10, 60, 60});
    TTestShape *b = F.AddShape({100, 10, 150, 60});
    TTestShape *locked = F.AddShape({200, 10, 250, 60});
    locked->SetLocked(true);
    // A locked shape and null are refused with false.
    EXPECT_FALSE(F.View.ToggleSelected(locked, false));
    EXPECT_FALSE(F.View.ToggleSelected(nullptr, false));
    F.View.SelectInRect({0, 0, 300, 100}, false);
    // The rectangle covers all three shapes, but the locked one is passed over.
    EXPECT_EQ(F.View.GetSelectionCount(), 2);
    // With Add, the shapes inside are toggled.
    F.View.SelectInRect({300, 100, 90, 0}, true);
    // The corners are given in reverse and must be put in order first: x runs from 90 to 300,
    // which holds b and the locked shape but not a. So b is toggled off and a stays.
    EXPECT_EQ(F.View.GetSelectionCount(), 1);
    EXPECT_EQ(F.View.GetSelected(0), a);
    EXPECT_FALSE(b->GetFlag(TDiagramObject::flSelected));
    F.View.SelectAll();
    // Unlike the rectangle, SelectAll takes locked shapes too.
    EXPECT_EQ(F.View.GetSelectionCount(), 3);
    EXPECT_TRUE(locked->GetFlag(TDiagramObject::flSelected));
    F.View.ClearSelection();
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
    EXPECT_FALSE(a->GetFlag(TDiagramObject::flSelected));
    EXPECT_FALSE(F.View.GetHandlesShown());
}

TEST_F(DiagramControlTest, BlinkShowsTheOutlineThreeTimesWithTheInjectedTimer)
{
    TTestShape *a = F.AddShape({10, 10, 60, 60});
    EXPECT_FALSE(F.Timer->IsActive());
    F.View.HighlightObject(a);
    EXPECT_TRUE(F.Timer->IsActive());
    // The first phase is read before any tick, as the outline must show at once. Five ticks then
    // make six phases, three of them on.
    QList<bool> shown{F.View.GetBlinkPhaseOdd()};
    for (int tick = 1; tick <= 5; ++tick) {
        F.Timer->Fire();
        shown.append(F.View.GetBlinkPhaseOdd());
        // The shape stays highlighted in the off phases too; only the phase changes.
        EXPECT_EQ(F.View.GetHighlighted(), a) << tick;
    }
    EXPECT_EQ(shown, QList<bool>({true, false, true, false, true, false}));
    F.Timer->Fire(); // the sixth tick ends it
    EXPECT_EQ(F.View.GetHighlighted(), nullptr);
    EXPECT_FALSE(F.Timer->IsActive());
    // A freed shape stops its highlight.
    F.View.HighlightObject(a);
    // Freeing happens in the middle of a blink. The view must give up its pointer as well as stop
    // the timer, or a later tick would work on a dead shape.
    a->Free();
    EXPECT_EQ(F.View.GetHighlighted(), nullptr);
    EXPECT_FALSE(F.Timer->IsActive());
}

TEST_F(DiagramControlTest, ScrollingIntoViewBringsAFarShapeToTheEdge)
{
    // The width is read at run time because the expected position depends on it.
    const int width = F.View.viewport()->width();
    TTestShape *far = F.AddShape({1000, 20, 1060, 60});
    // Page x 1000 is client 1016, beyond the right edge, while the top at 36 is already in view,
    // so only the horizontal position changes.
    F.View.ScrollIntoView(far);
    // R.Left = 1016 - 8; the view scrolls by R.Left - (width - 30).
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(1008 - (width - 30), 0));
    TTestShape *near = F.AddShape({0, 0, 40, 40});
    // The shape's left edge is client 16, and 8 pixels of room leave a position of 8, not 0: the
    // view scrolls just as far as it needs.
    F.View.ScrollIntoView(near);
    // R.Left = 8 - scroll: the view scrolls by it.
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(8, 0));
}

TEST_F(DiagramControlTest, FreedShapesLeaveTheSelectionAndTheEvent)
{
    TTestShape *a = F.AddShape({10, 10, 60, 60});
    QList<TDiagramObject *> deleted;
    // The handler only stores the pointer, which must not be followed afterwards because the shape
    // is going away.
    F.View.OnObjectDeleted = [&](TDiagramObject *Shape) { deleted.append(Shape); };
    F.View.SelectObject(a, false);
    a->Free();
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
    EXPECT_EQ(F.View.GetSelectedObject(), nullptr);
    EXPECT_EQ(deleted.size(), 1);
}

TEST_F(DiagramControlTest, DocumentBindingShowsTheFirstPage)
{
    TDiagram other;
    other.AddPage(QStringLiteral("first"));
    other.AddPage(QStringLiteral("second"));
    int pageChanges = 0;
    F.View.OnPageChanged = [&](TDiagramControl *) { ++pageChanges; };
    // Binding moves both ends of the link: the old document loses its control, the new one gets
    // it, and the view reports a single page change.
    F.View.SetDiagram(&other);
    EXPECT_EQ(F.Diagram.GetControl(), nullptr);
    EXPECT_EQ(other.GetControl(), &F.View);
    EXPECT_EQ(F.View.GetPage(), other.Pages(0));
    EXPECT_EQ(pageChanges, 1);
    other.DeletePage(other.Pages(0));
    // Pages(0) is asked for again after the deletion, so this is the former second page.
    EXPECT_EQ(F.View.GetPage(), other.Pages(0));
    // This also unties the view from the local document, which is destroyed before the fixture's
    // view.
    F.View.SetDiagram(nullptr);
    EXPECT_EQ(F.View.GetPage(), nullptr);
    EXPECT_EQ(other.GetControl(), nullptr);
}

TEST_F(DiagramControlTest, PaintingDrawsShapesAndHandlesThroughTheOffscreenImage)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150}, QStringLiteral("A"));
    a->SetColor(clAqua);
    // A grab renders the viewport into a snapshot, so each change below needs a new one. (150,
    // 150) is page (134, 134), inside the shape; (5, 5) lies in the margin.
    QImage image = F.View.viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 150)), ToQColor(clAqua));
    EXPECT_EQ(QColor(image.pixel(5, 5)), ToQColor(clWhite));
    F.View.SelectObject(a, false);
    image = F.View.viewport()->grab().toImage();
    // The bottom-right handle square (217, 167)-(222, 172) is lime with a grey frame.
    EXPECT_EQ(QColor(image.pixel(219, 169)), ToQColor(clLime));
    EXPECT_EQ(QColor(image.pixel(217, 167)), ToQColor(clGray));
    a->SetLocked(true);
    F.View.SelectionChanged();
    image = F.View.viewport()->grab().toImage();
    // The same square turns silver for a locked shape.
    EXPECT_EQ(QColor(image.pixel(219, 170)), ToQColor(clSilver));
    // A paint error shows no page and reports the error.
    QString error;
    F.View.OnPaintError = [&](const QString &Message) { error = Message; };
    // Taking the control away from the document while the view still shows its page is what makes
    // the next paint fail.
    F.Diagram.SetControl(nullptr);
    F.View.viewport()->grab();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(F.View.GetPage(), nullptr);
}

// What changes while painting is held is painted once the last hold ends,
// also when the view was asked to paint in between; nothing is painted
// while it is held.
TEST_F(DiagramControlTest, WhatChangesWhilePaintingIsHeldIsPaintedWhenTheHoldEnds)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    F.AddShape({300, 200, 340, 250});
    // The window must be exposed before paint events arrive. The log is set up afterwards, so it
    // starts with the changes made below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&F.View));
    TPaintLog log(Port());
    QList<QRegion> &painted = log.Regions;
    // Taken before the move, because this area has to be repainted too or the shape's old picture
    // would stay.
    const QRect before = F.View.PageToClient(a->GetBoundsRect()).ToQRect();
    F.View.BeginUpdate();
    // The second hold is nested: the first EndUpdate must still leave painting held.
    F.View.BeginUpdate();
    a->SetBoundsRect({20, 40, 120, 90});
    // Lets pending paint events through, so that a paint slipping past the hold would show up in
    // the log.
    QApplication::processEvents();
    F.View.EndUpdate();
    QApplication::processEvents();
    EXPECT_TRUE(painted.isEmpty());
    painted.clear();
    F.View.EndUpdate();
    QApplication::processEvents();
    // One paint carries the old and the new place together, rather than one for each change.
    ASSERT_EQ(painted.size(), 1);
    EXPECT_TRUE(painted[0].contains(before));
    EXPECT_TRUE(painted[0].contains(F.View.PageToClient(a->GetBoundsRect()).ToQRect()));
}

TEST_F(DiagramControlTest, ZoomToFitShowsAPageTooLargeForTheLeastWholeZoom)
{
    // The view is made so small that one percent is too much: the far shape's bottom at 17200
    // would lie 172 pixels down in a view at most 120 high.
    F.View.resize(150, 120);
    F.AddShape({0, 0, 2000, 3000}, QStringLiteral("Near"))->SetColor(clYellow);
    TTestShape *far = F.AddShape({4000, 12000, 8600, 17200}, QStringLiteral("Far"));
    far->SetColor(clAqua);
    F.View.ZoomToFit();
    // The whole zoom stays at its least value, and a separate fit scale brings the shown zoom
    // below one.
    EXPECT_EQ(F.Page->GetZoom(), TDiagramPage::MinFitZoom);
    EXPECT_LT(F.Page->GetShownZoom(), 1.0);
    const QSize client = F.View.viewport()->size();
    const QPoint corner = F.At(F.Page->GetExtent());
    EXPECT_LE(corner.x(), client.width());
    EXPECT_LE(corner.y(), client.height());
    // Both boxes are painted where the view puts them, and the mouse finds them.
    const QPoint middle = F.At({6300, 14600});
    const QImage image = F.View.viewport()->grab().toImage();
    KeepImage(image, QStringLiteral("view-fit-below-one.png"));
    EXPECT_EQ(QColor(image.pixel(middle)), ToQColor(clAqua));
    EXPECT_EQ(QColor(image.pixel(F.At({1000, 1500}))), ToQColor(clYellow));
    EXPECT_EQ(F.View.ObjectAt(middle.x(), middle.y()), far);
    const QPoint back = F.View.ConvertPoint(middle, true);
    // One client pixel covers more than 100 page units at this zoom, so the way back can only be
    // close.
    EXPECT_NEAR(back.x(), 6300, 200);
    EXPECT_NEAR(back.y(), 14600, 200);
    // A whole zoom draws at its own scale again.
    F.Page->SetZoom(50);
    EXPECT_EQ(F.Page->GetFitScale(), 1.0);
    // The expected point assumes no scrolling: 16 + 50 = 66 and 16 + 25 = 41.
    F.View.ScrollTo(0, 0);
    EXPECT_EQ(F.View.ConvertPoint({100, 50}, false), QPoint(66, 41));
}

TEST_F(DiagramControlTest, HintsComeFromTheShapeUnderTheMouse)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    a->Hint = QStringLiteral("table A");
    // Help events carry the position twice, local to the viewport and on the screen, and both must
    // name the same spot.
    QHelpEvent help(QEvent::ToolTip, F.At({150, 120}), Port()->mapToGlobal(F.At({150, 120})));
    QApplication::sendEvent(Port(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "table A");
}

TEST_F(DiagramControlTest, ScreenShowsTheHandlesAndTheRubberBand)
{
    TTestShape *orders = F.AddShape({40, 40, 200, 140}, QStringLiteral("Orders"));
    orders->SetColor(clYellow);
    F.AddShape({240, 60, 360, 180}, QStringLiteral("Customers"))->SetColor(clAqua);
    F.View.SelectObject(orders, false);
    const QImage handles = F.View.viewport()->grab().toImage();
    KeepImage(handles, QStringLiteral("view-handles.png"));
    // The top-left handle square lies just outside the corner (56, 56).
    EXPECT_EQ(QColor(handles.pixel(51, 51)), ToQColor(clLime));
    EXPECT_EQ(QColor(handles.pixel(49, 49)), ToQColor(clGray));
    // A rubber band half drawn: dotted, exclusive-or yellow over the page.
    Press(F.At({220, 20}));
    // The press at (220, 20) falls on empty page between the two shapes, which starts a band
    // instead of a drag. Up to (380, 220) it encloses Customers and not Orders.
    Move(F.At({300, 100}));
    Move(F.At({380, 220}));
    EXPECT_EQ(F.View.GetDragState(), dsRubberBand);
    const QImage band = F.View.viewport()->grab().toImage();
    KeepImage(band, QStringLiteral("view-rubberband.png"));
    const QPoint corner = F.At({220, 20});
    // Yellow over white gives blue, dotted along the top edge.
    auto bluePixels = [corner](const QImage &Image) {
        int count = 0;
        // Walks 80 pixels of the band's top edge from its starting corner.
        for (int x = corner.x(); x < corner.x() + 80; ++x)
            count += QColor(Image.pixel(x, corner.y())) == QColor(0, 0, 255);
        return count;
    };
    // A lower bound, since the pattern of the dots is not at issue: 20 of 80 is one pixel in four.
    EXPECT_GE(bluePixels(band), 20);
    // Just inside the corner the page is still white: the band is an outline, not a filled area.
    EXPECT_EQ(QColor(band.pixel(corner + QPoint(5, 5))), QColor(Qt::white));
    Release(F.At({380, 220}));
    // Releasing must remove every trace of the band before the selection is checked.
    EXPECT_EQ(bluePixels(F.View.viewport()->grab().toImage()), 0);
    EXPECT_EQ(F.View.GetSelectedObject(), F.Page->GetObject(1));
}

TEST_F(DiagramControlTest, TheWheelScrollsByItsDeltaAndTheDesktopsLinesPerNotch)
{
    // The setting belongs to the whole application, so it is saved here and put back at the end
    // for the other tests. The checks between are non-fatal, so a failed one does not skip that.
    const int lines = QApplication::wheelScrollLines();
    // Unlike the fixture's Wheel, this one can also send pixel deltas, as touchpads do.
    const auto wheel = [this](QPoint Pixels, QPoint Angle, Qt::KeyboardModifiers Mods = {}) {
        const QPoint p(100, 100);
        QWheelEvent event(p, Port()->mapToGlobal(p), Pixels, Angle, Qt::NoButton, Mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Port(), &event);
    };
    F.View.ScrollTo(300, 500);
    QApplication::setWheelScrollLines(1);
    wheel({}, {0, -120});
    // A line is 40 pixels, so one line per notch moves 500 to 540.
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(300, 540));
    // A smooth wheel's eighth of a notch scrolls an eighth as far.
    wheel({}, {0, -15});
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(300, 545));
    // A touchpad's pixels, both ways at once.
    wheel({-7, -11}, {-20, -30});
    // Given pixels win over the angle: 300 + 7 and 545 + 11, with the angle (-20, -30) left
    // unused.
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(307, 556));
    // Shift turns the wheel sideways.
    wheel({}, {0, -120}, Qt::ShiftModifier);
    // One line again, but across: 307 + 40 = 347, and the vertical position stays.
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(347, 556));
    QApplication::setWheelScrollLines(5);
    wheel({}, {0, 120});
    // Five lines of 40 pixels up: 556 - 200 = 356.
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(347, 356));
    // Zooming by Ctrl takes a whole notch, however it comes.
    const int zoom = F.Page->GetZoom();
    for (int i = 0; i < 3; ++i)
        wheel({}, {0, 40}, Qt::ControlModifier);
    // Three parts of 40 add up to one notch of 120, so the view has to gather them and zoom once.
    EXPECT_EQ(F.Page->GetZoom(), zoom + 5);
    QApplication::setWheelScrollLines(lines);
}
