// Opening a saved .dbs of 500, 5,000 and 20,000 tables in a fresh process, as
// the program does when it starts with a document: the time of the opening,
// the time of the whole process less that of a process that opens nothing,
// and the peak memory of each. The program runs itself as the child;
//   bench_schemaopen --save <tables> <file> [<engine>]   writes a schema to open (for
//   profiling), for the engine named (none when left out).
#include "freshprocess.h"
#include "largeschema.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int ChildRuns = 5;

// The child opens the file it is given, or nothing: its figures are the time
// of the opening, that of freeing the schema, its peak memory and the tables
// read.
QList<double> OpenInChild(const QStringList &Arguments)
{
    QElapsedTimer timer;
    timer.start();
    auto schema = std::make_unique<TDatabaseSchema>();
    int tables = 0;
    if (!Arguments.isEmpty()) {
        schema->LoadFromFile(Arguments.first());
        tables = schema->GetTableDefs()->Count();
    }
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    const double peak = PeakResidentMB();
    timer.restart();
    schema.reset();
    const double teardownMs = double(timer.nsecsElapsed()) / 1e6;
    return {openMs, teardownMs, peak, double(tables)};
}

void BM_OpenSchemaFile(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("large.dbs"));
    SaveLargeSchema(fileName, tables);
    TFreshFigures empty;
    TFreshFigures open;
    if (!RunFreshProcesses(state, {}, ChildRuns, empty) ||
        !RunFreshProcesses(state, {fileName}, ChildRuns, open))
        return;
    if (open.Figures.value(3) != tables) {
        state.SkipWithError("the file did not open whole");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(open.Figures[0] / 1e3);
    state.counters["open_ms"] = open.Figures[0];
    state.counters["open_median_ms"] = open.Medians[0];
    state.counters["process_less_empty_ms"] = open.ProcessMs - empty.ProcessMs;
    state.counters["teardown_ms"] = open.Figures[1];
    state.counters["peak_MB"] = open.Figures[2];
    state.counters["empty_peak_MB"] = empty.Figures[2];
}

} // namespace

BENCHMARK(BM_OpenSchemaFile)->Apply(FreshProcessSizes);

int main(int argc, char **argv)
{
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--save") == 0) {
        SaveLargeSchema(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]),
                        argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString());
        return 0;
    }
    return FreshProcessMain(argc, argv, OpenInChild);
}
