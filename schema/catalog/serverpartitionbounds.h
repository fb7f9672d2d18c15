// Partition bounds as the server keeps them: the values of a partition's
// bounds in a schema ('2022-04-01 01:00:00+01', '1' for an integer key) and
// those the catalog holds ('2022-04-01 00:00:00+00', 1) are read by the
// server as values of the partitioned table's key columns, so that a bound
// the server keeps the same is no difference, as far as the engine profile
// says how ([Engine] ServerBoundRows).
#pragma once

#include "schema/catalog/export.h"

#include <functional>
#include <memory>

class QString;
class TDBEngineProfile;
class TDataSet;
class TDatabaseSchema;

// Runs one statement on the database and returns its rows (or none); raises
// on failure.
using TServerStatement = std::function<std::unique_ptr<TDataSet>(const QString &SQL)>;

// Gives each partition of Catalog (read from the database that Run reaches)
// the bound of the table of its name in Schema where the two texts differ
// but the server reads the same values from both. A bound whose lists hold
// an expression, or whose partitioned table's key is not a list of columns,
// is left as it is. Returns how many partitions took the schema's bound.
ORVANE_SCHEMA_CATALOG_EXPORT int TakeServerPartitionBounds(const TDBEngineProfile &Profile,
                                                           TDatabaseSchema *Schema,
                                                           TDatabaseSchema *Catalog,
                                                           const TServerStatement &Run);
