// Writing and reading a large component stream: a schema of many objects,
// each with a name, a description, a category and custom properties.
#include "largeschema.h"

#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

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
    TimeSaving(state, schema);
}

void BM_ReadStream(benchmark::State &state)
{
    TDatabaseSchema source;
    FillSchema(source, int(state.range(0)));
    TimeLoading(state, source.SaveToString());
}

} // namespace

BENCHMARK(BM_WriteStream)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStream)->Arg(20000)->Unit(benchmark::kMillisecond);
