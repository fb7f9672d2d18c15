// The schema tree of the 5,000-table schema: filling it, and bringing it up
// to date after one table is renamed (the notification of a changed name,
// and the refresh of the table's node).
#include "benchapplication.h"
#include "largeschema.h"

#include "app/tree/schematree.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

// Measures a tree over a generated schema, each benchmark on a TLargeTree of its own. The rename
// benchmarks build the tree once, outside the timed loop, because the updates work on nodes that
// must already be there. Each pass then gives the middle table a new name and calls the update
// being measured.
constexpr int Tables = 5000;

struct TLargeTree
{
    // The order of these members matters: a widget needs the application to exist first, and the
    // tree takes a pointer to the view. Destruction runs in reverse, so the tree goes before its
    // view.
    QApplication *App = BenchApplication();
    TDatabaseSchema Schema;
    QTreeView View;
    TSchemaTree Tree{&View};

    TLargeTree()
    {
        SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
        BuildLargeSchema(Schema, Tables);
        Schema.SetTargetDB(QStringLiteral("SQLite"));
    }
    TTableDefinition *Middle() const
    {
        return static_cast<TTableDefinition *>(Schema.GetTableDefs()->Items(Tables / 2));
    }
};

void BM_FillSchemaTree(benchmark::State &state)
{
    TLargeTree large;
    for (auto _ : state)
        large.Tree.BuildSchemaTree(&large.Schema, int(state.range(0)), nullptr);
}
BENCHMARK(BM_FillSchemaTree)
    ->Arg(0)
    ->Arg(stoByCategory | stoSeparateTriggers)
    ->Unit(benchmark::kMillisecond);

void BM_UpdateNodeAfterRename(benchmark::State &state)
{
    TLargeTree large;
    large.Tree.BuildSchemaTree(&large.Schema, 0, nullptr);
    TTableDefinition *table = large.Middle();
    int round = 0;
    for (auto _ : state) {
        // The counter makes each name new (Renamed1, Renamed2 and so on), so no pass sets the name
        // the table already has.
        table->SetName(QStringLiteral("Renamed%1").arg(++round));
        large.Tree.UpdateNode(table);
    }
}
BENCHMARK(BM_UpdateNodeAfterRename)->Unit(benchmark::kMillisecond);

void BM_RefreshTableNodeAfterRename(benchmark::State &state)
{
    TLargeTree large;
    large.Tree.BuildSchemaTree(&large.Schema, 0, nullptr);
    TTableDefinition *table = large.Middle();
    int round = 0;
    for (auto _ : state) {
        table->SetName(QStringLiteral("Renamed%1").arg(++round));
        bool renamed = false;
        large.Tree.UpdateTableNode(table, nullptr, renamed);
    }
}
BENCHMARK(BM_RefreshTableNodeAfterRename)->Unit(benchmark::kMillisecond);

void BM_ReorderTablesAfterRename(benchmark::State &state)
{
    TLargeTree large;
    large.Tree.BuildSchemaTree(&large.Schema, stoAlphaSort, nullptr);
    TTableDefinition *table = large.Middle();
    // Looked up once before the loop, so that finding the node is not part of the time.
    TSchemaTreeNode *tables = large.Tree.FindCollectionNode(large.Schema.GetTableDefs());
    int round = 0;
    for (auto _ : state) {
        table->SetName(QStringLiteral("Renamed%1").arg(++round));
        large.Tree.UpdateNode(table);
        large.Tree.ReorderItems(tables);
    }
}
BENCHMARK(BM_ReorderTablesAfterRename)->Unit(benchmark::kMillisecond);

} // namespace
