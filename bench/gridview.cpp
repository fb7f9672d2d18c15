// The grid view over 100 and 1,000,000 rows of 20 columns at 1920 x 1080:
// a full repaint of the visible cells, and moving the current cell a page
// down and back, cost the same whatever the row count.
#include "ui/grids/gridview.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_gridview";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A grid of computed texts: the data costs nothing, so the times are the
// grid's own.
class TBenchGrid : public TDovGridView
{
public:
    explicit TBenchGrid(int Rows)
    {
        SetShowOptions(ShowOptions() | soMarker);
        SetRowCount(Rows);
        OnGetCellText = [](TDovGridView *, int ACol, int ARow, QString &Text) {
            // The same texts at every row count: only the row count differs.
            Text = QString::number(ARow % 100) + QLatin1Char(':') + QString::number(ACol);
        };
        resize(1920, 1080);
        show();
    }
    int GetColCount() const override { return 20; }
    void GetColBounds(int ACol, int, int &Left, int &Width) const override
    {
        Left = ACol * 96;
        Width = 96;
    }
};

void BM_Repaint(benchmark::State &State)
{
    App();
    TBenchGrid grid(int(State.range(0)));
    grid.SelectCell(3, int(State.range(0)) / 2, false, 0);
    QApplication::processEvents();
    for (auto _ : State)
        grid.viewport()->repaint();
    State.counters["cells"] = double(grid.PageRows()) * grid.GetColCount();
}
BENCHMARK(BM_Repaint)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PageDownAndUp(benchmark::State &State)
{
    App();
    TBenchGrid grid(int(State.range(0)));
    grid.SelectCell(3, 0, false, 0);
    QApplication::processEvents();
    for (auto _ : State) {
        grid.KeyDown(Qt::Key_PageDown, Qt::NoModifier);
        grid.viewport()->repaint();
        grid.KeyDown(Qt::Key_PageUp, Qt::NoModifier);
        grid.viewport()->repaint();
    }
    if (grid.CurRow() != 0)
        State.SkipWithError("the page moves did not return to row 0");
}
BENCHMARK(BM_PageDownAndUp)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
