// Running the schema tests over schemas of 5,000 and 10,000 tables, with a
// profile that maps the schema's SQL types: the time grows linearly. And over
// 1,000 Firebird procedures whose header comment ends with "as" above a rule
// of dashes, which the check of the engine's own form reads past: without
// that check (the profile's RoutineForm left empty), with it as the schema
// test window runs it again and again, and with a new tester each time as a
// save or an update runs it.
#include "largeschema.h"

#include "rtl/objects/component.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/storedproc.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The schema tested again and again; the count of messages as a counter.
void TestRepeatedly(benchmark::State &state, TDatabaseSchema &schema)
{
    TDBSchemaTester tester;
    for (auto _ : state) {
        tester.TestSchema(&schema);
        benchmark::DoNotOptimize(tester.GetTestResults()->Count());
    }
    state.counters["messages"] = double(tester.GetTestResults()->Count());
}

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
    TestRepeatedly(state, schema);
    FreeEngineProfiles(&owner);
}

void BM_TestCommentedRoutines(benchmark::State &state)
{
    enum { WithoutCheck, SameTester, NewTester };
    const auto mode = state.range(1);
    // Firebird's own profile, its RoutineForm left empty for the run
    // without the check.
    QFile source(QStringLiteral(ORVANE_DBDEFS "/firebird.dbp"));
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("firebird.dbp")));
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot copy the Firebird profile");
        return;
    }
    QByteArray profile = source.readAll();
    if (mode == WithoutCheck)
        profile.replace("\nRoutineForm=", "\nRoutineForm=\nUnused=");
    copy.write(profile);
    copy.close();
    TComponent owner;
    LoadEngineProfiles(&owner, dir.path());
    TDatabaseSchema schema;
    schema.SetTargetDB(QStringLiteral("Firebird"));
    const QString rule(40, u'-');
    for (int i = 0; i < state.range(0); ++i) {
        const QString name = QStringLiteral("P_TOTAL_%1").arg(i);
        TStoredProcDefinition *proc = schema.GetStoredProcs()->Add();
        proc->SetName(name);
        proc->GetDefinition()->SetText(
            QStringLiteral("CREATE PROCEDURE %1 RETURNS (TOTAL INTEGER)\n"
                           "-- computes the total as\n%2\nAS\nBEGIN\n"
                           "  TOTAL = CAST(1 AS INTEGER);\n  SUSPEND;\nEND")
                .arg(name, rule));
    }
    if (mode == NewTester) {
        for (auto _ : state) {
            TDBSchemaTester tester;
            tester.TestSchema(&schema);
            benchmark::DoNotOptimize(tester.GetTestResults()->Count());
        }
    } else {
        TestRepeatedly(state, schema);
    }
    FreeEngineProfiles(&owner);
}

} // namespace

BENCHMARK(BM_TestLargeSchema)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestCommentedRoutines)
    ->ArgNames({"routines", "mode"})
    ->ArgsProduct({{1000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
