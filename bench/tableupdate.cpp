// The update script of one wide table against its own copy: comparing two
// collections of fields must take linear time.
#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <benchmark/benchmark.h>

namespace {

// Building both schemas stays outside the timed loop, so the figure covers only
// GetUpdateObjectSQL.
void BM_UpdateWideTable(benchmark::State &state)
{
    TComponent owner;
    LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
    TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    if (!profile) {
        state.SkipWithError("profile not found");
        return;
    }
    TDatabaseSchema source, dest;
    source.SetTargetDB(profile->GetEngineName());
    TTableDefinition *table = source.GetTableDefs()->Add();
    table->SetName(QStringLiteral("WIDE"));
    for (int i = 0; i < state.range(0); ++i) {
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(QStringLiteral("F%1").arg(i));
        field->SetDataType(ftInteger);
    }
    // Assign fills dest from source, so the timed call compares a table of state.range(0) fields
    // with a copy of itself.
    dest.Assign(&source);
    TTableDefinition *copy = dest.GetTableDefs()->GetItem(0);
    qsizetype length = 0;
    for (auto _ : state) {
        length = profile->GetUpdateObjectSQL(table, copy).size();
        benchmark::DoNotOptimize(length);
    }
    // Each round overwrites length, so this is the size of the last script, not a sum over the
    // rounds.
    state.counters["chars"] = double(length);
}

} // namespace

// The second size has four times the fields: linear comparing takes about 4 times as long,
// quadratic comparing about 16 times.
BENCHMARK(BM_UpdateWideTable)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
