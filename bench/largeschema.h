// Shared pieces of the schema benchmarks: the large schema, and the timed
// loops that save and load a schema.
#pragma once

#include "tests/support/largeschema.h"

#include <QByteArray>

class TDatabaseSchema;
namespace benchmark {
class State;
}

// Times SaveToString of the schema.
void TimeSaving(benchmark::State &State, TDatabaseSchema &Schema);
// Times LoadFromString of the data into a fresh schema (freeing it is not timed).
void TimeLoading(benchmark::State &State, const QByteArray &Data);
