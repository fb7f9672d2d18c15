// The main window's commands on the saved connections (the SQL Console
// command and the drop-down menus of it and of Database Connections, which
// list the connections, the default first, and "Create new...") and on the
// project group.
#pragma once

#include "app/shell/export.h"

class QMenu;
class TdmSchema;
class TfrmProjectGroup;
class TfrmSchemaEditor;

// The windows that show the connections follow a change of the list or of
// the default connection.
ORVANE_APP_SHELL_EXPORT void ConnectionsChanged(TfrmSchemaEditor *Window);
// Adds "SQL Console" with its drop-down and the drop-down of "Database
// Connections" to the window.
ORVANE_APP_SHELL_EXPORT void AddConnectionCommands(TfrmSchemaEditor *Window, TdmSchema *Module);
// Adds the File menu's project group commands and "Project Group Window";
// the window's list follows every change of the group.
ORVANE_APP_SHELL_EXPORT void AddProjectGroupCommands(TfrmSchemaEditor *Window, TdmSchema *Module,
                                                     TfrmProjectGroup *Form);
// Fills a drop-down with the connections as it pops up: the default first,
// then the others and "Create new..."; ForConsole chooses the console's
// handler, else the default connection's.
ORVANE_APP_SHELL_EXPORT void BuildConnectionsMenu(QMenu *Menu, TfrmSchemaEditor *Window,
                                                  TdmSchema *Module, bool ForConsole);
