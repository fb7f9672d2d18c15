// Firebird's ALTER TRIGGER gives some clauses of a trigger and leaves the
// others as they are.
#pragma once

#include "schema/ddl/export.h"

#include <QString>

// The create statement of a trigger (Definition) after an ALTER TRIGGER
// that gives the clauses Alter, the text after the trigger's name: the
// clauses it gives (ACTIVE or INACTIVE, BEFORE or AFTER with the events,
// POSITION, and AS with the body) take the place of the same clauses of the
// definition, which keeps the rest as it is written.
ORVANE_SCHEMA_DDL_EXPORT QString AlteredTriggerDefinition(const QString &Definition,
                                                          const QString &Alter);
