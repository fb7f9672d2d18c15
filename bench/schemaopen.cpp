// Opening a saved .dbs of 500, 5,000 and 20,000 tables in a fresh process, as
// the program does when it starts with a document: the time of the opening,
// the time of the whole process less that of a process that opens nothing,
// and the peak memory of each. The program runs itself as the child:
//   bench_schemaopen --open <file>   opens the file and prints its figures
//   bench_schemaopen --empty         prints the figures of doing nothing
//   bench_schemaopen --save <tables> <file>   writes a schema to open (for profiling)
#include "largeschema.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int ChildRuns = 5;

// The peak resident size of this process image (VmHWM): getrusage would give
// that of the parent as well, since its figure survives the exec.
long PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The child: "<open ms> <teardown ms> <peak kB> <tables>" on standard output.
// The process ends without the usual clean-up of statics.
int RunChild(const char *FileName)
{
    QElapsedTimer timer;
    timer.start();
    auto schema = std::make_unique<TDatabaseSchema>();
    int tables = 0;
    if (FileName) {
        schema->LoadFromFile(QString::fromLocal8Bit(FileName));
        tables = schema->GetTableDefs()->Count();
    }
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    const long peak = PeakKilobytes();
    timer.restart();
    schema.reset();
    const double teardownMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.3f %.3f %ld %d\n", openMs, teardownMs, peak, tables);
    std::fflush(stdout);
    std::_Exit(0);
}

struct TChildFigures
{
    double ProcessMs = 0;
    double OpenMs = 0;
    double TeardownMs = 0;
    double PeakMB = 0;
    int Tables = 0;
};

// Runs the child a few times; the best time of each figure, the peak memory
// of the last run (it does not vary).
bool RunChildren(const QStringList &Arguments, TChildFigures &Best, QString &Error)
{
    for (int run = 0; run < ChildRuns; ++run) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QStringLiteral("/proc/self/exe"), Arguments);
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            Error = QString::fromLocal8Bit(child.readAllStandardError()).left(300);
            return false;
        }
        const double processMs = double(timer.nsecsElapsed()) / 1e6;
        TChildFigures figures;
        long peak = 0;
        const QByteArray out = child.readAllStandardOutput();
        if (std::sscanf(out.constData(), "%lf %lf %ld %d", &figures.OpenMs, &figures.TeardownMs,
                        &peak, &figures.Tables) != 4) {
            Error = QStringLiteral("unexpected output: ") + QString::fromLocal8Bit(out.left(200));
            return false;
        }
        figures.ProcessMs = processMs;
        figures.PeakMB = double(peak) / 1024.0;
        if (run == 0) {
            Best = figures;
        } else {
            Best.ProcessMs = std::min(Best.ProcessMs, figures.ProcessMs);
            Best.OpenMs = std::min(Best.OpenMs, figures.OpenMs);
            Best.TeardownMs = std::min(Best.TeardownMs, figures.TeardownMs);
            Best.PeakMB = figures.PeakMB;
        }
    }
    return true;
}

void BM_OpenSchemaFile(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("large.dbs"));
    {
        TDatabaseSchema schema;
        BuildLargeSchema(schema, tables);
        schema.SaveToFile(fileName);
    }
    TChildFigures empty;
    TChildFigures open;
    QString error;
    if (!RunChildren({QStringLiteral("--empty")}, empty, error) ||
        !RunChildren({QStringLiteral("--open"), fileName}, open, error)) {
        state.SkipWithError(("child failed: " + error.toStdString()).c_str());
        return;
    }
    if (open.Tables != tables) {
        state.SkipWithError("the file did not open whole");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(open.OpenMs / 1e3);
    state.counters["open_ms"] = open.OpenMs;
    state.counters["process_less_empty_ms"] = open.ProcessMs - empty.ProcessMs;
    state.counters["teardown_ms"] = open.TeardownMs;
    state.counters["peak_MB"] = open.PeakMB;
    state.counters["empty_peak_MB"] = empty.PeakMB;
}

} // namespace

BENCHMARK(BM_OpenSchemaFile)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return RunChild(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--empty") == 0)
        return RunChild(nullptr);
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0) {
        TDatabaseSchema schema;
        BuildLargeSchema(schema, std::atoi(argv[2]));
        schema.SaveToFile(QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
