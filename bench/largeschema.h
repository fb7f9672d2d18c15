// Shared pieces of the schema benchmarks: the large schema, and the timed
// loops that save and load a schema.
#pragma once

#include <QByteArray>

class TDatabaseSchema;
namespace benchmark {
class State;
}

// Fills the schema with Tables tables of 20 fields and 2 indexes each, and
// two relationships per table.
void BuildLargeSchema(TDatabaseSchema &Schema, int Tables);
// Times SaveToString of the schema.
void TimeSaving(benchmark::State &State, TDatabaseSchema &Schema);
// Times LoadFromString of the data into a fresh schema (freeing it is not timed).
void TimeLoading(benchmark::State &State, const QByteArray &Data);
