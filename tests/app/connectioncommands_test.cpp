// The main window's SQL Console command and the drop-downs of it and of
// Database Connections: the default connection first, "Create new..." last,
// a console for the chosen connection, a new default from the other one.
#include "apptest.h"
#include "tests/support/testpaths.h"

#include "app/connections/databasesform.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/shell/connectioncommands.h"
#include "app/shell/mainwindow.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"
#include "tools/console/sqlconsole.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Shared set-up of a schema module and a main window on a test profile. The list of connections
// and the default belong to the whole process, so what a test adds there has to be undone when the
// fixture goes.
struct ConnectionCommands : ::testing::Test
{
    // Declared first and so destroyed last: the module is built on this profile and its passwords.
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module;
    std::unique_ptr<TfrmSchemaEditor> Window;

    ConnectionCommands()
    {
        LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
        Module = std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
        // Questions from the module are answered No here, so that no test waits for a user.
        Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        Window = std::make_unique<TfrmSchemaEditor>(Module.get(), QStringList());
    }
    ~ConnectionCommands() override
    {
        // The window holds a plain pointer to the module, so it has to go first. The list and the
        // default are then emptied for the next test.
        Window.reset();
        Module.reset();
        DatabaseDescriptions().Clear();
        AppOptions()->FDefaultDB = 0;
    }
    // Builds a SQLite connection whose file lies in the test folder, "First" giving First.db. The
    // file itself isn't created, so a test that runs SQL has to do that. The list owns the entry;
    // the returned pointer is good only while the entry stays in it.
    TDovDatabaseDescription *AddEntry(const QString &Name)
    {
        auto entry = std::make_unique<TDovDatabaseDescription>();
        entry->DatabaseName = Name;
        entry->AdapterName = QStringLiteral("BDE\\ODBC");
        entry->TargetDB = QStringLiteral("SQLite");
        entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1")
                                      .arg(Test.Path(Name + QStringLiteral(".db")));
        entry->GetID();
        return DatabaseDescriptions().Add(std::move(entry));
    }
    // Flattens a menu into its texts with "-" for a separator, so that one comparison covers both
    // order and grouping. Positions match those of the menu's actions, separators counted.
    QStringList Items(QMenu *Menu) const
    {
        QStringList items;
        for (const QAction *action : Menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }
    QList<TfrmSQLConsole *> Consoles() const { return Window->Connections()->Consoles(); }
};

// The second entry is made the default, so that an order by default can be told from the order of
// adding.
TEST_F(ConnectionCommands, ConsoleOfTheDefaultOrTheChosenConnection)
{
    QAction *console = Window->FindCommand(QStringLiteral("actSQLConsole"));
    ASSERT_TRUE(console);
    TDovDatabaseDescription *first = AddEntry(QStringLiteral("First"));
    TDovDatabaseDescription *second = AddEntry(QStringLiteral("Second"));
    Module->SetDefaultDatabase(second);
    auto *menu = Window->findChild<QMenu *>(QStringLiteral("popConnections"));
    ASSERT_TRUE(menu);
    // With true the items open consoles; with false, as in the drop-down tests below, they choose
    // the default.
    BuildConnectionsMenu(menu, Window.get(), Module.get(), true);
    EXPECT_EQ(Items(menu),
              (QStringList{QStringLiteral("Second"), QStringLiteral("-"), QStringLiteral("First"),
                           QStringLiteral("-"), QStringLiteral("Create new...")}));
    EXPECT_TRUE(menu->actions().constFirst()->font().bold());
    // The command opens the default connection's console.
    console->trigger();
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(Consoles().size(), 1);
    EXPECT_EQ(Consoles()[0]->Database(), second);
    // An item opens the console of its connection, and the default stays.
    menu->actions().at(2)->trigger();
    ASSERT_EQ(Consoles().size(), 2);
    // Position 2 in the menu is First: Second is at 0 and a separator at 1.
    EXPECT_EQ(Consoles()[1]->Database(), first);
    EXPECT_EQ(Module->GetDefaultDatabase(), second);
}

// Follows two connections through one main window. The bottom dock holds the panes of one console
// at a time, so each switch of tab has to swap them.
TEST_F(ConnectionCommands, AConsoleIsADocumentTabWhosePanesFollowIt)
{
    // Ties the adapter name that AddEntry uses to the library from the build, which the SELECT
    // below runs through.
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(TestPaths::Built("DovBDE")));
    // A failed ASSERT returns from the test at once, and the fixture doesn't clear this map, so a
    // guard does it on every way out.
    const auto unload = qScopeGuard([] { DBAdapterMap()->Clear(); });
    TDovDatabaseDescription *first = AddEntry(QStringLiteral("First"));
    TDovDatabaseDescription *second = AddEntry(QStringLiteral("Second"));
    // SQLite takes an empty file for an empty database. Second gets no file, as nothing is run on
    // it.
    QFile(Test.Path(QStringLiteral("First.db"))).open(QIODevice::WriteOnly);
    TDovTabControl *tabs = Window->EditorTabs();
    TFormHelperTabset *panes = Window->BottomDock()->Tabset();
    // True only when the log, the result and the meta data are all in the dock.
    const auto hasPanes = [panes](TfrmSQLConsole *Console) {
        return panes->HasPane(Console->LogView()) && panes->HasPane(Console->ResultView()) &&
               panes->HasPane(Console->MetaData());
    };
    // The QPointer turns null when the console is deleted, which the end of the test relies on.
    QPointer<TfrmSQLConsole> console = Window->Connections()->OpenConsole(first);
    ASSERT_TRUE(console);
    // window() gives the top-level ancestor, so this shows that the console is embedded and not a
    // window of its own.
    EXPECT_EQ(console->window(), Window.get());
    EXPECT_EQ(tabs->GetTabCaption(tabs->GetTabIndex()), QStringLiteral("First : SQL Console"));
    EXPECT_EQ(console->GetImageIndex(), 68);
    ASSERT_TRUE(hasPanes(console));
    QStringList captions;
    for (int i = 0; i < panes->TabCount(); ++i)
        captions << panes->GetTabCaption(i);
    EXPECT_TRUE(captions.contains(QStringLiteral("Execute log")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Result Set")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Meta Data")));
    console->SetCommandLines(QStringLiteral("SELECT 1 AS ONE"));
    console->ExecuteCommand();
    // A statement with a result brings its result pane to the front. If it doesn't, the log in the
    // failure text tells why.
    EXPECT_EQ(panes->GetActivePane(), console->ResultView())
        << console->LogView()->toPlainText().toStdString();
    console->Editor()->moveCursor(QTextCursor::End);
    // The statement has 15 characters, so the cursor behind the last one stands in column 16,
    // counted from 1.
    EXPECT_EQ(console->GetStatusText(), QStringLiteral("    1:  16"));

    // Another connection's console takes the tab strip's front and the panes.
    const int tabCount = tabs->TabCount();
    TfrmSQLConsole *other = Window->Connections()->OpenConsole(second);
    // The count was taken with the first console already open, so just one tab is added.
    EXPECT_EQ(tabs->TabCount(), tabCount + 1);
    EXPECT_TRUE(hasPanes(other));
    EXPECT_FALSE(panes->HasPane(console->ResultView()));
    // Opening the first again brings its tab and its result pane back.
    EXPECT_EQ(Window->Connections()->OpenConsole(first), console);
    // The same console came back from OpenConsole, so its tab is activated and no second one is
    // made.
    EXPECT_EQ(tabs->GetTabCaption(tabs->GetTabIndex()), QStringLiteral("First : SQL Console"));
    EXPECT_FALSE(panes->HasPane(other->LogView()));
    EXPECT_EQ(panes->GetActivePane(), console->ResultView());
    // "Open New SQL Console" opens a third tab on the same connection.
    console->Action(QStringLiteral("actOpenNewConsole"))->trigger();
    // The second connection's console and this new one, on top of the counted tabs.
    EXPECT_EQ(tabs->TabCount(), tabCount + 2);
    ASSERT_EQ(Consoles().size(), 3);
    EXPECT_EQ(Consoles()[2]->Database(), first);
    // Closing a console's tab frees it and its panes.
    Module->DocumentEditors()->CloseEditor(console->GetEditor(), false);
    // Nothing between the closing and this check runs the event loop, so the console has to be
    // deleted by then.
    EXPECT_TRUE(console.isNull());
    EXPECT_EQ(tabs->TabCount(), tabCount + 1);
}

// No default is set beforehand, and the entry added first then leads the menu. Choosing the other
// one must change the default without opening a console.
TEST_F(ConnectionCommands, TheConnectionsDropDownChoosesTheDefault)
{
    AddEntry(QStringLiteral("First"));
    TDovDatabaseDescription *second = AddEntry(QStringLiteral("Second"));
    auto *menu = Window->findChild<QMenu *>(QStringLiteral("popDatabases"));
    ASSERT_TRUE(menu);
    BuildConnectionsMenu(menu, Window.get(), Module.get(), false);
    EXPECT_EQ(Items(menu).constFirst(), QStringLiteral("First"));
    menu->actions().at(2)->trigger();
    EXPECT_EQ(Module->GetDefaultDatabase(), second);
    EXPECT_TRUE(Consoles().isEmpty());
    // Now the default comes first.
    BuildConnectionsMenu(menu, Window.get(), Module.get(), false);
    EXPECT_EQ(Items(menu).constFirst(), QStringLiteral("Second"));
}

// Checks the label and the tree that depend on the default, and that they aren't rebuilt without
// need.
TEST_F(ConnectionCommands, ANewDefaultShowsInTheWindowsAndTheSameOneAgainChangesNothing)
{
    AddEntry(QStringLiteral("First"));
    AddEntry(QStringLiteral("Second"));
    auto *menu = Window->findChild<QMenu *>(QStringLiteral("popDatabases"));
    ASSERT_TRUE(menu);
    auto *tree = Window->Connections()->findChild<QTreeWidget *>();
    ASSERT_TRUE(tree);
    auto *caption = Window->ToolWindow(3)->findChild<QLabel *>(QStringLiteral("lblDatabase"));
    ASSERT_TRUE(caption);
    // Clearing a QTreeWidget resets its model, so the number of resets tells how often the tree
    // was rebuilt.
    QSignalSpy rebuilt(tree->model(), &QAbstractItemModel::modelReset);
    BuildConnectionsMenu(menu, Window.get(), Module.get(), false);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(caption->text(), QStringLiteral("Database: Second"));
    EXPECT_EQ(rebuilt.count(), 1);
    // The default, first in the menu now, chosen again.
    BuildConnectionsMenu(menu, Window.get(), Module.get(), false);
    // Fatal, because the trigger at position 0 proves nothing unless the current default stands
    // there.
    ASSERT_EQ(Items(menu).constFirst(), QStringLiteral("Second"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(Module->GetDefaultDatabase()->DatabaseName, QStringLiteral("Second"));
    // Still the one reset of the first choice.
    EXPECT_EQ(rebuilt.count(), 1);
}

} // namespace

// Destroys the window at its most entangled: a console open, its connection used and the keyboard
// focus in its editor. The fixture's own reset of the window then finds nothing left to do.
TEST_F(ConnectionCommands, TheWindowGoesWithAConsoleOpenAndItsEditorFocused)
{
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(TestPaths::Built("DovBDE")));
    const auto unload = qScopeGuard([] { DBAdapterMap()->Clear(); });
    TDovDatabaseDescription *entry = AddEntry(QStringLiteral("First"));
    QFile(Test.Path(QStringLiteral("First.db"))).open(QIODevice::WriteOnly);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // Keyboard focus is given only within the active window, so the window is exposed and
    // activated before setFocus.
    QApplication::setActiveWindow(Window.get());
    QPointer<TfrmSQLConsole> console = Window->Connections()->OpenConsole(entry);
    ASSERT_TRUE(console);
    console->SetCommandLines(QStringLiteral("SELECT 1 AS ONE"));
    console->ExecuteCommand();
    console->Editor()->setFocus();
    // Lets pending focus and paint events arrive before the window closes.
    QTest::qWait(50);
    Window->close();
    Window.reset();
    EXPECT_TRUE(console.isNull());
}
