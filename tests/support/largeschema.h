// The large schema of the speed goals and of the tests that need many
// related tables.
#pragma once

class TDatabaseSchema;

// Fills the schema with Tables tables of 20 fields and 2 indexes each, and
// two relationships per table (table t refers to tables t + 1 and t + 2).
void BuildLargeSchema(TDatabaseSchema &Schema, int Tables);
