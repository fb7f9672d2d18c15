/*
 * Runs a falling-blocks game: text definitions become pieces, a timer lowers the current piece,
 * and the widget paints the board. NewGame has to come first, since it seeds the random source,
 * clears the board, builds the pieces and starts the timer that leads through TimerTick to
 * StepDown. Moves, turns and steps are tested by Fits against the same board array that FixPiece
 * writes and paintEvent reads. A piece that can sink no further is written into that board, full
 * rows are removed, and NewPiece brings the next one. Board cells refer to built pieces by index,
 * so both must be replaced together.
 */
#include "diagram/view/fallingblocks.h"

#include "rtl/text/exceptions.h"
#include "ui/colors/qtcolors.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

bool TPiece::IsEmpty() const
{
    for (const auto &column : Matrix)
        for (bool block : column)
            if (block)
                return false;
    return true;
}

// Builds a turned copy and leaves this piece alone, so CanRotate can try a turn without committing
// to it. In a matrix of size 3 the top right cell (3, 1) goes to (1, 1) for direction 0 and to (3,
// 3) for any other direction.
TPiece TPiece::Rotated(int Direction) const
{
    TPiece result = *this;
    result.Matrix = {};
    const int n = Size;
    for (int x = 1; x <= n; ++x)
        for (int y = 1; y <= n; ++y) {
            if (!Cell(x, y))
                continue;
            if (Direction == 0)
                result.SetCell(y, n + 1 - x, true);
            else
                result.SetCell(n + 1 - y, x, true);
        }
    return result;
}

TPiece ParsePieceDefinition(const QString &Definition, int Index)
{
    // QStringList::value gives an empty string for a missing field, so a short definition falls
    // back to the defaults instead of reading past the list.
    const QStringList fields = Definition.split(QLatin1Char(';'));
    TPiece piece;
    piece.Name = fields.value(0);
    if (!IdentToColor(fields.value(1).trimmed(), piece.Colour))
        piece.Colour = clWhite;
    bool isNumber = false;
    const int size = fields.value(2).trimmed().toInt(&isNumber);
    piece.Size = std::clamp(isNumber ? size : 4, 1, TPiece::MaxSize);
    const QString matrix = fields.value(3);
    // Padding guarantees Size x Size characters for the loop below; characters beyond that are
    // ignored. With size 3, column 3 of row 2 is read from index (2 - 1) * 3 + 3 - 1 = 5.
    const QString cells = matrix.leftJustified(piece.Size * piece.Size, QLatin1Char('0'));
    for (int y = 1; y <= piece.Size; ++y)
        for (int x = 1; x <= piece.Size; ++x)
            piece.SetCell(x, y, cells.at((y - 1) * piece.Size + x - 1) == QLatin1Char('1'));
    if (piece.IsEmpty())
        throw Exception(SPieceEmptyMatrix.arg(Index).arg(matrix));
    const QStringList extra = fields.value(4).split(QLatin1Char(','));
    if (extra.size() == 2) {
        bool ok1 = false;
        bool ok2 = false;
        const int a = extra[0].trimmed().toInt(&ok1);
        const int b = extra[1].trimmed().toInt(&ok2);
        // Both numbers must lie in 0..5, otherwise the pair is ignored as a whole and Extra stays
        // 0, 0.
        if (ok1 && ok2 && a >= 0 && a <= 5 && b >= 0 && b <= 5) {
            piece.Extra[0] = a;
            piece.Extra[1] = b;
        }
    }
    return piece;
}

const QStringList &DefaultPieceDefinitions()
{
    static const QStringList definitions = {
        QStringLiteral("Stick;clWhite;4;0100010001000100"),
        QStringLiteral("Block;clRed;2;1111"),
        QStringLiteral("Z;clLime;3;110011000"),
        QStringLiteral("S;clAqua;3;011110000"),
        QStringLiteral("T;clFuchsia;3;010111000"),
        QStringLiteral("L;clBlue;3;010010011"),
        QStringLiteral("Inverse L;clYellow;3;010010110"),
    };
    return definitions;
}

TFallingBlocks::TFallingBlocks(QWidget *Parent)
    : QWidget(Parent), FPieces(DefaultPieceDefinitions()), FTimer(new QTimer(this))
{
    // Painted on its parent; the keys stay with the view.
    setFocusPolicy(Qt::NoFocus);
    FTimer->setInterval(TimerInterval);
    connect(FTimer, &QTimer::timeout, this, &TFallingBlocks::TimerTick);
}

TFallingBlocks::~TFallingBlocks() = default;

void TFallingBlocks::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TFallingBlocks::SetGridColor(TColor Value)
{
    FGridColor = Value;
    update();
}

void TFallingBlocks::SetDrawGrid(bool Value)
{
    FDrawGrid = Value;
    update();
}

// Ignored while a game runs, like the setters for rows, columns and pieces, because the board and
// the current piece depend on these values. Otherwise the value is limited, so 300 becomes 255.
void TFallingBlocks::SetBlockSize(int Value)
{
    if (!FPlaying)
        FBlockSize = std::clamp(Value, 1, 255);
}

void TFallingBlocks::SetRows(int Value)
{
    if (!FPlaying)
        FRows = std::clamp(Value, 2, MaxRows);
}

void TFallingBlocks::SetColumns(int Value)
{
    if (!FPlaying)
        FColumns = std::clamp(Value, 2, MaxColumns);
}

// Takes effect at the next BuildPieces, and only if FUseDefaultPieces is off.
void TFallingBlocks::SetPieces(const QStringList &Value)
{
    if (!FPlaying)
        FPieces = Value;
}

int TFallingBlocks::GetCell(int Column, int Row) const
{
    // The limits are those of the array, not of the FColumns x FRows area in play. Rows above the
    // top read as empty, which lets Fits accept a piece that sticks out there.
    if (Column < 1 || Column > MaxColumns || Row < 1 || Row > MaxRows)
        return 0;
    return FBoard[Column - 1][Row - 1];
}

void TFallingBlocks::SetCell(int Column, int Row, int Value)
{
    if (Column >= 1 && Column <= MaxColumns && Row >= 1 && Row <= MaxRows)
        FBoard[Column - 1][Row - 1] = Value;
}

void TFallingBlocks::SetPiecePos(int X, int Y)
{
    FPieceX = X;
    FPieceY = Y;
    update();
}

void TFallingBlocks::NewGame()
{
    // Seeded before BuildPieces, which may already draw replacement colours from it.
    FRandom.seed(QRandomGenerator::global()->generate());
    // Cleared before the pieces are built: if BuildPieces throws, no game counts as running.
    FPlaying = false;
    FBoard = {};
    update();
    if (!BuildPieces())
        throw Exception(SPieceInitFailure);
    FPlaying = true;
    FTicks = 0;
    FTicksPerStep = DefaultTicksPerStep;
    NewPiece();
    update();
    FTimer->start();
}

bool TFallingBlocks::BuildPieces()
{
    FBuiltPieces.clear();
    FPieceIndex = -1;
    FNextPiece = -1;
    const QStringList &definitions = FUseDefaultPieces ? DefaultPieceDefinitions() : FPieces;
    if (definitions.isEmpty())
        throw Exception(SNoPieces);
    // Collected in a local list, so a definition that throws leaves FBuiltPieces empty rather than
    // half filled. Empty definitions are skipped, so a built piece's index can be lower than that
    // of its definition.
    std::vector<TPiece> pieces;
    for (int i = 0; i < definitions.size(); ++i) {
        if (definitions[i].isEmpty())
            continue;
        TPiece piece = ParsePieceDefinition(definitions[i], i);
        // A piece never takes the background's colour.
        while (piece.Colour == FColor)
            piece.Colour = TColor(FRandom.bounded(0xFFFFFF));
        pieces.push_back(piece);
    }
    FBuiltPieces = std::move(pieces);
    return !FBuiltPieces.empty();
}

void TFallingBlocks::NewPiece()
{
    if (FBuiltPieces.empty())
        return;
    const int count = int(FBuiltPieces.size());
    // The piece announced earlier is used if its index is valid; -1 or an index out of range falls
    // back to a random one.
    FPieceIndex = FNextPiece >= 0 && FNextPiece < count ? FNextPiece : FRandom.bounded(count);
    FNextPiece = FRandom.bounded(count);
    FPiece = FBuiltPieces[FPieceIndex];
    int minX = TPiece::MaxSize;
    int maxX = 1;
    for (int x = 1; x <= FPiece.Size; ++x)
        for (int y = 1; y <= FPiece.Size; ++y)
            if (FPiece.Cell(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    const int width = maxX - minX + 1;
    // Centres the occupied columns, not the matrix. The default stick has blocks only in matrix
    // column 2, so with 9 columns X is 4 - 0 - 2 + 2 = 4 and the blocks land in column 4 + 2 - 1 =
    // 5. No fit test is made here: a piece that starts blocked ends the game at the next step.
    FPieceX = FColumns / 2 - width / 2 - minX + 2;
    FPieceY = 1;
    if (OnNewPiece)
        OnNewPiece(this, FPieceIndex);
}

// Only cells with a block count, so empty matrix columns may hang over the edge. X and Y are the
// board position of matrix cell (1, 1). There is no test for rows above 1.
bool TFallingBlocks::Fits(const TPiece &Piece, int X, int Y) const
{
    for (int x = 1; x <= Piece.Size; ++x)
        for (int y = 1; y <= Piece.Size; ++y) {
            if (!Piece.Cell(x, y))
                continue;
            const int column = X + x - 1;
            const int row = Y + y - 1;
            if (column < 1 || column > FColumns || row > FRows || GetCell(column, row) != 0)
                return false;
        }
    return true;
}

bool TFallingBlocks::CanMove(int DX, int DY) const
{
    if (!FPlaying || FPieceIndex < 0)
        return false;
    return Fits(FPiece, FPieceX + DX, FPieceY + DY);
}

bool TFallingBlocks::CanRotate(int Direction) const
{
    if (!FPlaying || FPieceIndex < 0)
        return false;
    // The turn is tried in place; a piece against a wall is not shifted to make room.
    return Fits(FPiece.Rotated(Direction), FPieceX, FPieceY);
}

bool TFallingBlocks::MoveBy(int DX)
{
    if (!CanMove(DX, 0))
        return false;
    FPieceX += DX;
    update();
    return true;
}

bool TFallingBlocks::MoveLeft()
{
    return MoveBy(-1);
}

bool TFallingBlocks::MoveRight()
{
    return MoveBy(1);
}

bool TFallingBlocks::RotatePiece(int Direction)
{
    if (!CanRotate(Direction))
        return false;
    FPiece = FPiece.Rotated(Direction);
    update();
    return true;
}

void TFallingBlocks::StepDown()
{
    if (CanMove(0, 1)) {
        ++FPieceY;
    } else {
        // A piece that cannot leave the top ends the game.
        if (FPieceY <= 1) {
            // The test of FPlaying keeps the event to one call per game. The handler still sees
            // IsPlaying as true, since the flag is cleared afterwards.
            if (FPlaying && OnGameEnd)
                OnGameEnd(this);
            FTimer->stop();
            FPlaying = false;
        }
        // Done after the game's end too, so the last piece stays visible as board blocks once
        // paintEvent stops drawing the current piece.
        FixPiece();
        NewPiece();
    }
    update();
}

void TFallingBlocks::Drop()
{
    // After the game's end the board stays as it was left.
    if (!FPlaying)
        return;
    int offset = 0;
    // With five free rows below, offset becomes 5, the piece jumps 4 rows and StepDown takes the
    // fifth. With none free, StepDown fixes the piece at once.
    while (CanMove(0, offset + 1))
        ++offset;
    // The last row is taken by the step, and the piece settles at the next
    // one: it can still slide sideways meanwhile.
    FPieceY += std::max(offset - 1, 0);
    StepDown();
}

void TFallingBlocks::FixPiece()
{
    if (FPieceIndex < 0)
        return;
    for (int x = 1; x <= FPiece.Size; ++x)
        for (int y = 1; y <= FPiece.Size; ++y)
            if (FPiece.Cell(x, y))
                SetCell(FPieceX + x - 1, FPieceY + y - 1, FPieceIndex + 1);
    ClearFullRows();
    update();
}

// Works from the bottom up. After a removal the same row is looked at again, because the row above
// has moved into it; clearing row 1 each time makes the loop end. The event comes once, with the
// total.
void TFallingBlocks::ClearFullRows()
{
    int removed = 0;
    int row = FRows;
    while (row >= 1) {
        bool full = true;
        for (int column = 1; column <= FColumns && full; ++column)
            full = GetCell(column, row) != 0;
        if (!full) {
            --row;
            continue;
        }
        for (int r = row; r > 1; --r)
            for (int column = 1; column <= FColumns; ++column)
                SetCell(column, r, GetCell(column, r - 1));
        for (int column = 1; column <= FColumns; ++column)
            SetCell(column, 1, 0);
        ++removed;
    }
    if (removed > 0 && OnLineFull)
        OnLineFull(this, removed);
}

void TFallingBlocks::TimerTick()
{
    // At 30 ms a tick and 10 ticks a step, a piece sinks one row about every 300 ms.
    if (++FTicks < FTicksPerStep)
        return;
    FTicks = 0;
    StepDown();
}

QRect TFallingBlocks::CellRect(int Column, int Row) const
{
    // Leaves one pixel free on the left and top for the separating lines: with a block size of 16,
    // cell (1, 1) covers pixels 1 to 15.
    return QRect((Column - 1) * FBlockSize + 1, (Row - 1) * FBlockSize + 1, FBlockSize - 1,
                 FBlockSize - 1);
}

void TFallingBlocks::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background = ToQColor(FColor);
    for (int i = 1; i <= FColumns; ++i)
        for (int j = 1; j <= FRows; ++j) {
            const int cell = GetCell(i, j);
            // Guards the index below, since SetCell stores values without checking them against
            // the built pieces.
            const bool filled = cell > 0 && cell <= int(FBuiltPieces.size());
            painter.fillRect(CellRect(i, j),
                             filled ? ToQColor(FBuiltPieces[cell - 1].Colour) : background);
        }
    painter.setPen(QPen(background, 1));
    for (int i = 0; i <= FColumns; ++i)
        painter.drawLine(i * FBlockSize, 0, i * FBlockSize, height() + 1);
    for (int j = 0; j <= FRows; ++j)
        painter.drawLine(0, j * FBlockSize, width() + 1, j * FBlockSize);
    // The widget may be larger than the board, so the rest to the right and below is filled as
    // well.
    painter.fillRect(QRect(FBlockSize * FColumns + 1, 0, width(), height()), background);
    painter.fillRect(QRect(0, FBlockSize * FRows + 1, width(), height()), background);
    if (FDrawGrid) {
        painter.setPen(QPen(ToQColor(FGridColor), 1));
        for (int i = 1; i <= FColumns; ++i)
            for (int j = 1; j <= FRows; ++j)
                painter.drawPoint(i * FBlockSize, j * FBlockSize);
    }
    if (FPlaying && FPieceIndex >= 0) {
        const QColor colour = ToQColor(FPiece.Colour);
        for (int x = 1; x <= FPiece.Size; ++x)
            for (int y = 1; y <= FPiece.Size; ++y)
                if (FPiece.Cell(x, y))
                    painter.fillRect(CellRect(FPieceX + x - 1, FPieceY + y - 1), colour);
    } else if (!FPlaying) {
        // Also shown before the first game, as FPlaying starts out false.
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::yellow);
        painter.drawRect(QRect(QPoint(10, 10), QPoint(width() - 11, 45)));
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // drawText expects the baseline, hence the ascent: the two 16-pixel lines have their tops
        // at 12 and 28.
        painter.drawText(12, 12 + metrics.ascent(), SGameOver);
        painter.drawText(12, 28 + metrics.ascent(), SPlayAgain);
    }
}
