// A partition bound of a list of 20,000 and 80,000 values: its comparison
// key, the comparison of two of its texts, and the comparison with a
// database's catalog, where the values of both texts are readied for the
// server (which the benchmark does not run). Each grows in line with the
// number of values: the time of 80,000 is about four times that of 20,000.
#include "schema/catalog/serverpartitionbounds.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/partitionbound.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/schemabuilder.h"

#include <benchmark/benchmark.h>

namespace {

// FOR VALUES IN (...) of Count values, quoted or as numbers.
QString Bound(qsizetype Count, bool Quoted)
{
    QStringList values;
    values.reserve(Count);
    for (qsizetype i = 0; i < Count; ++i)
        values << (Quoted ? QStringLiteral("'%1'") : QStringLiteral("%1")).arg(i + 1);
    return QStringLiteral("FOR VALUES IN (%1)").arg(values.join(QStringLiteral(", ")));
}

void BM_PartitionBoundKey(benchmark::State &State)
{
    const QString bound = Bound(State.range(0), true);
    for (auto _ : State)
        benchmark::DoNotOptimize(PartitionBoundKey(bound));
}
BENCHMARK(BM_PartitionBoundKey)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_SameSQLTextOfBounds(benchmark::State &State)
{
    const QString quoted = Bound(State.range(0), true);
    const QString numbers = Bound(State.range(0), false);
    for (auto _ : State)
        benchmark::DoNotOptimize(SameSQLText(SPartitionBoundProp, quoted, numbers));
}
BENCHMARK(BM_SameSQLTextOfBounds)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The schema's partition holds its values quoted, the catalog's as numbers.
void BM_ServerPartitionBounds(benchmark::State &State)
{
    SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
    TComponent owner;
    LoadEngineProfiles(&owner);
    const TEngineProfilePtr profile = GetEngineProfile(QStringLiteral("PostgreSQL"));
    TDatabaseSchema schema;
    TDatabaseSchema catalog;
    AddTable(schema, QStringLiteral("part"))
        ->SetPropValue(SPartitionBoundProp, Bound(State.range(0), true));
    TTableDefinition *held = AddTable(catalog, QStringLiteral("part"));
    held->SetPropValue(SPartitionBoundProp, Bound(State.range(0), false));
    held->SetPropValue(QStringLiteral("PartitionOf"), QStringLiteral("Whole"));
    AddTable(catalog, QStringLiteral("Whole"))
        ->SetPropValue(QStringLiteral("PartitionBy"), QStringLiteral("LIST (id)"));
    qsizetype sent = 0;
    const TServerStatement run = [&sent](const QString &SQL) {
        sent += SQL.size();
        return std::unique_ptr<TDataSet>();
    };
    for (auto _ : State)
        benchmark::DoNotOptimize(TakeServerPartitionBounds(*profile, &schema, &catalog, run));
    State.counters["sent"] = static_cast<double>(sent) / State.iterations();
}
BENCHMARK(BM_ServerPartitionBounds)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
