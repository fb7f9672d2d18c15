// Placing the tables of the large schema on a diagram page in the program's
// main window, as its commands do: "Add All Tables" onto the empty page of a
// new document (the tables, their lines, the automatic layout and zoom to
// fit), and the OK of the "Add to diagram" dialog with every table chosen
// onto a page that already holds a few (each table at a free position, with
// its lines), and the dialog's list filled and filtered over a page that
// shows nearly every table; the dialog with every table chosen on the empty
// page (placed, then laid out automatically), and "Add Related Tables" of the
// pop-up menu on a table that many tables on no page yet refer to, the page
// holding all other tables with their lines. Measured at several sizes to
// show how the time grows with the number of tables.
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "benchprogram.h"
#include "diagram/dialogs/addtodiagram.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/view/diagramcontrol.h"
#include "largeschema.h"
#include "rtl/objects/heapreserve.h"
#include "rtl/objects/updateguard.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <functional>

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

// Times Work on a new program with State.range(0) tables, after Prepare
// (not timed); the shapes of the page are reported.
void TimeOnNewProgram(benchmark::State &State, const std::function<void(TPlaceBench &)> &Prepare,
                      const std::function<void(TPlaceBench &)> &Work)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto bench = std::make_unique<TPlaceBench>(int(State.range(0)));
        Prepare(*bench);
        State.ResumeTiming();
        Work(*bench);
        State.PauseTiming();
        bench->ReportShapes(State);
        bench.reset();
        State.ResumeTiming();
    }
}

// Measured once, in milliseconds, at 500 and at 5,000 tables.
void AtSmallAndLargeSchema(benchmark::internal::Benchmark *Bench)
{
    Bench->ArgName("tables")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

// OK in the dialog "Add to diagram" with every table it lists chosen.
void AddEveryListedTable(TPlaceBench &Bench)
{
    TfrmAddToDiagram dialog(Bench.Schema, Bench.Editor);
    dialog.lvTables->selectAll();
    dialog.accept();
}

// "Add All Tables" of the diagram menu on the empty page.
void BM_AddAllTables(benchmark::State &State)
{
    TimeOnNewProgram(
        State, [](TPlaceBench &) {},
        [](TPlaceBench &Bench) {
            Bench.Editor->Action(QStringLiteral("actAddAllTables"))->trigger();
        });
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
    TimeOnNewProgram(
        State,
        [](TPlaceBench &Bench) {
            for (int t = 0; t < PlacedByHand; ++t)
                Bench.Editor->AddItemToPage(Bench.Schema->GetTableDefs()->GetItem(t),
                                            {40 + t * 240, 40}, false, false);
        },
        AddEveryListedTable);
}
BENCHMARK(BM_AddExistingTables)
    ->ArgName("tables")
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The dialog "Add to diagram" with every table chosen on the empty page: the
// tables at the dialog's places with their lines, then the automatic layout.
void BM_AddTablesToEmptyPage(benchmark::State &State)
{
    TimeOnNewProgram(
        State, [](TPlaceBench &) {}, AddEveryListedTable);
}
BENCHMARK(BM_AddTablesToEmptyPage)->Apply(AtSmallAndLargeSchema);

// How many tables refer to the table whose related tables are added.
constexpr int HubReferences = 100;

// "Add Related Tables" on TABLE_0, which HubReferences tables spread over
// the schema refer to besides its neighbours of the large schema. The page
// holds TABLE_0 and, placed through the dialog, every table but those related
// to it, with their lines; the command places the related tables, each with
// its lines to TABLE_0 and to its neighbours.
void BM_AddRelatedTables(benchmark::State &State)
{
    TimeOnNewProgram(
        State,
        [](TPlaceBench &Bench) {
            TTableDefinitions *tables = Bench.Schema->GetTableDefs();
            {
                const TUpdateGuard update(*Bench.Schema);
                for (int k = 1; k <= HubReferences; ++k) {
                    TRelationship *relationship = Bench.Schema->GetRelationships()->AddRelationship(
                        tables->GetItem(k * tables->Count() / (HubReferences + 1))->GetName(),
                        QStringLiteral("TABLE_0"));
                    relationship->SetName(QStringLiteral("FK_HUB_%1").arg(k));
                    relationship->SetDetailKeyFields(QStringLiteral("FIELD_3"));
                    relationship->SetMasterKeyFields(QStringLiteral("ID"));
                    relationship->SetDetailRelationName(relationship->GetName());
                    relationship->SetMasterRelationName(QStringLiteral("R") +
                                                        relationship->GetName());
                }
            }
            Bench.Editor->AddItemToPage(tables->GetItem(0), {40, 40}, false, false);
            TRelations *ends = tables->GetItem(0)->GetRelations();
            QSet<const TTableDefinition *> related;
            for (int i = 0; i < ends->Count(); ++i)
                related.insert(ends->GetItem(i)->GetPeerRelation()->GetTableDef());
            TfrmAddToDiagram dialog(Bench.Schema, Bench.Editor);
            for (int i = 0; i < dialog.lvTables->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = dialog.lvTables->topLevelItem(i);
                item->setSelected(!related.contains(qobject_cast<TTableDefinition *>(
                    item->data(0, Qt::UserRole).value<QObject *>())));
            }
            dialog.accept();
            TDiagramControl *view = Bench.Editor->DiagramControl();
            view->ClearSelection();
            view->SelectObject(Bench.Editor->GetPage()->GetObject(0), false);
            Bench.Editor->UpdateActions();
        },
        [](TPlaceBench &Bench) {
            Bench.Editor->Action(QStringLiteral("actAddRelatedTables"))->trigger();
        });
}
BENCHMARK(BM_AddRelatedTables)->Apply(AtSmallAndLargeSchema);

// The dialog "Add to diagram" opened on a page that shows every table but
// ten, its filter then typed and cleared: the list is filled three times,
// each time leaving out the tables on the page.
void BM_FilterTablesOnFullPage(benchmark::State &State)
{
    TimeOnNewProgram(
        State,
        [](TPlaceBench &Bench) {
            TTableDefinitions *tables = Bench.Schema->GetTableDefs();
            Bench.Editor->PlaceTables(
                [&Bench, tables] {
                    for (int t = PlacedByHand; t < tables->Count(); ++t) {
                        bool existed = false;
                        Bench.Editor->AddTableView(tables->GetItem(t), {-1, -1}, false, false,
                                                   existed);
                    }
                },
                TfrmDiagram::TAfterPlacing::LayOutLines);
        },
        [&State](TPlaceBench &Bench) {
            TfrmAddToDiagram dialog(Bench.Schema, Bench.Editor);
            dialog.edtFilter->setText(QStringLiteral("TABLE_1"));
            dialog.edtFilter->clear();
            State.counters["listed"] = dialog.lvTables->topLevelItemCount();
        });
}
BENCHMARK(BM_FilterTablesOnFullPage)
    ->ArgName("tables")
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
