// Generating the create script of schemas of 500, 5,000 and 20,000 tables
// with each of the engine profiles of dbdefs/.
#include "largeschema.h"

#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CreateScript(benchmark::State &state, const char *Engine)
{
    TComponent owner;
    LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
    TEngineProfilePtr profile = FindEngineProfile(QString::fromLatin1(Engine));
    if (!profile) {
        state.SkipWithError("profile not found");
        return;
    }
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    BuildLargeSchema(schema, int(state.range(0)));
    profile->UpdateSQLFieldTypes(&schema);
    qsizetype length = 0;
    for (auto _ : state) {
        const QString script = profile->GetCreateSchemaSQL(&schema);
        length = script.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["chars"] = double(length);
}

BENCHMARK_CAPTURE(BM_CreateScript, Firebird, "Firebird")
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateScript, SQLite, "SQLite")
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateScript, PostgreSQL, "PostgreSQL")
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

} // namespace
