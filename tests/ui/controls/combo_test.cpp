/*
 * Opens drop-down lists by key, mouse and call, and checks their size, place and selection and the
 * text they leave behind. The TDovCombo tests share a fixture that shows a window with one combo
 * and counts the OnSelect and OnCloseUp calls, which tells an accepted list from a cancelled one.
 * Items are set first and the list opened after, because size and position are read from the open
 * list. The TDovCombobox tests build their own box and check how its list width is worked out.
 */
#include "widgettest.h"

#include "ui/controls/combo.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TComboFixture : ::testing::Test
{
    QWidget Window;
    // Window is declared first, so it exists when the combo takes it as its parent, and it deletes
    // the combo at the end.
    TDovCombo *Combo = new TDovCombo(&Window);
    int Selected = 0;
    int Closed = 0;

    TComboFixture()
    {
        // The tests below count on rows 16 pixels high, so font and size are fixed here instead of
        // coming from the desktop.
        Window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        Window.resize(300, 200);
        Combo->setGeometry(10, 10, 150, 21);
        Combo->OnSelect = [this](QObject *) { ++Selected; };
        Combo->OnCloseUp = [this](QObject *) { ++Closed; };
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        // Focus is given after the window is exposed, since a window not yet shown cannot pass it
        // on to the combo.
        Combo->setFocus();
    }

    QStringList Numbered(int Count)
    {
        QStringList items;
        for (int i = 0; i < Count; ++i)
            items.append(QStringLiteral("Item %1").arg(i));
        return items;
    }
};

} // namespace

TEST(Combo, TheTypedTextIsFoundAnywhereInAnItem)
{
    // The result is the offset of the match, with case ignored: "Customer" has 8 letters, so "ord"
    // is found at 8 in "CustomerOrders". An empty search text gives -1, not a match at 0.
    EXPECT_EQ(FindMatch(QStringLiteral("Orders"), QStringLiteral("ord")), 0);
    EXPECT_EQ(FindMatch(QStringLiteral("CustomerOrders"), QStringLiteral("ord")), 8);
    EXPECT_EQ(FindMatch(QStringLiteral("Customers"), QStringLiteral("ord")), -1);
    EXPECT_EQ(FindMatch(QStringLiteral("Customers"), QString()), -1);
}

TEST_F(TComboFixture, AShortListIsStillEightRowsHigh)
{
    Combo->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Combo->DropDown();
    // Eight rows of 16 pixels and 2 more make 130, although three items would fill just 48.
    EXPECT_EQ(Combo->List()->height(), 8 * 16 + 2);
    EXPECT_EQ(Combo->List()->width(), 150);
    EXPECT_EQ(Combo->List()->GetVisibleRows(), 3);
    EXPECT_EQ(Combo->List()->pos(), Combo->mapToGlobal(QPoint(0, 21)));
    Combo->CloseUp(false);
}

TEST_F(TComboFixture, ALongListScrollsAndCountsTheScrollBarIntoItsWidth)
{
    // The list keeps its right edge on the combo's and grows to the left, so the window moves away
    // from the left screen edge first.
    Window.move(600, 100);
    QStringList items = Numbered(20);
    items[5] = QStringLiteral("A rather long item text that is wider than the combo");
    Combo->SetItems(items);
    // With -1 the width comes from the longest item: its text, 8 pixels and the scroll bar, which
    // 20 items in 8 rows need.
    Combo->SetListWidth(-1);
    Combo->DropDown();
    const int text = QFontMetrics(Combo->List()->font()).horizontalAdvance(items[5]);
    const int bar = Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(Combo->List()->height(), 8 * 16 + 2);
    EXPECT_EQ(Combo->List()->width(), text + 8 + bar);
    EXPECT_EQ(Combo->List()->GetVisibleRows(), 8);
    // A wider list grows to the left.
    EXPECT_EQ(Combo->List()->x(), Combo->mapToGlobal(QPoint(0, 0)).x() + 150 - (text + 8 + bar));
    Combo->CloseUp(false);
}

TEST_F(TComboFixture, EnterTakesTheSelectedItem)
{
    Combo->SetItems({QStringLiteral("Orders"), QStringLiteral("CustomerOrders")});
    QTest::keyClick(Combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Combo->GetDroppedDown());
    // Without Alt the key moves the selection in the open list, here to the second item.
    QTest::keyClick(Combo, Qt::Key_Down);
    QTest::keyClick(Combo, Qt::Key_Return);
    EXPECT_FALSE(Combo->GetDroppedDown());
    EXPECT_EQ(Combo->text(), QStringLiteral("CustomerOrders"));
    EXPECT_EQ(Selected, 1);
    EXPECT_EQ(Closed, 1);
}

TEST_F(TComboFixture, EscapeRestoresTheTextOfTheOpening)
{
    Combo->setText(QStringLiteral("ord"));
    Combo->SetItems({QStringLiteral("Orders"), QStringLiteral("CustomerOrders")});
    Combo->DropDown();
    // The typed letter changes the text while the list is open, so Escape has something to take
    // back.
    QTest::keyClicks(Combo, QStringLiteral("x"));
    QTest::keyClick(Combo, Qt::Key_Escape);
    EXPECT_FALSE(Combo->GetDroppedDown());
    EXPECT_EQ(Combo->text(), QStringLiteral("ord"));
    EXPECT_EQ(Selected, 0);
    EXPECT_EQ(Closed, 1);

    // Closed: only a modified text goes back.
    Combo->setModified(false);
    Combo->setText(QStringLiteral("kept"));
    QTest::keyClick(Combo, Qt::Key_Escape);
    EXPECT_EQ(Combo->text(), QStringLiteral("kept"));
    QTest::keyClicks(Combo, QStringLiteral("s"));
    QTest::keyClick(Combo, Qt::Key_Escape);
    // The text goes back to "ord", remembered from the last opening, and not to "kept", which was
    // set while the list was closed.
    EXPECT_EQ(Combo->text(), QStringLiteral("ord"));
}

// Enter still counts as a selection and calls OnSelect, but the chosen item is not copied into the
// edit.
TEST_F(TComboFixture, SearchOnlyLeavesTheTextAlone)
{
    Combo->SetSearchOnly(true);
    Combo->setText(QStringLiteral("ord"));
    Combo->SetItems({QStringLiteral("Orders"), QStringLiteral("CustomerOrders")});
    Combo->DropDown();
    QTest::keyClick(Combo, Qt::Key_Return);
    EXPECT_EQ(Combo->text(), QStringLiteral("ord"));
    EXPECT_EQ(Selected, 1);
}

TEST_F(TComboFixture, TheButtonOpensAndAClickOnItCancels)
{
    Combo->setText(QStringLiteral("b"));
    Combo->SetItems({QStringLiteral("a"), QStringLiteral("B")});
    const QPoint button = Combo->ButtonRect().center();
    QTest::mouseClick(Combo, Qt::LeftButton, {}, button);
    ASSERT_TRUE(Combo->GetDroppedDown());
    // The text "b" selects "B" on opening, so the comparison ignores case.
    EXPECT_EQ(Combo->GetItemIndex(), 1);
    QTest::mouseClick(Combo, Qt::LeftButton, {}, button);
    EXPECT_FALSE(Combo->GetDroppedDown());
    EXPECT_EQ(Selected, 0);

    QTest::mouseClick(Combo, Qt::LeftButton, {}, button);
    // visualItemRect() answers in viewport coordinates, so the click is sent to the viewport and
    // not to the list itself.
    const QRect first = Combo->List()->visualItemRect(Combo->List()->item(0));
    QTest::mouseClick(Combo->List()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_FALSE(Combo->GetDroppedDown());
    EXPECT_EQ(Combo->text(), QStringLiteral("a"));
    EXPECT_EQ(Selected, 1);
}

TEST_F(TComboFixture, AutoDropDownOpensWhenItemsArrive)
{
    Combo->SetAutoDropDown(true);
    // An empty list has nothing to show and stays closed even with automatic opening.
    Combo->SetItems({});
    EXPECT_FALSE(Combo->GetDroppedDown());
    Combo->SetItems({QStringLiteral("Orders")});
    EXPECT_TRUE(Combo->GetDroppedDown());
    Combo->SetItems({QStringLiteral("Orders"), QStringLiteral("Order lines")});
    EXPECT_EQ(Combo->GetItemIndex(), 0);
    Combo->CloseUp(false);
}

TEST_F(TComboFixture, NearTheBottomOfTheScreenTheListOpensAbove)
{
    const QRect work = Combo->screen()->availableGeometry();
    // The combo ends 31 pixels down the window, which leaves about 9 of the 40 pixels below it.
    // The list needs 130 even for three items, so it has to open upwards.
    Window.move(Window.x(), work.bottom() - 40);
    Combo->SetItems(Numbered(3));
    Combo->DropDown();
    EXPECT_EQ(Combo->List()->y(), Combo->mapToGlobal(QPoint(0, 0)).y() - (8 * 16 + 2));
    Combo->CloseUp(false);
}

TEST_F(TComboFixture, TheTypedPartIsBold)
{
    Combo->setText(QStringLiteral("ord"));
    // "ord" matches at the start of the first item and at offset 8 in the second, so bold text is
    // drawn both at the start and within a row.
    Combo->SetItems({QStringLiteral("Orders"), QStringLiteral("CustomerOrders")});
    Combo->DropDown();
    EXPECT_TRUE(MatchesReference(*Combo->List(), QStringLiteral("combo_list")));
    Combo->CloseUp(false);
}

TEST(Combobox, TheListWidthFollowsDropDownWidth)
{
    TDovCombobox box;
    box.resize(100, 22);
    box.setMaxVisibleItems(8);
    for (int i = 0; i < 20; ++i)
        box.addItem(QStringLiteral("An item wider than the box %1").arg(i));
    // Until a drop-down width is set, the list is as wide as the box.
    EXPECT_EQ(box.ListWidth(), 100);
    box.SetDropDownWidth(250);
    EXPECT_EQ(box.ListWidth(), 250);
    box.SetDropDownWidth(-1);
    // Items 10 to 19 have one digit more than the first ten, so one of them gives the longest
    // text, provided the font draws its digits equally wide.
    const int text =
        box.fontMetrics().horizontalAdvance(QStringLiteral("An item wider than the box 10"));
    EXPECT_EQ(box.ListWidth(), text + 8 + box.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// With the automatic width the longest item shows whole in the dropped list,
// whatever margins the style draws its items with.
TEST(Combobox, TheLongestItemShowsWholeInTheAutomaticList)
{
    QWidget window;
    auto *box = NewAutoWidthCombobox(&window);
    box->setGeometry(10, 10, 100, 22);
    for (const char *name : {"short", "a database name far wider than its box", "mid length"})
        box->addItem(QString::fromLatin1(name));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->view()->isVisible());
    // A viewport at least as wide as the column's size hint leaves the longest item uncut, with
    // the style's own margins counted in.
    EXPECT_GE(box->view()->viewport()->width(), box->view()->sizeHintForColumn(0));
    EXPECT_GE(box->view()->window()->width(), box->ListWidth());
    box->hidePopup();
}
