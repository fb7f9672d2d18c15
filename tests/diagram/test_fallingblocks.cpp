// The hidden falling-blocks game: reading piece definitions, the board's
// limits, pieces that start centred, move, rotate, drop and settle, full
// rows, the game's end, and the view that starts it over a table box named
// "blocks" and hands it every key.
#include "viewfixture.h"

#include "diagram/shapes/tableview.h"
#include "diagram/view/fallingblocks.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "tests/support/schemabuilder.h"

#include <QAction>
#include <QTimer>

namespace {

// Columns holding a block of the current piece, leftmost first.
int LeftmostColumn(const TFallingBlocks &Game)
{
    // Cells of a piece count from 1, and GetPieceX is the board column of its first column, hence
    // the - 1. Columns are the outer loop, so the first block found is the leftmost.
    const TPiece &piece = Game.GetPiece();
    for (int x = 1; x <= piece.Size; ++x)
        for (int y = 1; y <= piece.Size; ++y)
            if (piece.Cell(x, y))
                return Game.GetPieceX() + x - 1;
    return 0;
}

// Writes the matrix as text, a string of 1 and 0 for each row from the top, so that a rotation can
// be compared with a literal.
QStringList PieceRows(const TPiece &Piece)
{
    QStringList rows;
    for (int y = 1; y <= Piece.Size; ++y) {
        QString row;
        for (int x = 1; x <= Piece.Size; ++x)
            row += Piece.Cell(x, y) ? QLatin1Char('1') : QLatin1Char('0');
        rows.append(row);
    }
    return rows;
}

// A game of the built-in pieces, 10 columns by 20 rows, whose timer the
// test steps by hand.
class FallingBlocksTest : public ::testing::Test
{
protected:
    FallingBlocksTest()
    {
        FGame.SetColumns(10);
        FGame.SetRows(20);
        FGame.SetUseDefaultPieces(true);
        // 10 and 20 blocks of 16, and one more for the closing line: 161 by 321.
        FGame.resize(161, 321);
        FGame.OnLineFull = [this](QObject *, int Lines) { FLineFull.append(Lines); };
        FGame.OnGameEnd = [this](QObject *) { ++FGameEnds; };
        FGame.OnNewPiece = [this](QObject *, int Piece) { FNewPieces.append(Piece); };
    }
    // A new game whose first piece is the built-in piece at Index.
    void StartWith(int Index)
    {
        FGame.NewGame();
        // Stopped at once, so that the piece moves only when a test steps it.
        FGame.GetTimer()->stop();
        // NewGame has already begun a piece of its own choice. Naming the next one and starting it
        // replaces that piece.
        FGame.SetNextPiece(Index);
        FGame.NewPiece();
    }
    // Fills a row but for its columns in Gaps.
    void FillRow(int Row, const QList<int> &Gaps = {})
    {
        // A cell holds 0 when empty and otherwise the index of its piece plus one, so 1 is a block
        // of piece 0.
        for (int column = 1; column <= FGame.GetColumns(); ++column)
            FGame.SetCell(column, Row, Gaps.contains(column) ? 0 : 1);
    }

    TFallingBlocks FGame;
    QList<int> FLineFull;
    int FGameEnds = 0;
    QList<int> FNewPieces;
};

} // namespace

TEST(FallingBlocksPieces, DefinitionsAreReadWithTheirDefaults)
{
    // Name, colour, size and matrix, separated by semicolons; the matrix is read row by row, so
    // 011110000 with size 3 gives 011, 110 and 000.
    const TPiece s = ParsePieceDefinition(QStringLiteral("S;clAqua;3;011110000"), 0);
    EXPECT_EQ(s.Name, QStringLiteral("S"));
    EXPECT_EQ(s.Colour, clAqua);
    EXPECT_EQ(PieceRows(s), QStringList({"011", "110", "000"}));

    // No colour name, a size above 5 and a matrix of one character.
    const TPiece odd = ParsePieceDefinition(QStringLiteral("Odd;clNoSuchColour;7;1"), 0);
    EXPECT_EQ(odd.Colour, clWhite);
    // Sizes are limited to 1 to 5, and cells the matrix does not reach are empty. A size that is
    // no number gives 4.
    EXPECT_EQ(odd.Size, 5);
    EXPECT_EQ(PieceRows(odd), QStringList({"10000", "00000", "00000", "00000", "00000"}));

    const TPiece unsized = ParsePieceDefinition(QStringLiteral("U;clRed;x;1"), 0);
    EXPECT_EQ(unsized.Size, 4);
    const TPiece small = ParsePieceDefinition(QStringLiteral("V;clRed;0;1"), 0);
    EXPECT_EQ(small.Size, 1);

    const TPiece extra = ParsePieceDefinition(QStringLiteral("E;clRed;2;1;3,4"), 0);
    EXPECT_EQ(extra.Extra[0], 3);
    EXPECT_EQ(extra.Extra[1], 4);
    const TPiece badExtra = ParsePieceDefinition(QStringLiteral("E;clRed;2;1;3,9"), 0);
    EXPECT_EQ(badExtra.Extra[0], 0);
    EXPECT_EQ(badExtra.Extra[1], 0);
}

TEST(FallingBlocksPieces, RotationTurnsWithinTheSquare)
{
    const TPiece t = ParsePieceDefinition(QStringLiteral("T;clFuchsia;3;010111000"), 0);
    // Direction 0 turns to the left, so that the stem of the T points left afterwards, and 1 to
    // the right; one undoes the other.
    EXPECT_EQ(PieceRows(t.Rotated(0)), QStringList({"010", "110", "010"}));
    EXPECT_EQ(PieceRows(t.Rotated(1)), QStringList({"010", "011", "010"}));
    EXPECT_EQ(PieceRows(t.Rotated(0).Rotated(1)), PieceRows(t));
}

TEST_F(FallingBlocksTest, AnEmptyMatrixStopsTheNewGameNamingItsIndex)
{
    FGame.SetUseDefaultPieces(false);
    FGame.SetPieces({QStringLiteral("A;clRed;2;1111"), QStringLiteral("B;clRed;2;0000")});
    try {
        FGame.NewGame();
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Piece 1 defines an empty matrix: \"0000\"."));
    }
    EXPECT_FALSE(FGame.IsPlaying());
    EXPECT_FALSE(FGame.GetTimer()->isActive());
}

TEST_F(FallingBlocksTest, MissingDefinitionsStopTheNewGame)
{
    FGame.SetUseDefaultPieces(false);
    // An empty list and a list of empty definitions fail with different messages. ADD_FAILURE,
    // unlike FAIL, lets the loop go on to the next case.
    const struct
    {
        QStringList Pieces;
        QString Message;
    } cases[] = {{{}, SNoPieces}, {{QString(), QString()}, SPieceInitFailure}};
    for (const auto &c : cases) {
        FGame.SetPieces(c.Pieces);
        try {
            FGame.NewGame();
            ADD_FAILURE() << "no error";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
    }
}

TEST_F(FallingBlocksTest, BoardLimitsAndSettingsFrozenWhilePlaying)
{
    // Columns are kept within 2 to 30 and rows within 2 to 50, so 31 is cut for the columns only.
    const struct
    {
        int Asked;
        int Columns;
        int Rows;
    } cases[] = {{1, 2, 2}, {2, 2, 2}, {10, 10, 10}, {31, 30, 31}, {60, 30, 50}};
    for (const auto &c : cases) {
        FGame.SetColumns(c.Asked);
        FGame.SetRows(c.Asked);
        EXPECT_EQ(FGame.GetColumns(), c.Columns) << c.Asked;
        EXPECT_EQ(FGame.GetRows(), c.Rows) << c.Asked;
    }
    FGame.SetColumns(10);
    FGame.NewGame();
    // From here on the setters have no effect: the 10 columns stay, and the 50 rows are left from
    // the last case above.
    FGame.SetColumns(12);
    FGame.SetRows(12);
    FGame.SetBlockSize(20);
    FGame.SetPieces({});
    EXPECT_EQ(FGame.GetColumns(), 10);
    EXPECT_EQ(FGame.GetRows(), 50);
    EXPECT_EQ(FGame.GetBlockSize(), 16);
    EXPECT_EQ(FGame.GetPieces(), DefaultPieceDefinitions());
}

TEST_F(FallingBlocksTest, ANewGameStartsACentredPieceAndItsTimer)
{
    FGame.NewGame();
    EXPECT_TRUE(FGame.IsPlaying());
    EXPECT_TRUE(FGame.GetTimer()->isActive());
    EXPECT_EQ(FGame.GetTimer()->interval(), 30);
    EXPECT_EQ(FGame.GetBuiltPieces().size(), 7u);
    ASSERT_EQ(FNewPieces.size(), 1);
    EXPECT_EQ(FNewPieces[0], FGame.GetPieceIndex());
    EXPECT_GE(FGame.GetNextPiece(), 0);
    EXPECT_EQ(FGame.GetPieceY(), 1);

    // The S piece (rows 011, 110) starts in column Columns div 2 - 3 div 2 + 1.
    StartWith(3);
    EXPECT_EQ(FGame.GetPiece().Name, QStringLiteral("S"));
    EXPECT_EQ(LeftmostColumn(FGame), 10 / 2 - 3 / 2 + 1);
    // The stick's blocks stand in its second column.
    StartWith(0);
    // Centring goes by the width of the blocks, not of the matrix: the stick is 1 wide and stands
    // in column 5 - 0 + 1 = 6, with GetPieceX one less.
    EXPECT_EQ(LeftmostColumn(FGame), 10 / 2 - 1 / 2 + 1);
}

TEST_F(FallingBlocksTest, TheBackgroundColourIsNeverAPiecesColour)
{
    FGame.SetColor(clRed);
    FGame.NewGame();
    EXPECT_EQ(FGame.GetBuiltPieces()[1].Name, QStringLiteral("Block"));
    // Block is red by default, the same as the background here, so its colour has to give way;
    // piece 2 does not clash and keeps clLime.
    EXPECT_NE(FGame.GetBuiltPieces()[1].Colour, clRed);
    EXPECT_LE(FGame.GetBuiltPieces()[1].Colour, 0xFFFFFE);
    EXPECT_EQ(FGame.GetBuiltPieces()[2].Colour, clLime);
}

TEST_F(FallingBlocksTest, PiecesMoveAndRotateOnlyWhereTheyFit)
{
    StartWith(1); // the 2 x 2 block
    const int x = FGame.GetPieceX();
    EXPECT_TRUE(FGame.MoveLeft());
    EXPECT_EQ(FGame.GetPieceX(), x - 1);
    EXPECT_TRUE(FGame.MoveRight());
    EXPECT_EQ(FGame.GetPieceX(), x);
    while (FGame.MoveLeft()) {
    }
    EXPECT_EQ(LeftmostColumn(FGame), 1);
    // A filled cell stops the piece as the wall does.
    FGame.SetCell(4, 2, 1);
    // The block covers columns 1 and 2. One step right takes it to 2 and 3; the next needs column
    // 4 of row 2, which is filled.
    EXPECT_TRUE(FGame.MoveRight());
    EXPECT_FALSE(FGame.MoveRight());

    StartWith(4); // T: rows 010, 111
    const QStringList before = PieceRows(FGame.GetPiece());
    EXPECT_TRUE(FGame.RotatePiece(0));
    EXPECT_EQ(PieceRows(FGame.GetPiece()),
              PieceRows(ParsePieceDefinition(DefaultPieceDefinitions()[4], 4).Rotated(0)));
    EXPECT_NE(PieceRows(FGame.GetPiece()), before);
    // Against the right wall, the T turned back would leave the board.
    FGame.SetPiecePos(9, 5);
    // Turned left, the T fills columns 1 and 2 of its square, here 9 and 10. Turned back it needs
    // the third, column 11, so the position is valid but the rotation is not.
    EXPECT_TRUE(FGame.CanMove(0, 0));
    EXPECT_FALSE(FGame.CanRotate(1));
    EXPECT_FALSE(FGame.RotatePiece(1));
}

TEST_F(FallingBlocksTest, TimerStepsDropAndSettling)
{
    StartWith(1);
    // Ten ticks make one row, so nine leave the piece in place.
    for (int i = 0; i < 9; ++i)
        FGame.TimerTick();
    EXPECT_EQ(FGame.GetPieceY(), 1);
    FGame.TimerTick();
    EXPECT_EQ(FGame.GetPieceY(), 2);

    // Drop: the piece lands on the floor but settles only at the next step.
    FGame.Drop();
    // The block is two rows high: from row 19 it reaches the floor, row 20. Its cells stay 0 until
    // it settles, and it can still be moved.
    EXPECT_EQ(FGame.GetPieceY(), 19);
    EXPECT_EQ(FGame.GetCell(FGame.GetPieceX(), 20), 0);
    EXPECT_TRUE(FGame.MoveLeft());
    const int column = FGame.GetPieceX();
    FNewPieces.clear();
    // There is no room below, so the piece is written to the board as 2, its index plus one, and
    // the next one starts at row 1.
    FGame.StepDown();
    EXPECT_EQ(FGame.GetCell(column, 19), 2);
    EXPECT_EQ(FGame.GetCell(column + 1, 20), 2);
    EXPECT_EQ(FNewPieces.size(), 1);
    EXPECT_EQ(FGame.GetPieceY(), 1);
    EXPECT_TRUE(FGame.IsPlaying());
}

TEST_F(FallingBlocksTest, TwoFullRowsAtOnceFireOneLineFull)
{
    StartWith(1);
    FillRow(20, {1, 2});
    FillRow(19, {1, 2});
    // Two single blocks above the full rows mark the shift: (5, 18) has to end in row 20 and (4,
    // 17) in row 19.
    FGame.SetCell(5, 18, 1);
    FGame.SetCell(4, 17, 1);
    // The 2 x 2 block fills columns 1 and 2 of rows 19 and 20.
    while (FGame.MoveLeft()) {
    }
    FGame.Drop();
    FGame.StepDown();
    EXPECT_EQ(FLineFull, QList<int>({2}));
    // Rows above moved down by two; the top is empty.
    EXPECT_EQ(FGame.GetCell(5, 20), 1);
    EXPECT_EQ(FGame.GetCell(3, 19), 0);
    EXPECT_EQ(FGame.GetCell(4, 19), 1);
    // The new piece stands at the top already, but it is not in the cells until it settles, so row
    // 1 reads empty.
    for (int column = 1; column <= 10; ++column) {
        EXPECT_EQ(FGame.GetCell(column, 1), 0);
        EXPECT_EQ(FGame.GetCell(column, 18), 0);
    }
}

TEST_F(FallingBlocksTest, APieceThatCannotLeaveTheTopEndsTheGame)
{
    StartWith(1);
    // StartWith stopped the timer; it runs again so that the end of the game can be seen to stop
    // it.
    FGame.GetTimer()->start();
    for (int row = 4; row <= 20; ++row)
        FillRow(row, {1});
    // Down one row, then settled in rows 2 and 3; the next piece is stuck.
    FGame.StepDown();
    // Chosen before the settling step, which starts it. The second block appears in rows 1 and 2,
    // over the one settled in rows 2 and 3; the game ends only with the step after that, when it
    // cannot go down.
    FGame.SetNextPiece(1);
    FGame.StepDown();
    EXPECT_EQ(FGameEnds, 0);
    EXPECT_TRUE(FGame.IsPlaying());
    FGame.StepDown();
    EXPECT_EQ(FGameEnds, 1);
    EXPECT_FALSE(FGame.IsPlaying());
    EXPECT_FALSE(FGame.GetTimer()->isActive());
    // The piece stays on the board; moves and drops change nothing now.
    EXPECT_NE(FGame.GetCell(5, 1), 0);
    EXPECT_FALSE(FGame.MoveLeft());
    FGame.Drop();
    EXPECT_EQ(FGameEnds, 1);

    QImage image(FGame.size(), QImage::Format_RGB32);
    FGame.render(&image);
    KeepImage(image, QStringLiteral("fallingblocks-gameover.png"));
    // The yellow box of the message.
    EXPECT_EQ(image.pixelColor(80, 11), QColor(Qt::yellow));

    FGame.NewGame();
    EXPECT_TRUE(FGame.IsPlaying());
    EXPECT_EQ(FGame.GetCell(5, 20), 0);
}

namespace {

// Puts the game inside a view with two table boxes, of which the one for Blocks can start it, and
// sends keys to the view where the fixture above calls the game directly.
class FallingBlocksViewTest : public ViewTest
{
protected:
    FallingBlocksViewTest()
    {
        AddTable(FSchema, QStringLiteral("Blocks"), {QStringLiteral("ID")}, QStringLiteral("ID"));
        AddTable(FSchema, QStringLiteral("ORDERS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
        F.Diagram.SetDocument(&FSchema);
        FBlocks = AddBox(QStringLiteral("Blocks"), {20, 20, 181, 341});
        FOrders = AddBox(QStringLiteral("ORDERS"), {220, 20, 300, 100});
        F.View.resize(420, 420);
    }
    ~FallingBlocksViewTest() override
    {
        // FSchema belongs to this class and is destroyed before the inherited F, so the view lets
        // go of the diagram, the shapes go and the diagram drops the schema while it still exists.
        F.View.SetDiagram(nullptr);
        F.Diagram.Clear();
        F.Diagram.SetDocument(nullptr);
    }
    TDiagramTableView *AddBox(const QString &Table, const TRect &Bounds)
    {
        auto *box = new TDiagramTableView(&F.Diagram);
        box->SetName(F.Diagram.GetUniqueName(QStringLiteral("obj")));
        box->SetTableName(Table);
        box->SetPage(F.Page);
        box->SetBoundsRect(Bounds);
        return box;
    }
    TFallingBlocks *Game() const
    {
        // The game is a child of the viewport under this object name. Null means that there is
        // none, which is how a test sees that it has gone.
        return F.View.viewport()->findChild<TFallingBlocks *>(QStringLiteral("ee"));
    }
    void Start() { Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier); }

    TDatabaseSchema FSchema;
    TDiagramTableView *FBlocks;
    TDiagramTableView *FOrders;
};

} // namespace

TEST_F(FallingBlocksViewTest, CtrlShiftEnterOverTheBlocksTableStartsTheGame)
{
    F.View.SelectObject(FOrders, false);
    Start();
    EXPECT_EQ(Game(), nullptr);
    F.View.SelectObject(FBlocks, true);
    Start();
    ASSERT_EQ(F.View.GetSelectionCount(), 2);
    EXPECT_EQ(Game(), nullptr) << "two shapes selected";
    F.View.ClearSelection();
    F.View.SelectObject(FBlocks, false);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Game(), nullptr);
    Start();
    TFallingBlocks *game = Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->geometry(), F.View.ConvertRect(FBlocks->GetBoundsRect(), false).ToQRect());
    EXPECT_EQ(game->size(), QSize(161, 321));
    // 161 / 16 and 321 / 16 in whole blocks: the board takes its size from the box.
    EXPECT_EQ(game->GetColumns(), 10);
    EXPECT_EQ(game->GetRows(), 20);
    EXPECT_EQ(game->GetGridColor(), clSilver);
    EXPECT_TRUE(game->GetDrawGrid());
    EXPECT_TRUE(game->IsPlaying());
}

TEST_F(FallingBlocksViewTest, TheGameTakesEveryKeyUntilEsc)
{
    F.View.SelectObject(FBlocks, false);
    Start();
    TFallingBlocks *game = Game();
    ASSERT_NE(game, nullptr);
    game->GetTimer()->stop();
    game->SetNextPiece(1);
    game->NewPiece();
    const int x = game->GetPieceX();
    Key(Qt::Key_Left);
    EXPECT_EQ(game->GetPieceX(), x - 1);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(game->GetPieceX(), x + 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(game->GetPieceY(), 19);
    // Has to come before StepDown, which settles the dropped block and at once starts the next
    // piece.
    game->SetNextPiece(4);
    game->StepDown();
    const QStringList before = PieceRows(game->GetPiece());
    Key(Qt::Key_Up);
    EXPECT_EQ(PieceRows(game->GetPiece()),
              PieceRows(ParsePieceDefinition(DefaultPieceDefinitions()[4], 4).Rotated(0)));
    EXPECT_NE(PieceRows(game->GetPiece()), before);
    // Ctrl+arrows would move the selected box; the game takes them, and the
    // window's shortcuts leave its keys alone.
    const TRect bounds = FBlocks->GetBoundsRect();
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(FBlocks->GetBoundsRect(), bounds);
    F.View.activateWindow();
    // Shortcuts work only in the active window. Without the wait, the count of 0 below could hold
    // for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F.View));
    QAction shortcut(&F.View);
    shortcut.setShortcut(Qt::Key_Delete);
    F.View.addAction(&shortcut);
    int triggered = 0;
    QObject::connect(&shortcut, &QAction::triggered, [&triggered] { ++triggered; });
    Key(Qt::Key_Delete);
    EXPECT_EQ(triggered, 0);

    QImage image(F.View.viewport()->size(), QImage::Format_RGB32);
    F.View.viewport()->render(&image);
    KeepImage(image, QStringLiteral("fallingblocks-view.png"));

    EXPECT_NE(game->GetCell(x + 1, 20), 0);
    Key(Qt::Key_F2);
    EXPECT_EQ(game->GetCell(x + 1, 20), 0);
    EXPECT_TRUE(game->IsPlaying());
    Key(Qt::Key_Escape);
    // The pointer held in game is not to be used after this; only a new lookup tells whether a
    // game exists.
    EXPECT_EQ(Game(), nullptr);
    // Keys reach the view and the shortcuts again.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NE(FBlocks->GetBoundsRect(), bounds);
    Key(Qt::Key_Delete);
    EXPECT_EQ(triggered, 1);
}

TEST_F(FallingBlocksViewTest, APageChangeOrTheLossOfFocusFreesTheGame)
{
    F.View.SelectObject(FBlocks, false);
    Start();
    ASSERT_NE(Game(), nullptr);
    TDiagramPage *other = F.Diagram.AddPage(QStringLiteral("q"));
    F.View.SetPage(other);
    EXPECT_EQ(Game(), nullptr);

    F.View.SetPage(F.Page);
    F.View.SelectObject(FBlocks, false);
    Start();
    ASSERT_NE(Game(), nullptr);
    // Sent straight to the view and handled before sendEvent returns, so the result does not hang
    // on the window system giving or taking focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&F.View, &focusOut);
    EXPECT_EQ(Game(), nullptr);
}

TEST_F(FallingBlocksTest, PaintingShowsTheBoardTheGridAndThePiece)
{
    FGame.SetGridColor(clSilver);
    FGame.SetDrawGrid(true);
    StartWith(1);            // the red 2 x 2 block, columns 5 and 6 of rows 1 and 2
    FGame.SetCell(1, 20, 3); // a block the Z piece left
    QImage image(FGame.size(), QImage::Format_RGB32);
    FGame.render(&image);
    // Cell (i, j) covers ((i - 1) * 16 + 1, (j - 1) * 16 + 1) to (i * 16 - 1, j * 16 - 1).
    EXPECT_EQ(image.pixelColor(4 * 16 + 8, 8), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5 * 16 + 8, 16 + 8), QColor(Qt::red));
    // The value 3 is index 2 plus one, and that piece is clLime; Qt::green is the same full green.
    EXPECT_EQ(image.pixelColor(8, 19 * 16 + 8), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(2 * 16 + 8, 8), QColor(Qt::black));
    // The lines between cells in the background colour, the grid's dots at
    // the inner corners.
    EXPECT_EQ(image.pixelColor(4 * 16, 8), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // Right of the board.
    EXPECT_EQ(image.pixelColor(160, 100), QColor(Qt::black));
}
