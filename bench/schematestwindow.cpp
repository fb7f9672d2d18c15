// The consistency test window over the 5,000-table schema in the real main
// window: one run of the test with the list filled and painted.
#include "app/document/document.h"
#include "app/schematools/schematest.h"
#include "app/shell/mainwindow.h"
#include "benchprogram.h"
#include "largeschema.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "ui/grids/gridview.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_TestWindowRun(benchmark::State &State)
{
    TBenchProgram program;
    TdmSchema *module = program.Module.get();
    program.Show();
    BuildLargeSchema(*module->DatabaseSchema(), 5000);
    TfrmSchemaTest *form = ShowSchemaTest(false);
    QApplication::processEvents();
    for (auto _ : State) {
        form->RunTest(false);
        form->Grid()->viewport()->repaint();
    }
    State.counters["messages"] = double(form->Shown().size());
    if (form->Grid()->GetRowCount() < 1)
        State.SkipWithError("the list was not filled");
}

// The tester alone on the same schema, for comparison.
void BM_TesterOnly(benchmark::State &State)
{
    TComponent profiles(nullptr);
    LoadEngineProfiles(&profiles, QStringLiteral(ORVANE_DBDEFS));
    TDatabaseSchema schema;
    schema.SetTargetDB(QStringLiteral("SQLite"));
    BuildLargeSchema(schema, 5000);
    TDBSchemaTester tester;
    for (auto _ : State) {
        tester.ClearResults();
        tester.TestSchema(&schema);
    }
    State.counters["messages"] = double(tester.GetTestResults()->Count());
}

} // namespace

BENCHMARK(BM_TesterOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TestWindowRun)->Unit(benchmark::kMillisecond)->Iterations(5);
