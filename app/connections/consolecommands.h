// The SQL console's commands on the program: the SQL history (its runs and
// the "SQL History" dialog), SQL script files, new views and scripts from
// the console's SQL, another console for the same connection, memo values
// in the text dialog and exported text in an editor tab.
#pragma once

#include "app/connections/export.h"

#include <QString>

#include <functional>

class TdmSchema;
class TDovQuery;
class TfrmSQLConsole;
class TDovDatabaseDescription;

inline const QString SSaveAsViewHint = QStringLiteral("Create New View from current SQL");
inline const QString SSaveAsScriptHint = QStringLiteral("Create New Script from current SQL");

// Adds the commands to the console's tool bar and sets its hooks.
// OpenConsole opens a new console for a connection.
ORVANE_APP_CONNECTIONS_EXPORT void
AddConsoleCommands(TfrmSQLConsole *Console, TdmSchema *Module,
                   const std::function<void(TDovDatabaseDescription *Entry)> &OpenConsole);
// A new view whose definition is the SQL, finished and opened in its editor;
// when the SQL is that of Query (the console's built query), the query's
// columns become the view's fields.
ORVANE_APP_CONNECTIONS_EXPORT void SaveSQLAsView(TdmSchema *Module, const QString &SQL,
                                                 TDovQuery *Query = nullptr);
// A new SQL script object holding the SQL, finished and opened in its editor.
ORVANE_APP_CONNECTIONS_EXPORT void SaveSQLAsScript(TdmSchema *Module, const QString &SQL);
