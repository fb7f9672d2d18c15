// A view's columns taken from a built query, for the windows that make a
// view of a query (the view page's builder, the console's "Save As View").
#pragma once

#include "tools/querybuilder/export.h"

class TDovQuery;
class TTableDefinition;

// Replaces the view's fields by one per visible query column whose alias
// holds no "*", named by the alias; a column of a table of the schema the
// query's builder reads (else of the view's schema) takes that field's type,
// size, precision, description, enumeration, display settings, required
// flag and a non-empty "Scale".
ORVANE_TOOLS_QUERYBUILDER_EXPORT void SetViewColumnsFromQuery(TTableDefinition *View,
                                                              TDovQuery *Query);
