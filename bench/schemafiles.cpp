// Saving and loading the 5,000-table schema: 100,000 fields, 10,000 indexes
// and 10,000 relationships.
#include "largeschema.h"

#include "schema/model/databaseschema.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Tables = 5000;

void BM_SaveLargeSchema(benchmark::State &state)
{
    TDatabaseSchema schema;
    BuildLargeSchema(schema, Tables);
    TimeSaving(state, schema);
}

void BM_LoadLargeSchema(benchmark::State &state)
{
    TDatabaseSchema source;
    BuildLargeSchema(source, Tables);
    TimeLoading(state, source.SaveToString());
}

} // namespace

BENCHMARK(BM_SaveLargeSchema)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeSchema)->Unit(benchmark::kMillisecond);
