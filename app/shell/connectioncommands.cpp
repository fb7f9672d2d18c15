/*
 * Connects the saved connections and the project group to the main window's commands. Both
 * connection menus are built by BuildConnectionsMenu each time they pop up, and a chosen item
 * becomes a connection through ChosenConnection, which then opens in a console or becomes the
 * default. ConnectionsChanged refreshes the two windows that list connections.
 * AddProjectGroupCommands also puts its own handler around the module's OnChange.
 */
#include "app/shell/connectioncommands.h"

#include "app/shell/mainwindow.h"
#include "app/shell/projectgroupform.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/connections/databasesform.h"
#include "app/connections/editdatabase.h"
#include "app/document/document.h"
#include "app/document/projectgroupcommands.h"
#include "data/connections/databasedescription.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolbar.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

void ConnectionsChanged(TfrmSchemaEditor *Window)
{
    Window->Connections()->RefreshDatabaseTree();
    // The cast is unchecked: tool window 3 must stay the project group form, as CreateToolWindows
    // makes it.
    static_cast<TfrmProjectGroup *>(Window->ToolWindow(3))->RefreshProjectGroupView();
}

namespace {

// The connection of a menu item: a new one from the connection dialog for
// "Create new..." (null when cancelled), else the one of the item's id.
TDovDatabaseDescription *ChosenConnection(QAction *Item, TfrmSchemaEditor *Window,
                                          TdmSchema *Module)
{
    const int id = Item->data().toInt();
    // Saved connections have ids above 0. An item whose data holds no number gives 0 and so leads
    // to the dialog.
    if (id > 0)
        return Module->FindDatabaseByID(id);
    TDovDatabaseDescription *entry = CreateDatabaseConnection(Window);
    if (entry)
        ConnectionsChanged(Window);
    return entry;
}

void OpenConsole(TfrmSchemaEditor *Window, TDovDatabaseDescription *Entry)
{
    // Null comes from a cancelled connection dialog, or from an id that is no longer found.
    if (Entry)
        Window->Connections()->OpenConsole(Entry);
}

} // namespace

void BuildConnectionsMenu(QMenu *Menu, TfrmSchemaEditor *Window, TdmSchema *Module, bool ForConsole)
{
    BuildDatabaseMenu(
        Menu, Module->GetDefaultDatabase(), true, [Window, Module, ForConsole](QAction *Item) {
            RunCommand(Window, [=] {
                TDovDatabaseDescription *entry = ChosenConnection(Item, Window, Module);
                // Choosing the connection that is already the default changes nothing, so neither
                // the module nor the windows are touched.
                if (ForConsole)
                    OpenConsole(Window, entry);
                else if (entry && entry != Module->GetDefaultDatabase()) {
                    Module->SetDefaultDatabase(entry);
                    ConnectionsChanged(Window);
                }
            });
        });
}

void AddConnectionCommands(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    auto *databases = new QMenu(Window);
    databases->setObjectName(QStringLiteral("popDatabases"));
    QObject::connect(databases, &QMenu::aboutToShow, Window,
                     [=] { BuildConnectionsMenu(databases, Window, Module, false); });
    // The menu is tied to the command's name, not to a button; BuildToolBar looks it up when it
    // makes the button.
    Window->SetDropDown(QStringLiteral("actDatabaseConnections"), databases);

    auto *consoles = new QMenu(Window);
    consoles->setObjectName(QStringLiteral("popConnections"));
    QObject::connect(consoles, &QMenu::aboutToShow, Window,
                     [=] { BuildConnectionsMenu(consoles, Window, Module, true); });
    Window->SetDropDown(QStringLiteral("actSQLConsole"), consoles);
    auto *console = new QAction(QStringLiteral("SQL Console"), Window);
    console->setObjectName(QStringLiteral("actSQLConsole"));
    console->setIcon(Module->Images()->Icon(aiConsole));
    QObject::connect(console, &QAction::triggered, Window, [=] {
        RunCommand(Window, [=] {
            // With a default connection the button opens its console straight away; the menu is
            // needed just when there is none.
            if (TDovDatabaseDescription *entry = Module->GetDefaultDatabase()) {
                OpenConsole(Window, entry);
                return;
            }
            // No connection yet: the button's drop-down offers "Create new...".
            for (QObject *object : console->associatedObjects())
                if (auto *button = qobject_cast<TDovToolButton *>(object);
                    button && button->isVisible() && button->GetDropDownMenu() == consoles)
                    if (auto *bar = qobject_cast<TDovToolBar *>(button->parentWidget())) {
                        bar->DropDown(button);
                        return;
                    }
            // Reached when no visible toolbar button carries the menu, for example when the
            // command was started from a menu; it then opens at the mouse.
            consoles->popup(QCursor::pos());
        });
    });
    Window->RegisterCommand(console);
}

void AddProjectGroupCommands(TfrmSchemaEditor *Window, TdmSchema *Module, TfrmProjectGroup *Form)
{
    // These commands have no hint, icon or key; the one that needs a key sets it on the returned
    // action.
    const auto add = [Window](const char *Name, const QString &Caption,
                              const std::function<void()> &Command) {
        return Window->AddCommand(Name, Caption, QString(), -1, QKeySequence(), Command);
    };
    add("actNewProjectGroup", QStringLiteral("New Project Group"),
        [Module] { NewProjectGroup(Module); });
    add("actOpenProjectGroup", QStringLiteral("Open Project Group..."),
        [Window, Module] { OpenProjectGroupFile(Module, Window); });
    add("actSaveProjectGroup", QStringLiteral("Save Project Group"),
        [Window, Module] { SaveProjectGroup(Module, Window); });
    add("actSaveProjectGroupAs", QStringLiteral("Save Project Group As..."),
        [Window, Module] { SaveProjectGroupAs(Module, Window); });
    add("actShowProjectGroup", QStringLiteral("Project Group Window"), [Window, Form] {
        Window->ShowToolWindow(Form);
    })->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+G")));
    // The handler is stored in the module and may be called after the form is gone; the QPointer
    // then reads null.
    const QPointer<TfrmProjectGroup> form(Form);
    // The handler already set is captured before it is replaced, and is called first. The window
    // must therefore set its own OnChange before this runs; assigning it afterwards would drop the
    // refresh of the project group window.
    Module->OnChange = [previous = Module->OnChange, Module, form](QObject *Sender) {
        if (previous)
            previous(Sender);
        if (form && Sender == Module->ProjectGroup())
            form->RefreshProjectGroupView();
    };
}
