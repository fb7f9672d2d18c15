// Keeping the data types and SQL types of a diagram's schema in step with
// the engine profile of the schema's target database.
#pragma once

#include "diagram/shapes/export.h"

class TDiagram;

// Fills the empty SQL types of the fields and domains of the diagram's bound
// schema, and of every checkpoint of its version history (created when the
// diagram has none), from their data types through the profile of the
// schema's TargetDB. Does nothing without such a profile.
ORVANE_DIAGRAM_SHAPES_EXPORT void UpdateDiagramSQLFieldTypes(TDiagram *Diagram);
