/*
 * Checks link buttons alone, link buttons inside a dialog, and the collapsible navigation panel.
 * The dialog tests share a fixture that records the caption of each clicked button, so one list
 * shows both which button reacted and in what order. Sizes are compared with measurements of the
 * current font instead of fixed numbers, which keeps the tests independent of the font. The panel
 * tests cover children placed by hand and children held by a layout, since collapsing has to put
 * both out of sight.
 */
#include "widgettest.h"

#include "ui/controls/action.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/linkbutton.h"
#include "ui/controls/navpanel.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QPixmap Square(const QColor &Color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Color);
    return pixmap;
}

// A dialog with an edit, a default, a cancel and a plain link button.
struct TDialogFixture : ::testing::Test
{
    // Must stay the first member: the initialisers below pass its address as the parent, and it
    // deletes the edit and the three buttons when it is destroyed.
    QDialog Dialog;
    QLineEdit *Edit = new QLineEdit(&Dialog);
    TDovLinkButton *Ok = new TDovLinkButton(&Dialog);
    TDovLinkButton *Cancel = new TDovLinkButton(&Dialog);
    TDovLinkButton *Other = new TDovLinkButton(&Dialog);
    QStringList Clicks;

    TDialogFixture()
    {
        Dialog.resize(300, 200);
        Ok->SetCaption(QStringLiteral("OK"));
        Ok->SetDefault(true);
        Ok->move(10, 50);
        Cancel->SetCaption(QStringLiteral("Cancel"));
        Cancel->SetCancel(true);
        Cancel->move(60, 50);
        Other->SetCaption(QStringLiteral("&Other"));
        Other->move(120, 50);
        // The caption is recorded as it was set, so a click on the last button appears as
        // "&Other", with its marker.
        for (TDovLinkButton *button : {Ok, Cancel, Other})
            button->OnClick = [this, button](QObject *) { Clicks.append(button->GetCaption()); };
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        // Keyboard focus needs an active window, so the window is activated before the edit is
        // focused. Each test then starts from the edit.
        Dialog.activateWindow();
        Edit->setFocus();
    }
};

} // namespace

TEST(LinkButton, AnEmptyCaptionMeasuresOneSpace)
{
    TDovLinkButton button;
    const QFontMetrics metrics(button.font());
    // The button is as large as a single space plus 8 in width and 2 in height, so an empty
    // caption does not shrink it to nothing.
    const QRect space =
        metrics.boundingRect(button.rect(), Qt::TextExpandTabs, QStringLiteral(" "));
    EXPECT_EQ(button.size(), QSize(space.width() + 8, space.height() + 2));
}

TEST(LinkButton, AnImageWidensButDoesNotHeighten)
{
    TDovImageList images(16, 16);
    images.Add(Square(Qt::red));
    TDovLinkButton button;
    button.SetCaption(QStringLiteral("Import"));
    const QSize plain = button.size();
    button.SetImages(&images);
    button.SetImageIndex(0);
    // The 16 pixel image costs 20 pixels of width, 4 more than its own.
    EXPECT_EQ(button.size(), QSize(plain.width() + 20, plain.height()));
    // The list holds one image, so 7 is out of range. It reads back as -1 and the button returns
    // to its size without an image.
    button.SetImageIndex(7);
    EXPECT_EQ(button.GetImageIndex(), -1);
    EXPECT_EQ(button.size(), plain);
}

TEST(LinkButton, ADisabledLinkShowsNoHandCursor)
{
    TDovLinkButton button;
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    button.setEnabled(false);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
}

TEST(LinkButton, TakesCaptionAndImageFromItsAction)
{
    TDovImageList images(16, 16);
    // Four images make index 3, used by the action, the last valid one.
    for (int i = 0; i < 4; ++i)
        images.Add(Square(Qt::blue));
    TDovAction action(QStringLiteral("Import &Schema"), nullptr);
    action.SetImages(&images);
    action.SetImageIndex(3);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    TDovLinkButton button;
    button.SetAction(&action);
    EXPECT_EQ(button.GetImageIndex(), 3);
    EXPECT_EQ(button.GetImages(), &images);
    EXPECT_EQ(button.GetCaption(), QStringLiteral("Import &Schema"));
    // Clicking the button must trigger the action, and disabling the action must disable the
    // button, so the link works in both directions.
    button.Click();
    EXPECT_EQ(triggered, 1);
    action.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
}

TEST_F(TDialogFixture, EnterInAnEditClicksTheDefaultButton)
{
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_EQ(Clicks, QStringList{QStringLiteral("OK")});
}

TEST_F(TDialogFixture, EscapeClicksTheCancelButton)
{
    QTest::keyClick(Edit, Qt::Key_Escape);
    EXPECT_EQ(Clicks, QStringList{QStringLiteral("Cancel")});
}

TEST_F(TDialogFixture, AFocusedLinkButtonTakesEnterUntilAnEditHasTheFocus)
{
    Other->setFocus();
    // The focused link button takes the active state from the default button, and Enter follows
    // that state. Moving the focus to the edit gives it back to the default.
    EXPECT_TRUE(Other->GetActive());
    EXPECT_FALSE(Ok->GetActive());
    QTest::keyClick(Other, Qt::Key_Return);
    EXPECT_EQ(Clicks, QStringList{QStringLiteral("&Other")});
    Edit->setFocus();
    EXPECT_TRUE(Ok->GetActive());
    EXPECT_FALSE(Other->GetActive());
}

TEST_F(TDialogFixture, SpaceAndTheAcceleratorClick)
{
    Cancel->setFocus();
    QTest::keyClick(Cancel, Qt::Key_Space);
    // Alt+O is sent to the edit and not to the button, so it can only arrive through the access
    // key in "&Other".
    QTest::keyClick(Edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Clicks, (QStringList{QStringLiteral("Cancel"), QStringLiteral("&Other")}));
}

TEST(NavPanel, CollapsingMovesTheChildrenOutOfSight)
{
    QWidget window;
    window.resize(300, 300);
    auto *panel = new TDovNavPanel(&window);
    panel->SetCaption(QStringLiteral("Import Source"));
    panel->SetAllowCollapse(true);
    auto *child = new QLineEdit(panel);
    child->move(10, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Taken once while the panel is open and used for both clicks, so the caption must still cover
    // this point when the panel is collapsed.
    const QPoint caption = panel->CaptionHitRect().center();
    QTest::mouseClick(panel, Qt::LeftButton, {}, caption);
    EXPECT_TRUE(panel->GetCollapsed());
    // Collapsing moves the child down by 100, from 30 to 130, where the shortened panel clips it.
    // Expanding has to undo exactly that shift.
    EXPECT_EQ(child->y(), 130);
    EXPECT_EQ(panel->height(), panel->CollapsedHeight());
    QTest::mouseClick(panel, Qt::LeftButton, {}, caption);
    EXPECT_FALSE(panel->GetCollapsed());
    EXPECT_EQ(child->y(), 30);
    EXPECT_EQ(panel->height(), 150);
}

TEST(NavPanel, CollapsingAPanelWithALayoutTakesItsControlsOutOfSight)
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    auto *panel = new TDovNavPanel(&window);
    panel->SetAllowCollapse(true);
    auto *child = new QLineEdit(panel);
    (new QVBoxLayout(panel))->addWidget(child);
    outer->addWidget(panel);
    // The stretch takes the height the panel gives up; without it the layout would have no other
    // item to give it to.
    outer->addStretch(1);
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int expanded = panel->height();
    panel->SetCollapsed(true);
    // Layout changes arrive through posted events, which have to run before the heights are read.
    QApplication::processEvents();
    EXPECT_EQ(panel->height(), panel->CollapsedHeight());
    // The visible region is empty for a hidden child as well as a clipped one, so the test does
    // not depend on how the panel does it.
    EXPECT_TRUE(child->visibleRegion().isEmpty());
    panel->SetCollapsed(false);
    QApplication::processEvents();
    EXPECT_FALSE(child->visibleRegion().isEmpty());
    EXPECT_EQ(panel->height(), expanded);
}

TEST(NavPanel, WithoutAllowCollapseTheCaptionDoesNothing)
{
    TDovNavPanel panel;
    panel.show();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.CaptionHitRect().center());
    EXPECT_FALSE(panel.GetCollapsed());
}

TEST(NavPanel, GeometryFollowsFontMarginsAndBorders)
{
    TDovNavPanel panel;
    // With a font of 11 pixels the caption is 21 high, the client area runs from 27 to 149, one
    // pixel short of the panel's height of 150, and the collapsed height is 27.
    const int f = QFontInfo(panel.font()).pixelSize();
    EXPECT_EQ(panel.MarginRect(), QRect(4, 4, 142, 146));
    EXPECT_EQ(panel.CaptionRect(), QRect(5, 5, 140, f + 10));
    EXPECT_EQ(panel.ClientRect(), QRect(5, 4 + f + 11 + 1, 140, 146 - f - 11 - 2));
    EXPECT_EQ(panel.CollapsedHeight(), f + 12 + 4);
    EXPECT_EQ(TDovNavPanel::StyleColor(dcsOffice, 5), TColor(0x8B4215));
}
