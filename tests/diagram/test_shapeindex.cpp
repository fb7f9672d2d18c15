// The page's index of its shapes: the shapes it finds near a rectangle follow
// every move, resize, hide, removal and change of the z-order, and painting a
// clipped part through it draws what a full paint draws there.
#include "testview.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

namespace {

// Works on a single page shown in a view. FindObjects answers with z-order indices, which shift
// when shapes are moved, removed or added, so the expected numbers refer to the order at that
// moment.
class ShapeIndexTest : public ::testing::Test
{
protected:
    ShapeIndexTest()
    {
        FPage = FViewed.Diagram.AddPage(QStringLiteral("Page"));
        FViewed.View.SetPage(FPage);
    }
    TTestShape *Add(const TRect &Bounds) { return FViewed.AddShape(FPage, Bounds); }
    // The z-order indices of the visible shapes touching R, by looking at each.
    std::vector<int> Scan(const TRect &R) const
    {
        std::vector<int> found;
        for (int i = 0; i < FPage->GetObjectCount(); ++i) {
            const TDiagramObject *object = FPage->GetObject(i);
            const TRect b = object->GetBoundsRect();
            // Inclusive on all four sides: a shape ending at 300 touches a rectangle starting at
            // 300. FindObjects must use the same rule or the comparison with this scan fails.
            if (object->GetVisible() && b.Left <= R.Right && R.Left <= b.Right &&
                b.Top <= R.Bottom && R.Top <= b.Bottom)
                found.push_back(i);
        }
        return found;
    }
    // A field of overlapping shapes over much of the page.
    void AddField()
    {
        // Makes 600 shapes. Columns are 170 apart and shapes 120 to 210 wide, rows are 130 apart
        // and shapes 90 to 170 high, so some overlap and others leave gaps.
        for (int row = 0; row < 30; ++row)
            for (int col = 0; col < 20; ++col) {
                const int left = 20 + col * 170 + (row % 3) * 40;
                const int top = 20 + row * 130;
                Add({left, top, left + 120 + (col % 4) * 30, top + 90 + (row % 5) * 20});
            }
        Add({300, 300, 3000, 400}); // a long shape over many others
    }
    // The page painted into Size pixels, clipped to Clip by the painter and,
    // when Indexed, through the page's own clip test.
    QImage PaintClipped(const QRegion &Clip, bool Indexed, QSize Size = {800, 600})
    {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRegion(Clip);
        // With a null clip the page does no test of its own and the painter alone cuts the
        // picture. Both ways must give equal pixels, or the page has left out a shape that shows.
        FPage->Paint(&painter, false, Indexed ? &Clip : nullptr);
        return image;
    }

    TViewedDiagram FViewed;
    TDiagramPage *FPage = nullptr;
};

} // namespace

TEST_F(ShapeIndexTest, FindsTheShapesTouchingARectangleInZOrder)
{
    Add({100, 100, 200, 200});
    Add({150, 150, 300, 300});
    Add({2000, 2000, 2100, 2100});
    EXPECT_EQ(FPage->FindObjects({0, 0, 120, 120}), std::vector<int>({0}));
    EXPECT_EQ(FPage->FindObjects({160, 160, 170, 170}), std::vector<int>({0, 1}));
    // Edges count.
    EXPECT_EQ(FPage->FindObjects({300, 300, 400, 400}), std::vector<int>({1}));
    EXPECT_EQ(FPage->FindObjects({1990, 1990, 2000, 2000}), std::vector<int>({2}));
    EXPECT_TRUE(FPage->FindObjects({500, 500, 1000, 1000}).empty());
}

TEST_F(ShapeIndexTest, FollowsMovesResizesAndHides)
{
    TTestShape *a = Add({100, 100, 200, 200});
    TTestShape *b = Add({1000, 1000, 1100, 1100});
    const TRect nearA = {110, 110, 120, 120};
    const TRect farAway = {3000, 3000, 3010, 3010};
    EXPECT_EQ(FPage->FindObjects(nearA), std::vector<int>({0}));

    // Left and top change in two steps, ending at 3000 to 3100 by 2950 to 3050, which covers
    // farAway. The old place must be given up as well.
    a->SetLeft(3000);
    a->SetTop(2950);
    EXPECT_TRUE(FPage->FindObjects(nearA).empty());
    EXPECT_EQ(FPage->FindObjects(farAway), std::vector<int>({0}));

    // Reaches from 1000 to 3500 now; the height set next takes the bottom to 3100, so b covers
    // farAway too.
    b->SetWidth(2500);
    EXPECT_EQ(FPage->FindObjects({3400, 1050, 3410, 1060}), std::vector<int>({1}));
    b->SetHeight(2100);
    EXPECT_EQ(FPage->FindObjects(farAway), std::vector<int>({0, 1}));
    b->SetBoundsRect({100, 100, 200, 200});
    EXPECT_EQ(FPage->FindObjects(nearA), std::vector<int>({1}));
    EXPECT_EQ(FPage->FindObjects(farAway), std::vector<int>({0}));

    // Hiding takes the shape out of the answers but not off the page, so it returns under its old
    // index 0.
    a->SetVisible(false);
    EXPECT_TRUE(FPage->FindObjects(farAway).empty());
    a->SetVisible(true);
    EXPECT_EQ(FPage->FindObjects(farAway), std::vector<int>({0}));
}

TEST_F(ShapeIndexTest, FollowsTheZOrderAndRemovals)
{
    TTestShape *a = Add({100, 100, 200, 200});
    TTestShape *b = Add({150, 150, 250, 250});
    TTestShape *c = Add({180, 180, 280, 280});
    const TRect all = {190, 190, 195, 195};
    EXPECT_EQ(FPage->FindObjects(all), std::vector<int>({0, 1, 2}));

    // Takes a from index 0 to 2, and b and c slide down to 0 and 1.
    FPage->MoveObject(0, 2);
    EXPECT_EQ(FPage->GetObject(2), a);
    EXPECT_EQ(FPage->FindObjects({110, 110, 120, 120}), std::vector<int>({2}));

    // Leaves c at 0 and a at 1. Freeing c then moves a to 0, and b comes back at the end as 1.
    b->SetPage(nullptr);
    EXPECT_EQ(FPage->FindObjects(all), std::vector<int>({0, 1}));
    EXPECT_EQ(FPage->GetObject(0), c);
    c->Free();
    EXPECT_EQ(FPage->FindObjects(all), std::vector<int>({0}));
    b->SetPage(FPage);
    EXPECT_EQ(FPage->FindObjects(all), std::vector<int>({0, 1}));
    EXPECT_EQ(FPage->GetObject(1), b);
}

TEST_F(ShapeIndexTest, AgreesWithAScanOfEveryShape)
{
    AddField();
    FPage->GetObject(17)->SetVisible(false);
    FPage->GetObject(40)->SetBoundsRect({5000, 6000, 5100, 6100});
    // Shifts the indices 4 to 250 down by one, so most of the numbers the index could have
    // remembered are outdated. The shape hidden as 17 is now 16.
    FPage->MoveObject(3, 250);
    for (const TRect &r :
         {TRect{0, 0, 50, 50}, TRect{400, 300, 1200, 900}, TRect{2900, 350, 2950, 360},
          TRect{-500, -500, 20, 20}, TRect{3000, 3000, 9000, 9000}, TRect{5050, 6050, 5050, 6050},
          TRect{0, 0, 8640, 17280}}) {
        SCOPED_TRACE(testing::Message()
                     << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
        EXPECT_EQ(FPage->FindObjects(r), Scan(r));
    }
}

TEST_F(ShapeIndexTest, ClippedPaintDrawsWhatAFullPaintDraws)
{
    AddField();
    struct TCase
    {
        int Zoom;
        QPoint Scroll;
        QRegion Clip;
    };
    // Two separate rectangles, so the clip is not the same as its bounding box.
    const QRegion twoRects = QRegion(40, 60, 200, 150) + QRegion(500, 300, 120, 250);
    // Zooms of 33 and 250 with odd scroll positions make page units fall between pixels: at 33 %
    // the coordinate 101 lies at 33.33. A shape rounded into the clip must still be found.
    for (const TCase &c : {TCase{100, {0, 0}, twoRects}, TCase{100, {700, 900}, twoRects},
                           TCase{10, {0, 0}, QRegion(3, 5, 40, 30)}, TCase{33, {37, 91}, twoRects},
                           TCase{250, {1501, 777}, twoRects}}) {
        SCOPED_TRACE(c.Zoom);
        FPage->SetZoom(c.Zoom);
        FPage->SetScrollPos(c.Scroll);
        const QImage full = PaintClipped(c.Clip, false);
        const QImage indexed = PaintClipped(c.Clip, true);
        EXPECT_EQ(full, indexed);
        // The clip shows something.
        QImage blank(full.size(), full.format());
        // Two blank pictures would be equal as well, so the full one must contain something inside
        // the clip.
        blank.fill(Qt::white);
        EXPECT_NE(full, blank);
    }
}
