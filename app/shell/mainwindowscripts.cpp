// The main window's part in the SQL script page and the script editor tabs:
// their text goes to the console of a connection through the connections
// window.
#include "app/shell/mainwindow.h"

#include "app/connections/databasesform.h"
#include "app/pages/scripteditor.h"
#include "app/pages/scriptprops.h"
#include "tools/console/sqlconsole.h"

#include <QPlainTextEdit>

namespace {

// Opens the console of a connection with a text in its editor.
bool OpenConsoleWithText(TfrmDatabases *Connections, TDovDatabaseDescription *Database,
                         const QString &Text)
{
    TfrmSQLConsole *console = Connections ? Connections->OpenConsole(Database) : nullptr;
    if (!console)
        return false;
    console->Editor()->setPlainText(Text);
    return true;
}

} // namespace

void TfrmSchemaEditor::ConnectScriptPage(TfrmScriptProps *Page)
{
    Page->OnOpenConsole = [this](TDovDatabaseDescription *Database, const QString &Text) {
        return OpenConsoleWithText(FConnections, Database, Text);
    };
}

void TfrmSchemaEditor::ConnectScriptEditor(TDovEditorForm *Form)
{
    auto *editor = qobject_cast<TfrmScriptEditor *>(Form);
    if (!editor || editor->OnOpenConsole)
        return;
    editor->OnOpenConsole = [this](TDovDatabaseDescription *Database, const QString &Text) {
        return OpenConsoleWithText(FConnections, Database, Text);
    };
}
