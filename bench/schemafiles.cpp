// Saving and loading schemas of 500, 5,000 and 20,000 tables (at 5,000:
// 100,000 fields, 10,000 indexes and 10,000 relationships).
#include "largeschema.h"

#include "schema/model/core/databaseschema.h"

#include <benchmark/benchmark.h>

namespace {

// Times the writing and the reading of a generated schema through shared timing helpers. The
// benchmark's argument sets the number of tables, and the schema is built before either helper is
// called.
void BM_SaveLargeSchema(benchmark::State &state)
{
    TDatabaseSchema schema;
    BuildLargeSchema(schema, int(state.range(0)));
    TimeSaving(state, schema);
}

void BM_LoadLargeSchema(benchmark::State &state)
{
    TDatabaseSchema source;
    BuildLargeSchema(source, int(state.range(0)));
    // The text is complete before TimeLoading is entered.
    TimeLoading(state, source.SaveToString());
}

} // namespace

BENCHMARK(BM_SaveLargeSchema)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeSchema)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
