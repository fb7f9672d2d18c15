/*
 * Drives a dock area through its tabset: panes are added, removed and selected there, and the
 * tests then read the caption panel, the visibility and the active pane. The fixture puts a
 * left-aligned helper into a window and hides it, so showing the area has to come from adding a
 * pane. The layout tests send the size and the collapsed state through a short text and back. The
 * last tests take a framed panel alone and check its caption buttons, its client area and its hot
 * tracking.
 */
#include "widgettest.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TDockHelperFixture : ::testing::Test
{
    QWidget Window;
    // Parent of the panes before they are docked, and the widget they return to when removed. A
    // docked pane is a child of the caption panel instead, so Qt's parent ownership deletes each
    // pane once, wherever it is at the end.
    QWidget Owner;
    TDovDockHelper *Helper;
    // Kind and caption of the pane notifications, in the order they arrived. The tests expect kind
    // 1 when the first pane appears and kind 2 when the last one has left.
    QList<QPair<int, QString>> Changes;

    TDockHelperFixture()
    {
        new TDovAlignLayout(&Window);
        Window.resize(500, 400);
        Helper = new TDovDockHelper(&Window);
        Helper->SetAlign(alLeft);
        Helper->Setup(200, 150);
        Helper->hide();
        Window.show();
        // The handler already in place is kept and called after the recording. Replacing it
        // outright would cut off whatever it does when the panes change.
        auto paneChanged = Helper->Tabset()->OnPaneChange;
        Helper->Tabset()->OnPaneChange = [this, paneChanged](QObject *Sender, int Kind,
                                                             const QString &Caption) {
            Changes.append({Kind, Caption});
            paneChanged(Sender, Kind, Caption);
        };
    }

    QWidget *MakePane(const QString &Name)
    {
        auto *pane = new QLineEdit(&Owner);
        pane->setObjectName(Name);
        return pane;
    }

    QString Layout()
    {
        QString text;
        Helper->SaveLayout(text);
        return text;
    }
};

} // namespace

TEST_F(TDockHelperFixture, TheFirstPaneShowsTheAreaWithItsCaption)
{
    QWidget *tree = MakePane(QStringLiteral("tree"));
    // The last argument does not ask for activation, yet the pane is shown, because it is the only
    // one.
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema"), false);
    EXPECT_TRUE(Helper->isVisible());
    EXPECT_TRUE(Helper->CaptionPanel()->isVisible());
    EXPECT_EQ(Helper->CaptionPanel()->GetCaption(), QStringLiteral("Schema"));
    // Docking moves the pane from its owner into the caption panel, and a single pane needs no
    // tabs.
    EXPECT_EQ(tree->parentWidget(), Helper->CaptionPanel());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(Helper->Tabset()->isVisible());
    // Stops the test here when nothing was recorded, since taking the first entry of an empty list
    // is not allowed.
    ASSERT_FALSE(Changes.isEmpty());
    EXPECT_EQ(Changes.first(), qMakePair(1, QStringLiteral("Schema")));
}

TEST_F(TDockHelperFixture, ASecondPaneShowsTheTabsAndRemovingItHidesThem)
{
    QWidget *tree = MakePane(QStringLiteral("tree"));
    QWidget *connections = MakePane(QStringLiteral("connections"));
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema"), true);
    // Passing false adds the tab but leaves the earlier pane active.
    Helper->Tabset()->AddPane(connections, QStringLiteral("Databases"), false);
    EXPECT_TRUE(Helper->Tabset()->isVisible());
    EXPECT_EQ(Helper->Tabset()->GetActivePane(), tree);

    EXPECT_TRUE(Helper->Tabset()->RemovePane(connections));
    EXPECT_FALSE(Helper->Tabset()->isVisible());
    EXPECT_EQ(Helper->Tabset()->GetActivePane(), tree);
    // A removed pane goes back, hidden, to the parent it had before docking. Removing it a second
    // time finds nothing and returns false.
    EXPECT_EQ(connections->parentWidget(), &Owner);
    EXPECT_FALSE(connections->isVisible());
    EXPECT_FALSE(Helper->Tabset()->RemovePane(connections));
}

TEST_F(TDockHelperFixture, SelectingATabSwapsThePanes)
{
    QWidget *tree = MakePane(QStringLiteral("tree"));
    QWidget *connections = MakePane(QStringLiteral("connections"));
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema"), true);
    Helper->Tabset()->AddPane(connections, QStringLiteral("Databases"), true);
    EXPECT_EQ(Helper->CaptionPanel()->GetCaption(), QStringLiteral("Databases"));
    EXPECT_TRUE(connections->isVisible());
    EXPECT_FALSE(tree->isVisible());
    // Tab 0 belongs to the pane added first. The rectangle is in the tabset's own coordinates,
    // which is what the simulated click expects.
    QTest::mouseClick(Helper->Tabset(), Qt::LeftButton, {}, Helper->Tabset()->TabRect(0).center());
    EXPECT_EQ(Helper->Tabset()->GetActivePane(), tree);
    EXPECT_EQ(Helper->CaptionPanel()->GetCaption(), QStringLiteral("Schema"));
    EXPECT_TRUE(tree->isVisible());
}

TEST_F(TDockHelperFixture, TheLastPaneLeavingHidesOrCollapsesTheArea)
{
    QWidget *tree = MakePane(QStringLiteral("tree"));
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema"), true);
    Helper->Tabset()->RemovePane(tree);
    EXPECT_FALSE(Helper->isVisible());
    EXPECT_EQ(Changes.last(), qMakePair(2, QStringLiteral("No Editor")));
    EXPECT_EQ(Helper->CaptionPanel()->GetCaption(), QStringLiteral("No Editor"));

    // Without auto-hide the emptied area stays visible and collapses to a strip 5 pixels wide, so
    // both outcomes of losing the last pane are covered.
    Helper->SetAutoHide(false);
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema"), true);
    EXPECT_TRUE(Helper->isVisible());
    Helper->Tabset()->RemovePane(tree);
    EXPECT_TRUE(Helper->isVisible());
    EXPECT_TRUE(Helper->GetCollapsed());
    EXPECT_EQ(Helper->width(), 5);
}

TEST_F(TDockHelperFixture, ReAddingAPaneRenamesItsTabAndCaption)
{
    QWidget *tree = MakePane(QStringLiteral("tree"));
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema"), true);
    Helper->Tabset()->AddPane(MakePane(QStringLiteral("other")), QStringLiteral("Other"), false);
    // The pane is already docked, so this changes its tab in place: tab 0 gets the new caption and
    // image 3, and the count stays at 2.
    Helper->Tabset()->AddPane(tree, QStringLiteral("Schema Tree"), true, 3);
    EXPECT_EQ(Helper->Tabset()->GetTabCaption(0), QStringLiteral("Schema Tree"));
    EXPECT_EQ(Helper->Tabset()->GetImageIndex(0), 3);
    EXPECT_EQ(Helper->Tabset()->TabCount(), 2);
    // A null caption leaves the present one standing.
    Helper->Tabset()->UpdatePane(tree, QString(), -1);
    EXPECT_EQ(Helper->CaptionPanel()->GetCaption(), QStringLiteral("Schema Tree"));
    // Index 5 lies past the two tabs and yields 0 rather than an error.
    EXPECT_EQ(Helper->Tabset()->GetImageIndex(5), 0);
}

TEST_F(TDockHelperFixture, EndUpdateSelectsTheRememberedPaneOrTheLast)
{
    QWidget *first = MakePane(QStringLiteral("first"));
    Helper->Tabset()->AddPane(first, QStringLiteral("First"), true);
    // The active pane is handed back so that the caller can pass it to EndUpdate once the panes
    // have been rebuilt.
    EXPECT_EQ(Helper->Tabset()->BeginUpdate(), first);
    Helper->Tabset()->RemovePane(first);
    QList<QWidget *> added;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        added.append(MakePane(name));
        Helper->Tabset()->AddPane(added.last(), name, false);
    }
    // The remembered pane was removed during the update, so null is passed and the pane added
    // last, "c", becomes active, although none of the three asked for activation.
    Helper->Tabset()->EndUpdate(nullptr);
    EXPECT_EQ(Helper->Tabset()->GetActivePane(), added.last());

    Helper->Tabset()->BeginUpdate();
    // A pane given here wins over the last one.
    Helper->Tabset()->EndUpdate(added.first());
    EXPECT_EQ(Helper->Tabset()->GetActivePane(), added.first());
}

TEST_F(TDockHelperFixture, LayoutTextOfAnExpandedAndACollapsedArea)
{
    Helper->Tabset()->AddPane(MakePane(QStringLiteral("tree")), QStringLiteral("Schema"), true);
    Helper->SetPanelSize(210);
    EXPECT_EQ(Layout(), QStringLiteral("210"));
    // Collapsing puts a C before the number. The number remains the size to restore, 210, and not
    // the width of the collapsed strip.
    Helper->ToggleSize();
    EXPECT_EQ(Layout(), QStringLiteral("C210"));
    EXPECT_FALSE(Helper->CaptionPanel()->isVisible());
    Helper->ToggleSize();
    EXPECT_TRUE(Helper->CaptionPanel()->isVisible());
}

TEST_F(TDockHelperFixture, LoadingACollapsedLayoutRestoresToItsSize)
{
    Helper->Tabset()->AddPane(MakePane(QStringLiteral("tree")), QStringLiteral("Schema"), true);
    // The area is collapsed at once but remembers 250, which the next toggle turns into its width.
    Helper->LoadLayout(QStringLiteral("C250"));
    EXPECT_TRUE(Helper->GetCollapsed());
    EXPECT_EQ(Layout(), QStringLiteral("C250"));
    Helper->ToggleSize();
    EXPECT_EQ(Helper->width(), 250);

    Helper->LoadLayout(QStringLiteral("180"));
    EXPECT_EQ(Helper->width(), 180);
}

TEST_F(TDockHelperFixture, ALayoutTextThatIsNoNumberIsIgnored)
{
    Helper->SetPanelSize(170);
    // No number at all, a prefix without a number, a negative size, and a value beyond a 32-bit
    // int. Width 170 and the expanded state must survive each, so "Cx" may not collapse the area
    // on the strength of its prefix.
    for (const QString &text : {QStringLiteral("wide"), QStringLiteral("Cx"), QStringLiteral("-5"),
                                QStringLiteral("99999999999")}) {
        Helper->LoadLayout(text);
        EXPECT_EQ(Helper->width(), 170) << text.toStdString();
        EXPECT_FALSE(Helper->GetCollapsed());
    }
}

TEST(FramedPanel, CaptionButtonsAreHitFromTheRight)
{
    TDovFramedPanel panel;
    panel.resize(200, 100);
    // In a panel 200 wide, x 195 meets the close button, 175 the align button and 150 neither. At
    // y 30 the point is below the caption.
    EXPECT_EQ(panel.HitButton(QPoint(195, 8)), TDovFramedPanel::hbClose);
    EXPECT_EQ(panel.HitButton(QPoint(175, 8)), TDovFramedPanel::hbAlign);
    EXPECT_EQ(panel.HitButton(QPoint(150, 8)), TDovFramedPanel::hbNone);
    EXPECT_EQ(panel.HitButton(QPoint(195, 30)), TDovFramedPanel::hbNone);
    panel.SetShowCloseButton(false);
    // The align button moves into the place of the hidden close button, so the same point now hits
    // it.
    EXPECT_EQ(panel.HitButton(QPoint(195, 8)), TDovFramedPanel::hbAlign);
    panel.SetShowAlignButton(false);
    EXPECT_EQ(panel.HitButton(QPoint(195, 8)), TDovFramedPanel::hbNone);
}

TEST(FramedPanel, TheClientAreaLosesFrameAndCaption)
{
    TDovFramedPanel panel;
    panel.resize(200, 100);
    // The frame takes 1 pixel on each side and the caption 16 more at the top: the top is 1 + 16 =
    // 17, the width 200 - 2 = 198 and the height 100 - 17 - 1 = 82.
    EXPECT_EQ(panel.contentsRect(), QRect(1, 17, 198, 82));
    panel.SetShowCaption(false);
    panel.SetShowFrame(false);
    EXPECT_EQ(panel.contentsRect(), QRect(0, 0, 200, 100));
    EXPECT_TRUE(panel.IsEmpty());
}

TEST(FramedPanel, HotTrackingFollowsTheMouse)
{
    QWidget window;
    new TDovAlignLayout(&window);
    window.resize(300, 200);
    auto *panel = new TDovFramedPanel(&window);
    SetControlAlign(panel, alClient);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The layout stretches the panel to the window's width of 300, so x 295 is 5 pixels from the
    // right edge and over the close button.
    QTest::mouseMove(panel, QPoint(295, 8));
    EXPECT_EQ(panel->GetHotButton(), TDovFramedPanel::hbClose);
    QTest::mouseMove(panel, QPoint(100, 50));
    EXPECT_EQ(panel->GetHotButton(), TDovFramedPanel::hbNone);
}
