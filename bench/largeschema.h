// Shared pieces of the schema benchmarks: the large schema and its file, and
// the timed loops that save and load a schema.
#pragma once

#include "tests/support/largeschema.h"

#include <QByteArray>
#include <QString>

class TDatabaseSchema;
namespace benchmark {
class State;
}

// Saves the large schema of TableCount tables, for the engine named (none
// when empty), as FileName.
void SaveLargeSchema(const QString &FileName, int TableCount, const QString &TargetDB = QString());
// Times SaveToString of the schema.
void TimeSaving(benchmark::State &State, TDatabaseSchema &Schema);
// Times LoadFromString of the data into a fresh schema (freeing it is not timed).
void TimeLoading(benchmark::State &State, const QByteArray &Data);
