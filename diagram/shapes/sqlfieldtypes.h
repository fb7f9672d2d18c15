// Keeping the data types and SQL types of a diagram's schema in step with
// the engine profile of the schema's target database.
#pragma once

#include "diagram/shapes/export.h"

#include <QString>

class TDiagram;
class TDatabaseSchema;
class TSchemaCollectionItem;

// Fills the empty SQL types of the fields and domains of the diagram's bound
// schema, and of every checkpoint of its version history (created when the
// diagram has none), from their data types through the profile of the
// schema's TargetDB. Does nothing without such a profile.
ORVANE_DIAGRAM_SHAPES_EXPORT void UpdateDiagramSQLFieldTypes(TDiagram *Diagram);

// The SQL-field-type hook the program sets on the schemas it opens: sets
// the item's DataType to the field type that the target's profile maps the
// SQL type to. The profile found last is kept until the schema's TargetDB
// names another; without a profile or with an empty SQL type nothing happens.
ORVANE_DIAGRAM_SHAPES_EXPORT void SetDataTypeFromSQLType(TDatabaseSchema *Schema,
                                                         TSchemaCollectionItem *Item,
                                                         const QString &SQLType);
