// The in-place editor: value lists with incremental search, the drop-down
// list, dialog cells and the editor's width.
#include "gridfixture.h"

using ValueEditor = GridFixture;

namespace {

// Puts column 1 of row 0 into a value-list cell with an empty text.
void MakeListCell(TTestGrid &Grid, TDovEditType Type, const QStringList &Values)
{
    Grid.FTypes[QPoint(1, 0)] = Type;
    Grid.FLists[1] = Values;
    Grid.SetCell(1, 0, QString());
    Grid.ReselectCell(QPoint(1, 0));
}

} // namespace

TEST_F(ValueEditor, IncrementalSearch)
{
    Make(3, 4);
    MakeListCell(*FGrid, etValueListOnly, {"Xyz", "Abc", "Abd"});
    ASSERT_TRUE(Editor()->hasFocus());
    QTest::keyClick(Editor(), Qt::Key_A);
    EXPECT_EQ(Editor()->text(), QStringLiteral("Abc"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("bc"));
    QTest::keyClick(Editor(), Qt::Key_B);
    EXPECT_EQ(Editor()->text(), QStringLiteral("Abc"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("c"));
    EXPECT_EQ(Editor()->SearchText(), QStringLiteral("ab"));
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    EXPECT_EQ(Editor()->text(), QStringLiteral("Abc"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("bc"));
    QTest::keyClick(Editor(), Qt::Key_Q);
    EXPECT_EQ(Editor()->text(), QStringLiteral("aq"));
    EXPECT_EQ(Editor()->cursorPosition(), 2);
    EXPECT_TRUE(Editor()->isModified());
    // Enter writes what the search left.
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(FGrid->Cell(1, 0), QStringLiteral("aq"));
}

TEST_F(ValueEditor, DropDownListKeysAndSearch)
{
    Make(3, 4);
    MakeListCell(*FGrid, etValueList, {"Abc", "Abd", "Xyz"});
    FGrid->SetCell(1, 0, QStringLiteral("abd"));
    FGrid->ReselectCell(QPoint(1, 0));
    TDovValueListBox *list = Editor()->ListBox();
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->DroppedDown());
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isWindow());
    // The list does not take the focus; the saved text is preselected.
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->geometry().top(), Editor()->mapToGlobal(QPoint(0, Editor()->height())).y());
    // Keys go to the list while it is open; typing searches it.
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(Cur(), QPoint(1, 0));
    Editor()->selectAll();
    QTest::keyClick(Editor(), Qt::Key_A);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Editor()->text(), QStringLiteral("Abc"));
    QTest::keyClick(Editor(), Qt::Key_Down);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(Editor()->DroppedDown());
    EXPECT_EQ(FGrid->Cell(1, 0), QStringLiteral("Abd"));
    // Esc closes without taking the item.
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(Editor(), Qt::Key_Down);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(FGrid->Cell(1, 0), QStringLiteral("Abd"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("Abd"));
}

TEST_F(ValueEditor, ListOfTwentyItemsShowsEight)
{
    Make(3, 4);
    QStringList values;
    for (int i = 0; i < 20; ++i)
        values << QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'));
    MakeListCell(*FGrid, etValueListOnly, values);
    Editor()->DropDown();
    TDovValueListBox *list = Editor()->ListBox();
    EXPECT_EQ(list->height(), 8 * list->ItemHeight() + 2);
    EXPECT_EQ(list->VisibleItems(), 8);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    Editor()->CloseUp(false);
}

TEST_F(ValueEditor, DialogCell)
{
    Make(3, 4);
    FGrid->FTypes[QPoint(1, 0)] = etDialog;
    QString caption;
    CellDialogProc = [&](QString &Text, const QString &Caption) {
        caption = Caption;
        Text += QStringLiteral("!");
        return true;
    };
    // The grid has no dialog of its own; the views pass the hook on. Here a
    // descendant's ExecDialog is stood in for by the hook directly.
    struct TDialogGrid : TTestGrid
    {
        using TTestGrid::TTestGrid;
        bool ExecDialog(int, int, QString &Text) override
        {
            return CellDialogProc(Text, QStringLiteral("Col"));
        }
    };
    FGrid.reset();
    auto *grid = new TDialogGrid(3, 4);
    FGrid.reset(grid);
    grid->FTypes[QPoint(1, 0)] = etDialog;
    grid->resize(400, 300);
    grid->show();
    grid->setFocus();
    QApplication::setActiveWindow(grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    grid->SelectCell(1, 0, true, 0);
    ASSERT_TRUE(Editor()->isVisible());
    ASSERT_TRUE(Editor()->HasButton());
    const QPoint button(Editor()->width() - 3, Editor()->height() / 2);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, button);
    EXPECT_EQ(caption, QStringLiteral("Col"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("R0C1!"));
    EXPECT_TRUE(Editor()->isModified());
    // Enter on a dialog cell writes even an unchanged text.
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(grid->Cell(1, 0), QStringLiteral("R0C1!"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(grid->FWrites.size(), 2);
    CellDialogProc = nullptr;
}

TEST_F(ValueEditor, MaxEditorWidth)
{
    Make(2, 4);
    FGrid->FWidths = {60, 300};
    FGrid->LayoutChanged();
    FGrid->SetMaxEditorWidth(100);
    FGrid->FTypes[QPoint(1, 0)] = etValueList;
    FGrid->SetCell(1, 0, QStringLiteral("short"));
    FGrid->ReselectCell(QPoint(1, 0));
    EXPECT_EQ(Editor()->width(), 100);
    FGrid->SetCell(1, 0, QString(40, QLatin1Char('w')));
    FGrid->ReselectCell(QPoint(1, 0));
    const int wanted =
        Editor()->fontMetrics().horizontalAdvance(Editor()->text()) + Editor()->ButtonWidth() + 5;
    EXPECT_EQ(Editor()->width(), std::min(wanted, 299));
    // A cell without a button keeps the cell's width.
    FGrid->FTypes[QPoint(1, 0)] = etValue;
    FGrid->ReselectCell(QPoint(1, 0));
    EXPECT_EQ(Editor()->width(), 299);
}

TEST_F(ValueEditor, LosingTheFocusWritesThePendingText)
{
    Make(3, 4);
    // Another control of the same window.
    QLineEdit other(FGrid.get());
    other.show();
    FGrid->SelectCell(1, 1, false, 0);
    QTest::keyClicks(Editor(), "#");
    other.setFocus();
    EXPECT_EQ(FGrid->Cell(1, 1), QStringLiteral("R1C1#"));
    EXPECT_FALSE(Editor()->isVisible());
}
