// The schema manager over the 5,000-table schema in the real main window:
// "*ID*" searched in every property of every object, the list filled; and
// "ID" in every property, which most fields hold.
#include "app/document/document.h"
#include "app/schematools/manageschema.h"
#include "app/shell/mainwindow.h"
#include "benchprogram.h"
#include "largeschema.h"
#include "schema/engine/engineprofileregistry.h"
#include "ui/grids/collectionview.h"
#include "ui/settings/appprofile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void SearchEverywhere(benchmark::State &State, const QString &Text)
{
    TBenchProgram program;
    TdmSchema *module = program.Module.get();
    program.Show();
    BuildLargeSchema(*module->DatabaseSchema(), 5000);
    TfrmManageSchema *form = ShowSchemaManager();
    QApplication::processEvents();
    form->ObjectTypeCombo()->setCurrentIndex(0);
    form->PropertyCombo()->setCurrentIndex(0);
    form->WildcardBox()->setChecked(true);
    form->FindTextCombo()->setEditText(Text);
    for (auto _ : State) {
        form->Search();
        form->Grid()->viewport()->repaint();
    }
    // Only the first "*" is a wildcard: the hits are the values holding "ID*".
    State.counters["hits"] = double(form->Results()->Count());
}

} // namespace

BENCHMARK_CAPTURE(SearchEverywhere, Wildcard, QStringLiteral("*ID*"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(SearchEverywhere, Plain, QStringLiteral("ID"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
