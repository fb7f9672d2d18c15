// Painting a large diagram page: 2,500 table views and 5,000 relationship
// lines of the large schema, laid out automatically, shown in the diagram
// view at 1920 x 1080. Times the full paint of the visible part, a zoom step
// (the lines laid out again at the new DPI, then the paint) of pages of 500
// to 20,000 tables and a page-sized scroll, and the same paint on the page
// stripped of everything off screen, to show how little what lies off screen
// counts. Also the automatic layout and the building of a page of 500 to
// 20,000 tables (again and again in one process, and once in a fresh process,
// where no label has been measured and no memory touched yet), and zoom to
// fit of the 5,000-table page with its paint.
#include "benchapplication.h"
#include "freshprocess.h"
#include "largeschema.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/shapes/autolayout.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/view/diagramcontrol.h"
#include "rtl/objects/heapreserve.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// The heap as the program prepares it at start, before any benchmark runs.
const bool HeapPrepared = (ReserveHeapInHugePages(), true);

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;

// A view of every table of Schema and a line of every relationship on Page,
// named as the diagram view names the shapes it adds.
void AddSchemaShapes(TDiagram &Diagram, TDiagramPage *Page, TDatabaseSchema &Schema)
{
    // The benchmark's own look-up of the views, kept out of the figures as
    // far as it can be: hashed, and sized once.
    QHash<QString, TDiagramTableView *> views;
    TTableDefinitions *tables = Schema.GetTableDefs();
    views.reserve(tables->Count());
    for (int i = 0; i < tables->Count(); ++i) {
        auto *view = new TDiagramTableView(&Diagram);
        view->SetName(Diagram.GetUniqueName(QStringLiteral("obj")));
        view->SetTableName(tables->GetItem(i)->GetName());
        view->SetPage(Page);
        views[tables->GetItem(i)->GetName()] = view;
    }
    TRelationships *relationships = Schema.GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        TRelationship *relationship = relationships->GetItem(i);
        auto *line = new TDiagramRelation(&Diagram);
        line->SetName(Diagram.GetUniqueName(QStringLiteral("obj")));
        line->SetSrcTableView(views.value(relationship->GetDetailTableName()));
        line->SetDestTableView(views.value(relationship->GetMasterTableName()));
        line->SetItemID(relationship->GetItemID());
        line->SetPage(Page);
    }
}

// A schema of Tables tables with two relationships each, every table and
// relationship on one page, laid out automatically.
struct TBenchPage
{
    explicit TBenchPage(int Tables)
    {
        BuildLargeSchema(Schema, Tables);
        Diagram.SetDocument(&Schema);
        Page = Diagram.AddPage(QStringLiteral("all"));
        View.resize(ScreenWidth, ScreenHeight);
        View.SetDiagram(&Diagram);
        View.show();
        QApplication::processEvents();
        Page->SetRelationText(TDiagramPage::rtName);
        Page->SetIndexText(TDiagramPage::itName);
        Diagram.BeginUpdate();
        AddSchemaShapes(Diagram, Page, Schema);
        Diagram.EndUpdate();
        AutoLayoutTables(Page);
    }
    ~TBenchPage()
    {
        View.SetDiagram(nullptr);
        Diagram.Clear();
        Diagram.SetDocument(nullptr);
    }

    // Deletes what the view at 100 % does not show: the lines outside it,
    // then the boxes outside it that no remaining line needs.
    void KeepVisibleOnly()
    {
        const TRect screen{0, 0, ScreenWidth, ScreenHeight};
        for (int i = Page->GetObjectCount() - 1; i >= 0; --i)
            if (auto *line = qobject_cast<TDiagramRelation *>(Page->GetObject(i));
                line && !line->GetBoundsRect().Intersects(screen))
                delete line;
        for (int i = Page->GetObjectCount() - 1; i >= 0; --i) {
            auto *view = qobject_cast<TDiagramTableView *>(Page->GetObject(i));
            if (!view || view->GetBoundsRect().Intersects(screen))
                continue;
            bool needed = false;
            for (int j = 0; j < Page->GetObjectCount() && !needed; ++j)
                needed = Page->GetObject(j)->RefersToView(false, view);
            if (!needed)
                delete view;
        }
    }

    // Paints the visible part of the page in the view.
    void Repaint() { View.viewport()->repaint(); }

    // First: the view needs the application.
    QApplication *App = BenchApplication();
    TDatabaseSchema Schema;
    TDiagram Diagram;
    TDiagramControl View;
    TDiagramPage *Page = nullptr;
};

// The page of the large schema; with VisibleOnly, without what lies off screen.
TBenchPage &BenchPage(int Tables, bool VisibleOnly = false)
{
    // Kept to the end of the process, as the application is: widgets freed by
    // exit handlers would outlive Qt's own globals.
    static auto *pages = new std::map<std::pair<int, bool>, std::unique_ptr<TBenchPage>>;
    std::unique_ptr<TBenchPage> &page = (*pages)[{Tables, VisibleOnly}];
    if (!page) {
        page = std::make_unique<TBenchPage>(Tables);
        if (VisibleOnly)
            page->KeepVisibleOnly();
    }
    return *page;
}

void ReportShapes(benchmark::State &State, TBenchPage &Page)
{
    int lines = 0;
    for (int i = 0; i < Page.Page->GetObjectCount(); ++i)
        lines += qobject_cast<TDiagramRelation *>(Page.Page->GetObject(i)) != nullptr;
    State.counters["shapes"] = Page.Page->GetObjectCount();
    State.counters["lines"] = lines;
    // The laid-out extent, which the largest drawing area bounds.
    const TRect used = Page.Page->GetUsedRect();
    State.counters["usedwidth"] = used.Width();
    State.counters["usedheight"] = used.Height();
}

// The same visible part with everything else on the page (0) and without it (1).
void BM_PaintVisible(benchmark::State &State)
{
    TBenchPage &page = BenchPage(2500, State.range(0) != 0);
    page.Page->SetZoom(100);
    page.View.ScrollTo(0, 0);
    for (auto _ : State)
        page.Repaint();
    ReportShapes(State, page);
}
BENCHMARK(BM_PaintVisible)->ArgName("visibleonly")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State &State)
{
    TBenchPage &page = BenchPage(int(State.range(0)));
    page.View.ScrollTo(0, 0);
    int step = 0;
    for (auto _ : State) {
        page.Page->SetZoom(step++ % 2 ? 100 : 110);
        page.Page->UpdateLayout(nullptr);
        page.Repaint();
    }
    page.Page->SetZoom(100);
}
BENCHMARK(BM_ZoomStep)
    ->ArgName("tables")
    ->Arg(500)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

void BM_ScrollPage(benchmark::State &State)
{
    TBenchPage &page = BenchPage(2500);
    page.Page->SetZoom(100);
    page.View.ScrollTo(0, 0);
    const int height = page.View.viewport()->height();
    bool down = true;
    for (auto _ : State) {
        // One page further down, then back.
        page.View.ScrollBy(0, down ? height : -height);
        page.Repaint();
        down = !down;
    }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

// The automatic layout of a page of every table and relationship.
void BM_AutoLayout(benchmark::State &State)
{
    TBenchPage &page = BenchPage(int(State.range(0)));
    for (auto _ : State)
        AutoLayoutTables(page.Page);
    ReportShapes(State, page);
}
BENCHMARK(BM_AutoLayout)
    ->ArgName("tables")
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// Building a page of every table and relationship of the large schema, as
// adding all tables to a new page does, without its layout.
void BM_BuildPage(benchmark::State &State)
{
    BenchApplication();
    TDatabaseSchema schema;
    BuildLargeSchema(schema, int(State.range(0)));
    TDiagram diagram;
    diagram.SetDocument(&schema);
    const double faults = MinorFaults();
    for (auto _ : State) {
        TDiagramPage *page = diagram.AddPage(QStringLiteral("all"));
        diagram.BeginUpdate();
        AddSchemaShapes(diagram, page, schema);
        diagram.EndUpdate();
        benchmark::DoNotOptimize(page->GetObjectCount());
        State.PauseTiming();
        diagram.Clear();
        State.ResumeTiming();
    }
    // The first touches of memory, the clearing's included.
    State.counters["faults"] =
        benchmark::Counter(MinorFaults() - faults, benchmark::Counter::kAvgIterations);
    diagram.SetDocument(nullptr);
}
BENCHMARK(BM_BuildPage)
    ->ArgName("tables")
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The child builds the schema and times the page built from it, as opening a
// document does: its figures are that time and its page faults.
QList<double> BuildPageInChild(const QStringList &Arguments)
{
    BenchApplication();
    TDatabaseSchema schema;
    BuildLargeSchema(schema, Arguments.value(0).toInt());
    TDiagram diagram;
    diagram.SetDocument(&schema);
    const double faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    TDiagramPage *page = diagram.AddPage(QStringLiteral("all"));
    diagram.BeginUpdate();
    AddSchemaShapes(diagram, page, schema);
    diagram.EndUpdate();
    return {double(timer.nsecsElapsed()) / 1e6, MinorFaults() - faults};
}

void BM_BuildPageInFreshProcess(benchmark::State &State)
{
    TFreshFigures figures;
    if (!RunFreshProcesses(State, {QString::number(State.range(0))}, 5, figures))
        return;
    for (auto _ : State)
        State.SetIterationTime(figures.Figures[0] / 1e3);
    State.counters["build_ms"] = figures.Figures[0];
    State.counters["build_median_ms"] = figures.Medians[0];
    State.counters["faults"] = figures.Medians[1];
}
BENCHMARK(BM_BuildPageInFreshProcess)->ArgName("tables")->Apply(FreshProcessSizes);

// Zoom to fit from 100 %, with the paint of the whole page that follows.
void BM_ZoomToFit(benchmark::State &State)
{
    TBenchPage &page = BenchPage(5000);
    for (auto _ : State) {
        State.PauseTiming();
        page.Page->SetZoom(100);
        State.ResumeTiming();
        page.View.ZoomToFit();
        page.Repaint();
    }
    State.counters["zoom"] = page.Page->GetShownZoom();
    ReportShapes(State, page);
}
BENCHMARK(BM_ZoomToFit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return FreshProcessMain(argc, argv, BuildPageInChild);
}
