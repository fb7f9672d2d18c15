// Rectangle arithmetic, MulDiv and the unit and paper tables.
#include "diagram/document/geometry.h"
#include "diagram/document/units.h"

#include <gtest/gtest.h>

// Pins down integer rectangle and unit arithmetic by its results, with no diagram or page
// involved. Each test passes literal values to free functions or reads constant tables, so the
// tests share no state and can run in any order.
TEST(DiagramGeometry, MulDivRoundsHalvesAwayFromZero)
{
    struct TCase
    {
        int Number, Numerator, Denominator, Expected;
    };
    // 96 * 33 / 100 is 31.68 and gives 32, 7 / -2 is -3.5 and gives -4, and a zero denominator
    // gives -1 instead of a division error.
    for (const TCase &c : {TCase{96, 33, 100, 32}, TCase{96, 150, 100, 144}, TCase{5, 1, 2, 3},
                           TCase{-5, 1, 2, -3}, TCase{7, 1, -2, -4}, TCase{1, 1, 0, -1}})
        EXPECT_EQ(MulDiv(c.Number, c.Numerator, c.Denominator), c.Expected)
            << c.Number << "*" << c.Numerator << "/" << c.Denominator;
    // The product is taken in 64 bits.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
}

TEST(DiagramGeometry, FittingKeepsTheSizeWhereItCan)
{
    const TRect page{0, 0, 100, 100};
    // The result may reach one unit past the page on each side, so the limits are -1 and 101. This
    // rectangle moves right by 49 and keeps its width of 50; the one 1000 wide cannot fit and is
    // cut to the limits.
    EXPECT_EQ(FitRectInto({-50, 10, 0, 20}, page), (TRect{-1, 10, 49, 20}));
    EXPECT_EQ(FitRectInto({90, 95, 120, 130}, page), (TRect{71, 66, 101, 101}));
    EXPECT_EQ(FitRectInto({-500, -500, 500, 500}, page), (TRect{-1, -1, 101, 101}));
    EXPECT_EQ(FitRectInto({10, 10, 20, 20}, page), (TRect{10, 10, 20, 20}));
}

TEST(DiagramGeometry, RectangleHelpers)
{
    EXPECT_EQ(RectSize({10, 20, 5, 2}), QPoint(5, 18));
    EXPECT_EQ(ClipRectTo({-5, 5, 200, 50}, {0, 0, 100, 100}), (TRect{0, 5, 100, 50}));
    EXPECT_EQ(NormalizeRect({10, 20, 5, 2}), (TRect{5, 2, 10, 20}));
    EXPECT_TRUE(RectInside({1, 1, 5, 5}, {0, 0, 5, 5}));
    EXPECT_FALSE(RectInside({1, 1, 6, 5}, {0, 0, 5, 5}));
    EXPECT_TRUE(InRange(5, 10, 0));
    EXPECT_FALSE(InRange(11, 10, 0));
    // Halves go down, not towards zero: -2.5 gives -3 and 2.5 gives 2.
    EXPECT_EQ(MidValue(-5, 0), -3);
    EXPECT_EQ(MidValue(0, 5), 2);
    QPoint size(10, 3);
    // The answer tells whether the size was already large enough, so the call that raises it
    // returns false.
    EXPECT_FALSE(RaiseToMinSize(size, {20, 8}));
    EXPECT_EQ(size, QPoint(20, 8));
    EXPECT_TRUE(RaiseToMinSize(size, {20, 8}));
    EXPECT_EQ(OffsetPoint({1, 2}, 3, 4), QPoint(4, 6));
    EXPECT_EQ(MulDivRect({10, 20, 30, 40}, 3, 2), (TRect{15, 30, 45, 60}));
}

TEST(DiagramGeometry, HandlePartsMoveTheirEdges)
{
    const TRect r{0, 0, 100, 100};
    const QPoint d(10, 20);
    struct TCase
    {
        int Part;
        TRect Expected;
    };
    // Parts are numbered like a numeric keypad: 7 moves left and top, 3 right and bottom, 5 the
    // whole rectangle, and 0 nothing.
    for (const TCase &c :
         {TCase{1, {10, 0, 100, 120}}, TCase{2, {0, 0, 100, 120}}, TCase{3, {0, 0, 110, 120}},
          TCase{4, {10, 0, 100, 100}}, TCase{5, {10, 20, 110, 120}}, TCase{6, {0, 0, 110, 100}},
          TCase{7, {10, 20, 100, 100}}, TCase{8, {0, 20, 100, 100}}, TCase{9, {0, 20, 110, 100}},
          TCase{0, {0, 0, 100, 100}}})
        EXPECT_EQ(ChangeRectAtPart(r, c.Part, d), c.Expected) << c.Part;
    EXPECT_EQ(ScaleRectInto({10, 10, 20, 20}, {0, 0, 100, 100}, {0, 0, 50, 200}),
              (TRect{5, 20, 10, 40}));
}

TEST(DiagramGeometry, UnitsCountTwentyFivePointFourFourMillimetresToTheInch)
{
    EXPECT_EQ(ScaleByUnit(muMillimeters, 25.44, 96), 96);
    EXPECT_EQ(ScaleByUnit(muInches, 2, 300), 600);
    EXPECT_EQ(ScaleByUnit(muPoints, 72, 96), 96);
    // Pixels pass through unchanged whatever the resolution.
    EXPECT_EQ(ScaleByUnit(muPixels, 17, 300), 17);
    EXPECT_STREQ(MeasureUnits[muCentimeters].LongName, "centimeters");
    EXPECT_EQ(PaperSizes[0], QPoint(850, 1100));
    EXPECT_EQ(PaperSizes[4], QPoint(827, 1169));
}
