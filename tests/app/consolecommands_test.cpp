// The SQL console's commands on the program: its runs in the SQL history,
// the "SQL History" dialog (per connection, newest first, "< All >"), and
// new views and scripts made from the console's SQL.
#include "apptest.h"
#include "modulefixture.h"
#include "tests/support/popupmenu.h"
#include "tests/support/testpaths.h"

#include "app/connections/consolecommands.h"
#include "app/connections/databasesform.h"
#include "app/connections/sqlhistorydialog.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/options/sqlhistory.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/sqlscript.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/console/sqlconsole.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A page for any object, so that new objects can be opened.
class TAnyObjectForm : public TDovEditorForm
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets Qt create the form from its meta-object, without knowing the class.
    Q_INVOKABLE explicit TAnyObjectForm(QWidget *parent = nullptr) : TDovEditorForm(parent) {}
    // Accepts every object class, so that this one page serves views and scripts alike.
    static bool CanEditClass(const QMetaObject *) { return true; }
    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return false; }
};

// Shared set-up for consoles that really run SQL: the adapter libraries are mapped and each entry
// gets its own database file.
struct ConsoleCommands : ::testing::Test
{
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module;

    ConsoleCommands()
    {
        LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
        Module = std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
    }
    ~ConsoleCommands() override
    {
        // The module goes while the entries are still there; the process-wide list is emptied
        // after it.
        Module.reset();
        DatabaseDescriptions().Clear();
    }

    // Makes a connection that can be opened at once. The empty file counts as an empty SQLite
    // database, and constant SELECTs need no tables. The list owns the entry.
    TDovDatabaseDescription *AddEntry(const QString &Name)
    {
        auto entry = std::make_unique<TDovDatabaseDescription>();
        entry->DatabaseName = Name;
        entry->AdapterName = QStringLiteral("BDE\\ODBC");
        entry->TargetDB = QStringLiteral("SQLite");
        const QString file = Test.Path(Name + QStringLiteral(".db"));
        QFile(file).open(QIODevice::WriteOnly);
        entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file);
        entry->GetID();
        return DatabaseDescriptions().Add(std::move(entry));
    }
};

// Two consoles on two connections fill the history, a good run and a failed one on First, then a
// later one on Second. The dialog is then checked for First alone and for all connections.
TEST_F(ConsoleCommands, RunsGoToTheHistoryAndTheDialogListsThemNewestFirst)
{
    TDovDatabaseDescription *first = AddEntry(QStringLiteral("First"));
    TDovDatabaseDescription *second = AddEntry(QStringLiteral("Second"));
    TfrmDatabases window(Module.get());
    TfrmSQLConsole *console = window.OpenConsole(first);
    TfrmSQLConsole *other = window.NewConsole(second);
    // The history may hold records of earlier runs. The time in a trailing SQL comment makes these
    // statements unique without changing what they do.
    const QString marker = QString::number(QDateTime::currentMSecsSinceEpoch());
    // The second is misspelt on purpose, to get a failed run.
    const QStringList runs = {QStringLiteral("SELECT 1 -- ") + marker,
                              QStringLiteral("SELEC 2 -- ") + marker};
    for (const QString &sql : runs) {
        console->SetCommandLines(sql);
        console->ExecuteCommand();
    }
    other->SetCommandLines(QStringLiteral("SELECT 3 -- ") + marker);
    other->ExecuteCommand();
    // The history keeps its newest records up to its limit.
    EXPECT_TRUE(SQLHistory()->FindItem(second->ID(), QStringLiteral("SELECT 3 -- ") + marker));
    // A record is looked up by connection and exact text, and a failed run is recorded as well.
    const TSQLHistoryItem *failed = SQLHistory()->FindItem(first->ID(), runs[1]);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Result, QStringLiteral("Error"));
    EXPECT_TRUE(SQLHistory()->FindItem(first->ID(), runs[0])->Result.startsWith("Executed in "));

    // The connection passed in is the one preselected in the drop-down.
    TdlgSQLHistory dialog(SQLHistory(), first);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SQL History"));
    EXPECT_EQ(dialog.Connections()->currentText(), QStringLiteral("First"));
    EXPECT_EQ(dialog.Connections()->itemText(0), QStringLiteral("< All >"));
    QTableWidget *grid = dialog.Grid();
    // At least two, as older records of the connection may be listed below them.
    ASSERT_GE(grid->rowCount(), 2);
    // The failed statement ran last on First, so it stands on top.
    EXPECT_EQ(grid->item(0, 0)->text(), runs[1]);
    EXPECT_EQ(grid->item(1, 0)->text(), runs[0]);
    // The result is the last line of the second column's text.
    EXPECT_TRUE(grid->item(0, 1)->text().endsWith(QStringLiteral("\r\nError")));
    // Rows are numbered downwards to 1, so the newest carries the highest number: with two rows
    // the top one is "2".
    EXPECT_EQ(grid->verticalHeaderItem(0)->text(), QString::number(grid->rowCount()));
    EXPECT_EQ(dialog.Selected()->SQL, runs[1]);
    EXPECT_EQ(dialog.Memo()->toPlainText(), runs[1]);
    // Moving to another row has to bring its full SQL into the memo.
    grid->setCurrentCell(1, 0);
    EXPECT_EQ(dialog.Memo()->toPlainText(), runs[0]);
    dialog.resize(640, 400);
    // A picture for viewing; nothing checks it.
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("orvane-sqlhistory.png")));
    // "< All >" lists the other connection's run too, newest first.
    dialog.Connections()->setCurrentIndex(0);
    emit dialog.Connections()->activated(0);
    // Without the filter the grid has as many rows as the history has records.
    EXPECT_EQ(grid->rowCount(), SQLHistory()->Count());
    // The run on Second came after both runs on First.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("SELECT 3 -- ") + marker);

    // The console's tool bar: the history after the statement commands.
    QStringList names;
    // Separators and other actions without an object name are left out, so only the order of the
    // named commands is compared.
    for (QAction *action : console->ToolBar()->actions())
        if (!action->objectName().isEmpty())
            names << action->objectName();
    EXPECT_EQ(names,
              (QStringList{"actOpenBuilder", "actExecute", "actExecuteScript", "actPrevStatement",
                           "actNextStatement", "actShowHistory", "actSQLOpen", "actSQLSave",
                           "actSaveAsView", "actSaveAsSQLScript", "actOpenNewConsole"}));
}

// OpenConsole gives back a console that is already open; this command has to make another one.
TEST_F(ConsoleCommands, OpenNewConsoleOpensAnotherForTheSameConnection)
{
    TDovDatabaseDescription *entry = AddEntry(QStringLiteral("Lite"));
    TfrmDatabases window(Module.get());
    TfrmSQLConsole *console = window.OpenConsole(entry);
    console->Action(QStringLiteral("actOpenNewConsole"))->trigger();
    const QList<TfrmSQLConsole *> consoles = window.Consoles();
    ASSERT_EQ(consoles.size(), 2);
    EXPECT_EQ(consoles[1]->Database(), entry);
    // The new console starts without the statements of the first.
    EXPECT_TRUE(consoles[1]->Statements().isEmpty());
}

// Compares the whole menu, with "-" for separators and "&" before the shortcut letter.
TEST_F(ConsoleCommands, TheEditorsPopupMenuOffersTheBuilderAndANewConsole)
{
    TDovDatabaseDescription *entry = AddEntry(QStringLiteral("Lite"));
    TfrmDatabases window(Module.get());
    TfrmSQLConsole *console = window.OpenConsole(entry);
    console->resize(700, 500);
    console->show();
    // The viewport is asked, as it is the widget of a text edit that the mouse events reach.
    EXPECT_EQ(PopupMenuItems(console->Editor()->viewport()),
              (QStringList{"Open Query Builder", "&Execute Command", "Execute Script", "Assist",
                           "-", "&Previous Statement", "&Next Statement", "-",
                           "Insert SQL Script Header", "Open New S&QL Console", "-",
                           "Open SQL Script...", "Save SQL Script...", "Data Export..."}));
}

using ConsoleSQLObjects = TModuleFixture;

// Turns the same kind of text into a view, which wraps the SQL in a CREATE VIEW, and into a
// script, which keeps it unchanged.
TEST_F(ConsoleSQLObjects, SQLBecomesANewViewOrScript)
{
    // The new objects are opened in an editor, which needs a registered page that accepts their
    // class.
    Module->ObjectEditors()->RegisterEditor(EditorFormClass<TAnyObjectForm>(), false);
    // Views and tables share this list. The count before is also the index of the entry added
    // next.
    const int views = Module->DatabaseSchema()->GetTableDefs()->Count();
    SaveSQLAsView(Module.get(), QStringLiteral("SELECT 1 AS ONE"));
    ASSERT_EQ(Module->DatabaseSchema()->GetTableDefs()->Count(), views + 1);
    TTableDefinition *view = Module->DatabaseSchema()->GetTableDefs()->GetItem(views);
    EXPECT_TRUE(view->GetIsView());
    const QString definition = view->GetDefinition()->Text();
    // Only the start is compared, because the name of the view is chosen by the program.
    EXPECT_TRUE(definition.startsWith(QStringLiteral("CREATE VIEW "))) << definition.toStdString();
    EXPECT_TRUE(definition.contains(QStringLiteral("AS\r\nSELECT 1 AS ONE")))
        << definition.toStdString();
    // The new view is opened at once, in the active editor.
    EXPECT_EQ(Module->ObjectEditors()->GetActiveEditor()->GetObj(), view);
    SaveSQLAsScript(Module.get(), QStringLiteral("DELETE FROM T;"));
    TSQLScripts *scripts = Module->DatabaseSchema()->GetScripts();
    // Fatal, since the next line takes the last script by count minus one.
    ASSERT_GT(scripts->Count(), 0);
    TSQLScript *script = scripts->GetItem(scripts->Count() - 1);
    EXPECT_EQ(script->GetDefinition(), QStringLiteral("DELETE FROM T;"));
    EXPECT_EQ(Module->ObjectEditors()->GetActiveEditor()->GetObj(), script);
    // Making the objects has to mark the document as changed.
    EXPECT_TRUE(Module->Modified());
}

} // namespace

#include "consolecommands_test.moc"
