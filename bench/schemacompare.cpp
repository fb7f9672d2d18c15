// Comparing two versions of the 5,000-table schema that differ in 50 objects
// (25 tables with a changed description, 25 with a new field) and filling the
// compare window's rows: the comparison, the property rows of the altered
// tables, every row expanded and the text of every cell read.
#include "largeschema.h"

#include "tools/compare/comparerows.h"

#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Tables = 5000;
constexpr int Changed = 50;

struct TTwoVersions
{
    TDatabaseSchema Old;
    TDatabaseSchema New;

    TTwoVersions()
    {
        SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
        BuildLargeSchema(Old, Tables);
        BuildLargeSchema(New, Tables);
        for (int i = 0; i < Changed; ++i) {
            auto *table =
                static_cast<TTableDefinition *>(New.GetTableDefs()->Items(i * (Tables / Changed)));
            if (i % 2 == 0) {
                table->SetDescription(QStringLiteral("Changed %1").arg(i));
            } else {
                auto *field = static_cast<TFieldDefinition *>(table->GetFieldDefs()->Add());
                field->SetName(QStringLiteral("added_%1").arg(i));
            }
        }
    }
};

void BM_CompareAndFillGrid(benchmark::State &state)
{
    TTwoVersions versions;
    qint64 rows = 0;
    for (auto _ : state) {
        TCompareSchema root(&versions.Old, &versions.New);
        PruneCompareNode(&root, [](const QString &A, const QString &B) { return A == B; });
        TCompareRows grid;
        grid.Reset(&root);
        grid.FullExpand();
        rows = grid.RowCount();
        for (int r = 1; r <= grid.RowCount(); ++r) {
            benchmark::DoNotOptimize(CompareCellText(grid.Entry(r).Node->Source()));
            benchmark::DoNotOptimize(CompareCellText(grid.Entry(r).Node->Dest()));
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CompareAndFillGrid)->Unit(benchmark::kMillisecond);

// The comparison alone, for the share of the model's comparison in the above.
void BM_CompareOnly(benchmark::State &state)
{
    TTwoVersions versions;
    for (auto _ : state) {
        TCompareSchema root(&versions.Old, &versions.New);
        benchmark::DoNotOptimize(root.ItemCount());
    }
}
BENCHMARK(BM_CompareOnly)->Unit(benchmark::kMillisecond);

} // namespace
