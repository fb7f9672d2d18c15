// Keyboard and mouse sequences through a shown grid: moving, editing, check
// cells, column sizing and row dragging.
#include "gridfixture.h"

#include "rtl/text/exceptions.h"

using GridInteraction = GridFixture;

TEST_F(GridInteraction, RightSkipsDisabledCellsAndWraps)
{
    Make(4, 5);
    FGrid->FDefaultType = etNone;
    FGrid->FStates[QPoint(2, 0)] = csDisabled;
    FGrid->FStates[QPoint(3, 0)] = csDisabled;
    FGrid->FStates[QPoint(0, 1)] = csDisabled;
    FGrid->SelectCell(1, 0, false, 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(Cur(), QPoint(1, 1));
    // Left wraps back over the disabled cells to the previous row.
    Key(Qt::Key_Left);
    EXPECT_EQ(Cur(), QPoint(1, 0));
    // Left in column 0 does not wrap.
    FGrid->SelectCell(0, 2, false, 0);
    Key(Qt::Key_Left);
    EXPECT_EQ(Cur(), QPoint(0, 2));
    FGrid->SelectCell(1, 0, false, 0);
    // Moving down into a disabled cell goes on to the next enabled row.
    FGrid->FStates[QPoint(1, 1)] = csDisabled;
    FGrid->FStates[QPoint(1, 2)] = csDisabled;
    Key(Qt::Key_Down);
    EXPECT_EQ(Cur(), QPoint(1, 3));
    // A disabled cell is never current, even when asked for directly: the
    // search goes on in the direction of the move.
    FGrid->SelectCell(1, 1, true, 0);
    EXPECT_EQ(Cur(), QPoint(1, 0));
}

TEST_F(GridInteraction, TabOrder)
{
    Make(3, 4, DefaultShowOptions | soTabs);
    FGrid->FDefaultType = etNone;
    FGrid->SelectCell(2, 1, false, 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cur(), QPoint(0, 2));
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Cur(), QPoint(2, 1));
    // Past the last cell of the last row: column 0 of the last row.
    FGrid->SelectCell(2, 3, false, 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cur(), QPoint(0, 3));
    // Tab also moves from inside the editor, writing its text first.
    FGrid->FDefaultType = etValue;
    FGrid->SelectCell(1, 0, true, 0);
    ASSERT_TRUE(Editor()->isVisible());
    ASSERT_TRUE(Editor()->hasFocus());
    QTest::keyClicks(Editor(), "!");
    Key(Qt::Key_Tab);
    EXPECT_EQ(FGrid->Cell(1, 0), QStringLiteral("R0C1!"));
    EXPECT_EQ(Cur(), QPoint(2, 0));
}

TEST_F(GridInteraction, EditAndCancelWithEsc)
{
    Make(3, 4);
    FGrid->SelectCell(1, 1, false, 0);
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->text(), QStringLiteral("R1C1"));
    EXPECT_EQ(Editor()->geometry().topLeft(), FGrid->GetCellRect(1, 1, true).topLeft());
    QTest::keyClicks(Editor(), "xyz");
    EXPECT_TRUE(FGrid->GetModified());
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor()->text(), QStringLiteral("R1C1"));
    EXPECT_FALSE(Editor()->isModified());
    // Moving on writes nothing after the cancel.
    Key(Qt::Key_Down);
    EXPECT_TRUE(FGrid->FWrites.isEmpty());
    EXPECT_EQ(Cur(), QPoint(1, 2));
    // Enter writes, also an unchanged text.
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->FWrites.size(), 1);
    EXPECT_EQ(FGrid->FWrites[0].Text, QStringLiteral("R2C1"));
    QTest::keyClicks(Editor(), "Q");
    Key(Qt::Key_Return);
    EXPECT_EQ(FGrid->Cell(1, 2), QStringLiteral("R2C1Q"));
}

TEST_F(GridInteraction, RightAtTextEndMovesOn)
{
    Make(3, 4);
    FGrid->SelectCell(0, 0, false, 0);
    Editor()->setCursorPosition(2);
    Key(Qt::Key_Right);
    EXPECT_EQ(Cur(), QPoint(0, 0));
    EXPECT_EQ(Editor()->cursorPosition(), 3);
    Key(Qt::Key_End);
    Key(Qt::Key_Right);
    EXPECT_EQ(Cur(), QPoint(1, 0));
}

TEST_F(GridInteraction, ClickingTheCurrentCellShowsTheEditor)
{
    Make(3, 4, DefaultShowOptions & ~soAlwaysShowEditor);
    Click(CellCentre(1, 1));
    EXPECT_EQ(Cur(), QPoint(1, 1));
    EXPECT_FALSE(Editor()->isVisible());
    Click(CellCentre(1, 1));
    EXPECT_TRUE(FGrid->EditorMode());
    ASSERT_TRUE(Editor()->isVisible());
    QTest::keyClicks(Editor(), "+");
    // Another cell: the text is written and the editor goes.
    Click(CellCentre(2, 2));
    EXPECT_EQ(FGrid->Cell(1, 1), QStringLiteral("R1C1+"));
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(FGrid->EditorMode());
    // F2 toggles the editor.
    Key(Qt::Key_F2);
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(GridInteraction, RefusedValueRestoresTheText)
{
    Make(3, 4);
    FGrid->FRefuse = [](const QString &Text) {
        throw EDatabaseError(QStringLiteral("'%1' is not a number").arg(Text));
    };
    FGrid->SelectCell(1, 1, false, 0);
    QTest::keyClicks(Editor(), "x");
    Key(Qt::Key_Return);
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_EQ(FErrors[0], QStringLiteral("'R1C1x' is not a number"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("R1C1"));
    EXPECT_FALSE(Editor()->isModified());
    EXPECT_EQ(FGrid->Cell(1, 1), QStringLiteral("R1C1"));
    // The grid stays usable.
    FGrid->FRefuse = nullptr;
    Key(Qt::Key_Down);
    EXPECT_EQ(Cur(), QPoint(1, 2));
}

TEST_F(GridInteraction, CheckCellKeys)
{
    Make(2, 3);
    FGrid->FTypes[QPoint(0, 0)] = etCheck;
    FGrid->SetCell(0, 0, QString());
    FGrid->ReselectCell();
    EXPECT_FALSE(Editor()->isVisible());
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Space);
        seen << FGrid->Cell(0, 0);
    }
    EXPECT_EQ(seen, (QStringList{"True", "False", "True"}));
    // Delete on a check cell that cannot be empty rewrites the same value.
    Key(Qt::Key_Delete);
    EXPECT_EQ(FGrid->Cell(0, 0), QStringLiteral("True"));
    EXPECT_EQ(FGrid->FWrites.size(), 4);
    // Nullable: backspace empties it, space runs empty, False, True, empty.
    FGrid->FNullable = true;
    Key(Qt::Key_Backspace);
    EXPECT_EQ(FGrid->Cell(0, 0), QString());
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Space);
        seen << FGrid->Cell(0, 0);
    }
    EXPECT_EQ(seen, (QStringList{"False", "True", ""}));
    // Read-only cells and a read-only grid stay as they are.
    FGrid->FStates[QPoint(0, 0)] = csReadOnly;
    Key(Qt::Key_Space);
    EXPECT_EQ(FGrid->Cell(0, 0), QString());
    FGrid->FStates.clear();
    FGrid->SetReadOnly(true);
    Key(Qt::Key_Space);
    EXPECT_EQ(FGrid->Cell(0, 0), QString());
}

TEST_F(GridInteraction, CheckCellMouse)
{
    Make(2, 3);
    FGrid->FTypes[QPoint(0, 1)] = etCheck;
    FGrid->SetCell(0, 1, QStringLiteral("False"));
    const QRect r = FGrid->GetCellRect(0, 1, true);
    Click(QPoint(r.left() + 6, r.center().y()));
    EXPECT_EQ(FGrid->Cell(0, 1), QStringLiteral("True"));
    Click(QPoint(r.left() + 6, r.center().y()));
    EXPECT_EQ(FGrid->Cell(0, 1), QStringLiteral("False"));
    // Outside the box the cell is rewritten unchanged.
    const int writes = int(FGrid->FWrites.size());
    Click(QPoint(r.left() + 40, r.center().y()));
    EXPECT_EQ(FGrid->Cell(0, 1), QStringLiteral("False"));
    EXPECT_EQ(FGrid->FWrites.size(), writes + 1);
}

TEST_F(GridInteraction, SizingAColumnByItsHeaderBorder)
{
    Make(3, 4);
    FGrid->FDefaultType = etNone;
    const int y = 10;
    Press(QPoint(68, y));
    EXPECT_EQ(FGrid->MouseState(), gzHeaderBorder);
    Drag(QPoint(70, y));
    EXPECT_EQ(FGrid->MouseState(), gzSizing);
    Drag(QPoint(120, y));
    EXPECT_EQ(FGrid->FWidths[0], 120);
    Drag(QPoint(3, y));
    EXPECT_EQ(FGrid->FWidths[0], 16);
    Drag(QPoint(95, y));
    Release(QPoint(95, y));
    EXPECT_EQ(FGrid->FWidths[0], 95);
    EXPECT_EQ(FGrid->MouseState(), gzIdle);
    EXPECT_EQ(FGrid->DownPoint(), QPoint(-1, -1));
    EXPECT_EQ(FGrid->GetCellRect(1, 0, true).left(), 95);
}

TEST_F(GridInteraction, HeaderPressFiresColumnClickEachTime)
{
    Make(3, 4);
    int clicks = 0;
    FGrid->OnColumnClick = [&](TDovGridView *, int ACol) {
        EXPECT_EQ(ACol, 1);
        ++clicks;
    };
    Click(QPoint(100, 10));
    EXPECT_EQ(clicks, 1);
    Click(QPoint(100, 10));
    EXPECT_EQ(clicks, 2);
}

TEST_F(GridInteraction, DraggingARow)
{
    Make(3, 6, DefaultShowOptions | soMarker | soRowMoved);
    FGrid->FDefaultType = etNone;
    const auto marker = [&](int Row) { return FGrid->GetCellRect(-1, Row, true).center(); };
    // A click on a marker selects its row and keeps the column.
    FGrid->SelectCell(2, 0, false, 0);
    Click(marker(1));
    EXPECT_EQ(Cur(), QPoint(2, 1));
    Press(marker(1));
    Drag(marker(1) + QPoint(0, 2));
    EXPECT_EQ(FGrid->MouseState(), gzIdle);
    Drag(marker(3));
    EXPECT_EQ(FGrid->MouseState(), gzRowDrag);
    Release(marker(3));
    ASSERT_EQ(FGrid->FMoves.size(), 1);
    EXPECT_EQ(FGrid->FMoves[0], QPoint(1, 3));
    EXPECT_EQ(Cur(), QPoint(2, 3));
    EXPECT_EQ(FGrid->Cell(0, 3), QStringLiteral("R1C0"));
    // Esc during a drag ends it; the release then moves nothing.
    Press(marker(3));
    Drag(marker(5));
    ASSERT_EQ(FGrid->MouseState(), gzRowDrag);
    Key(Qt::Key_Escape);
    EXPECT_EQ(FGrid->MouseState(), gzIdle);
    Release(marker(5));
    EXPECT_EQ(FGrid->FMoves.size(), 1);
}

TEST_F(GridInteraction, RightClickBelowTheRowsSelectsTheLastVisibleRow)
{
    Make(2, 3);
    FGrid->FDefaultType = etNone;
    QTest::mouseClick(View(), Qt::RightButton, {}, QPoint(30, 250));
    EXPECT_EQ(Cur(), QPoint(0, 2));
}

TEST_F(GridInteraction, EditorHidesWhenTheCellBecomesDisabled)
{
    Make(2, 3);
    FGrid->SelectCell(1, 1, false, 0);
    ASSERT_TRUE(Editor()->isVisible());
    FGrid->FStates[QPoint(1, 1)] = csDisabled;
    Editor()->ShowEditor(false);
    EXPECT_FALSE(Editor()->isVisible());
}
