/*
 * Checks a dock panel aligned to an edge of a window: collapsing and restoring, the sizing border
 * and grip, dragging, drop zones and the saved layout text. Most tests begin with the fixture's
 * Align, which gives the panel its edge and size and lays the window out, and then compare
 * geometry with worked numbers. Tests that send mouse events first wait for the window to be
 * exposed. The layout tests also check that damaged text raises an error and leaves the size
 * alone.
 */
#include "widgettest.h"

#include "tests/support/errors.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window whose work area lays its panels out by their alignment.
struct TPanelFixture : ::testing::Test
{
    QWidget Window;
    TDovDockPanel *Panel;

    TPanelFixture()
    {
        new TDovAlignLayout(&Window);
        Window.resize(400, 300);
        Panel = new TDovDockPanel(&Window);
    }

    // The alignment is set before the size because it decides which dimension the size means: 150
    // with alBottom is a height, 120 with alLeft a width.
    void Align(TAlign Align, int Size)
    {
        Panel->SetAlign(Align);
        Panel->SetPanelSize(Size);
        Window.show();
        RealignParent(Panel);
    }
};

QString LayoutOf(TDovDockPanel &Panel)
{
    QString text;
    Panel.SaveLayout(text);
    return text;
}

} // namespace

TEST_F(TPanelFixture, ToggleSizeCollapsesToTheSplitterAndRestores)
{
    Align(alBottom, 150);
    Panel->SetSnapSize(20);
    Panel->SetSplitterSize(6);
    int toggles = 0;
    Panel->OnToggleSize = [&](QObject *) { ++toggles; };

    Panel->ToggleSize();
    EXPECT_EQ(Panel->height(), 6);
    // The size before collapsing is kept here while the panel is collapsed, and goes back to 0
    // once it has been used.
    EXPECT_EQ(Panel->GetRestoreSize(), 150);
    EXPECT_TRUE(Panel->GetCollapsed());

    Panel->ToggleSize();
    EXPECT_EQ(Panel->height(), 150);
    EXPECT_EQ(Panel->GetRestoreSize(), 0);
    EXPECT_FALSE(Panel->GetCollapsed());
    EXPECT_EQ(toggles, 2);
}

TEST_F(TPanelFixture, ResizingBelowTheSnapSizeCollapsesOnlyAnExpandedPanel)
{
    Align(alBottom, 150);
    Panel->SetSplitterSize(6);
    Panel->SetAutoSplitter(true);
    Panel->SetShowSplitterDots(true);

    Panel->ToggleSize();
    // A panel that is already collapsed accepts a size below the snap size as it is, so 15 stays
    // 15.
    Panel->SetPanelSize(15);
    EXPECT_EQ(Panel->height(), 15);

    Panel->SetPanelSize(100);
    // From an expanded 100, the size 19 falls below the snap size and collapses the panel to its 6
    // pixel splitter. The restore size becomes 20, neither the refused 19 nor the earlier 100.
    Panel->SetPanelSize(19);
    EXPECT_TRUE(Panel->GetCollapsed());
    EXPECT_EQ(Panel->height(), 6);
    EXPECT_EQ(Panel->GetRestoreSize(), 20);
}

TEST_F(TPanelFixture, TheInnerEdgeIsASizingBorderOnBothSides)
{
    Align(alLeft, 120);
    Panel->SetAutoSplitter(true);
    // The panel covers x 0 to 119, and the border reaches from 116 to 124, so it also answers for
    // points just outside the panel. At 115 and 125 it has ended.
    for (int offset = -4; offset <= 4; ++offset)
        EXPECT_EQ(Panel->HitTest(QPoint(120 + offset, 50)), TDovDockPanel::htRight) << offset;
    EXPECT_EQ(Panel->HitTest(QPoint(115, 50)), TDovDockPanel::htNowhere);
    EXPECT_EQ(Panel->HitTest(QPoint(125, 50)), TDovDockPanel::htNowhere);
    Panel->SetAutoSplitter(false);
    EXPECT_EQ(Panel->HitTest(QPoint(120, 50)), TDovDockPanel::htNowhere);
}

TEST_F(TPanelFixture, TheGripIsCentredOnTheSplitterStrip)
{
    Align(alTop, 100);
    Panel->SetSplitterSize(5);
    // The grip is 15 long and as thick as the splitter. In a window 400 wide it starts at 200 - 7
    // = 193, and vertically at 100 - 5 - 1 = 94.
    EXPECT_EQ(Panel->GetGripRect(), QRect(400 / 2 - 7, 100 - 5 - 1, 15, 5));
    Panel->SetAlign(alRight);
    Panel->SetPanelSize(80);
    // The inner edge of a right-aligned panel is its left one, so the strip lies at x 0 and the
    // grip stands upright. With alNone there is no inner edge and no grip.
    EXPECT_EQ(Panel->GetGripRect(), QRect(0, 300 / 2 - 7, 5, 15));
    Panel->SetAlign(alNone);
    EXPECT_TRUE(Panel->GetGripRect().isEmpty());
}

TEST_F(TPanelFixture, AClickOnTheGripCollapsesAndRestoresThePanel)
{
    Align(alBottom, 120);
    Panel->SetSplitterSize(5);
    Panel->SetAutoSplitter(true);
    Panel->SetShowSplitterDots(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    QTest::mouseClick(Panel, Qt::LeftButton, {}, Panel->GetGripRect().center());
    EXPECT_TRUE(Panel->GetCollapsed());
    EXPECT_EQ(Panel->height(), 5);
    // The collapsed panel must stay on the window's bottom edge, so its top moves down to 295.
    EXPECT_EQ(Panel->y(), 300 - 5);

    // The grip is asked for again because the panel is now 5 high instead of 120.
    QTest::mouseClick(Panel, Qt::LeftButton, {}, Panel->GetGripRect().center());
    EXPECT_FALSE(Panel->GetCollapsed());
    EXPECT_EQ(Panel->height(), 120);
}

TEST_F(TPanelFixture, DraggingTheSplitterResizesThePanel)
{
    Align(alLeft, 100);
    Panel->SetSplitterSize(5);
    Panel->SetAutoSplitter(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // The press lands inside the splitter strip, 2 pixels short of the edge. Moving 40 to the
    // right gives 100 + 40 = 140 and not 138, so the edge keeps its distance from the mouse.
    QTest::mousePress(Panel, Qt::LeftButton, {}, QPoint(98, 40));
    QTest::mouseMove(Panel, QPoint(138, 40));
    QTest::mouseRelease(Panel, Qt::LeftButton, {}, QPoint(138, 40));
    EXPECT_EQ(Panel->width(), 140);
}

TEST_F(TPanelFixture, TheClientAreaLosesTheSplitterStripAndTheMargins)
{
    Align(alTop, 100);
    Panel->SetSplitterSize(4);
    Panel->SetAutoSplitter(true);
    Panel->SetMarginSize(2);
    // The margin of 2 comes off all four sides and the splitter's 4 off the bottom, leaving 396 by
    // 92.
    EXPECT_EQ(Panel->ClientRect(), QRect(2, 2, 400 - 4, 100 - 4 - 4));
}

TEST_F(TPanelFixture, DropZonesDivideTheClientAreaInFifths)
{
    Align(alLeft, 100);
    // Set directly to get round numbers: a fifth is 20 across and 40 down. The middle yields the
    // whole area, while x 5 or 95 and y 10 or 190 fall into an outer fifth and yield the half on
    // that side. A point outside the panel yields no zone.
    Panel->resize(100, 200);
    QRect zone;
    ASSERT_TRUE(Panel->GetDropZone(QPoint(50, 100), zone));
    EXPECT_EQ(zone, QRect(0, 0, 100, 200));
    ASSERT_TRUE(Panel->GetDropZone(QPoint(5, 100), zone));
    EXPECT_EQ(zone, QRect(0, 0, 50, 200));
    ASSERT_TRUE(Panel->GetDropZone(QPoint(95, 100), zone));
    EXPECT_EQ(zone, QRect(50, 0, 50, 200));
    ASSERT_TRUE(Panel->GetDropZone(QPoint(50, 10), zone));
    EXPECT_EQ(zone, QRect(0, 0, 100, 100));
    ASSERT_TRUE(Panel->GetDropZone(QPoint(50, 190), zone));
    EXPECT_EQ(zone, QRect(0, 100, 100, 100));
    EXPECT_FALSE(Panel->GetDropZone(QPoint(150, 10), zone));
}

TEST_F(TPanelFixture, AShrinkingWindowKeepsRoomForTheClientAndGivesThePanelItsSizeBack)
{
    auto *client = new QWidget(&Window);
    SetControlAlign(client, alClient);
    for (const TAlign align : {alLeft, alRight, alTop, alBottom}) {
        Window.resize(800, 600);
        Align(align, 250);
        const bool vertical = IsVerticalAlign(align);
        const auto along = [vertical](const QWidget *Control) {
            return vertical ? Control->height() : Control->width();
        };
        // The panel's 250 no longer fits beside a client that keeps at least half the window. With
        // a width of 300 the panel gets at most 150, with a height of 240 at most 120.
        Window.resize(300, 240);
        QApplication::processEvents();
        EXPECT_GE(along(client), along(&Window) / 2) << align;
        EXPECT_GT(along(Panel), 0) << align;
        EXPECT_EQ(along(Panel) + along(client), along(&Window)) << align;
        // The requested size is kept apart from the size on screen, which is how the panel gets
        // its 250 back when the window grows.
        EXPECT_EQ(Panel->GetPanelSize(), 250) << align;
        Window.resize(800, 600);
        QApplication::processEvents();
        EXPECT_EQ(along(Panel), 250) << align;
    }
}

TEST_F(TPanelFixture, LayoutTextCarriesTheSizeAndRestoreSize)
{
    Align(alLeft, 230);
    const QString text = LayoutOf(*Panel);
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    // The order matters: the panel's size comes first in the stream, and the bytes are then
    // encoded as letters.
    WriteStreamInt(buffer, 230);
    WriteStreamInt(buffer, 80);
    EXPECT_EQ(text, EncodeLayoutText(expected));

    // Lives on the stack although it has a parent. It is destroyed before the fixture's window and
    // leaves the parent's child list by itself, so it is not deleted twice.
    TDovDockPanel other(&Window);
    other.SetAlign(alLeft);
    other.LoadLayout(text);
    EXPECT_EQ(other.width(), 230);
}

TEST_F(TPanelFixture, DamagedLayoutTextKeepsThePanelSizeAndSaysSo)
{
    Align(alBottom, 90);
    Panel->SetDockSite(true);
    const QStringList damaged = {
        QStringLiteral("ZZZZ"), // letters outside A..P
        QStringLiteral("AAAE"), // a stream cut inside its version
        EncodeLayoutText(QByteArray::fromHex("00000400ffffff7f")),         // a huge hidden count
        EncodeLayoutText(QByteArray::fromHex("0000040001000000ffffff7f")), // a huge name
    };
    for (const QString &text : damaged) {
        // The same panel takes each text in turn, so a failed load must leave its height of 90
        // untouched for the next one. The last two are properly encoded and fail only when their
        // contents are read.
        EXPECT_EQ(RaisedMessage<EReadError>([&] { Panel->LoadLayout(text); }), SDamagedDockLayout)
            << text.toStdString();
        EXPECT_EQ(Panel->height(), 90) << text.toStdString();
    }
}
