/*
 * Runs a benchmark's work in new processes of the same program and sums up what they measured. The
 * parent starts the program again with a switch and the current clock reading, waits for it, and
 * reads the figures from its standard output. The child recognises the switch at the start of
 * main, does the work once, prints one line and exits. The parent runs its children one after
 * another and reduces their figures to the least and the median. The functions at the end read
 * time, memory and page faults of the calling process or thread.
 */
#include "freshprocess.h"

#include "rtl/objects/heapreserve.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace {

constexpr char ChildSwitch[] = "--fresh-child";

// On Linux the steady clock is shared by all processes, so a child can subtract the reading its
// parent passed it.
qint64 SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When the parent started this process, on the steady clock.
qint64 &StartNs()
{
    static qint64 start = 0;
    return start;
}

// A line of /proc/self/status, in megabytes. getrusage would give the peak of
// the parent as well, since its figure survives the exec.
double StatusMB(const char *Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files in /proc report a size of 0, so the loop goes by an empty read. A line "VmRSS: 204800
    // kB" gives 204800 / 1024 = 200; a missing key gives -1.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(Key))
            return line.mid(int(std::strlen(Key))).trimmed().split(' ').value(0).toDouble() /
                   1024.0;
    return -1;
}

double Ms(const timeval &Time)
{
    return double(Time.tv_sec) * 1e3 + double(Time.tv_usec) / 1e3;
}

rusage ThreadUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

// The child's arguments: the switch, its start time, then the work's own.
[[noreturn]] void RunChild(int argc, char **argv, const TChildWork &Work)
{
    StartNs() = std::atoll(argv[2]);
    // The heap as the program prepares it at start.
    ReserveHeapInHugePages();
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QList<double> figures = Work(arguments);
    for (qsizetype i = 0; i < figures.size(); ++i)
        std::printf(i == 0 ? "%.3f" : " %.3f", figures[i]);
    std::printf("\n");
    // _Exit flushes no stdio buffers: without this the line would be lost in the pipe.
    std::fflush(stdout);
    // No clean-up of statics: it is not part of the work.
    std::_Exit(0);
}

// The least and the median of each figure over the runs.
void Summarise(const QList<QList<double>> &Runs, TFreshFigures &Best)
{
    // Needs at least one run, and as many figures in each run as in the first; RunChildren sees to
    // both.
    Best.Figures.clear();
    Best.Medians.clear();
    for (qsizetype i = 0; i < Runs.first().size(); ++i) {
        QList<double> values;
        for (const QList<double> &run : Runs)
            values.append(run[i]);
        Best.Figures.append(*std::min_element(values.begin(), values.end()));
        Best.Medians.append(Median(values));
    }
}

// Each run's figures, with the whole process's time as seen by the parent
// after them.
bool RunChildren(const QStringList &Arguments, int Runs, TFreshFigures &Best, QString &Error)
{
    QList<QList<double>> runs;
    for (int run = 0; run < std::max(Runs, 1); ++run) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QStringLiteral("/proc/self/exe"),
                    QStringList{QLatin1String(ChildSwitch), QString::number(SteadyNs())} +
                        Arguments);
        // Ten minutes at most for each child.
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            Error = QString::fromLocal8Bit(child.readAllStandardError()).left(300);
            return false;
        }
        const double processMs = double(timer.nsecsElapsed()) / 1e6;
        const QByteArray out = child.readAllStandardOutput().trimmed();
        QList<double> figures;
        // A child that prints no figures fails here too, as splitting empty output gives one empty
        // word, which is no number.
        for (const QByteArray &word : out.split(' ')) {
            bool ok = false;
            figures << word.toDouble(&ok);
            if (!ok) {
                Error =
                    QStringLiteral("unexpected output: ") + QString::fromLocal8Bit(out.left(200));
                return false;
            }
        }
        // Goes last so that Summarise treats it like any other figure; it is taken off again
        // below, leaving the child's own figures at their indices.
        figures << processMs;
        if (!runs.isEmpty() && figures.size() != runs.first().size()) {
            Error = QStringLiteral("the runs printed different figures");
            return false;
        }
        runs.append(figures);
    }
    Summarise(runs, Best);
    Best.ProcessMs = Best.Figures.takeLast();
    Best.ProcessMedianMs = Best.Medians.takeLast();
    return true;
}

} // namespace

double Median(QList<double> Values)
{
    if (Values.isEmpty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const qsizetype middle = Values.size() / 2;
    // Sorted 1, 2, 3 gives 2; sorted 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

int FreshProcessMain(int argc, char **argv, const TChildWork &Work)
{
    // Comes before the benchmark library sees the arguments, which would report the switch as
    // unrecognised. RunChild does not return.
    if (argc >= 3 && std::strcmp(argv[1], ChildSwitch) == 0)
        RunChild(argc, argv, Work);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

bool RunFreshProcesses(benchmark::State &State, const QStringList &Arguments, int Runs,
                       TFreshFigures &Best)
{
    QString error;
    if (RunChildren(Arguments, Runs, Best, error))
        return true;
    State.SkipWithError(("child failed: " + error.toStdString()).c_str());
    return false;
}

void FreshProcessSizes(benchmark::internal::Benchmark *Bench)
{
    // With manual time the benchmark's loop must call SetIterationTime, in seconds.
    Bench->Arg(500)->Arg(5000)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

double MsSinceStart()
{
    return double(SteadyNs() - StartNs()) / 1e6;
}

double ResidentMB()
{
    return StatusMB("VmRSS:");
}

double PeakResidentMB()
{
    return StatusMB("VmHWM:");
}

double MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

double ThreadUserMs()
{
    return Ms(ThreadUsage().ru_utime);
}

double ThreadSystemMs()
{
    return Ms(ThreadUsage().ru_stime);
}

double ThreadMinorFaults()
{
    return double(ThreadUsage().ru_minflt);
}
