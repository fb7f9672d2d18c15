// Saving and loading the 5,000-table schema: 100,000 fields, 10,000 indexes
// and 10,000 relationships.
#include "largeschema.h"

#include "schema/databaseschema.h"
#include "schema/schemaobjects.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Tables = 5000;

void BM_SaveLargeSchema(benchmark::State &state)
{
    TDatabaseSchema schema;
    BuildLargeSchema(schema, Tables);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = schema.SaveToString();
        bytes += data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(bytes);
}

void BM_LoadLargeSchema(benchmark::State &state)
{
    TDatabaseSchema source;
    BuildLargeSchema(source, Tables);
    const QByteArray data = source.SaveToString();
    qint64 bytes = 0;
    for (auto _ : state) {
        auto target = std::make_unique<TDatabaseSchema>();
        target->LoadFromString(data);
        bytes += data.size();
        benchmark::DoNotOptimize(target->GetTableDefs()->Count());
        state.PauseTiming(); // freeing the schema is not part of loading
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_SaveLargeSchema)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeSchema)->Unit(benchmark::kMillisecond);
