// Running the schema tests over schemas of 5,000 and 10,000 tables, with a
// profile that maps the schema's SQL types: the time grows linearly.
#include "largeschema.h"

#include "rtl/objects/component.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_TestLargeSchema(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("bench.dbp")));
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the profile");
        return;
    }
    file.write("[Engine]\nEngineName=BENCH\nMaxIdLength=31\n"
               "[FieldTypes]\nINTEGER=ftInteger\nVARCHAR=ftString\n");
    file.close();
    TComponent owner;
    LoadEngineProfiles(&owner, dir.path());

    TDatabaseSchema schema;
    schema.SetTargetDB(QStringLiteral("BENCH"));
    BuildLargeSchema(schema, int(state.range(0)));
    TDBSchemaTester tester;
    for (auto _ : state) {
        tester.TestSchema(&schema);
        benchmark::DoNotOptimize(tester.GetTestResults()->Count());
    }
    state.counters["messages"] = double(tester.GetTestResults()->Count());
    FreeEngineProfiles(&owner);
}

} // namespace

BENCHMARK(BM_TestLargeSchema)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
