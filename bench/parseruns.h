#pragma once

#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>

class TDBEngineProfile;

// What the runs of a script's parse came to: the best run's time, and the
// tables and errors of the last run.
struct TParseRuns
{
    qint64 BestNs = -1;
    int Tables = 0;
    int Errors = 0;
};

// Reads Script into a new schema with the profile's DDL parser once for each
// iteration of State, which is given the parse's time alone (freeing the
// parsed schema is not timed).
TParseRuns RunParses(benchmark::State &State, const QString &Script, TDBEngineProfile *Profile);
