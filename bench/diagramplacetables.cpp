// Placing the tables of the large schema on a diagram page in the program's
// main window, as its commands do: "Add All Tables" onto the empty page of a
// new document (the tables, their lines, the automatic layout and zoom to
// fit), and the OK of the "Add to diagram" dialog with every table chosen
// onto a page that already holds a few (each table at a free position, with
// its lines). Measured at several sizes to show how the time grows with the
// number of tables.
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "benchprogram.h"
#include "diagram/dialogs/addtodiagram.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "largeschema.h"
#include "rtl/objects/heapreserve.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// The heap as the program prepares it at start, before any benchmark runs.
const bool HeapPrepared = (ReserveHeapInHugePages(), true);

// The tables a user placed by hand before opening the dialog.
constexpr int PlacedByHand = 10;

// The main window over a new document holding the large schema of Tables
// tables, its diagram page shown in the editor.
struct TPlaceBench
{
    TBenchProgram Program;
    TDatabaseSchema *Schema = Program.Module->DatabaseSchema();
    TfrmDiagram *Editor = nullptr;

    explicit TPlaceBench(int Tables)
    {
        Program.Show();
        BuildLargeSchema(*Schema, Tables);
        TdmSchema *module = Program.Module.get();
        module->DocumentEditors()->OpenEditor(module->Diagram()->Pages(0), true);
        Editor =
            qobject_cast<TfrmDiagram *>(module->DocumentEditors()->GetActiveEditor()->GetForm());
        QApplication::processEvents();
    }

    void ReportShapes(benchmark::State &State) const
    {
        TDiagramPage *page = Editor->GetPage();
        int lines = 0;
        for (int i = 0; i < page->GetObjectCount(); ++i)
            lines += qobject_cast<TDiagramRelation *>(page->GetObject(i)) != nullptr;
        State.counters["shapes"] = page->GetObjectCount();
        State.counters["lines"] = lines;
    }
};

// "Add All Tables" of the diagram menu on the empty page.
void BM_AddAllTables(benchmark::State &State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto bench = std::make_unique<TPlaceBench>(int(State.range(0)));
        State.ResumeTiming();
        bench->Editor->Action(QStringLiteral("actAddAllTables"))->trigger();
        State.PauseTiming();
        bench->ReportShapes(State);
        bench.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_AddAllTables)
    ->ArgName("tables")
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The dialog "Add to diagram" with every table not yet on the page chosen,
// the page holding a row of tables placed by hand; the dialog's list is
// filled as it opens.
void BM_AddExistingTables(benchmark::State &State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto bench = std::make_unique<TPlaceBench>(int(State.range(0)));
        for (int t = 0; t < PlacedByHand; ++t)
            bench->Editor->AddItemToPage(bench->Schema->GetTableDefs()->GetItem(t),
                                         {40 + t * 240, 40}, false, false);
        State.ResumeTiming();
        TfrmAddToDiagram dialog(bench->Schema, bench->Editor);
        dialog.lvTables->selectAll();
        dialog.accept();
        State.PauseTiming();
        bench->ReportShapes(State);
        bench.reset();
        State.ResumeTiming();
    }
}
// Each line placed this way lays the page's lines out again, so the largest
// schema is left out.
BENCHMARK(BM_AddExistingTables)
    ->ArgName("tables")
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
