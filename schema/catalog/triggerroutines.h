// A trigger whose text makes the routine it runs before the trigger (CREATE
// FUNCTION ...; CREATE TRIGGER ..., as the program's trigger template writes
// it) is one object of a schema, where an engine's catalog lists the trigger
// and the routine apart.
#pragma once

#include "schema/catalog/export.h"

class TDatabaseSchema;

// Joins the two in Catalog for each such trigger of Schema: the catalog's
// trigger of the same table and name takes the text of the catalog's routine
// of the name the trigger's text makes, a ";" and its own text, and that
// routine leaves Catalog; a routine that Schema holds as an object of its
// own stays. Returns how many triggers were joined.
ORVANE_SCHEMA_CATALOG_EXPORT int JoinTriggerRoutines(TDatabaseSchema *Schema,
                                                     TDatabaseSchema *Catalog);
