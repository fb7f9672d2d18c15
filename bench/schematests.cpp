// Running the schema tests over the 5,000-table schema, with a profile that
// maps the schema's SQL types.
#include "largeschema.h"

#include "rtl/component.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/databaseschema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Tables = 5000;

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
    BuildLargeSchema(schema, Tables);
    TDBSchemaTester tester;
    for (auto _ : state) {
        tester.TestSchema(&schema);
        benchmark::DoNotOptimize(tester.GetTestResults()->Count());
    }
    state.counters["messages"] = double(tester.GetTestResults()->Count());
    FreeEngineProfiles(&owner);
}

} // namespace

BENCHMARK(BM_TestLargeSchema)->Unit(benchmark::kMillisecond);
