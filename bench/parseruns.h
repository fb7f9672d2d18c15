#pragma once

#include <QString>
#include <QtGlobal>

#include "schema/engine/engineprofileregistry.h"

#include <benchmark/benchmark.h>

class TComponent;
class TDBEngineProfile;

// The SQLite profile of the source tree's profiles, loaded for Owner; none,
// with State skipped, when it is not there.
TEngineProfilePtr LoadSQLiteProfile(benchmark::State &State, TComponent &Owner);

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
