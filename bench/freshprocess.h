// Benchmarks of work done first in a fresh process, when none of its memory
// has been touched yet: the benchmark program runs itself as the child, the
// child does the work once, prints its figures on one line and ends at once.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace benchmark {
class State;
namespace internal {
class Benchmark;
}
} // namespace benchmark

// The work of a child, given the arguments the benchmark passed it; it
// returns its figures.
using TChildWork = std::function<QList<double>(const QStringList &Arguments)>;

// The figures of Runs fresh processes: the least of each figure over the runs,
// and the median of each.
struct TFreshFigures
{
    QList<double> Figures;
    QList<double> Medians;
    // The whole process, from starting it to its end, as the parent saw it:
    // the least and the median over the runs.
    double ProcessMs = 0;
    double ProcessMedianMs = 0;
};

// The median of the values (0 for none).
double Median(QList<double> Values);

// The main function of a benchmark program with a child: with the child's
// arguments it prepares the heap as the program does at start, runs Work and
// ends; otherwise it runs the benchmarks.
int FreshProcessMain(int argc, char **argv, const TChildWork &Work);

// Runs the child with the arguments Runs times (at least once); when a child
// fails or prints something else, the benchmark is skipped with the reason
// and the answer is false.
bool RunFreshProcesses(benchmark::State &State, const QStringList &Arguments, int Runs,
                       TFreshFigures &Best);

// The settings of a benchmark measured in fresh processes: 500, 5,000 and
// 20,000 tables, one iteration timed by the child, in milliseconds.
void FreshProcessSizes(benchmark::internal::Benchmark *Bench);

// In the child: milliseconds since its parent started it.
double MsSinceStart();
// The resident size of this process and its peak so far, in megabytes.
double ResidentMB();
double PeakResidentMB();
// The page faults of this process so far that needed no reading from disk:
// each first touch of a page of memory.
double MinorFaults();
// The processor time of the calling thread so far, in milliseconds: in the
// program itself and in the system on its behalf (page faults, say).
double ThreadUserMs();
double ThreadSystemMs();
// The page faults of the calling thread so far that needed no reading from
// disk.
double ThreadMinorFaults();
