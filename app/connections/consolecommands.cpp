/*
 * Equips an SQL console with its toolbar commands and its links to the schema module.
 * AddConsoleCommands is the entry: it adds the actions and fills the console's hooks with lambdas
 * that run later, on a click or a query run. The actions do their work through RunCommand. The two
 * save functions turn the editor's text into a new schema object and open it for editing. The
 * lambdas hold Module as a plain pointer, so it must outlive their use.
 */
#include "app/connections/consolecommands.h"

#include "app/connections/sqlhistorydialog.h"

#include "app/common/editorcommon.h"
#include "app/common/helpfile.h"
#include "app/common/objecttext.h"
#include "app/common/textedit.h"
#include "app/document/document.h"
#include "app/document/fileactions.h"
#include "app/options/filedialogs.h"
#include "app/options/sqlhistory.h"
#include "data/connections/databasedescription.h"
#include "data/query/query.h"
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/sqlscript.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/console/sqlconsole.h"
#include "tools/querybuilder/querytool.h"
#include "tools/querybuilder/viewcolumns.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QToolBar>

#include <memory>

namespace {

// Makes an action owned by the console and returns it so the caller can go on with it, as the
// new-console command does to set its shortcut. An empty Hint falls back to the caption.
QAction *AddCommand(TfrmSQLConsole *Console, const QString &Name, const QString &Caption,
                    const QString &Hint, const std::function<void()> &Command)
{
    auto *action = new QAction(Caption, Console);
    action->setObjectName(Name);
    action->setToolTip(Hint.isEmpty() ? Caption : Hint);
    // With Console as context the connection ends with it, so the captured pointer is not used
    // after its death.
    QObject::connect(action, &QAction::triggered, Console,
                     [Console, Command] { RunCommand(Console, Command); });
    Console->ToolBar()->addAction(action);
    return action;
}

// The open and save actions of SQL script files on the console's editor,
// sharing the file name last used.
void AddFileCommands(TfrmSQLConsole *Console)
{
    // Shared by the hooks of both actions, which keep it alive after this function returns: open
    // a.sql, and the next save starts from a.sql.
    auto lastFile = std::make_shared<QString>();
    auto *open = new TDovseFileOpen(QStringLiteral("Open SQL Script..."), QString(), Console);
    auto *save = new TDovseFileSave(QStringLiteral("Save SQL Script..."), QString(), Console);
    open->Filter = SSQLFileFilter;
    open->DefaultExt = QStringLiteral(".sql");
    open->setObjectName(QStringLiteral("actSQLOpen"));
    save->setObjectName(QStringLiteral("actSQLSave"));
    for (TDovseFileAction *action :
         {static_cast<TDovseFileAction *>(open), static_cast<TDovseFileAction *>(save)}) {
        action->SetTargetControl(Console->Editor());
        action->OnRun = [Console](const std::function<void()> &Command) {
            RunCommand(Console, Command);
        };
        action->BeforeExecute = [lastFile](TDovseFileAction *Sender) {
            Sender->FileName = *lastFile;
            // Holding Ctrl while choosing the command turns off the reuse of the last name.
            Sender->UseLastFileName =
                !QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        };
        action->AfterExecute = [Console, lastFile](TDovseFileAction *Sender) {
            Console->Editor()->document()->setModified(false);
            *lastFile = Sender->FileName;
        };
        Console->ToolBar()->addAction(action);
    }
}

} // namespace

// The view joins the schema first, then gets its text as "AS", a line break and SQL, and is opened
// last, when its definition and columns are set. Query may be null; then no columns are taken from
// it.
void SaveSQLAsView(TdmSchema *Module, const QString &SQL, TDovQuery *Query)
{
    TTableDefinition *view = Module->DatabaseSchema()->GetTableDefs()->Add(true);
    Module->AddNewObject(view, false);
    view->GetDefinition()->SetText(QStringLiteral("AS\r\n") + SQL);
    view->UpdateDefinition(QString());
    // The editor keeps the query's line breaks as LF alone.
    const auto lines = [](QString Text) { return Text.remove(u'\r').trimmed(); };
    // Columns come from the query only while the text is still its SQL: "SELECT A\r\nFROM T " and
    // "SELECT A\nFROM T" count as equal, a text edited by hand does not.
    if (Query && lines(SQL) == lines(Query->StatementSQL()))
        SetViewColumnsFromQuery(view, Query);
    Module->EditObject(view, true);
}

// Unlike a view's, the text is passed on as given, with no "AS" before it.
void SaveSQLAsScript(TdmSchema *Module, const QString &SQL)
{
    TSQLScript *script = Module->DatabaseSchema()->GetScripts()->Add();
    Module->AddNewObject(script, false);
    script->SetDefinition(SQL);
    Module->EditObject(script, true);
}

void AddConsoleCommands(TfrmSQLConsole *Console, TdmSchema *Module,
                        const std::function<void(TDovDatabaseDescription *Entry)> &OpenConsole)
{
    TDovDatabaseDescription *database = Console->Database();
    Console->OnRecordRun = [database](const QString &SQL) {
        // Copied now, so the returned function works without the database entry.
        const int id = database->GetID();
        SQLHistory()->AddItem(id, SQL);
        // The record is looked up again: the history may drop it meanwhile.
        return [id, SQL](const QString &Result) {
            if (TSQLHistoryItem *item = SQLHistory()->FindItem(id, SQL))
                item->Result = Result;
        };
    };
    auto *history = new QAction(QStringLiteral("Show SQL History"), Console);
    history->setObjectName(QStringLiteral("actShowHistory"));
    QObject::connect(history, &QAction::triggered, Console, [Console] {
        RunCommand(Console, [Console] {
            // Null leaves the editor's text alone.
            if (const TSQLHistoryItem *item = ShowSQLHistory(Console->Database(), Console))
                Console->SetCommandLines(item->SQL);
        });
    });
    // Goes in before the action that marks the end of the run commands, not at the toolbar's end.
    Console->ToolBar()->insertAction(Console->RunCommandsEnd(), history);
    AddFileCommands(Console);
    AddCommand(Console, QStringLiteral("actSaveAsView"), QStringLiteral("Save As View"),
               SSaveAsViewHint, [Console, Module] {
                   // The query the console's builder made, when the text is its SQL.
                   const auto *tool = Console->findChild<TDovQueryTool *>();
                   // The tool is looked up at each click, so a builder made after this setup is
                   // found too.
                   SaveSQLAsView(Module, Console->Editor()->toPlainText(),
                                 tool ? tool->Query() : nullptr);
               });
    AddCommand(Console, QStringLiteral("actSaveAsSQLScript"), QStringLiteral("Save As SQL Script"),
               SSaveAsScriptHint,
               [Console, Module] { SaveSQLAsScript(Module, Console->Editor()->toPlainText()); });
    Console->ToolBar()->addSeparator();
    AddCommand(Console, QStringLiteral("actOpenNewConsole"),
               QStringLiteral("Open New S&QL Console"), QString(),
               [Console, OpenConsole] { OpenConsole(Console->Database()); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    Console->OnShowText = [](const QString &Text, const QString &Caption) {
        // The dialog function wants a text it can change, hence the copy; shown read-only, its
        // result does not matter.
        QString text = Text;
        ShowTextEditDialog(text, Caption, true);
    };
    Console->OnSelectExportFile = [Console] {
        return ExecuteFileDialog(Console, {QString(), SCSVFileFilter, QStringLiteral(".csv")}, true,
                                 QString());
    };
    Console->OnSelectLogFile = [Console] {
        return ExecuteFileDialog(Console, {QString(), SLogFileFilter, QStringLiteral(".log")}, true,
                                 QString());
    };
    Console->OnSchemaProfile = [Module] { return Module->RequireProfile(); };
    Console->SetEditorEnvironment(Module->SyntaxEditorEnvironment());
    Console->OnAssist = [Module](const QString &Name) { Module->ShowObjectAssistant(Name); };
    Console->OnHelp = [](int) { ShowHelpFile(); };
    Console->OnExportToEditor = [Module](const QString &Text) {
        // Owned by the module, not the console, so closing the console does not destroy a text
        // open in an editor.
        auto *text = new TObjectText(TObjectText::tkQueryResult, Text, Module);
        Module->DocumentEditors()->OpenEditor(text, true);
    };
}
