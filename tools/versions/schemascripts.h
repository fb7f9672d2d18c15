// The schema's own SQL scripts by phase (run on a connection or listed as
// text), the create and drop scripts with their header lines, and the
// expansion of SQL macros inside object definitions. Macros are expanded by
// the scripting module through a hook; without one, definitions are used as
// written and the log says so.
#pragma once

#include "tools/versions/export.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDatabaseSchema;
class TDovDatabaseDescription;
class TSchemaCollectionItem;

// The marker of a definition that holds SQL macros.
inline const QString SMacroMarker = QStringLiteral("$$INSERT_MACRO");
inline const QString SScriptBegin = QStringLiteral("-- Begin script %1\r\n");
inline const QString SScriptEnd = QStringLiteral("-- End script %1\r\n");
inline const QString SCreateScriptTitle =
    QStringLiteral("-- Create Database \"%1\" ver. %2. Generated on ");
inline const QString SDropScriptTitle =
    QStringLiteral("-- Drop Database \"%1\" ver. %2. Generated on ");
inline const QString SMacrosNotExpanded = QStringLiteral(
    "SQL macros of \"%1\" were not expanded: no scripting module is connected; the definition "
    "is used as written.");

// The phases of the schema's SQL scripts (the When flags of TSQLScript).
enum TScriptPhase {
    spBeforeUpdate,
    spAfterUpdate,
    spBeforeUpdates,
    spAfterUpdates,
    spBeforeCreate,
    spAfterCreate,
    spBeforeDrop,
    spAfterDrop
};

// Expands the SQL macros of one definition handed over line by line and
// returns the expanded lines. The scripting module supplies it.
using TSQLMacroExpander = std::function<QStringList(const QStringList &Lines)>;

// Runs the schema's scripts of Phase on the connection, in order, each as one
// command; a failing one stops the run unless it ignores SQL errors. Nothing
// without a connection.
ORVANE_TOOLS_VERSIONS_EXPORT void
ExecuteSchemaScripts(TDatabaseSchema *Schema, TDovDatabaseDescription *Database, int Phase);
// The scripts of Phase, each as a line break, its begin line, its definition
// and its end line; empty when none.
ORVANE_TOOLS_VERSIONS_EXPORT QString GetSchemaScriptsText(TDatabaseSchema *Schema, int Phase);
// The full create (Drop false) or drop script of the schema, with its title
// line dated Today, the profile's header and the scripts of the phases
// around it; empty when the profile writes no statement. Raises when the
// schema's engine has no profile.
ORVANE_TOOLS_VERSIONS_EXPORT QString GetSchemaScript(TDatabaseSchema *Schema, bool Drop,
                                                     const QString &Today);

ORVANE_TOOLS_VERSIONS_EXPORT bool ContainsMacro(const QString &Text);
// Expands one text; true when it changed. Without an expander the text stays
// and the log names Owner.
ORVANE_TOOLS_VERSIONS_EXPORT bool ExpandMacrosInText(QString &Text, const QString &Owner,
                                                     const TSQLMacroExpander &Expander);
// Expands every definition of the item that holds macros (a table's also in
// its triggers and check constraints) and writes changed ones back.
ORVANE_TOOLS_VERSIONS_EXPORT bool ExpandMacrosInItem(TSchemaCollectionItem *Item,
                                                     const TSQLMacroExpander &Expander);
// Every module, procedure, table, custom object and SQL script, in that order.
ORVANE_TOOLS_VERSIONS_EXPORT bool ExpandSchemaMacros(TDatabaseSchema *Schema,
                                                     const TSQLMacroExpander &Expander);
