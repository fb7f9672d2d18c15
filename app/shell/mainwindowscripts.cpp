// The main window's part in the SQL script page: its definition goes to the
// console of a connection through the connections window.
#include "app/shell/mainwindow.h"

#include "app/connections/databasesform.h"
#include "app/pages/scriptprops.h"
#include "tools/console/sqlconsole.h"

#include <QPlainTextEdit>

void TfrmSchemaEditor::ConnectScriptPage(TfrmScriptProps *Page)
{
    Page->OnOpenConsole = [this](TDovDatabaseDescription *Database, const QString &Text) {
        TfrmSQLConsole *console = FConnections ? FConnections->OpenConsole(Database) : nullptr;
        if (!console)
            return false;
        console->Editor()->setPlainText(Text);
        return true;
    };
}
