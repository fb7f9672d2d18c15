// Script bindings of host classes: schema items, diagrams and their pages,
// dialogs, and the global FileBreak.
#pragma once

#include "script/scripting/export.h"

#include <QString>

// "-=-=-=-=-=-=-=-=-=-=-=-=-= " followed by Name: the line that starts a new
// output file in a generated report.
ORVANE_SCRIPT_SCRIPTING_EXPORT QString FileBreakLine(const QString &Name);

// Registers the bindings (once).
ORVANE_SCRIPT_SCRIPTING_EXPORT void RegisterSchemaScriptBindings();
