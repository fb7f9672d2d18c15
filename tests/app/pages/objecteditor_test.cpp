// The object editor host in the real main window: placement and captions,
// the table part tabs, the command buttons, the history, apply and cancel.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/common/appimages.h"
#include "app/pages/pagemessages.h"
#include "app/pages/tables/tableprops.h"

#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/props/nodecollection.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

using TObjectEditorHost = TPagesFixture;

// Gathers the captions in tab order, so one comparison with a list catches a missing, extra or
// misplaced tab. A control without tabs gives an empty list.
QStringList TabCaptions(const TDovTabControl *Tabs)
{
    QStringList captions;
    for (int i = 0; i < Tabs->TabCount(); ++i)
        captions << Tabs->GetTabCaption(i);
    return captions;
}

} // namespace

// The steps build on one another: docked, maximized, docked again, then toggled out and back. The
// last checks rely on the host ending where it began, with its full caption.
TEST_F(TObjectEditorHost, WithoutAPageItShowsObjectPropertiesAndDocksUnderTheWorkArea)
{
    // Read before any object is opened, because opening a page gives the host the caption and
    // image of that page.
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Object Properties"));
    EXPECT_EQ(Host()->GetImageIndex(), aiObjectProperties);
    EXPECT_TRUE(Host()->IsDocked());
    // A new table opens its fields page in the host, docked in the bottom dock.
    TTableDefinition *table = NewTable();
    // An ASSERT, since the next line goes through PageEditor() and the test has nothing to look at
    // without a page.
    ASSERT_NE(Page<TfrmFieldProps>(), nullptr);
    EXPECT_EQ(PageEditor()->GetObj(), table->GetFieldDefs());
    TFormHelperTabset *panes = FWindow->BottomDock()->Tabset();
    EXPECT_TRUE(panes->HasPane(Host()));
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: Table1 - Fields"));
    EXPECT_EQ(Host()->GetImageIndex(), aiTable);
    // The keyboard focus has to land inside the host, so the user can type into the new page at
    // once. On failure the message names the class of the focused widget, or "none", then tells
    // whether the dock is collapsed and the host visible.
    EXPECT_TRUE(Host()->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "none")
        << FWindow->BottomDock()->GetCollapsed() << Host()->isVisible();
    Idle();
    Keep(FWindow.get(), QStringLiteral("objecteditor-docked.png"));

    // Maximized, the document tab drops the text up to ": "; restored, the
    // pane comes back and the tab goes.
    Host()->Action(QStringLiteral("actMaximize"))->trigger();
    EXPECT_FALSE(Host()->IsDocked());
    EXPECT_FALSE(panes->HasPane(Host()));
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table1 - Fields"));
    TDovTabControl *tabs = FWindow->EditorTabs();
    EXPECT_EQ(tabs->GetTabCaption(tabs->GetTabIndex()), QStringLiteral("Table1 - Fields"));
    Host()->UpdateActions();
    // Only the button of the other placement shows.
    const auto buttonShown = [this](const char *Name) {
        // QToolBar wraps each added widget in an action, and it is that action, not the button,
        // that decides whether the button shows; hence item->isVisible(). Separators and other
        // widgets fail the cast and are passed over. A name that no button carries counts as
        // hidden.
        for (QAction *item : Host()->ToolBar()->actions())
            if (auto *button =
                    qobject_cast<QToolButton *>(Host()->ToolBar()->widgetForAction(item));
                button && button->defaultAction() == Host()->Action(QString::fromLatin1(Name)))
                return item->isVisible();
        return false;
    };
    EXPECT_TRUE(buttonShown("actMinimize"));
    EXPECT_FALSE(buttonShown("actMaximize"));
    Idle();
    Keep(FWindow.get(), QStringLiteral("objecteditor-maximized.png"));
    Host()->Action(QStringLiteral("actMinimize"))->trigger();
    EXPECT_TRUE(Host()->IsDocked());
    // The View menu's commands toggle the placement and show the host.
    auto *toggle = FWindow->findChild<QAction *>(QStringLiteral("actToggleObjEditor"));
    // findChild searches the window by object name and gives null when nothing matches, so the
    // pointer is checked before it is used.
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F11));
    // Two triggers make a round trip: the first takes the docked host out, the second docks it
    // again. Both halves are checked, as a command that worked one way only would pass a single
    // check.
    toggle->trigger();
    EXPECT_FALSE(Host()->IsDocked());
    toggle->trigger();
    EXPECT_TRUE(Host()->IsDocked());
    auto *show = FWindow->findChild<QAction *>(QStringLiteral("actObjectProperties"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), QStringLiteral("&Object Properties"));
    EXPECT_EQ(show->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(panes->HasPane(Host()));
    // The host's own document tab went away with docking, so a single tab is left in the work
    // area.
    EXPECT_EQ(tabs->TabCount(), 1);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: Table1 - Fields"));
}

// A name may hold characters that Qt reads as markup or as a shortcut mark. The test follows
// "A&B<i>" through three places: the pane's tab, the document tab and the question on closing.
TEST_F(TObjectEditorHost, ANameIsShownAsTypedOnThePaneAndTheDocumentTab)
{
    TTableDefinition *table = NewTable();
    // The name is set on the table itself and not typed into the page, so the page is reloaded
    // first and the host's caption renewed after it.
    table->SetName(QStringLiteral("A&B<i>"));
    PageEditor()->Reload();
    Host()->UpdateCaption();
    TFormHelperTabset *panes = FWindow->BottomDock()->Tabset();
    // In a tab text a single & underlines the next letter and vanishes, so "A&B<i>" has to become
    // "A&&B<i>" to be drawn as typed.
    EXPECT_EQ(panes->GetTabCaption(panes->IndexOfPane(Host())),
              QStringLiteral("Table: A&&B<i> - Fields"));
    Host()->SetDocked(false);
    TDovTabControl *tabs = FWindow->EditorTabs();
    EXPECT_EQ(tabs->GetTabCaption(tabs->GetTabIndex()), QStringLiteral("A&&B<i> - Fields"));
    // Closing a changed page asks about it by its caption, as typed.
    PageEditor()->Modified = true;
    QString question;
    // Starts at a value the check below refuses: if no box comes up, the empty question and
    // AutoText both fail.
    Qt::TextFormat format = Qt::AutoText;
    // Prepared before the trigger, because a modal box runs its own event loop and trigger() comes
    // back only after the box has been answered.
    AnswerModal([&question, &format](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            question = box->text();
            format = box->textFormat();
            // No closes the page without saving, which is why no page is left afterwards.
            box->button(QMessageBox::No)->click();
        }
    });
    Host()->Action(QStringLiteral("actCloseEditor"))->trigger();
    // Here the & stays single, as a message text has no shortcut letters. PlainText matters for
    // the "<i>": with AutoText Qt might take the name for rich text and swallow the tag.
    EXPECT_EQ(question, QStringLiteral("Save changes to Table: A&B<i> - Fields ?"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(PageEditor(), nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Object Properties"));
}

// The set of tabs depends on the edited object: seven for a table, two for an SQLite view, none
// for a trigger opened by itself.
TEST_F(TObjectEditorHost, TheTabsOfferTheTablesPartsAsTheProfileAllows)
{
    TTableDefinition *table = NewTable();
    TDovTabControl *tabs = Host()->TableTabs();
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(TabCaptions(tabs),
              (QStringList{"[&1] General", "[&2] Fields", "[&3] Indices", "[&4] Constraints",
                           "[&5] Relations", "[&6] Triggers", "[&7] Preview SQL"}));
    // Indexes count from 0 while the captions count from 1, so the fields page of a new table is
    // index 1, "[&2] Fields".
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    // The General tab opens the table's own page.
    tabs->SetTabIndex(0);
    ASSERT_NE(Page<TfrmTableProps>(), nullptr);
    EXPECT_EQ(PageEditor()->GetObj(), table);
    EXPECT_EQ(Host()->TableTabs()->GetTabIndex(), 0);

    // A view on SQLite, whose profile allows only fields on views.
    TTableDefinition *view = AddView(*Schema(), QStringLiteral("V"), QStringLiteral("SELECT 1"));
    FModule->EditObject(view->GetFieldDefs(), true);
    EXPECT_EQ(TabCaptions(Host()->TableTabs()), (QStringList{"[&1] General", "[&2] Fields"}));
    EXPECT_FALSE(Page<TfrmFieldProps>()->NameEdit()->isEnabled());

    // A trigger on its own shows no tabs; its table's trigger list does.
    TTriggerDefinition *trigger = AddTrigger(table, QStringLiteral("T1"), QStringLiteral("x"));
    FModule->EditObject(trigger, true);
    // The trigger belongs to a table, yet the host has no current table for it. Opening the
    // table's trigger list, two lines on, brings table and tabs back.
    EXPECT_EQ(Host()->GetCurrentTable(), nullptr);
    EXPECT_FALSE(Host()->TableTabs()->isVisible());
    FModule->EditObject(table->GetTriggers(), true);
    EXPECT_EQ(Host()->GetCurrentTable(), table);
    EXPECT_TRUE(Host()->TableTabs()->isVisible());
    // Index 5 is "[&6] Triggers": the tab follows the object that was opened, without a click on
    // it.
    EXPECT_EQ(Host()->TableTabs()->GetTabIndex(), 5);
}

TEST_F(TObjectEditorHost, CommandButtonsShowThePagesActions)
{
    const auto shown = [this](const QString &Command) {
        return Host()->IsButtonShown(Host()->CommandButton(Command));
    };
    // With no page open there is no action behind these commands, so their buttons stay hidden.
    EXPECT_FALSE(shown(SActionNew));
    EXPECT_FALSE(shown(SActionFindSchema));
    TTableDefinition *table = NewTable();
    auto *fields = Page<TfrmFieldProps>();
    EXPECT_TRUE(shown(SActionNew));
    // The button borrows the action of the page: New runs the page's actNewField, while Find on
    // Diagram below runs an action of the host.
    EXPECT_EQ(Host()->CommandButton(SActionNew)->defaultAction(),
              fields->Action(QStringLiteral("actNewField")));
    EXPECT_TRUE(shown(SActionDelete));
    EXPECT_EQ(Host()->CommandButton(SActionFindDiagram)->defaultAction(),
              Host()->Action(QStringLiteral("actFindOnDiagram")));
    // Commands the fields page does not offer. The name is streamed out so that a failure tells
    // which of the six was shown.
    for (const QString &command : {SActionSetAsDefault, SActionEdit, SActionOpen, SActionSave,
                                   SActionOpenConsole, SActionOpenBuilder})
        EXPECT_FALSE(shown(command)) << command.toStdString();
    // Editing the table itself swaps the fields page for the table's own page, and the buttons
    // change with it: New goes, Find in Schema comes.
    FModule->EditObject(table, true);
    EXPECT_FALSE(shown(SActionNew));
    EXPECT_TRUE(shown(SActionFindSchema));
    // Copying table items opens the copy dialog for the table.
    QString title;
    // Reads the title and rejects the dialog, so nothing is copied. It has to be in place before
    // the trigger, which waits for the dialog to close.
    AnswerModal([&title](QWidget *Modal) {
        title = Modal->windowTitle();
        qobject_cast<QDialog *>(Modal)->reject();
    });
    Host()->Action(QStringLiteral("actCopyTableItems"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Copy Table Definition to ") + table->GetName());
}

TEST_F(TObjectEditorHost, TheHistoryGoesBackAndForthAndMarksVanishedObjects)
{
    // Each new table opens a page and so adds an entry: the first is entry 0, the second entry 1
    // and the current one.
    TTableDefinition *first = NewTable();
    TTableDefinition *second = NewTable();
    QAction *previous = Host()->Action(QStringLiteral("actPrevObject"));
    QAction *next = Host()->Action(QStringLiteral("actNextObject"));
    Host()->UpdateActions();
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    previous->trigger();
    EXPECT_EQ(PageEditor()->GetObj(), first->GetFieldDefs());
    // Needed for more than the checks: trigger() does nothing on a disabled action, and Next was
    // disabled until this refresh.
    Host()->UpdateActions();
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    next->trigger();
    EXPECT_EQ(PageEditor()->GetObj(), second->GetFieldDefs());
    // The drop-down of the back button lists the earlier entry and opens it.
    QMenu *history = Host()->HistoryMenu();
    // The menu is filled when it is about to show. Emitting the signal fills it without a popup
    // that would wait for the user.
    emit history->aboutToShow();
    // Only entries before the current one are listed: at entry 1 of two that leaves entry 0.
    ASSERT_EQ(history->actions().size(), 1);
    EXPECT_EQ(history->actions().first()->text(), QStringLiteral("Table: Table1 - Fields"));
    history->actions().first()->trigger();
    EXPECT_EQ(PageEditor()->GetObj(), first->GetFieldDefs());
    // Goes forward to the second table first, so the one deleted next is not the one on the page.
    next->trigger();
    // The first table vanishes behind the history's back.
    delete first;
    // The entry's object is gone, so the jump opens nothing: the entry is relabelled, while the
    // history stays at 1 and the page keeps the second table.
    Host()->GoToHistory(0);
    EXPECT_EQ(Pages()->GetHistoryItem(0)->Caption, QStringLiteral("Unaccesable object"));
    EXPECT_EQ(Pages()->GetHistoryIndex(), 1);
    EXPECT_EQ(PageEditor()->GetObj(), second->GetFieldDefs());
}

TEST_F(TObjectEditorHost, CancelAsksAndApplyWritesAPendingGridEdit)
{
    TTableDefinition *table = NewTable();
    auto *fields = Page<TfrmFieldProps>();
    // Applied once, the table is no longer new: Cancel takes back edits only.
    fields->NameEdit()->setText(QStringLiteral("Orders"));
    // setText does not emit textEdited, which Qt sends for typing only, so the test emits it to
    // let the page notice the edit.
    emit fields->NameEdit()->textEdited(QStringLiteral("Orders"));
    // Gives Cancel a state to go back to: "Orders" is stored, "Customers" is then only an edit.
    Host()->Apply();
    fields->NameEdit()->setText(QStringLiteral("Customers"));
    emit fields->NameEdit()->textEdited(QStringLiteral("Customers"));
    Host()->UpdateActions();
    EXPECT_TRUE(Host()->Action(QStringLiteral("actApply"))->isEnabled());
    // The fixture answers the next question with this and notes its text in Asked. No has to keep
    // "Customers", Yes has to bring back "Orders".
    Answer = QMessageBox::No;
    Host()->UpdateActions();
    Host()->Action(QStringLiteral("actCancel"))->trigger();
    // Comparing the whole list also shows that nothing else has been asked so far.
    EXPECT_EQ(Asked, QStringList{"Cancel editing ?"});
    EXPECT_EQ(fields->NameEdit()->text(), QStringLiteral("Customers"));
    Answer = QMessageBox::Yes;
    Host()->Action(QStringLiteral("actCancel"))->trigger();
    EXPECT_EQ(fields->NameEdit()->text(), QStringLiteral("Orders"));
    EXPECT_FALSE(PageEditor()->GetModified());

    // A name typed into a cell and not yet left reaches the field on Apply;
    // it replaces the name the new row was given.
    TDovCollectionView *grid = fields->Grid();
    fields->Action(QStringLiteral("actNewField"))->trigger();
    ASSERT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->CurCol(), 0);
    // The keys go to whatever widget has the focus, so it has to exist and lie inside the grid, or
    // the name would be typed elsewhere.
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CODE"));
    // Called directly, with the focus still in the cell: no click or focus change can have stored
    // the text first, so Apply itself must do it.
    Host()->Apply();
    ASSERT_EQ(table->GetFieldDefs()->Count(), 1);
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("CODE"));
    EXPECT_TRUE(FModule->Modified());
}
