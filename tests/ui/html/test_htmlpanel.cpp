/*
 * Drives an HTML panel in a shown window with simulated keys and mouse moves, and checks link
 * focus, hover, clicks, scrolling and the in-place editor with its drop-down. The fixture loads a
 * text with several links and records what OnURLClick receives in FClicks, which the tests then
 * read. After a test replaces the HTML, the layout has to be brought up to date before blocks or
 * link positions are used. The editor opens on a link click once a test has set EditOnClick. The
 * last suite checks DropDownPosition from rectangles alone, without a window.
 */
#include "htmltestsupport.h"
#include "tests/support/referencepicture.h"

#include "ui/html/htmlpanel.h"
#include "ui/html/inplaceeditor.h"
#include "ui/html/popupwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Three links can be reached, x:1, x:2 and x:3; x:9 is disabled and is skipped by Tab. The hint of
// the first link holds an encoded "&" for the hover test. The editor test counts blocks from the
// start, "Start ", "one" and " and ", so a change to the beginning of this text changes its
// indexes.
const QString Links = QStringLiteral("Start <a href=\"x:1\" alt=\"first &#38; one\">one</a> and "
                                     "<a href=\"x:2\">two</a>, <disabled><a href=\"x:9\">off</a>"
                                     "</disabled> then <a href=\"x:3\">three</a>.");

struct TClick
{
    QPoint MousePos;
    QString URL;
};

// A panel that opens its in-place editor over a clicked link, as the query
// expression panel does.
class TEditingPanel : public TDovCustomHTMLPanel
{
public:
    // Off by default, so that in the plain click tests no editor opens and takes the focus from
    // the panel.
    bool EditOnClick = false;

protected:
    void DoURLClick() override
    {
        // The base class runs first so that OnURLClick still reports the click. The editor is then
        // placed by FocusRect, which relies on the clicked link already having the focus.
        TDovCustomHTMLPanel::DoURLClick();
        if (EditOnClick)
            GetInplaceEditor()->Move(FocusRect());
    }
};

class HtmlPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow.resize(420, 260);
        auto *layout = new QVBoxLayout(&FWindow);
        FPanel = new TEditingPanel;
        FPanel->setFont(THtmlCanvas::TestFont());
        // A second widget that accepts focus gives Tab somewhere to go. The checks that the panel
        // still has the focus would prove little without it.
        FOther = new QLineEdit;
        layout->addWidget(FPanel);
        layout->addWidget(FOther);
        FPanel->OnURLClick = [this](QObject *, const QPoint &MousePos, const QString &URL) {
            FClicks.push_back({MousePos, URL});
        };
        FPanel->HtmlText()->SetHtml(Links);
        FWindow.show();
        // Focus and input need a window that is really on the screen. If it does not appear, the
        // failed assertion ends SetUp and GoogleTest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
        FPanel->setFocus();
        QApplication::processEvents();
    }

    // Sends the key to the widget that has the focus, as a real keyboard would, so a focus that
    // moved away shows up in the test. The panel is the fallback when no widget of the application
    // has the focus.
    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : FPanel, Qt::Key(Key), Modifiers);
    }

    // Gives the middle of a link in viewport coordinates, ready for a mouse event. The layout must
    // be current before FindLink, whose rectangle is in content coordinates; the scroll offset is
    // therefore subtracted. A link from 40 to 60 across and 10 to 26 down has its centre at 50,18,
    // or 50,13 when scrolled down by 5.
    QPoint CentreOf(const QString &URL)
    {
        FPanel->EnsureLayout();
        TTextRect rect;
        // ASSERT_TRUE cannot be used in a method that returns a value. A missing link is recorded
        // as a failure and the method goes on.
        EXPECT_TRUE(FPanel->HtmlText()->FindLink(URL, rect));
        return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2) -
               FPanel->ScrollOffset();
    }

    // Owns the panel and the line edit: adding them to its layout makes them its children, so they
    // are deleted with it and the two pointers below must not be deleted.
    QWidget FWindow;
    TEditingPanel *FPanel = nullptr;
    QLineEdit *FOther = nullptr;
    std::vector<TClick> FClicks;
};

TEST_F(HtmlPanelTest, TabMovesBetweenLinksAndWraps)
{
    QStringList order;
    // One step more than there are enabled links shows the wrap from the last link back to the
    // first.
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Tab);
        order.append(FPanel->FocusedURL());
    }
    EXPECT_EQ(order, (QStringList{"x:1", "x:2", "x:3", "x:1"}));
    EXPECT_TRUE(FPanel->hasFocus());
    EXPECT_TRUE(FClicks.empty());
}

TEST_F(HtmlPanelTest, ShiftTabAndArrowsMoveBackward)
{
    // With no link focused yet, going backward starts at the last link. Left and Up then step
    // back, Right and Down step forward, and both directions wrap at the ends.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:3"));
    Key(Qt::Key_Left);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:2"));
    Key(Qt::Key_Up);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:1"));
    Key(Qt::Key_Up);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:3"));
    Key(Qt::Key_Right);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:1"));
    Key(Qt::Key_Down);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:2"));
    EXPECT_TRUE(FPanel->hasFocus());
}

TEST_F(HtmlPanelTest, EnterClicksTheFocusedLink)
{
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FClicks[0].URL, QStringLiteral("x:2"));
    // A click by key has no mouse position, so the handler gets the top left corner of the focused
    // link instead.
    EXPECT_EQ(FClicks[0].MousePos, QPoint(FPanel->FocusRect().Left, FPanel->FocusRect().Top));
}

TEST_F(HtmlPanelTest, MouseClickReachesTheHandler)
{
    // The move comes first because hover state and cursor follow mouse moves. The click afterwards
    // also gives the link the focus.
    QTest::mouseMove(FPanel->viewport(), CentreOf(QStringLiteral("x:2")));
    EXPECT_EQ(FPanel->HoverURL(), QStringLiteral("x:2"));
    EXPECT_EQ(FPanel->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(FPanel->viewport(), Qt::LeftButton, {}, CentreOf(QStringLiteral("x:2")));
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FClicks[0].URL, QStringLiteral("x:2"));
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:2"));
    // Tab goes on from the clicked link.
    Key(Qt::Key_Tab);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:3"));
}

TEST_F(HtmlPanelTest, HoverShowsTheDecodedHint)
{
    QTest::mouseMove(FPanel->viewport(), CentreOf(QStringLiteral("x:1")));
    EXPECT_EQ(FPanel->toolTip(), QStringLiteral("first & one"));
    // Two pixels from the lower left corner lies below the short text, so no link is there and
    // hint, hover and cursor must be reset.
    QTest::mouseMove(FPanel->viewport(), QPoint(2, FPanel->viewport()->height() - 2));
    EXPECT_EQ(FPanel->toolTip(), QString());
    EXPECT_EQ(FPanel->HoverURL(), QString());
    EXPECT_NE(FPanel->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(HtmlPanelTest, DisabledLinkCannotBeClicked)
{
    // A disabled link is still found by its URL, which is how its position is known here. It just
    // does not react: no hover, no hand cursor and no click.
    const QPoint off = CentreOf(QStringLiteral("x:9"));
    QTest::mouseMove(FPanel->viewport(), off);
    EXPECT_EQ(FPanel->HoverURL(), QString());
    EXPECT_NE(FPanel->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(FPanel->viewport(), Qt::LeftButton, {}, off);
    EXPECT_TRUE(FClicks.empty());
}

TEST_F(HtmlPanelTest, FocusedLinkIsKeptAcrossLayouts)
{
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(FPanel->FocusedURL(), QStringLiteral("x:2"));
    FPanel->HtmlText()->SetHtml(QStringLiteral("New text: <a href=\"x:2\">two</a> <a href=\"x:5\">"
                                               "five</a>"));
    // The new text has not been laid out yet, so there is no block to point to. The panel
    // remembers the URL, and the next layout gives the focus to the block with the same link; Tab
    // then goes on from there.
    EXPECT_EQ(FPanel->FocusedBlock(), nullptr);
    FPanel->EnsureLayout();
    ASSERT_NE(FPanel->FocusedBlock(), nullptr);
    EXPECT_EQ(FPanel->FocusedBlock()->Href, QStringLiteral("x:2"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(FPanel->FocusedURL(), QStringLiteral("x:5"));
}

TEST_F(HtmlPanelTest, RestingOnAMenuClicksItOnce)
{
    FPanel->HtmlText()->SetHtml(QStringLiteral("<menu href=\"open\">Open</menu>"
                                               "<menuitem href=\"item\">Item</menuitem>"));
    FPanel->EnsureLayout();
    const TTextBlock &item = *FPanel->HtmlText()->Blocks()[1];
    // The item is tested first, while FClicks is still empty: resting on a menu item clicks
    // nothing. The menu is then clicked by resting alone, without a button press.
    QTest::mouseMove(FPanel->viewport(), QPoint(30, item.Rect.Top + 3));
    QTest::qWait(350);
    EXPECT_TRUE(FClicks.empty());
    const TTextBlock &menu = *FPanel->HtmlText()->Blocks()[0];
    QTest::mouseMove(FPanel->viewport(), QPoint(30, menu.Rect.Top + 3));
    // This wait must be longer than the time the panel needs to treat the mouse as resting, and it
    // also gives a second, unwanted click a chance to show.
    QTest::qWait(500);
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FClicks[0].URL, QStringLiteral("open"));
}

TEST_F(HtmlPanelTest, WideContentHasAHorizontalScrollBar)
{
    // A maximum of 0 means there is nothing to scroll. The cell of 900 pixels then exceeds the
    // window of 420 and opens a range.
    EXPECT_EQ(FPanel->horizontalScrollBar()->maximum(), 0);
    FPanel->HtmlText()->SetHtml(QStringLiteral("<table><tr><td width=900>wide</td></tr></table>"));
    FPanel->EnsureLayout();
    EXPECT_GT(FPanel->horizontalScrollBar()->maximum(), 0);
}

TEST_F(HtmlPanelTest, InplaceEditorOpensOverTheLinkAndWidens)
{
    FPanel->EditOnClick = true;
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    TDovInplaceExprEditor *editor = FPanel->Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsEditorVisible());
    // The editor lies one pixel inside the focus rectangle on every side, hence the width and
    // height less 2.
    const TTextRect focus = FPanel->FocusRect();
    EXPECT_EQ(editor->geometry(),
              QRect(focus.Left + 1, focus.Top + 1, focus.Width() - 2, focus.Height() - 2));
    EXPECT_TRUE(editor->hasFocus());
    const int linkRight = FPanel->FocusedBlock()->Rect.Right;
    // This pointer is read again after typing, so widening the link has to move the existing
    // blocks in place and must not build new ones.
    const TTextBlock *after = FPanel->HtmlText()->Blocks()[2].get();
    const int afterLeft = after->Rect.Left;

    QTest::keyClicks(editor, QStringLiteral("a"));
    // One typed character brings the editor to 64 pixels. The link's block takes the same width,
    // and the text after it moves by as much as the link's right edge did.
    EXPECT_EQ(editor->width(), 64);
    EXPECT_EQ(FPanel->FocusedBlock()->Rect.Width(), 64);
    EXPECT_EQ(after->Rect.Left, afterLeft + (FPanel->FocusedBlock()->Rect.Right - linkRight));
    // With 36 characters in all the editor stops growing at 120, and two characters fewer leave it
    // there.
    QTest::keyClicks(editor, QStringLiteral("bcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(editor->width(), 120);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->width(), 120);

    const QImage shot = FWindow.grab().toImage();
    // Written to the temporary directory for viewing; no check reads it.
    shot.save(QDir::temp().filePath(QStringLiteral("htmlpanel_editor.png")));

    // Enter ends the edit and clicks nothing.
    const std::size_t clicks = FClicks.size();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->IsEditorVisible());
    EXPECT_EQ(FClicks.size(), clicks);
    EXPECT_TRUE(FPanel->hasFocus());
}

TEST_F(HtmlPanelTest, EscapeClosesTheDropDownFirst)
{
    FPanel->EditOnClick = true;
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    TDovInplaceExprEditor *editor = FPanel->Editor();
    ASSERT_TRUE(editor->IsEditorVisible());
    editor->SetDropDownHtml(
        QStringLiteral("<a href=\"p:1\">alpha</a><br><a href=\"p:2\">beta</a>"));
    // Setting a drop-down text is what brings up the button, even before the list is opened.
    EXPECT_FALSE(editor->Button()->isHidden());
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->IsDroppedDown());
    const QSize extent(editor->Popup()->HtmlText()->Extent().x(),
                       editor->Popup()->HtmlText()->Extent().y());
    // The popup is sized to its content plus 6 pixels in each direction.
    EXPECT_EQ(editor->Popup()->size(), extent + QSize(6, 6));
    // Escape acts on the innermost thing open: the first press closes the list and keeps the
    // editor, the second closes the editor.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->IsDroppedDown());
    EXPECT_TRUE(editor->IsEditorVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->IsEditorVisible());
}

TEST_F(HtmlPanelTest, DropDownKeysMoveThroughThePopupsLinks)
{
    FPanel->EditOnClick = true;
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    TDovInplaceExprEditor *editor = FPanel->Editor();
    std::vector<QString> popupClicks;
    editor->SetDropDownHtml(
        QStringLiteral("<a href=\"p:1\">alpha</a><br><a href=\"p:2\">beta</a>"));
    editor->DropDown();
    editor->Popup()->OnURLClick = [&](QObject *, const QPoint &, const QString &URL) {
        popupClicks.push_back(URL);
    };
    // The keys go to the editor, which passes them on to the open popup: Down twice focuses the
    // second link, and Return clicks it instead of ending the edit, so the editor stays visible.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Popup()->FocusedURL(), QStringLiteral("p:2"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(popupClicks, std::vector<QString>{QStringLiteral("p:2")});
    EXPECT_TRUE(editor->IsEditorVisible());
}

TEST_F(HtmlPanelTest, PanelWithFocusedLinkLooksRight)
{
    FPanel->HtmlText()->SetHtml(
        QStringLiteral("<b>Select</b> <a href=\"c:1\">all columns</a> from <u><a href=\"t:1\" "
                       "color=green>Customers</a></u><br><p bgcolor=#efefef>where "
                       "<a href=\"f:1\">Name</a> <i>starts with</i> <a href=\"v:1\">'A'</a></p>"
                       "<menu href=\"m\">More</menu>"));
    // Two steps move the focus past "all columns" to "Customers", the link that the reference
    // picture shows focused.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    QApplication::processEvents();
    const QImage shot = FPanel->grab().toImage();
    ExpectLikeReferencePicture(shot, QStringLiteral("panel_focus.png"), 0.0);
}

struct TDropCase
{
    QRect Editor;
    QSize Size;
    QPoint Expected;
    // The default lets most cases leave out the screen; the cases for a screen that does not start
    // at 0 give their own.
    QRect Screen = QRect(0, 0, 800, 600);
};

void PrintTo(const TDropCase &Case, std::ostream *Out)
{
    *Out << Case.Editor.x() << "," << Case.Editor.y();
}

class DropDownPositionTest : public ::testing::TestWithParam<TDropCase>
{
};

TEST_P(DropDownPositionTest, StaysOnTheScreen)
{
    EXPECT_EQ(DropDownPosition(GetParam().Editor, GetParam().Size, GetParam().Screen),
              GetParam().Expected);
}

// First case: the right edges meet at 300 + 80 = 380, so x is 380 - 150 = 230 and y is 100 + 20 =
// 120. Near the bottom, 570 + 100 exceeds 600, so the list goes above, at 550 - 100 = 450. At the
// right, 900 is cut to 800 and x is 650. A position left of or above the screen is raised to its
// edge: 10 + 40 - 150 = -100 becomes 0, and 1500 becomes 1600 on the second screen.
INSTANTIATE_TEST_SUITE_P(Positions, DropDownPositionTest,
                         ::testing::Values(
                             // Below, right edges together.
                             TDropCase{QRect(300, 100, 80, 20), QSize(150, 100), QPoint(230, 120)},
                             // Near the bottom: above the editor.
                             TDropCase{QRect(300, 550, 80, 20), QSize(150, 100), QPoint(230, 450)},
                             // Near the right edge: moved left to end at the edge.
                             TDropCase{QRect(700, 100, 200, 20), QSize(150, 100), QPoint(650, 120)},
                             // Never at a negative position.
                             TDropCase{QRect(10, 100, 40, 20), QSize(150, 100), QPoint(0, 120)},
                             TDropCase{QRect(300, 20, 80, 20), QSize(150, 700), QPoint(230, 0)},
                             // A screen that does not start at 0 (a second screen, or a
                             // panel of the desktop at the left or top): kept on it.
                             TDropCase{QRect(1610, 100, 40, 20), QSize(150, 100), QPoint(1600, 120),
                                       QRect(1600, 0, 800, 600)},
                             TDropCase{QRect(60, 100, 40, 20), QSize(150, 100), QPoint(48, 120),
                                       QRect(48, 32, 800, 600)},
                             TDropCase{QRect(300, 40, 80, 20), QSize(150, 700), QPoint(230, 32),
                                       QRect(48, 32, 800, 600)}));

} // namespace
