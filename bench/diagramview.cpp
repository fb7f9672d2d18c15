// The diagram view at 1920 x 1080: a full repaint, a zoom step and a scroll
// by a page over a page of 2,500 plain shapes, and a repaint of the visible
// part with more and more shapes off screen.
#include "benchapplication.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/view/diagramcontrol.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A document whose page holds Columns x Rows shapes of 100 x 60 page units,
// 150 apart, shown in a view of 1920 x 1080 pixels.
class TBenchView
{
public:
    TBenchView(int Columns, int Rows)
    {
        FPage = FDiagram.AddPage(QStringLiteral("bench"));
        for (int row = 0; row < Rows; ++row)
            for (int col = 0; col < Columns; ++col) {
                auto *shape = new TDiagramObject(&FDiagram);
                shape->SetName(QStringLiteral("obj%1").arg(row * Columns + col));
                shape->SetPage(FPage);
                shape->SetBoundsRect({col * 150, row * 150, col * 150 + 100, row * 150 + 60});
            }
        FView.resize(1920, 1080);
        FView.SetDiagram(&FDiagram);
        FView.show();
        QApplication::processEvents();
    }
    ~TBenchView() { FView.SetDiagram(nullptr); }
    void Repaint() { FView.viewport()->repaint(); }

    QApplication *FApplication = BenchApplication();
    TDiagram FDiagram;
    TDiagramControl FView;
    TDiagramPage *FPage;
};

void BM_FullRepaint(benchmark::State &State)
{
    TBenchView bench(50, 50);
    for (auto _ : State)
        bench.Repaint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State &State)
{
    TBenchView bench(50, 50);
    bool in = true;
    for (auto _ : State) {
        bench.FPage->SetZoom(in ? 110 : 100);
        bench.Repaint();
        in = !in;
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_ScrollByAPage(benchmark::State &State)
{
    TBenchView bench(50, 50);
    const int page = bench.FView.viewport()->height();
    bool down = true;
    for (auto _ : State) {
        bench.FView.ScrollBy(0, down ? page : -page);
        bench.Repaint();
        down = !down;
    }
}
BENCHMARK(BM_ScrollByAPage)->Unit(benchmark::kMillisecond);

// The visible part (about 13 x 7 shapes at zoom 100) stays the same while
// the rows below it grow: the repaint should not grow with them.
void BM_VisibleRepaintWithShapesOffScreen(benchmark::State &State)
{
    TBenchView bench(50, int(State.range(0)) / 50);
    for (auto _ : State)
        bench.Repaint();
    State.counters["shapes"] = double(bench.FPage->GetObjectCount());
}
BENCHMARK(BM_VisibleRepaintWithShapesOffScreen)
    ->Arg(500)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(25000)
    ->Unit(benchmark::kMillisecond);

} // namespace
