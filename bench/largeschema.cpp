/*
 * Saves the large schema to a file and times a schema's round trip through memory. Both timed
 * loops add up the bytes they handled, from which the benchmark derives its throughput.
 */
#include "largeschema.h"

#include "rtl/objects/updateguard.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <benchmark/benchmark.h>
#include <memory>

void SaveLargeSchema(const QString &FileName, int TableCount, const QString &TargetDB)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(TargetDB);
    BuildLargeSchema(schema, TableCount);
    schema.SaveToFile(FileName);
}

void TimeSaving(benchmark::State &State, TDatabaseSchema &Schema)
{
    qint64 bytes = 0;
    for (auto _ : State) {
        const QByteArray data = Schema.SaveToString();
        bytes += data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    State.SetBytesProcessed(bytes);
}

void TimeLoading(benchmark::State &State, const QByteArray &Data)
{
    qint64 bytes = 0;
    for (auto _ : State) {
        // On the heap, so that reset can free it while the timing is paused; a local would be
        // destroyed at the end of the iteration, with the clock running.
        auto target = std::make_unique<TDatabaseSchema>();
        target->LoadFromString(Data);
        bytes += Data.size();
        benchmark::DoNotOptimize(target->GetTableDefs()->Count());
        State.PauseTiming();
        target.reset();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(bytes);
}
