// Diagram pages: zoom, sheet arithmetic, print flags, settings and copies.
#include "testview.h"

#include "diagram/document/units.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <QBuffer>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Checks how a page divides its drawing area into sheets: the paper less its borders gives one
// sheet, and as many whole sheets as fit the largest extent give the page. Zoom, print flags and
// the shapes on the page are then checked against that grid. ReadBack sends the diagram through a
// stream in memory into the second diagram, FRead, which tells limits applied on reading from what
// the setters accept at run time. The page it returns belongs to FRead.
class DiagramPageTest : public ::testing::Test
{
protected:
    TDiagramPage *NewPage() { return FViewed.Diagram.AddPage(QStringLiteral("Page")); }
    // The diagram written to its stream and read into FRead; FRead's first page.
    TDiagramPage *ReadBack()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        WriteComponentResource(&buffer, &FViewed.Diagram);
        // Writing leaves the buffer at its end; without the rewind the reader would find nothing.
        buffer.seek(0);
        ReadComponentResource(&buffer, &FRead.Diagram, nullptr);
        return FRead.Diagram.Pages(0);
    }
    TViewedDiagram FViewed;
    TViewedDiagram FRead;
};

// A zoom to set, the zoom kept after the limits of 10 to 500, and the DPI, which is 96 * zoom /
// 100 rounded: 33 percent is 31.68 and gives 32.
struct TZoomCase
{
    int Zoom;
    int Expected;
    int DPI;
};

} // namespace

TEST_F(DiagramPageTest, ZoomIsClampedAndGivesTheDPI)
{
    TDiagramPage *page = NewPage();
    EXPECT_EQ(page->GetZoom(), 100);
    EXPECT_EQ(page->GetDPI(), 96);
    for (const TZoomCase &c : {TZoomCase{5, 10, 10}, TZoomCase{600, 500, 480},
                               TZoomCase{150, 150, 144}, TZoomCase{33, 33, 32}}) {
        SCOPED_TRACE(c.Zoom);
        page->SetZoom(c.Zoom);
        EXPECT_EQ(page->GetZoom(), c.Expected);
        EXPECT_EQ(page->GetDPI(), c.DPI);
    }
    // Only the shown page tells the view.
    EXPECT_EQ(FViewed.View.ZoomChanges, 0);
    FViewed.View.SetPage(page);
    page->SetZoom(200);
    page->SetZoom(200);
    EXPECT_EQ(FViewed.View.ZoomChanges, 1);
}

TEST_F(DiagramPageTest, LetterPageIsTwelveByEighteenSheets)
{
    TDiagramPage *page = NewPage();
    EXPECT_EQ(ScaleByUnit(muMillimeters, TDiagramPage::MaxExtent, 96), QPoint(8974, 17947));
    EXPECT_EQ(page->GetSheetWidth(), 720);
    EXPECT_EQ(page->GetSheetHeight(), 960);
    // The page is cut down to whole sheets: 8974 / 720 gives 12 and 17947 / 960 gives 18, so it
    // ends at 12 * 720 and 18 * 960.
    EXPECT_EQ(page->GetPageRect(), (TRect{0, 0, 8640, 17280}));
    EXPECT_EQ(page->GetSheetCount(), QPoint(12, 18));
    EXPECT_EQ(page->GetSheetRect(2, 1), (TRect{1440, 960, 2160, 1920}));
    QPoint offset;
    // Sheets count from 0: 1000 is one sheet of 720 and 280 more, 2000 is two of 960 and 80 more.
    EXPECT_EQ(page->SheetAt(1000, 2000, &offset), QPoint(1, 2));
    EXPECT_EQ(offset, QPoint(280, 80));

    // A4 paper with one-inch borders.
    page->SetPageSize(MulDivPoint(PaperSizes[TDiagramPage::pfA4], 96, 100));
    page->SetBorders({96, 96, 96, 96});
    EXPECT_EQ(page->GetSheetWidth(), 794 - 192);
    EXPECT_EQ(page->GetSheetCount(), QPoint(8974 / 602, 17947 / (1122 - 192)));
}

TEST_F(DiagramPageTest, UsedSheetsReachTheExtent)
{
    TDiagramPage *page = NewPage();
    page->MarkUsedSheets();
    EXPECT_TRUE(page->GetSheetFlag(0, 0));
    EXPECT_FALSE(page->GetSheetFlag(1, 0));
    EXPECT_FALSE(page->GetSheetFlag(0, 1));

    // The shape straddles the inner corner at (720, 960), so its extent ends in sheet (1, 1) and
    // column 2 stays free.
    TTestShape *shape = FViewed.AddShape(page, {700, 900, 800, 1000});
    shape->SetVisible(false);
    page->MarkUsedSheets();
    EXPECT_TRUE(page->GetSheetFlag(1, 1));
    EXPECT_TRUE(page->GetSheetFlag(0, 1));
    EXPECT_FALSE(page->GetSheetFlag(2, 0));
    EXPECT_TRUE(page->HasPrintSheets());
    // Hidden shapes count for the extent, not for the used rectangle.
    EXPECT_EQ(page->GetExtent(), QPoint(800, 1000));
    EXPECT_EQ(page->GetUsedRect(), TRect());
}

TEST_F(DiagramPageTest, PrintPreviewClickTogglesTheSheetNearItsCorner)
{
    TDiagramPage *page = NewPage();
    FViewed.View.SetPage(page);
    // Called for its effect, not its result: the sheets are counted before their flags are used.
    page->GetSheetCount();
    EXPECT_FALSE(page->HasPrintSheets());
    // The box that takes the click reaches 32 units right and 16 down from the sheet's corner,
    // both included; 33 or 17 misses. A second hit clears the flag again.
    EXPECT_TRUE(page->ToggleSheet(720 + 32, 16));
    EXPECT_TRUE(page->GetSheetFlag(1, 0));
    EXPECT_EQ(FViewed.View.PageChanges, 1);
    EXPECT_FALSE(page->ToggleSheet(720 + 33, 5));
    EXPECT_FALSE(page->ToggleSheet(720 + 5, 17));
    EXPECT_TRUE(page->ToggleSheet(725, 5));
    EXPECT_FALSE(page->HasPrintSheets());
    // At 200 percent the box is half as large in page units.
    page->SetZoom(200);
    EXPECT_FALSE(page->ToggleSheet(20, 5));
    EXPECT_TRUE(page->ToggleSheet(16, 8));
}

TEST_F(DiagramPageTest, SheetFlagsOutsideTheArrayAreFalse)
{
    TDiagramPage *page = NewPage();
    EXPECT_FALSE(page->GetSheetFlag(3, 3));
    page->GetSheetCount();
    page->SetSheetFlag(3, 3, true);
    EXPECT_TRUE(page->GetSheetFlag(3, 3));
}

TEST_F(DiagramPageTest, TextModesLetShapesGrowOnlyWhenChanged)
{
    TDiagramPage *page = NewPage();
    TTestShape *shape = FViewed.AddShape(page, {0, 0, 40, 40});
    page->SetFieldText(TDiagramPage::ftName);
    EXPECT_EQ(shape->MinSizeChecks, 0);
    shape->MinSize = {60, 50};
    // The count so far is the base line, since adding the shape may have caused layouts. The
    // SetFieldText above brought no check because ftName was already set.
    const int layouts = shape->Layouts;
    FViewed.View.SetPage(page);
    FViewed.View.Invalidated.clear();
    page->SetFieldText(TDiagramPage::ftNameAndType);
    EXPECT_EQ(shape->MinSizeChecks, 1);
    EXPECT_EQ(shape->GetBoundsRect(), (TRect{0, 0, 60, 50}));
    EXPECT_EQ(shape->Layouts, layouts + 1);
    EXPECT_EQ(FViewed.View.PageChanges, 0);
    EXPECT_TRUE(FViewed.View.Invalidated.isEmpty());
    // The plus turns each lambda into a plain function pointer, so the list has one element type.
    // The shape has already grown to 60 by 50, so these three checks cause no further layout.
    for (auto set : {+[](TDiagramPage *P) { P->SetIndexText(TDiagramPage::itName); },
                     +[](TDiagramPage *P) { P->SetTriggerText(TDiagramPage::ttName); },
                     +[](TDiagramPage *P) { P->SetRelationText(TDiagramPage::rtFields); }})
        set(page);
    EXPECT_EQ(shape->MinSizeChecks, 4);
    EXPECT_EQ(shape->Layouts, layouts + 1);
}

TEST_F(DiagramPageTest, RelationNamesFollowTheTextInRelation)
{
    TDiagramPage *page = NewPage();
    EXPECT_TRUE(page->GetShowRelationNames());
    page->SetShowRelationNames(false);
    EXPECT_EQ(page->GetTextInRelation(), TDiagramPage::rtNone);
    page->SetTextInRelation(TDiagramPage::rtFields);
    EXPECT_TRUE(page->GetShowRelationNames());
    // The flag reads true with rtFields as well, but setting it to true still replaces that text
    // with rtName.
    page->SetShowRelationNames(true);
    EXPECT_EQ(page->GetTextInRelation(), TDiagramPage::rtName);
}

TEST_F(DiagramPageTest, BordersWithoutPrintableAreaAreClampedOnReading)
{
    TDiagramPage *page = NewPage();
    // Left, top, right and bottom: 500 + 400 exceed the paper's width of 816, which leaves no
    // sheet between them. Reading shrinks the borders until MinSheetSize remains.
    page->SetBorders({500, 600, 400, 700});
    page->SetWidth(816);
    FViewed.AddShape(page, {5000, 5000, 5100, 5100});
    TDiagramPage *readPage = ReadBack();
    EXPECT_EQ(readPage->GetSheetWidth(), TDiagramPage::MinSheetSize);
    EXPECT_EQ(readPage->GetSheetHeight(), TDiagramPage::MinSheetSize);
    EXPECT_GE(readPage->GetBorderLeft(), 0);
    EXPECT_EQ(readPage->GetBorderLeft() + readPage->GetBorderRight(),
              816 - TDiagramPage::MinSheetSize);
    EXPECT_EQ(readPage->GetSheetCount(), QPoint(8974 / 96, 17947 / 96));
    readPage->MarkUsedSheets();
    // 5000 / 96 is 52, so this is the sheet in which the shape starts.
    EXPECT_TRUE(readPage->GetSheetFlag(52, 52));

    // Set at run time, such borders leave sheets of one unit: no division by zero.
    page->SetBorders({500, 600, 400, 700});
    EXPECT_EQ(page->GetSheetWidth(), 1);
    EXPECT_EQ(page->SheetAt(10, 10), QPoint(10, 10));
    // Borders far outside the paper do not overflow: the sheet is then wider
    // than the largest drawing area, which holds no sheet at all.
    page->SetBorders({INT_MIN, 0, INT_MIN, 0});
    // 816 less twice INT_MIN is far beyond an int and stops at INT_MAX; 8974 divided by that gives
    // 0 columns.
    EXPECT_EQ(page->GetSheetWidth(), INT_MAX);
    EXPECT_EQ(page->GetSheetCount().x(), 0);
}

TEST_F(DiagramPageTest, PaperAndBordersBeyondAnyDrawingAreClampedOnReading)
{
    TDiagramPage *page = NewPage();
    page->SetPageSize({INT_MAX - 96, INT_MAX});
    page->SetBorders({-100, INT_MIN, 0, -1});
    FViewed.AddShape(page,
                     {TDiagramObject::MaxCoordinate, 0, TDiagramObject::MaxCoordinate + 5, 5});
    TDiagramPage *readPage = ReadBack();
    // Sheet and borders add up to the paper, so this reads back the paper's width: it is cut from
    // nearly INT_MAX to MaxCoordinate.
    EXPECT_EQ(readPage->GetSheetWidth() + readPage->GetBorderLeft() + readPage->GetBorderRight(),
              TDiagramObject::MaxCoordinate);
    EXPECT_EQ(readPage->GetSheetHeight() + readPage->GetBorderTop() + readPage->GetBorderBottom(),
              TDiagramObject::MaxCoordinate);
    for (const int border : {readPage->GetBorderLeft(), readPage->GetBorderTop(),
                             readPage->GetBorderRight(), readPage->GetBorderBottom()})
        EXPECT_GE(border, 0);
    // The page holds the shape at the far edge in whole sheets.
    const TRect pageRect = readPage->GetPageRect();
    EXPECT_GE(pageRect.Right, readPage->GetExtent().x());
    EXPECT_GE(pageRect.Right, TDiagramObject::MaxCoordinate);
    EXPECT_EQ(readPage->GetSheetCount(), QPoint(pageRect.Right / readPage->GetSheetWidth(), 1));
}

TEST_F(DiagramPageTest, AssignCopiesSettingsAndShapesUnderNewNames)
{
    TDiagramPage *source = NewPage();
    source->SetPageName(QStringLiteral("Source"));
    source->SetBorders({1, 2, 3, 4});
    source->SetColor(clAqua);
    source->SetRelationStyle(TDiagramPage::drsUML);
    source->SetTriggerText(TDiagramPage::ttNameAndType);
    source->SetZoom(150);
    source->SetScrollPos({5, 5});
    TTestShape *a = FViewed.AddShape(source, {0, 0, 50, 50}, QStringLiteral("a"));
    FViewed.AddShape(source, {60, 0, 110, 50}, QStringLiteral("b"));
    TDiagramPage *target = NewPage();
    target->SetScrollPos({9, 9});
    TTestShape *former = FViewed.AddShape(target, {0, 0, 50, 50});
    target->Assign(source);
    EXPECT_EQ(target->GetPageName(), "Source");
    EXPECT_EQ(target->GetBorderBottom(), 4);
    EXPECT_EQ(target->GetColor(), clAqua);
    EXPECT_EQ(target->GetTriggerText(), TDiagramPage::ttNameAndType);
    // Not everything is copied: the relation style stays drsIE and the zoom 100, and the scroll
    // position is neither the source's nor the target's former one but zero.
    EXPECT_EQ(target->GetRelationStyle(), TDiagramPage::drsIE);
    EXPECT_EQ(target->GetZoom(), 100);
    EXPECT_EQ(target->GetScrollPos(), QPoint(0, 0));
    // The shape that was on the target is taken off the page but not freed; the diagram still owns
    // it.
    EXPECT_EQ(former->GetPage(), nullptr);
    EXPECT_EQ(former->Owner(), &FViewed.Diagram);
    ASSERT_EQ(target->GetObjectCount(), 2);
    auto *copy = qobject_cast<TTestShape *>(target->GetObject(0));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetName(), a->GetName());
    EXPECT_EQ(copy->GetBoundsRect(), a->GetBoundsRect());
    EXPECT_EQ(source->GetObjectCount(), 2);
    // The copies, and no other shape, hear of both copies' new names at once.
    EXPECT_TRUE(a->Renames.isEmpty());
    // Names are announced once both copies have theirs, so this copy hears of the other's as well
    // as its own; the old name comes in upper case.
    EXPECT_EQ(copy->Renames.size(), 2);
    EXPECT_TRUE(
        copy->Renames.contains(a->GetName().toUpper() + QLatin1String("->") + copy->GetName()));
    EXPECT_THROW(target->Assign(&FViewed.Diagram), EConvertError);
}

TEST_F(DiagramPageTest, FreedPageLetsItsShapesGoAndLeavesTheView)
{
    TDiagramPage *page = NewPage();
    TTestShape *shape = FViewed.AddShape(page, {0, 0, 50, 50});
    FViewed.View.SetPage(page);
    // Deleting the page has to clear the references others hold: the shape outlives it, and the
    // view and the diagram must not keep a dangling pointer.
    delete page;
    EXPECT_EQ(shape->GetPage(), nullptr);
    EXPECT_EQ(FViewed.View.GetPage(), nullptr);
    EXPECT_EQ(FViewed.Diagram.PageCount(), 0);
}

TEST_F(DiagramPageTest, PaintingOnScreenNeedsAView)
{
    // A diagram of its own, since the fixture's has a view attached.
    TDiagram diagram;
    TDiagramPage *page = diagram.AddPage(QStringLiteral("p"));
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    try {
        page->Paint(&painter, false);
        FAIL() << "painted without a view";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(),
                  "Unable to paint diagram page when. Diagram Control is not assigned.");
    }
    // True paints without needing a view; an exception here would fail the test.
    page->Paint(&painter, true);
}
