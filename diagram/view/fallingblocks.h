// TFallingBlocks: a small falling-blocks game painted over a table box of the
// diagram view. The view creates it, forwards every key to it and frees it;
// the game itself only knows its board, its pieces and its step timer.
//
// The board counts columns and rows from 1, row 1 at the top; a cell holds 0
// when empty, otherwise 1 + the index of the piece that left the block there.
#pragma once

#include "diagram/view/export.h"

#include "rtl/objects/color.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QTimer;

inline const QString SPieceInitFailure =
    QStringLiteral("Piece initialization failure; could not start a new game.");
inline const QString SNoPieces = QStringLiteral("No pieces to initialize.");
inline const QString SPieceEmptyMatrix =
    QStringLiteral("Piece %1 defines an empty matrix: \"%2\".");
inline const QString SGameOver = QStringLiteral("Game Over!");
inline const QString SPlayAgain = QStringLiteral("Press F2 to play again.");

// One piece: a square matrix of Size x Size cells, addressed by column then
// row, both from 1.
struct ORVANE_DIAGRAM_VIEW_EXPORT TPiece
{
    static constexpr int MaxSize = 5;

    QString Name;
    TColor Colour = clWhite;
    int Size = 4;
    std::array<std::array<bool, MaxSize>, MaxSize> Matrix{};
    // The definition's optional fifth field; the game does not use it.
    int Extra[2] = {0, 0};

    bool Cell(int X, int Y) const { return Matrix[X - 1][Y - 1]; }
    void SetCell(int X, int Y, bool Value) { Matrix[X - 1][Y - 1] = Value; }
    bool IsEmpty() const;
    // Direction 0 turns counter-clockwise on screen, 1 clockwise.
    TPiece Rotated(int Direction) const;
};

// Reads one definition "name;colour;size;matrix[;a,b]": a colour that is no
// colour name gives clWhite, a size that is no number 4 (both limited to
// 1..5); the matrix row by row, "1" a block, padded with "0". Raises when the
// matrix holds no block, naming Index and the matrix text.
ORVANE_DIAGRAM_VIEW_EXPORT TPiece ParsePieceDefinition(const QString &Definition, int Index);
// The built-in definitions, in their order.
ORVANE_DIAGRAM_VIEW_EXPORT const QStringList &DefaultPieceDefinitions();

class ORVANE_DIAGRAM_VIEW_EXPORT TFallingBlocks : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxColumns = 30;
    static constexpr int MaxRows = 50;
    static constexpr int TimerInterval = 30;
    static constexpr int DefaultTicksPerStep = 10;

    explicit TFallingBlocks(QWidget *Parent = nullptr);
    ~TFallingBlocks() override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TColor GetGridColor() const { return FGridColor; }
    void SetGridColor(TColor Value);
    int GetBlockSize() const { return FBlockSize; }
    void SetBlockSize(int Value);
    int GetRows() const { return FRows; }
    void SetRows(int Value);
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    bool GetDrawGrid() const { return FDrawGrid; }
    void SetDrawGrid(bool Value);
    const QStringList &GetPieces() const { return FPieces; }
    void SetPieces(const QStringList &Value);
    bool GetUseDefaultPieces() const { return FUseDefaultPieces; }
    void SetUseDefaultPieces(bool Value) { FUseDefaultPieces = Value; }

    bool IsPlaying() const { return FPlaying; }
    // A board cell; cells outside the board read as empty.
    int GetCell(int Column, int Row) const;
    void SetCell(int Column, int Row, int Value);
    const std::vector<TPiece> &GetBuiltPieces() const { return FBuiltPieces; }
    const TPiece &GetPiece() const { return FPiece; }
    int GetPieceIndex() const { return FPieceIndex; }
    int GetNextPiece() const { return FNextPiece; }
    int GetPieceX() const { return FPieceX; }
    int GetPieceY() const { return FPieceY; }
    // Places the current piece (tests set up positions with it).
    void SetPiecePos(int X, int Y);
    // Makes the built piece at Index the next one NewPiece takes.
    void SetNextPiece(int Index) { FNextPiece = Index; }
    QTimer *GetTimer() const { return FTimer; }

    void NewGame();
    // Builds the pieces from their definitions; false when none was made.
    bool BuildPieces();
    void NewPiece();
    bool MoveLeft();
    bool MoveRight();
    bool RotatePiece(int Direction);
    bool CanMove(int DX, int DY) const;
    bool CanRotate(int Direction) const;
    void StepDown();
    void Drop();
    void FixPiece();
    void ClearFullRows();
    // One tick of the timer: every ticks-per-step ticks a step down.
    void TimerTick();

    std::function<void(QObject *Sender, int Lines)> OnLineFull;
    std::function<void(QObject *Sender)> OnGameEnd;
    std::function<void(QObject *Sender, int Piece)> OnNewPiece;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    bool Fits(const TPiece &Piece, int X, int Y) const;
    bool MoveBy(int DX);
    QRect CellRect(int Column, int Row) const;

    TColor FColor = clBlack;
    TColor FGridColor = clWhite;
    int FBlockSize = 16;
    int FRows = 20;
    int FColumns = 9;
    bool FDrawGrid = false;
    QStringList FPieces;
    bool FUseDefaultPieces = false;
    bool FPlaying = false;
    std::array<std::array<int, MaxRows>, MaxColumns> FBoard{};
    std::vector<TPiece> FBuiltPieces;
    TPiece FPiece;
    int FPieceIndex = -1;
    int FNextPiece = -1;
    int FPieceX = 0;
    int FPieceY = 0;
    QTimer *FTimer;
    int FTicks = 0;
    int FTicksPerStep = DefaultTicksPerStep;
    QRandomGenerator FRandom;
};
