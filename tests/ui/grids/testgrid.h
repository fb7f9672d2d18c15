// A grid view over a table of texts held by the test, with per-cell states,
// edit types and value lists, and a record of the calls the grid makes.
#pragma once

#include "tests/support/printers.h"
#include "ui/grids/gridview.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <ostream>

// The texts live in FCells, indexed by row and then column, and the grid reaches them through the
// callbacks set in the constructor. A test fills FStates, FTypes and FLists before it selects a
// cell, then reads FWrites, FMoves and FAutoAdds.
class TTestGrid : public TDovGridView
{
public:
    TTestGrid(int Cols, int Rows) : FCols(Cols), FWidths(Cols, 70)
    {
        FCells.resize(Rows);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                FCells[r].append(QStringLiteral("R%1C%2").arg(r).arg(c));
        SetRowCount(Rows);
        // value() gives an empty text for a row or column outside the table, where operator[]
        // would be out of range.
        OnGetCellText = [this](TDovGridView *, int ACol, int ARow, QString &Text) {
            Text = FCells.value(ARow).value(ACol);
        };
        OnSetCellText = [this](TDovGridView *, int ACol, int ARow, QString &Text) {
            // A throw here leaves both FWrites and the table as they were.
            if (FRefuse)
                FRefuse(Text);
            FWrites.append({QPoint(ACol, ARow), Text});
            FCells[ARow][ACol] = Text;
        };
        OnCellState = [this](TDovGridView *, int ACol, int ARow) {
            return FStates.value(QPoint(ACol, ARow));
        };
        OnCellEditType = [this](TDovGridView *, int ACol, int ARow, TDovEditType &Type) {
            Type = FTypes.value(QPoint(ACol, ARow), FDefaultType);
        };
        // Lists belong to a column; the row is ignored.
        OnCellEdit = [this](TDovGridView *, int ACol, int, qint64 &, qint64 &,
                            QStringList *Values) { *Values = FLists.value(ACol); };
    }

    int GetColCount() const override { return FCols; }
    void GetColBounds(int ACol, int, int &Left, int &Width) const override
    {
        Left = 0;
        // With FWidths {60, 300} column 1 starts at 60 and is 300 wide.
        for (int c = 0; c < ACol; ++c)
            Left += FWidths[c];
        Width = FWidths.value(ACol);
    }
    void SetColWidth(int ACol, int Width) override
    {
        FWidths[ACol] = Width;
        LayoutChanged();
    }
    bool RowMoved(int OldRow, int NewRow) override
    {
        if (!TDovGridView::RowMoved(OldRow, NewRow))
            return false;
        // Moving row 0 to 2 turns R0, R1, R2 into R1, R2, R0. FStates and FTypes are keyed by
        // position and do not move along.
        FCells.move(OldRow, NewRow);
        FMoves.append(QPoint(OldRow, NewRow));
        return true;
    }
    void GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info) override
    {
        // The base fills Info first, so that FNullable has the last word.
        TDovGridView::GetCellEditInfo(ACol, ARow, Info);
        Info.Nullable = FNullable;
    }
    void DoAutoAddRow() override { ++FAutoAdds; }

    QString Cell(int ACol, int ARow) const { return FCells[ARow][ACol]; }
    // Bypasses OnSetCellText: FRefuse is not asked and FWrites gets no entry.
    void SetCell(int ACol, int ARow, const QString &Text) { FCells[ARow][ACol] = Text; }

    int FCols;
    QList<int> FWidths;
    QList<QStringList> FCells;
    QHash<QPoint, TDovCellStates> FStates;
    QHash<QPoint, TDovEditType> FTypes;
    QHash<int, QStringList> FLists;
    TDovEditType FDefaultType = etValue;
    bool FNullable = false;
    // Throws to refuse a value.
    std::function<void(const QString &)> FRefuse;
    struct TWrite
    {
        QPoint Cell;
        QString Text;
    };
    QList<TWrite> FWrites;
    // x is the old row, y the new one.
    QList<QPoint> FMoves;
    int FAutoAdds = 0;
};

inline void PrintTo(const QPoint &Point, std::ostream *Out)
{
    *Out << "(" << Point.x() << ", " << Point.y() << ")";
}
