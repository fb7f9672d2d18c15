// Generating the create script of schemas of 500, 5,000 and 20,000 tables
// with each of the engine profiles of dbdefs/: again and again in one
// process, and as the first script of a fresh process that has just opened
// the schema from its file (also of 100 tables, where starting the process
// is most of the whole).
#include "freshprocess.h"
#include "largeschema.h"

#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int ChildRuns = 5;

TEngineProfilePtr LoadProfile(TComponent &Owner, const QString &Engine)
{
    LoadEngineProfiles(&Owner, QStringLiteral(ORVANE_DBDEFS));
    return FindEngineProfile(Engine);
}

void BM_CreateScript(benchmark::State &state, const char *Engine)
{
    TComponent owner;
    TEngineProfilePtr profile = LoadProfile(owner, QString::fromLatin1(Engine));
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

// The child loads the profiles and opens the file (engine and schema file as
// arguments) and times the script: its figures are that time, the script's
// length, the peak memory, the page faults of the script and the time the
// profiles took.
QList<double> ScriptInChild(const QStringList &Arguments)
{
    TComponent owner;
    QElapsedTimer timer;
    timer.start();
    TEngineProfilePtr profile = LoadProfile(owner, Arguments.value(0));
    const double profileMs = double(timer.nsecsElapsed()) / 1e6;
    if (!profile)
        return {};
    TDatabaseSchema schema;
    schema.LoadFromFile(Arguments.value(1));
    profile->UpdateSQLFieldTypes(&schema);
    const double faults = MinorFaults();
    timer.restart();
    const QString script = profile->GetCreateSchemaSQL(&schema);
    const double scriptMs = double(timer.nsecsElapsed()) / 1e6;
    return {scriptMs, double(script.size()), PeakResidentMB(), MinorFaults() - faults, profileMs};
}

void BM_CreateScriptInFreshProcess(benchmark::State &state, const char *Engine)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("large.dbs"));
    SaveLargeSchema(fileName, int(state.range(0)), QString::fromLatin1(Engine));
    TFreshFigures figures;
    if (!RunFreshProcesses(state, {QString::fromLatin1(Engine), fileName}, ChildRuns, figures))
        return;
    if (figures.Figures.size() != 5) {
        state.SkipWithError("profile not found");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(figures.Figures[0] / 1e3);
    state.counters["script_ms"] = figures.Figures[0];
    state.counters["script_median_ms"] = figures.Medians[0];
    state.counters["chars"] = figures.Figures[1];
    state.counters["peak_MB"] = figures.Figures[2];
    state.counters["script_faults"] = figures.Medians[3];
    state.counters["profiles_ms"] = figures.Medians[4];
    // Starting the process, loading its libraries, opening and ending, as
    // the parent saw it.
    state.counters["process_ms"] = figures.ProcessMs;
}

} // namespace

int main(int argc, char **argv)
{
    for (const char *engine : {"Firebird", "SQLite", "PostgreSQL"}) {
        const std::string name = engine;
        benchmark::RegisterBenchmark(("BM_CreateScript/" + name).c_str(), BM_CreateScript, engine)
            ->Arg(500)
            ->Arg(5000)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_CreateScriptInFreshProcess/" + name).c_str(),
                                     BM_CreateScriptInFreshProcess, engine)
            ->Apply(FreshProcessSizes)
            ->Arg(100);
    }
    return FreshProcessMain(argc, argv, ScriptInChild);
}
