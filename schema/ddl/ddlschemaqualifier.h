// Scripts that name objects by the engine's default schema ("public.t", as
// dumps write them) read as the same objects named plainly.
#pragma once

#include "schema/ddl/export.h"

#include <QString>

// The text without the qualifier of the default schema Schema: "Schema." or
// "\"Schema\"." before a name, and "Schema." at the start of a text literal
// cast to a relation ('public.s'::regclass). Comments, other text literals
// and dollar-quoted bodies stay as they are.
ORVANE_SCHEMA_DDL_EXPORT QString DropDefaultSchemaQualifier(const QString &Text,
                                                            const QString &Schema);
