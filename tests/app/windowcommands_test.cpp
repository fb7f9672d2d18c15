// The main window's own commands: Quick Search and Refresh Schema, Close All
// Editors with its question, the script texts kept while their tab is open,
// Create/Update Database offering a checkpoint first, the checkpoint dialog's
// Help reporting the missing help file, the View menu's marks,
// the Options dialog docking the tool windows again and the SQL Console
// without any connection.
#include "pagesfixture.h"

#include "app/common/helpfile.h"
#include "app/options/options.h"
#include "app/pages/scripteditor.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"
#include "data/connections/databases.h"
#include "schema/model/core/schemaobjects.h"
#include "tools/versions/applyupdates.h"
#include "tools/versions/checkpointdialog.h"
#include "ui/controls/combo.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/toolbar.h"

#include <QCheckBox>

#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

// Triggers the main window's commands by action name or by key and checks what follows in the
// editors, the tree, the docked panes and the options. Questions are answered by the fixture from
// Answer and recorded in Asked, so a test sets Answer before each command. Dialogs block the
// command that opens them, so their handlers are set up before it is triggered. Action states are
// updated when the program is idle, so WaitIdle comes before a check of them.
class TWindowCommands : public TPagesFixture
{
protected:
    // The commands' states follow when the program waits for input.
    static void WaitIdle()
    {
        // A local loop that a timer ends after 10 ms; the events waiting in the meantime are
        // handled inside it.
        QEventLoop idle;
        QTimer::singleShot(10, &idle, &QEventLoop::quit);
        idle.exec();
    }
    // A wrong name is reported here with the name, but null is still returned, since a function
    // with a result cannot use the ASSERT macros.
    QAction *Command(const char *Name) const
    {
        QAction *action = FWindow->FindCommand(QString::fromLatin1(Name));
        EXPECT_TRUE(action) << Name;
        return action;
    }
    // Null when no editor is open, which qobject_cast passes on as null in the callers.
    TDovEditorForm *ActiveForm() const
    {
        TDovEditor *editor = FModule->DocumentEditors()->GetActiveEditor();
        return editor ? editor->GetForm() : nullptr;
    }
    // A table the tree has not been told of.
    TTableDefinition *QuietTable(const QString &Name)
    {
        TTableDefinition *table = Schema()->GetTableDefs()->Add();
        table->SetName(Name);
        return table;
    }
    // Searches for the object itself, not its name.
    bool InTree(QObject *Object) const
    {
        return FWindow->SchemaTreeView()->Model()->FindNode(Object) != nullptr;
    }
};

TEST_F(TWindowCommands, QuickSearchFocusesTheTreesFindBoxAndRefreshRebuildsTheTree)
{
    // The focus starts elsewhere, so finding it in the box afterwards proves that the key moved
    // it.
    FDiagram->setFocus();
    QTest::keyClick(FWindow.get(), Qt::Key_Q, Qt::ControlModifier);
    QWidget *find = FWindow->SchemaTreeView()->FindBox();
    EXPECT_TRUE(find->isVisible());
    // The find box may hold its input in a child widget, so the focus counts in either place.
    EXPECT_TRUE(find->hasFocus() || find->isAncestorOf(QApplication::focusWidget()));
    WaitIdle();
    EXPECT_TRUE(Command("actSchemaTree")->isChecked());

    TTableDefinition *first = QuietTable(QStringLiteral("FIRST"));
    // Checked before the refresh, or the later check could pass without the refresh doing
    // anything.
    EXPECT_FALSE(InTree(first));
    Command("actRefresh")->trigger();
    EXPECT_TRUE(InTree(first));
    // F5 in the diagram is the window's Refresh Schema.
    TTableDefinition *second = QuietTable(QStringLiteral("SECOND"));
    FDiagram->setFocus();
    // Sent to the widget with the focus, not to the window, so the key takes the way it takes when
    // a user works in the diagram.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(InTree(second));
}

TEST_F(TWindowCommands, CloseAllEditorsAsksFirstAndIsOfferedWhileEditorsAreOpen)
{
    WaitIdle();
    QAction *closeAll = Command("actCloseAllEditors");
    ASSERT_FALSE(FModule->DocumentEditors()->GetEditors().isEmpty());
    EXPECT_TRUE(closeAll->isEnabled());
    EXPECT_TRUE(Command("actCloseEditor")->isEnabled());
    Answer = QMessageBox::No;
    closeAll->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Close All Editors ?")});
    // Answering No must leave the editors alone; the same action is then used again with Yes.
    EXPECT_FALSE(FModule->DocumentEditors()->GetEditors().isEmpty());
    Answer = QMessageBox::Yes;
    closeAll->trigger();
    EXPECT_TRUE(FModule->DocumentEditors()->GetEditors().isEmpty());
    // The actions are still enabled right after the editors close and are disabled at the next
    // idle moment.
    WaitIdle();
    EXPECT_FALSE(closeAll->isEnabled());
    EXPECT_FALSE(Command("actCloseEditor")->isEnabled());
}

TEST_F(TWindowCommands, AScriptTextStaysAsGeneratedWhileItsTabIsOpen)
{
    // Gives an empty text when the active tab is not a script editor, so the checks on its
    // contents fail instead of crashing.
    const auto text = [this] {
        auto *editor = qobject_cast<TfrmScriptEditor *>(ActiveForm());
        return editor ? editor->Editor()->toPlainText() : QString();
    };
    // ORDERS exists before the first script and INVOICES is added after it. The drop script
    // contains INVOICES, so new scripts do see the table; the create script shown again must equal
    // its first text all the same.
    QuietTable(QStringLiteral("ORDERS"));
    Command("actGenerateCreateSQL")->trigger();
    const QString first = text();
    EXPECT_TRUE(first.contains(QStringLiteral("ORDERS"))) << first.toStdString();
    TDovEditorForm *createTab = ActiveForm();
    QuietTable(QStringLiteral("INVOICES"));
    // Another text has its own tab.
    Command("actGenerateDropSQL")->trigger();
    EXPECT_NE(ActiveForm(), createTab);
    EXPECT_TRUE(text().contains(QStringLiteral("INVOICES")));
    Command("actGenerateCreateSQL")->trigger();
    EXPECT_EQ(ActiveForm(), createTab);
    EXPECT_EQ(text(), first);
}

TEST_F(TWindowCommands, CreateUpdateDatabaseOffersACheckpointFirst)
{
    NewTable();
    // The checkpoint is offered for changes not yet in one, so the document must be modified for
    // the question to come.
    ASSERT_TRUE(FModule->Modified());
    // Yes opens the checkpoint dialog; cancelling it opens nothing.
    Answer = QMessageBox::Yes;
    bool dialogShown = false;
    AnswerModal([&](QWidget *Dialog) {
        dialogShown = true;
        static_cast<QDialog *>(Dialog)->reject();
    });
    Command("actToolUpdateDatabase")->trigger();
    // value(0) gives an empty string when nothing was asked, so the check fails without reading
    // past the end of the list.
    EXPECT_EQ(Asked.value(0), SOfferCheckpoint);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(qobject_cast<TfrmApplyUpdates *>(ActiveForm()));
    // No goes on to the update window.
    Answer = QMessageBox::No;
    Asked.clear();
    // The dialog has taken the activation, and the window needs it back for the shortcut to work.
    QApplication::setActiveWindow(FWindow.get());
    QTest::keyClick(FWindow.get(), Qt::Key_F6);
    EXPECT_EQ(Asked, QStringList{SOfferCheckpoint});
    EXPECT_TRUE(qobject_cast<TfrmApplyUpdates *>(ActiveForm()));
}

TEST_F(TWindowCommands, TheCheckpointDialogsHelpReportsTheMissingHelpFile)
{
    // A schema test error would be passed over.
    Answer = QMessageBox::No;
    QString help;
    bool stillOpen = false;
    AnswerModal([&](QWidget *Dialog) {
        Keep(Dialog, QStringLiteral("checkpointdialog.png"));
        help = HelpMessageOf(Dialog);
        // Read before reject closes the dialog: asking for help must not close it.
        stillOpen = Dialog->isVisible();
        static_cast<QDialog *>(Dialog)->reject();
    });
    QApplication::setActiveWindow(FWindow.get());
    QTest::keyClick(FWindow.get(), Qt::Key_F7);
    // Only the two ends are compared, as the folder between them depends on the machine.
    EXPECT_TRUE(help.startsWith(QStringLiteral("Help file ")) &&
                help.endsWith(SHelpFileName + " not found."))
        << help.toStdString();
    EXPECT_TRUE(stillOpen);
}

TEST_F(TWindowCommands, TheUpdateLogIsAPaneOfTheMainWindowWhileTheUpdateWindowIsActive)
{
    ASSERT_TRUE(FDiagram);
    // Kept now, because the update window takes over as the active editor and the diagram is
    // brought to the front again later.
    TDovEditor *diagram = FDiagram->GetEditor();
    QApplication::setActiveWindow(FWindow.get());
    QTest::keyClick(FWindow.get(), Qt::Key_F6);
    auto *window = qobject_cast<TfrmApplyUpdates *>(ActiveForm());
    ASSERT_TRUE(window);
    TFormHelperTabset *panes = FWindow->BottomDock()->Tabset();
    EXPECT_EQ(panes->GetActivePane(), window->edtLog);
    ASSERT_TRUE(panes->GetCurrentPane());
    EXPECT_EQ(panes->GetCurrentPane()->Caption, QStringLiteral("Update log"));
    EXPECT_EQ(panes->GetCurrentPane()->ImageIndex, 139);
    // The log widget itself sits inside the bottom dock, although it belongs to the update window.
    EXPECT_TRUE(FWindow->BottomDock()->isAncestorOf(window->edtLog));
    // Another document tab in front takes the pane away; the window brings it back.
    FModule->DocumentEditors()->ActivateEditor(diagram);
    EXPECT_FALSE(panes->HasPane(window->edtLog));
    QTest::keyClick(FWindow.get(), Qt::Key_F6);
    // Compared with the same window as before: the key brings back the open update window and its
    // log.
    EXPECT_EQ(panes->GetActivePane(), window->edtLog);
    EXPECT_TRUE(window->edtLog->isVisible());
    Keep(FWindow.get(), QStringLiteral("updatelogpane.png"));
}

TEST_F(TWindowCommands, TheViewMarksGoToTheOptionsAndTheFirstTwoRebuildTheTree)
{
    TDesignerOptions *options = AppOptions();
    // Counts the resets of the tree's model, the sign of a full rebuild.
    QSignalSpy resets(FWindow->SchemaTreeView()->Model(), &QAbstractItemModel::modelReset);
    const struct
    {
        const char *Name;
        // A pointer to the option's member, so that one loop can read a different option for each
        // mark.
        bool TDesignerOptions::*Option;
        bool Rebuilds;
    } cases[] = {
        {"miViewByCategory", &TDesignerOptions::FShowTablesByCategory, true},
        {"miViewSeparateTriggers", &TDesignerOptions::FShowSeparateTriggers, true},
        {"miAutoSortObjects", &TDesignerOptions::FShowAlphaSort, false},
    };
    for (const auto &c : cases) {
        QAction *mark = Command(c.Name);
        const bool before = options->*c.Option;
        // Cleared for each case, or the rebuilds of the earlier marks would be counted for the
        // last one, which must cause none.
        resets.clear();
        mark->trigger();
        EXPECT_EQ(options->*c.Option, !before) << c.Name;
        EXPECT_EQ(mark->isChecked(), !before) << c.Name;
        EXPECT_EQ(resets.count() > 0, c.Rebuilds) << c.Name;
        // Back as it was.
        mark->trigger();
        // The options object is shared by the tests, so each mark is triggered twice to leave it
        // as it was found.
        EXPECT_EQ(options->*c.Option, before) << c.Name;
    }
}

TEST_F(TWindowCommands, OptionsDockTheToolWindowsAgainAndSetTheAutoSave)
{
    TDesignerOptions *options = AppOptions();
    // Kept to be put back at the end, since accepting the dialog changes the shared options.
    const int saved = options->FDockConnections;
    const bool savedAutoSave = options->FEnableAutoSave;
    const int savedInterval = options->GetAutoSaveInterval();
    Command("actDatabaseConnections")->trigger();
    TDovDockForm *connections = FWindow->ToolWindow(1);
    // The window must be docked and shown first, which its positive code stands for; otherwise the
    // negative code expected below could have been there from the start.
    ASSERT_GT(FWindow->GetDockCode(connections), 0);
    // The boxes are found by their text, with the ampersand of the shortcut included. A changed
    // text would leave them untouched, and the checks after the dialog would fail.
    AnswerModal([](QWidget *Dialog) {
        for (QCheckBox *box : Dialog->findChildren<QCheckBox *>())
            if (box->text() == QStringLiteral("Show Database &Connections"))
                box->setChecked(false);
            else if (box->text() == QStringLiteral("&Auto save every:")) {
                box->setChecked(true);
                // The interval's spin box is the one that shares a parent with the auto save box.
                box->parentWidget()->findChild<QSpinBox *>()->setValue(7);
            }
        static_cast<QDialog *>(Dialog)->accept();
    });
    QTest::keyClick(FWindow.get(), Qt::Key_J, Qt::ControlModifier);
    // Both are checked: the option stored for the next start and the window's present state.
    EXPECT_LT(options->FDockConnections, 0);
    EXPECT_LT(FWindow->GetDockCode(connections), 0);
    EXPECT_TRUE(FModule->AutoSaveTimer()->isActive());
    // The option counts minutes and the timer milliseconds: 7 minutes are 420000 ms.
    EXPECT_EQ(FModule->AutoSaveTimer()->interval(), 7 * 60000);
    options->FDockConnections = saved;
    options->FEnableAutoSave = savedAutoSave;
    options->SetAutoSaveInterval(savedInterval);
    // Putting the options back does not touch the running timer, so it is told to follow them.
    FModule->UpdateAutoSave();
}

TEST_F(TWindowCommands, SQLConsoleWithoutConnectionsDropsDownCreateNew)
{
    ASSERT_EQ(DatabaseDescriptions().Count(), 0);
    auto *menu = FWindow->findChild<QMenu *>(QStringLiteral("popConnections"));
    ASSERT_TRUE(menu);
    // Wide enough for every button of the tool bar.
    FWindow->resize(1600, 700);
    QToolButton *button = nullptr;
    // The command may be shown as a menu item too; this finds its button in the main window, to
    // compare it with the one that dropped the menu.
    for (QToolButton *each : FWindow->findChildren<QToolButton *>())
        if (each->defaultAction() == Command("actSQLConsole"))
            button = each;
    ASSERT_TRUE(button);
    // The resize takes effect once its events are handled, so the button may need a moment to
    // appear.
    ASSERT_TRUE(QTest::qWaitFor([button] { return button->isVisible(); }));
    QStringList items;
    const QToolButton *droppedBy = nullptr;
    // Started before the trigger, so it can read and close the menu even if the command waits for
    // it.
    QTimer::singleShot(50, [&] {
        for (const QAction *item : menu->actions())
            items << item->text();
        // Read while the menu is open. If it did not open, droppedBy stays null and the last check
        // fails.
        if (menu->isVisible())
            droppedBy =
                FWindow->findChild<TDovToolBar *>(QStringLiteral("ToolBar"))->GetDropDownButton();
        menu->close();
    });
    Command("actSQLConsole")->trigger();
    // Longer than the 50 ms of the timer, so the callback has run by now even if the trigger
    // returned at once.
    QTest::qWait(100);
    EXPECT_EQ(items, QStringList{QStringLiteral("Create new...")});
    // Under its own tool button.
    EXPECT_EQ(droppedBy, button);
}

TEST_F(TWindowCommands, FileOpenAsksToSaveBeforeTheFileIsChosen)
{
    NewTable();
    ASSERT_TRUE(FModule->Modified());
    int dialogs = 0;
    // A repeating timer, since it is not known beforehand which command will open a dialog. It
    // keeps ticking inside the dialog's own loop, counts the dialog and rejects it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    closer.start(10);
    // Cancel at the question: no file is asked for.
    Answer = QMessageBox::Cancel;
    Command("actFileOpen")->trigger();
    EXPECT_EQ(Asked.size(), 1);
    // Checked together with the question: the command stopped there and did not go on to the file
    // dialog.
    EXPECT_EQ(dialogs, 0);
    // No: the open dialog follows.
    Answer = QMessageBox::No;
    Command("actFileOpen")->trigger();
    // Asked is not cleared between the two commands, so 2 means one question for each.
    EXPECT_EQ(Asked.size(), 2);
    EXPECT_EQ(dialogs, 1);
}

} // namespace
