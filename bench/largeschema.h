// The large schema of the benchmarks: tables with fields, a primary key and a
// second index each, and relationships between them.
#pragma once

class TDatabaseSchema;

// Fills the schema with Tables tables of 20 fields and 2 indexes each, and
// two relationships per table.
void BuildLargeSchema(TDatabaseSchema &Schema, int Tables);
