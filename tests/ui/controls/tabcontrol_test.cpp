/*
 * Checks the tab control and the page control built on the same tabs: how tabs share a strip that
 * is too narrow, where the display area lies, what a press on the close icon does, and what tool
 * tips and screen readers are told. Most width checks compare the control's own answers, TabRect
 * against FullTabLength, so they hold for whatever font is in use. A tab width of 0 stands for
 * automatic widths, and another value means that the tabs were fitted or set to it. Stored
 * pictures cover the look of each style.
 */
#include "widgettest.h"

#include "tests/support/textink.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/tabcontrol.h"

#include <QAccessible>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Captions that need about 400 pixels side by side.
void AddWideTabs(TDovTabControl &Control)
{
    // The captions are the same, so the tabs have equal whole lengths and a fitted width can be
    // worked out by plain division.
    const QString caption = QStringLiteral("Relationships and keys");
    for (int i = 0; i < 3; ++i)
        Control.AddTab(caption);
}

// The width of the strip with every caption whole, as the tabs lie side by side.
int WholeStrip(const TDovTabControl &Control)
{
    // The strip keeps 4 pixels for itself, 2 of them after the last tab. The fitted widths below
    // subtract the same 4.
    int whole = 4;
    for (int i = 0; i < Control.TabCount(); ++i)
        whole += Control.FullTabLength(i);
    return whole;
}

// Gives the control its width and lets the fitting happen. Qt holds back the resize event of a
// hidden widget until it is shown, so the control has to be shown and the events run before a test
// reads the widths.
TDovTabControl &Shown(TDovTabControl &Control, int Width)
{
    Control.resize(Width, 120);
    Control.show();
    QCoreApplication::processEvents();
    return Control;
}

} // namespace

TEST(TabControl, TabsShrinkToFitAndReturnToAutomaticWidths)
{
    TDovTabControl control;
    AddWideTabs(control);
    // The test only means something if 300 is too narrow for the whole tabs and 900 is wide
    // enough, whatever the font.
    ASSERT_GT(WholeStrip(control), 300);
    ASSERT_LT(WholeStrip(control), 900);
    Shown(control, 300);
    // 296 pixels for three tabs give 98 each, and the remainder of 2 stays unused.
    EXPECT_EQ(control.GetTabWidth(), (300 - 4) / 3);
    EXPECT_EQ(control.TabRect(1).width(), 98);

    control.resize(900, 120);
    QCoreApplication::processEvents();
    // Once there is room again the fitted width must be dropped, or the tabs would stay cut at 98.
    EXPECT_EQ(control.GetTabWidth(), 0);
    EXPECT_GT(control.TabRect(1).width(), 98);
}

TEST(TabControl, FittingCanBeSwitchedOff)
{
    TDovTabControl control;
    control.SetFitAllTabs(false);
    AddWideTabs(control);
    Shown(control, 300);
    EXPECT_EQ(control.GetTabWidth(), 0);
}

TEST(TabControl, AControlWithoutTabsFitsWithoutDividing)
{
    TDovTabControl control;
    // With no tabs the share per tab would be a division by zero. The strip is also very narrow,
    // and FitTabs is called directly as well as through the resize.
    Shown(control, 10);
    control.FitTabs();
    EXPECT_EQ(control.GetTabWidth(), 0);
}

// The tabs keep their whole captions exactly while the strip is as wide as
// the whole tabs side by side, in every style, with images and close icons,
// and shrink below that; an image or a close icon makes a tab longer.
TEST(TabControl, TabsShrinkBelowTheirWholeLengths)
{
    // The list is left empty on purpose of the check below: setting a list is enough to make a tab
    // longer, even with no image in it. It is declared outside the loops so that it outlives the
    // controls.
    TDovImageList images(16, 16);
    for (const TDovTabStyle style : {dtsDefault, dtsVS2005, dtsVS2005TopTabs})
        for (const bool withImages : {false, true})
            for (const bool closeIcon : {false, true}) {
                TDovTabControl control;
                control.SetTabStyle(style);
                AddWideTabs(control);
                // Measured before the images and the close icon are set, as the base they are
                // compared with.
                const int plain = control.FullTabLength(0);
                control.SetImages(withImages ? &images : nullptr);
                control.SetShowCloseIcon(closeIcon);
                const QString what = QStringLiteral("style %1 images %2 close icon %3")
                                         .arg(int(style))
                                         .arg(withImages)
                                         .arg(closeIcon);
                if (withImages || closeIcon) {
                    EXPECT_GT(control.FullTabLength(0), plain) << qPrintable(what);
                }
                const int whole = WholeStrip(control);
                Shown(control, whole);
                EXPECT_EQ(control.GetTabWidth(), 0) << qPrintable(what);
                EXPECT_EQ(control.TabRect(2).x() + control.TabRect(2).width(), whole - 2)
                    << qPrintable(what);
                // One pixel less is enough to start the fitting. If the whole strip were 400, its
                // tabs would be 132 each, and at 399 they become 395 / 3 = 131.
                control.resize(whole - 1, 120);
                QCoreApplication::processEvents();
                EXPECT_EQ(control.GetTabWidth(), (whole - 1 - 4) / 3) << qPrintable(what);
            }
}

TEST(TabControl, TheFlatStylesReplaceTheDisplayArea)
{
    TDovTabControl control;
    control.resize(200, 100);
    control.AddTab(QStringLiteral("One"));
    // The default style's area is the base: the flat style keeps its top but reaches the control's
    // other three edges.
    const QRect system = control.GetDisplayRect();
    control.SetTabStyle(dtsVS2005);
    EXPECT_EQ(control.GetDisplayRect(), QRect(0, system.top(), 200, 100 - system.top()));
    control.SetBodyOffset(5);
    // An offset of 5 lowers the top by 3, as the top matches the default style's at an offset of
    // 2.
    EXPECT_EQ(control.GetDisplayRect().top(), system.top() + 3);
    control.SetBodyOffset(2);
    control.SetTabPosition(tpBottom);
    const QRect bottom = control.GetDisplayRect();
    EXPECT_EQ(bottom.topLeft(), QPoint(0, 0));
    EXPECT_EQ(bottom.width(), 200);
    // The area ends 4 pixels above the tabs. The end is worked out as y plus height because
    // QRect::bottom() is one less than that.
    EXPECT_EQ(bottom.y() + bottom.height(), control.TabRect(0).y() - 2 - 2);
}

TEST(TabControl, ReleasingOnTheCloseIconClosesTheTabItSelected)
{
    TDovTabControl control;
    control.AddTab(QStringLiteral("First"));
    control.AddTab(QStringLiteral("Second"));
    control.SetTabIndex(0);
    control.SetShowCloseIcon(true);
    int closed = -1;
    // Records the tab selected at the moment of the call, so the result also shows that the press
    // selected the tab before the close was reported.
    control.OnCloseTab = [&](QObject *Sender) {
        EXPECT_EQ(Sender, &control);
        closed = control.GetTabIndex();
    };
    Shown(control, 400);
    const QRect tab = control.TabRect(1);
    // A point 10 pixels in from the tab's right edge lies on the close icon.
    const QPoint icon(tab.x() + tab.width() - 10, tab.center().y());
    // The press only selects the tab; the close is reported on the release.
    QTest::mousePress(&control, Qt::LeftButton, {}, icon);
    EXPECT_EQ(control.GetTabIndex(), 1);
    EXPECT_EQ(closed, -1);
    QTest::mouseRelease(&control, Qt::LeftButton, {}, icon);
    EXPECT_EQ(closed, 1);

    closed = -1;
    // With Shift held the icon does not close, and neither does a plain click on the middle of the
    // tab.
    QTest::mouseClick(&control, Qt::LeftButton, Qt::ShiftModifier, icon);
    EXPECT_EQ(closed, -1);
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.TabRect(1).center());
    EXPECT_EQ(closed, -1);
}

TEST(PageControl, APressOnTheCloseIconClosesThePageAtOnce)
{
    TDovPageControl control;
    auto *first = new QLabel(QStringLiteral("first"));
    auto *second = new QLabel(QStringLiteral("second"));
    control.AddPage(first, QStringLiteral("First"));
    control.AddPage(second, QStringLiteral("Second"));
    control.SetShowCloseIcon(true);
    QWidget *closed = nullptr;
    control.OnCloseTab = [&](QObject *) { closed = control.GetActivePage(); };
    control.resize(400, 200);
    control.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(control.GetActivePage(), first);
    EXPECT_TRUE(first->isVisible());
    const QRect tab = control.TabRect(1);
    // Unlike the plain tab control, the page control reports the close on the press. The page has
    // already been switched by then, since the handler sees the second page as the active one.
    QTest::mousePress(&control, Qt::LeftButton, {},
                      QPoint(tab.x() + tab.width() - 10, tab.center().y()));
    EXPECT_EQ(closed, second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(second->geometry(), control.GetDisplayRect());
    QTest::mouseRelease(&control, Qt::LeftButton);

    // Removing the active page brings the remaining one forward. The removed page is not deleted
    // by the control, so the test does that itself.
    control.RemovePage(second);
    EXPECT_EQ(control.GetActivePage(), first);
    EXPECT_TRUE(first->isVisible());
    delete second;
}

TEST(TabControl, PaddingOfDocumentTabsFollowsImagesAndCloseIcon)
{
    TDovTabControl control;
    control.AddTab(QStringLiteral("One"));
    const int text = control.fontMetrics().horizontalAdvance(QStringLiteral("One"));
    control.SetTabStyle(dtsVS2005TopTabs);
    // Beyond its text a document tab takes 26 pixels, and 16 more with the close icon. A width set
    // by hand replaces both sums.
    EXPECT_EQ(control.TabRect(0).width(), text + 26);
    control.SetShowCloseIcon(true);
    EXPECT_EQ(control.TabRect(0).width(), text + 42);
    control.SetTabWidth(60);
    EXPECT_EQ(control.TabRect(0).width(), 60);
}

// The controls in each style and tab position, against their stored pictures.
class TabControlPicture : public ::testing::TestWithParam<std::tuple<TDovTabStyle, TTabPosition>>
{
};

TEST_P(TabControlPicture, MatchesItsReference)
{
    const auto [style, position] = GetParam();
    TDovTabControl control;
    control.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // The selected tab has a font of its own, which must be fixed too or its caption would vary in
    // the picture.
    control.SetSelectedFont(control.font());
    control.SetTabStyle(style);
    control.SetTabPosition(position);
    control.SetShowCloseIcon(true);
    control.AddTab(QStringLiteral("Tables"));
    control.AddTab(QStringLiteral("&Views"));
    control.AddTab(QStringLiteral("Procedures"));
    control.SetTabIndex(1);
    // Without this the three tabs could be shrunk to fit the 300 pixels, and the picture would
    // show cut captions.
    control.SetFitAllTabs(false);
    control.resize(300, 80);
    const QString name = QStringLiteral("tabcontrol_%1_%2").arg(int(style)).arg(int(position));
    EXPECT_TRUE(MatchesReference(control, name)) << name.toStdString();
}

// Three styles in two positions make six pictures, named by the numeric values of both
// enumerations.
INSTANTIATE_TEST_SUITE_P(Styles, TabControlPicture,
                         ::testing::Combine(::testing::Values(dtsDefault, dtsVS2005,
                                                              dtsVS2005TopTabs),
                                            ::testing::Values(tpTop, tpBottom)));

// A document tab is long enough for its whole caption beside the slant, the
// image and the close icon, whatever the font's size.
TEST(TabControl, ADocumentTabHoldsItsWholeCaptionAtAnyFontSize)
{
    for (const int points : {8, 20}) {
        TDovTabControl control;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        control.setFont(font);
        control.SetSelectedFont(font);
        TDovImageList images(16, 16);
        control.SetImages(&images);
        control.SetTabStyle(dtsVS2005TopTabs);
        control.SetShowCloseIcon(true);
        control.AddTab(QStringLiteral("Diagram Page 1"));
        const int text = QFontMetrics(font).horizontalAdvance(QStringLiteral("Diagram Page 1"));
        // The slant grows with the tab's height and so with the font. At a height of 24 it is 16,
        // and the tab must be at least 8 + 16 + 18 + 12 = 54 pixels wider than its text.
        const int slant = control.TabHeight() - 8;
        EXPECT_GE(control.TabRect(0).width(), 8 + slant + 18 + 12 + text) << points;
        EXPECT_GE(control.TabHeight(), QFontMetrics(font).height() + 4) << points;
    }
}

// The tool windows' tabs keep the selected caption whole when they shrink.
TEST(TabControl, FittedTabsCanKeepTheSelectedCaptionWhole)
{
    TDovTabControl control;
    control.SetFitKeepsSelected(true);
    AddWideTabs(control);
    control.SetTabIndex(1);
    Shown(control, 300);
    const int whole = control.fontMetrics().horizontalAdvance(control.GetTabCaption(1));
    EXPECT_GT(control.TabRect(1).width(), whole);
    // The two unselected tabs share what is left equally, and the strip must still end within the
    // control.
    EXPECT_EQ(control.TabRect(0).width(), control.TabRect(2).width());
    EXPECT_LE(control.TabRect(2).x() + control.TabRect(2).width(), 300);
    // A new selection has to fit the tabs again by itself, as there is no resize here to cause it.
    control.SetTabIndex(2);
    EXPECT_GT(control.TabRect(2).width(), whole);
    EXPECT_EQ(control.TabRect(0).width(), control.TabRect(1).width());
}

// Tool-window tabs: whole captions whenever their sum fits, else cut tabs
// tell their whole caption as a tool tip.
TEST(TabControl, ToolWindowTabsShowWholeCaptionsOrTellThemAsToolTips)
{
    TDovTabControl control;
    const QStringList captions{QStringLiteral("DB &Connections"), QStringLiteral("Version History"),
                               QStringLiteral("Keys && Indexes")};
    // The tool tips read as the tabs do, without the access keys' markers.
    const QStringList tips{QStringLiteral("DB Connections"), QStringLiteral("Version History"),
                           QStringLiteral("Keys & Indexes")};
    for (const QString &caption : captions)
        control.AddTab(caption);
    const int whole = WholeStrip(control);
    Shown(control, whole);
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_GE(control.TabRect(i).width(), control.FullTabLength(i)) << i;

    // Half the strip is too little for the tabs. The assertion in the loop makes sure that each
    // one really is cut, since the tool tip is expected for cut tabs.
    control.resize(whole / 2, 120);
    QCoreApplication::processEvents();
    for (int i = 0; i < captions.size(); ++i) {
        ASSERT_LT(control.TabRect(i).width(), control.FullTabLength(i)) << i;
        const QPoint at = control.TabRect(i).center();
        QHelpEvent help(QEvent::ToolTip, at, control.mapToGlobal(at));
        // The event is handled before sendEvent returns, so the tool tip's text can be read
        // straight away.
        QApplication::sendEvent(&control, &help);
        EXPECT_EQ(QToolTip::text(), tips[i]);
    }
}

// Screen readers see a list of page tabs named by their captions.
TEST(TabControl, TheTabsAreAccessibleByName)
{
    TDovTabControl control;
    control.AddTab(QStringLiteral("&Fields"));
    control.AddTab(QStringLiteral("Keys && Indexes"));
    control.SetTabIndex(1);
    Shown(control, 400);
    // Qt keeps the interface in its own cache, so the test must not delete it.
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(&control);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    // The list may have other children besides the tabs, so only the first two are examined.
    ASSERT_GE(tabs->childCount(), 2);
    const QStringList names = {QStringLiteral("Fields"), QStringLiteral("Keys & Indexes")};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *tab = tabs->child(i);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), names[i]);
        EXPECT_EQ(tab->state().selected, i == 1);
        // Looking a child up by its interface must give the index it was fetched with.
        EXPECT_EQ(tabs->indexOfChild(tab), i);
    }
}

// A document tab shows its whole caption, underscores below the line and
// accents above it, at every point size.
TEST(TabControl, ADocumentTabShowsItsWholeCaption)
{
    // The accented capital reaches high above the line, and the underscores and the g go below it,
    // so a cut at either edge would show.
    const QString caption = QStringLiteral("FK_\u00c4g_orders");
    for (int points = 7; points <= 20; ++points) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        // Builds a new control for each picture, so that nothing carries over from one caption or
        // size to the next.
        const auto shot = [&](const QString &Caption) {
            TDovTabControl control;
            control.setFont(font);
            control.SetSelectedFont(font);
            control.SetTabStyle(dtsVS2005TopTabs);
            control.SetShowCloseIcon(true);
            control.AddTab(Caption);
            control.resize(600, control.TabHeight() + 4);
            return control.grab().toImage();
        };
        // The picture with an empty caption shows the tab without its text, so that the caption's
        // own rows can be told from the frame and compared with those of the text drawn in the
        // same font.
        EXPECT_EQ(InkRows(shot(caption), shot(QString())), InkRows(caption, font)) << points;
    }
}
