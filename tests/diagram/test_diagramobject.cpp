// The shape base: bounds, flags, colours, font, pages, hit parts and drags.
#include "testview.h"

#include "diagram/document/canvas.h"
#include "rtl/text/exceptions.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Builds a diagram with one page and a view for each test, changes shapes directly, then reads
// back their bounds, flags and page order. The view records what it is told, such as the
// rectangles in Invalidated, so a repaint is checked as an entry in a list. The view does not show
// FPage until a test passes it to SetPage, so a test that expects repaints does that first and
// clears what was recorded before the step it measures.
class DiagramObjectTest : public ::testing::Test
{
protected:
    DiagramObjectTest() : FPage(FViewed.Diagram.AddPage(QStringLiteral("p"))) {}
    // Has to stay above FPage: members are initialised in the order of declaration, and FPage's
    // initialiser already calls into FViewed.
    TViewedDiagram FViewed;
    TDiagramPage *FPage;
};

} // namespace

TEST_F(DiagramObjectTest, NewShapeIsOnNoPageAndNotPainted)
{
    TDiagramObject shape(&FViewed.Diagram);
    EXPECT_EQ(shape.GetBoundsRect(), (TRect{10, 10, 110, 110}));
    EXPECT_EQ(shape.GetColor(), clWhite);
    EXPECT_EQ(shape.GetBorderColor(), clBlack);
    EXPECT_TRUE(shape.GetVisible());
    EXPECT_FALSE(shape.GetLocked());
    EXPECT_EQ(shape.GetPage(), nullptr);
    EXPECT_EQ(shape.GetZOrder(), -1);
    EXPECT_EQ(shape.GetAlignment(), TDiagramObject::taLeftJustify);
    shape.SetAlignment(TDiagramObject::taCenter);
    EXPECT_EQ(shape.GetAlignment(), TDiagramObject::taLeftJustify);
    EXPECT_TRUE(SameFont(shape.GetFont(), FViewed.Diagram.GetFont()));
    FViewed.View.SetPage(FPage);
    // The view shows FPage, but the shape is on no page, so its change of colour repaints nothing.
    shape.SetColor(clRed);
    EXPECT_TRUE(FViewed.View.Invalidated.isEmpty());
    FViewed.View.Invalidated.clear();
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    FPage->Paint(&painter, false);
}

TEST_F(DiagramObjectTest, SizesKeepTheMinimumAndThePageLimits)
{
    TDiagramObject shape(&FViewed.Diagram);
    shape.SetPage(FPage);
    shape.SetWidth(5);
    EXPECT_EQ(shape.GetWidth(), 20);
    shape.SetHeight(3);
    EXPECT_EQ(shape.GetHeight(), 8);
    shape.SetWidth(100);
    // A move is limited without cutting the shape: the left edge stops at -1, one unit outside the
    // page, and the width stays 100.
    shape.SetLeft(-50);
    EXPECT_EQ(shape.GetLeft(), -1);
    EXPECT_EQ(shape.GetWidth(), 100);
    shape.SetTop(20000);
    EXPECT_EQ(shape.GetTop(), 17281 - 8);
    // The right and bottom edges lie before the left and top ones. The first corner is kept and
    // the minimum size is measured from it: 100 + 20 and 100 + 8.
    shape.SetBoundsRect({100, 100, 50, 50});
    EXPECT_EQ(shape.GetBoundsRect(), (TRect{100, 100, 120, 108}));
    shape.SetBoundsRect({-10, -10, 100000, 100000});
    EXPECT_EQ(shape.GetBoundsRect(), (TRect{-1, -1, 8641, 17281}));
    EXPECT_EQ(shape.GetClientRect(), (TRect{0, 0, 8642, 17282}));
}

TEST_F(DiagramObjectTest, MovingToAnotherPagePutsTheShapeOnTop)
{
    TDiagramPage *other = FViewed.Diagram.AddPage(QStringLiteral("other"));
    TTestShape *existing = FViewed.AddShape(other, {0, 0, 30, 30});
    TTestShape *shape = FViewed.AddShape(FPage, {0, 0, 30, 30});
    TTestShape *above = FViewed.AddShape(FPage, {0, 0, 30, 30});
    EXPECT_EQ(shape->GetZOrder(), 0);
    // Setting the page the shape is already on must not take it out and append it again, or its
    // order would become 1.
    shape->SetPage(FPage);
    EXPECT_EQ(shape->GetZOrder(), 0);
    shape->SetPage(other);
    EXPECT_EQ(other->GetObject(1), shape);
    EXPECT_EQ(existing->GetZOrder(), 0);
    EXPECT_EQ(above->GetZOrder(), 0);
    EXPECT_EQ(shape->GetParentComponent(), other);
    shape->SetParentComponent(&FViewed.Diagram);
    EXPECT_EQ(shape->GetPage(), other);
}

TEST_F(DiagramObjectTest, FontIsStoredOnlyWhenItDrawsDifferently)
{
    TDiagramObject shape(&FViewed.Diagram);
    EXPECT_FALSE(shape.IsFontStored());
    shape.SetPage(FPage);
    EXPECT_FALSE(shape.IsFontStored());
    // A charset alone does not count as a different font, and names are compared without regard to
    // case; the new size below does count.
    shape.GetFont()->SetCharset(238);
    EXPECT_FALSE(shape.IsFontStored());
    shape.GetFont()->SetName(QStringLiteral("ARIAL"));
    EXPECT_FALSE(shape.IsFontStored());
    shape.GetFont()->SetSize(9);
    EXPECT_TRUE(shape.IsFontStored());
}

TEST_F(DiagramObjectTest, ColorRepaintsAndBorderColorMarksModified)
{
    FViewed.View.SetPage(FPage);
    TTestShape *shape = FViewed.AddShape(FPage, {10, 10, 60, 40});
    FViewed.View.Invalidated.clear();
    // The fill colour repaints but leaves Modified false; the border colour below repaints and
    // sets it. The rectangle is the bounds widened by 3 on each side: 10 - 3 = 7, 60 + 3 = 63, 40
    // + 3 = 43.
    shape->SetColor(clRed);
    EXPECT_FALSE(FViewed.Diagram.GetModified());
    EXPECT_EQ(FViewed.View.Invalidated, QList<TRect>({TRect{7, 7, 63, 43}}));
    shape->SetColor(clRed);
    EXPECT_EQ(FViewed.View.Invalidated.size(), 1);
    shape->SetBorderColor(clBlue);
    EXPECT_TRUE(FViewed.Diagram.GetModified());
    EXPECT_EQ(FViewed.View.Changes, 1);
    EXPECT_EQ(FViewed.View.Invalidated.size(), 2);
}

TEST_F(DiagramObjectTest, FlagsBeyondSevenAreIgnoredAndHidingRepaints)
{
    FViewed.View.SetPage(FPage);
    TTestShape *shape = FViewed.AddShape(FPage, {10, 10, 60, 40});
    shape->SetFlag(8, true);
    EXPECT_FALSE(shape->GetFlag(8));
    shape->SetFlag(7, true);
    EXPECT_TRUE(shape->GetFlag(7));
    FViewed.View.Invalidated.clear();
    // Hiding repaints the place the shape leaves. While it is hidden, a new colour repaints
    // nothing, so the count stays at 1.
    shape->SetVisible(false);
    EXPECT_EQ(FViewed.View.Invalidated.size(), 1);
    shape->SetColor(clRed);
    EXPECT_EQ(FViewed.View.Invalidated.size(), 1);
    shape->SetVisible(true);
    EXPECT_EQ(FViewed.View.Invalidated.size(), 2);
    shape->SetLocked(true);
    EXPECT_TRUE(shape->GetFlag(TDiagramObject::flLocked));
}

TEST_F(DiagramObjectTest, HitPartsHandlesAndCursors)
{
    TTestShape *shape = FViewed.AddShape(FPage, {10, 20, 110, 70});
    EXPECT_EQ(shape->HitTest({10, 20}), hpBody);
    EXPECT_EQ(shape->HitTest({109, 69}), hpBody);
    EXPECT_EQ(shape->HitTest({110, 30}), hpNone);
    EXPECT_EQ(shape->HitTest({50, 70}), hpNone);
    std::vector<TDiagramHandle> handles;
    shape->HitHandle(handles);
    ASSERT_EQ(handles.size(), 9u);
    // Parts are numbered like a numeric keypad, 1 at the bottom left and 9 at the top right, with
    // 5 in the centre. Middle handles stand halfway: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    // Those on the right and bottom edges lie where HitTest no longer finds the body.
    const int expected[9][2] = {{10, 70},  {60, 70}, {110, 70}, {10, 45}, {60, 45},
                                {110, 45}, {10, 20}, {60, 20},  {110, 20}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(handles[size_t(i)].Part, i + 1);
        EXPECT_EQ(handles[size_t(i)].X, expected[i][0]);
        EXPECT_EQ(handles[size_t(i)].Y, expected[i][1]);
    }
    // The index is the part, so opposite handles share a cursor. Part 0 and the 10 past the last
    // handle give the default one.
    const TCursor cursors[11] = {crDefault, crSizeNESW, crSizeNS, crSizeNWSE, crSizeWE, crSizeAll,
                                 crSizeWE,  crSizeNWSE, crSizeNS, crSizeNESW, crDefault};
    for (int part = 0; part <= 10; ++part)
        EXPECT_EQ(PartCursor(part), cursors[part]) << part;
    EXPECT_EQ(ToQtCursor(crSizeAll), Qt::SizeAllCursor);
    TCursor cursor = crSizeNS;
    shape->GetCursor({1, 1}, hpBody, cursor);
    EXPECT_EQ(cursor, crSizeNS);
    QString text = QStringLiteral("x");
    shape->GetHintText({1, 1}, text);
    EXPECT_TRUE(text.isEmpty());
    shape->GetInsertCaption(text);
    EXPECT_EQ(text, "Insert");
    EXPECT_TRUE(shape->CanAlign());
    EXPECT_FALSE(shape->RefersToItem(FPage));
    EXPECT_FALSE(shape->RefersToView(true, shape));
}

TEST_F(DiagramObjectTest, DragRectanglesMoveOrScaleWithTheSelection)
{
    TTestShape *shape = FViewed.AddShape(FPage, {100, 100, 200, 150});
    const TRect selection{100, 100, 300, 300};
    TRect r;
    shape->CalcDragRect(selection, {10, -20}, r, hpBody);
    EXPECT_EQ(r, (TRect{110, 80, 210, 130}));
    // Dragging the right handle doubles the selection's width.
    shape->CalcDragRect(selection, {200, 0}, r, 6);
    // The selection grows from 200 to 400 wide, so the shape's width of 100 becomes 200; a side
    // handle leaves the height alone.
    EXPECT_EQ(r, (TRect{100, 100, 300, 150}));
    // Dragging the top-left handle past the bottom-right flips the selection.
    shape->CalcDragRect(selection, {300, 300}, r, 7);
    // The dragged corner lands on (400, 400), past the fixed one at (300, 300). The selection is
    // now 100 by 100, half its size, and the shape, halved to 50 by 25, stays at its top left: it
    // is not mirrored.
    EXPECT_EQ(r, (TRect{300, 300, 350, 325}));
    // Scaled below its minimum, the shape keeps it.
    shape->CalcDragRect(selection, {-190, 0}, r, 6);
    // A selection 10 wide would scale the shape to 5, so the minimum of 20 applies.
    EXPECT_EQ(r, (TRect{100, 100, 120, 150}));
    shape->CalcDragRect(selection, {-500, 0}, r, hpBody);
    EXPECT_EQ(r.Left, -1);
}

TEST_F(DiagramObjectTest, DraggingFlagIsSetDuringTheDrag)
{
    auto *shape = new TDiagramObject(&FViewed.Diagram);
    shape->SetPage(FPage);
    shape->SetBoundsRect({100, 100, 200, 150});
    const TRect selection = shape->GetBoundsRect();
    // Offsets count from the start of the drag, with the same original selection in each call.
    // Feedback raises the flag, and commit or cancel lowers it.
    shape->MoveResize(selection, {5, 5}, hpBody, dsFeedback);
    EXPECT_TRUE(shape->GetFlag(TDiagramObject::flDragging));
    shape->MoveResize(selection, {6, 6}, hpBody, dsFeedback);
    EXPECT_TRUE(shape->GetFlag(TDiagramObject::flDragging));
    shape->MoveResize(selection, {6, 6}, hpBody, dsCommit);
    EXPECT_FALSE(shape->GetFlag(TDiagramObject::flDragging));
    shape->MoveResize(selection, {6, 6}, hpBody, dsFeedback);
    shape->MoveResize(selection, {6, 6}, hpBody, dsCancel);
    EXPECT_FALSE(shape->GetFlag(TDiagramObject::flDragging));
    // The base class moves nothing itself.
    EXPECT_EQ(shape->GetBoundsRect(), selection);
}

TEST_F(DiagramObjectTest, CopiesWithoutOwnerRememberThePageOutsideItsList)
{
    TTestShape *shape = FViewed.AddShape(FPage, {10, 20, 60, 70});
    shape->SetColor(clGreen);
    shape->GetFont()->SetSize(12);
    // A shape without an owner takes the page as a mere reference: GetPage returns FPage, but the
    // page's list still holds one shape.
    TTestShape snapshot;
    snapshot.CopyFrom(shape);
    EXPECT_EQ(snapshot.GetName(), shape->GetName());
    EXPECT_EQ(snapshot.GetBoundsRect(), shape->GetBoundsRect());
    EXPECT_EQ(snapshot.GetColor(), clGreen);
    EXPECT_EQ(snapshot.GetFont()->GetSize(), 12);
    EXPECT_EQ(snapshot.GetPage(), FPage);
    EXPECT_EQ(FPage->GetObjectCount(), 1);

    // An owned copy joins the page on top; a named copy keeps its name.
    auto *owned = new TTestShape(&FViewed.Diagram);
    owned->SetName(QStringLiteral("copy"));
    owned->Assign(shape);
    EXPECT_EQ(owned->GetName(), "copy");
    EXPECT_EQ(FPage->GetObject(1), owned);
    EXPECT_THROW(owned->Assign(FPage), EConvertError);
}

TEST_F(DiagramObjectTest, ReadShapeWithoutNameGetsOne)
{
    TTestShape shape(&FViewed.Diagram);
    // Loading and Loaded bracket the setters as the reading of a stream does; a shape still
    // nameless by then is given a name.
    shape.Loading();
    shape.Loaded();
    EXPECT_TRUE(shape.GetName().startsWith(QLatin1String("obj")));
}

TEST_F(DiagramObjectTest, ContainedClicksReachTheView)
{
    TTestShape *shape = FViewed.AddShape(FPage, {10, 20, 60, 70});
    shape->ContainedObjectClick(nullptr);
    EXPECT_EQ(FViewed.View.Clicked, nullptr);
    shape->ContainedObjectClick(FPage);
    EXPECT_EQ(FViewed.View.Clicked, FPage);
}

TEST_F(DiagramObjectTest, ItemChangesRepaintOnlyOnTheShownPage)
{
    TTestShape *shape = FViewed.AddShape(FPage, {10, 20, 60, 70});
    FViewed.View.Invalidated.clear();
    shape->ItemChanged(nullptr);
    EXPECT_TRUE(FViewed.View.Invalidated.isEmpty());
    FViewed.View.SetPage(FPage);
    shape->ItemChanged(nullptr);
    EXPECT_EQ(FViewed.View.Invalidated.size(), 1);
}

TEST_F(DiagramObjectTest, BasePaintDrawsTheBoundsWithTheCanvasPenAndBrush)
{
    TDiagramObject shape(&FViewed.Diagram);
    shape.SetPage(FPage);
    shape.SetBoundsRect({0, 0, 20, 10});
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(Qt::blue));
        shape.Paint(&painter, true);
    }
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // The border falls inside the bounds, so a shape 20 by 10 ends at (19, 9). Given the full
    // size, QPainter::drawRect with a pen one wide would reach (20, 10).
    EXPECT_EQ(image.pixelColor(19, 9), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue));
    {
        QPainter painter(&image);
        shape.PaintOutline(&painter);
    }
    // A new painter's pen is black, so the red comes from PaintOutline itself. Its line covers
    // column 2 but not column 3, where the earlier fill still shows.
    EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::blue));
}

// Bounds read near the integer limits are clamped as they are read, so that
// the right and bottom edges never overflow.
TEST_F(DiagramObjectTest, BoundsReadNearTheIntegerLimitsAreClamped)
{
    const int most = TDiagramObject::MaxCoordinate;
    const std::array<int, 4> cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX - 5, INT_MIN + 5, INT_MIN, 100},
        {-3, 4, 1 << 30, -(1 << 30)},
    };
    for (const auto &[left, top, width, height] : cases) {
        TTestShape shape(&FViewed.Diagram);
        shape.Loading();
        shape.SetLeft(left);
        shape.SetTop(top);
        shape.SetWidth(width);
        shape.SetHeight(height);
        shape.Loaded();
        const TRect bounds = shape.GetBoundsRect();
        // An edge is at most a position plus a size, both limited to MaxCoordinate, hence twice
        // that as the bound.
        for (const int value : {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom})
            EXPECT_LE(std::abs(qint64(value)), 2 * qint64(most)) << left << " " << top;
        EXPECT_LE(bounds.Left, bounds.Right);
        EXPECT_LE(bounds.Top, bounds.Bottom);
        EXPECT_EQ(bounds.Left, std::clamp(left, -most, most));
        // The absolute value is taken in 64 bits, since INT_MIN has no positive counterpart in an
        // int.
        EXPECT_EQ(shape.GetWidth(), std::clamp(std::abs(qint64(width)), qint64(0), qint64(most)));
        // Once on a page, the shape is kept inside it.
        shape.SetPage(FPage);
        // Setting its own bounds again sends them through the page's limits, -1 to 8641 across.
        shape.SetBoundsRect(shape.GetBoundsRect());
        EXPECT_TRUE(shape.GetBoundsRect().Right <= 8641 && shape.GetBoundsRect().Left >= -1)
            << left << " " << width;
    }
}
