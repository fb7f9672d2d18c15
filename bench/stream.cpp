// Writing and reading a large component stream: a schema of many objects,
// each with a name, a description, a category and custom properties.
#include "schema/databaseschema.h"
#include "schema/schemaobjects.h"

#include <benchmark/benchmark.h>

namespace {

void FillSchema(TDatabaseSchema &schema, int count)
{
    for (int i = 0; i < count; ++i) {
        TSequence *item = schema.GetSequences()->Add();
        item->SetName(QStringLiteral("SEQ_%1").arg(i));
        item->SetDescription(QStringLiteral("Sequence number %1 of the benchmark schema").arg(i));
        item->SetCategory(QStringLiteral("Category %1").arg(i % 10));
        item->GetProps()->Add(QStringLiteral("owner=bench"));
        item->GetProps()->Add(QStringLiteral("index=%1").arg(i));
    }
}

void BM_WriteStream(benchmark::State &state)
{
    TDatabaseSchema schema;
    FillSchema(schema, int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = schema.SaveToString();
        bytes += data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(bytes);
}

void BM_ReadStream(benchmark::State &state)
{
    TDatabaseSchema source;
    FillSchema(source, int(state.range(0)));
    const QByteArray data = source.SaveToString();
    qint64 bytes = 0;
    for (auto _ : state) {
        TDatabaseSchema target;
        target.LoadFromString(data);
        bytes += data.size();
        benchmark::DoNotOptimize(target.GetSequences()->Count());
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_WriteStream)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStream)->Arg(20000)->Unit(benchmark::kMillisecond);
