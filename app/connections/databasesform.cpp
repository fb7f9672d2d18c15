/*
 * Keeps a tree of connections in step with the shared DatabaseDescriptions() list and runs
 * commands on the selected one. A connection node holds a bare pointer to its list entry, so a
 * node has to go when its entry does. A command starts as a QAction, passes through Run, which
 * reports errors and refreshes the enabled states, and reaches a method that works on
 * SelectedDatabase(). Edits and deletions reach the tree from those methods and from the module's
 * DatabaseChanged signal, so either may find the work already done. SQL consoles live in the
 * module's document editor list and are found again by scanning it.
 */
#include "app/connections/databasesform.h"

#include "app/common/fillers.h"
#include "app/connections/consolecommands.h"
#include "app/connections/editdatabase.h"
#include "app/connections/passwordmask.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/schemaroutines.h"
#include "tools/console/sqlconsole.h"
#include "tools/querybuilder/querytool.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/standardicon.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/formsettings.h"
#include "ui/settings/inifile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These two captions become the top rows of the property list, in this order.
// ShowDatabaseProperties finds them by position, 0 and 1, not by text.
const QString SConnectionProperties = QStringLiteral("Connection Properties");
const QString SDatabaseSpecific = QStringLiteral("Database Specific");

// Reads the entry pointer that AddDatabaseNode stored in the node. A group node never gets one, so
// its empty variant yields null, and that null is how the rest of the code tells groups from
// connections.
TDovDatabaseDescription *EntryOf(const QTreeWidgetItem *Node)
{
    return Node
               ? static_cast<TDovDatabaseDescription *>(Node->data(0, Qt::UserRole).value<void *>())
               : nullptr;
}

} // namespace

TfrmDatabases::TfrmDatabases(TdmSchema *Module, QWidget *parent)
    : TDovDockForm(parent), FModule(Module)
{
    setObjectName(QStringLiteral("frmDatabases"));
    setWindowTitle(QStringLiteral("DB Connections"));
    // The consoles are document editors of the program.
    FModule->DocumentEditors()->RegisterEditor(EditorFormClass<TfrmSQLConsole>(), false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);
    FTree = new QTreeWidget(splitter);
    FTree->setObjectName(QStringLiteral("tvDatabases"));
    FTree->setHeaderHidden(true);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *propertiesPanel = new QWidget(splitter);
    auto *propertiesLayout = new QVBoxLayout(propertiesPanel);
    propertiesLayout->setContentsMargins(0, 0, 0, 0);
    propertiesLayout->addWidget(
        new QLabel(QStringLiteral("Database Properties:"), propertiesPanel));
    FProperties = new QTreeWidget(propertiesPanel);
    FProperties->setObjectName(QStringLiteral("ovProperties"));
    FProperties->setColumnCount(2);
    FProperties->setHeaderHidden(true);
    FProperties->setRootIsDecorated(false);
    FProperties->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    propertiesLayout->addWidget(FProperties);
    for (const QString &category : {SConnectionProperties, SDatabaseSpecific}) {
        auto *item = new QTreeWidgetItem(FProperties, {category});
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        item->setExpanded(true);
    }
    // Extra height is shared three to two: of 100 spare pixels the tree takes 60 and the
    // properties 40.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // Binds a member function to an action. The pointer is captured by value because the action
    // outlives this call of the lambda.
    const auto add = [&](const QString &Caption, const QString &Hint, const QKeySequence &Key,
                         void (TfrmDatabases::*Command)()) {
        return AddAction(Caption, Hint, Key, [this, Command] { (this->*Command)(); });
    };
    QAction *newAction =
        add(QStringLiteral("New DB Connection"), QStringLiteral("Create new database connection"),
            QKeySequence(Qt::CTRL | Qt::Key_Insert), &TfrmDatabases::NewConnection);
    QAction *edit = add(QStringLiteral("Edit DB Connection"),
                        QStringLiteral("Edit database connection parameters"),
                        QKeySequence(Qt::CTRL | Qt::Key_Return), &TfrmDatabases::EditConnection);
    QAction *remove =
        add(QStringLiteral("Delete DB Connection"),
            QStringLiteral("Delete selected database connection"),
            QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmDatabases::DeleteConnection);
    QAction *refresh =
        add(QStringLiteral("Refresh"), QStringLiteral("Refresh database connections"),
            QKeySequence(), &TfrmDatabases::RefreshDatabaseTree);
    QAction *clone =
        add(QStringLiteral("Clone DB Connection"), QStringLiteral("Clone selected connection"),
            QKeySequence(), &TfrmDatabases::CloneConnection);
    QAction *reverse =
        AddAction(QStringLiteral("Reverse Engineering"),
                  QStringLiteral("Reverse engineering selected database"), QKeySequence(), [this] {
                      // The hook is optional, and calling an empty std::function would throw, so
                      // it is tested along with the selection.
                      if (SelectedDatabase() && OnReverseEngineer)
                          OnReverseEngineer(SelectedDatabase());
                  });
    QAction *connectAction = add(QStringLiteral("Connect"), QStringLiteral("Open connection"),
                                 QKeySequence(), &TfrmDatabases::Connect);
    QAction *disconnect = add(QStringLiteral("Disconnect"), QStringLiteral("Close connection"),
                              QKeySequence(), &TfrmDatabases::Disconnect);
    QAction *disconnectAll =
        add(QStringLiteral("Disconnect All"), QStringLiteral("Close All connections"),
            QKeySequence(), &TfrmDatabases::DisconnectAll);
    QAction *console =
        AddAction(QStringLiteral("Open SQL Console"), QStringLiteral("Open new SQL console"),
                  QKeySequence(Qt::Key_Return), [this] {
                      if (SelectedDatabase())
                          OpenConsole(SelectedDatabase());
                  });
    QAction *setDefault = add(QStringLiteral("Set as Default"), QString(), QKeySequence(),
                              &TfrmDatabases::SetAsDefault);
    // The panel starts behind another tab: its pictures are looked up when
    // first shown.
    newAction->setIcon(DeferredStandardIcon(QStyle::SP_FileIcon));
    edit->setIcon(DeferredStandardIcon(QStyle::SP_FileDialogDetailedView));
    remove->setIcon(DeferredStandardIcon(QStyle::SP_TrashIcon));
    refresh->setIcon(DeferredStandardIcon(QStyle::SP_BrowserReload));
    clone->setIcon(DeferredStandardIcon(QStyle::SP_FileDialogNewFolder));
    reverse->setIcon(DeferredStandardIcon(QStyle::SP_ArrowDown));
    connectAction->setIcon(DeferredStandardIcon(QStyle::SP_DialogYesButton));
    disconnect->setIcon(DeferredStandardIcon(QStyle::SP_DialogNoButton));
    console->setIcon(DeferredStandardIcon(QStyle::SP_ComputerIcon));
    toolBar->addActions({newAction, edit, remove, refresh});
    toolBar->addSeparator();
    toolBar->addActions({clone, reverse});
    toolBar->addSeparator();
    toolBar->addActions({connectAction, disconnect});
    toolBar->addSeparator();
    toolBar->addAction(console);
    // The keys work while the tree has the focus.
    for (QAction *action : std::as_const(FActions)) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut works only through a widget that holds its action, so each action is added to
        // the window itself. The context set above keeps keys such as Return from being taken
        // while the focus is elsewhere in the program.
        addAction(action);
    }

    FPopup = new QMenu(this);
    // Disconnect All and Set as Default are offered in this menu but not on the tool bar.
    FPopup->addActions({connectAction, disconnect, disconnectAll});
    FPopup->addSeparator();
    FPopup->addActions({newAction, edit, remove, clone, reverse, setDefault});
    FPopup->addSeparator();
    QMenu *groupMenu = FPopup->addMenu(QStringLiteral("Group Connections By"));
    // An action group is exclusive by default, so checking one grouping unchecks the other two.
    FGroupItems = new QActionGroup(this);
    // The captions stand in the order of TGroupByView, because the loop index is cast to that enum
    // and later code uses the enum value as an index into the group's actions. Index 2, for
    // example, is both "&Adapter" and gbAdapter.
    const char *const groupCaptions[] = {"&None", "&Engine", "&Adapter"};
    for (int i = 0; i < 3; ++i) {
        QAction *item = groupMenu->addAction(QString::fromLatin1(groupCaptions[i]));
        item->setCheckable(true);
        item->setData(i);
        FGroupItems->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { SetGroupBy(TGroupByView(i)); });
    }
    FPopup->addSeparator();
    FPopup->addAction(QStringLiteral("E&xpand All"), FTree, &QTreeWidget::expandAll);
    FPopup->addAction(QStringLiteral("&Collapse All"), FTree, &QTreeWidget::collapseAll);
    FPopup->addAction(refresh);
    FPopup->addSeparator();
    FPopup->addAction(console);

    connect(FTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        // A right click on a node selects it first, so the menu acts on what was clicked. On empty
        // space the current node stays the target.
        if (QTreeWidgetItem *node = FTree->itemAt(Pos))
            FTree->setCurrentItem(node);
        UpdateActions();
        FPopup->popup(FTree->viewport()->mapToGlobal(Pos));
    });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] {
        ShowDatabaseProperties(SelectedDatabase());
        UpdateActions();
    });
    // Double-clicking a connection opens its console. On a group node the console action is
    // disabled, so the trigger does nothing and the tree just expands or collapses.
    connect(FTree, &QTreeWidget::itemDoubleClicked, console, &QAction::trigger);
    // Expanding and collapsing repaint the node because a group's folder icon shows its open
    // state.
    connect(FTree, &QTreeWidget::itemExpanded, this, &TfrmDatabases::PaintNode);
    connect(FTree, &QTreeWidget::itemCollapsed, this, &TfrmDatabases::PaintNode);
    connect(FModule, &TdmSchema::DatabaseChanged, this, &TfrmDatabases::DatabaseChanged);

    auto *settings = new TDovFormSettings(this);
    settings->SetSectionName(QStringLiteral("frmDatabases"));
    settings->SetSettings(TDovFormSettings::TDovFormCfgOptions());
    settings->OnLoadSettings = [this](TDovFormSettings *Sender, TCustomIniFile *Ini) {
        const int value = Ini->ReadInteger(Sender->GetSectionName(), QStringLiteral("GroupBy"), 0);
        // The stored number is checked before the cast, since FGroupBy is used as an index below.
        // A stored 7, for instance, falls back to gbNone instead of running past the three menu
        // items.
        FGroupBy = value >= gbNone && value <= gbAdapter ? TGroupByView(value) : gbNone;
    };
    settings->OnSaveSettings = [this](TDovFormSettings *Sender, TCustomIniFile *Ini) {
        Ini->WriteInteger(Sender->GetSectionName(), QStringLiteral("GroupBy"), FGroupBy);
    };
    // Both callbacks are in place before this call, and the tree is built after it, so the first
    // tree already uses the saved grouping.
    settings->Loaded();
    FGroupItems->actions().at(FGroupBy)->setChecked(true);
    RefreshDatabaseTree();
}

TfrmDatabases::~TfrmDatabases() = default;

// Creates an action whose trigger goes through Run, so a command may throw freely. The action is
// also listed in FActions, where Action finds it by caption and the constructor gives it its
// shortcut scope.
QAction *TfrmDatabases::AddAction(const QString &Caption, const QString &Hint,
                                  const QKeySequence &Key, const std::function<void()> &Command)
{
    auto *action = new QAction(Caption, this);
    action->setToolTip(Hint.isEmpty() ? Caption : Hint);
    action->setStatusTip(Hint);
    action->setShortcut(Key);
    connect(action, &QAction::triggered, this, [this, Command] { Run(Command); });
    FActions.append(action);
    return action;
}

// The caption is the lookup key, compared exactly. UpdateActions uses the result without a null
// check, so a caption changed in the constructor must be changed there as well.
QAction *TfrmDatabases::Action(const QString &Caption) const
{
    for (QAction *action : FActions)
        if (action->text() == Caption)
            return action;
    return nullptr;
}

// Runs a command and turns its failure into a message. EAbort ends a command silently, while any
// other Exception goes to OnError or, without that hook, to a message box. The enabled states are
// refreshed in both cases, since a command that failed halfway may still have changed a
// connection.
void TfrmDatabases::Run(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        if (OnError)
            OnError(e.Message());
        else
            QMessageBox::critical(this, windowTitle(), e.Message());
    }
    UpdateActions();
}

// Only Ok counts as consent, so closing the message box with Escape is a refusal, just like
// Cancel.
bool TfrmDatabases::Confirm(const QString &Text)
{
    const QMessageBox::StandardButton answer =
        OnConfirm ? OnConfirm(Text)
                  : QMessageBox::question(this, windowTitle(), Text,
                                          QMessageBox::Ok | QMessageBox::Cancel);
    return answer == QMessageBox::Ok;
}

// Each showing reloads and rebuilds the tree, which also moves the selection back to the first
// node. The module's refresh comes first so that the tree is filled from the list as it stands
// afterwards.
void TfrmDatabases::showEvent(QShowEvent *Event)
{
    TDovDockForm::showEvent(Event);
    FModule->RefreshClientDatabases();
    RefreshDatabaseTree();
}

void TfrmDatabases::SetGroupBy(TGroupByView Value)
{
    // The menu item is checked even when the grouping stays the same, so the menu also follows
    // calls that come from code and not from a click.
    FGroupItems->actions().at(Value)->setChecked(true);
    if (Value == FGroupBy)
        return;
    FGroupBy = Value;
    RefreshDatabaseTree();
}

// Gives the caption of the group an entry belongs to. It is meaningful only while grouping is on:
// with gbNone it would return the adapter name, and the callers test for gbNone before using it.
QString TfrmDatabases::GroupKey(const TDovDatabaseDescription *Entry) const
{
    return FGroupBy == gbEngine ? GetEngineProfileTitle(Entry->TargetDB) : Entry->AdapterName;
}

// Returns the group with this caption, creating it when there is none. Case is ignored, so the
// keys "Abc" and "ABC" share one group, which keeps the spelling that came first.
QTreeWidgetItem *TfrmDatabases::GroupNode(const QString &Key)
{
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        if (FTree->topLevelItem(i)->text(0).compare(Key, Qt::CaseInsensitive) == 0)
            return FTree->topLevelItem(i);
    auto *group = new QTreeWidgetItem(FTree, {Key});
    PaintNode(group);
    return group;
}

void TfrmDatabases::AddDatabaseNode(TDovDatabaseDescription *Entry)
{
    auto *node = FGroupBy == gbNone ? new QTreeWidgetItem(FTree)
                                    : new QTreeWidgetItem(GroupNode(GroupKey(Entry)));
    // The node borrows the entry and does not own it. PaintNode reads through this pointer later,
    // so it has to stay valid for as long as the node exists.
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(Entry)));
    node->setText(0, Entry->DatabaseName);
    PaintNode(node);
}

// Sets the icon and font from current state, so it must be called again after anything they show
// has changed: the expansion of a group, or the connected state or default mark of a connection.
void TfrmDatabases::PaintNode(QTreeWidgetItem *Node)
{
    QStyle *style = QApplication::style();
    const TDovDatabaseDescription *entry = EntryOf(Node);
    if (!entry) {
        Node->setIcon(0, style->standardIcon(Node->isExpanded() ? QStyle::SP_DirOpenIcon
                                                                : QStyle::SP_DirClosedIcon));
        return;
    }
    Node->setIcon(0, style->standardIcon(entry->Connected() ? QStyle::SP_DriveNetIcon
                                                            : QStyle::SP_DriveHDIcon));
    QFont font = Node->font(0);
    // An entry with ID 0 is never bold. Without that test, every such entry would look like the
    // default whenever the default ID is 0 too.
    font.setBold(entry->ID() != 0 && entry->ID() == FModule->GetDefaultDatabaseID());
    Node->setFont(0, font);
}

void TfrmDatabases::RefreshDatabaseTree()
{
    // Painting is held back while the tree is emptied and refilled, and has to be switched on
    // again below or the tree would stay frozen.
    FTree->setUpdatesEnabled(false);
    FTree->clear();
    const TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i)
        AddDatabaseNode(list.Items(i));
    // Only a grouped tree is sorted and opened. Without grouping the nodes keep the order of the
    // list.
    if (FGroupBy != gbNone) {
        FTree->sortItems(0, Qt::AscendingOrder);
        FTree->expandAll();
    }
    FTree->setUpdatesEnabled(true);
    // In a grouped tree the first top node is a group, so after a rebuild no connection is
    // selected and the commands that need one are disabled.
    if (FTree->topLevelItemCount() > 0)
        FTree->setCurrentItem(FTree->topLevelItem(0));
    ShowDatabaseProperties(SelectedDatabase());
    UpdateActions();
}

// Walks groups and connections alike and compares addresses without reading the entry, so it can
// still find the node of an entry that has just been deleted. Entry must not be null, because a
// group node holds null too and would match.
QTreeWidgetItem *TfrmDatabases::FindNode(const TDovDatabaseDescription *Entry) const
{
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (EntryOf(*it) == Entry)
            return *it;
    return nullptr;
}

// Refreshes the caption, icon and font of an entry's node and moves the node when its group has
// changed. If an engine edit changes the key from A to B, the node leaves group A for group B,
// which is created if needed, and A disappears if it is now empty.
void TfrmDatabases::UpdateDatabaseNode(TDovDatabaseDescription *Entry)
{
    QTreeWidgetItem *node = FindNode(Entry);
    if (!node)
        return;
    node->setText(0, Entry->DatabaseName);
    PaintNode(node);
    QTreeWidgetItem *group = node->parent();
    if (FGroupBy == gbNone || !group || group->text(0) == GroupKey(Entry))
        return;
    // Taking the node out of its group makes the tree choose another current item, so the
    // selection is noted before and restored after the move.
    const bool selected = FTree->currentItem() == node;
    group->removeChild(node);
    GroupNode(GroupKey(Entry))->addChild(node);
    // The old group is tested only after the node has been added again. If the key differs just in
    // case, GroupNode returns this same group, which then holds the node once more and is kept.
    if (group->childCount() == 0)
        delete group;
    if (selected)
        FTree->setCurrentItem(node);
}

void TfrmDatabases::DeleteDatabaseNode(QTreeWidgetItem *Node)
{
    // The parent is read first because deleting the node also detaches it. A group that loses its
    // last connection goes with it.
    QTreeWidgetItem *group = Node->parent();
    delete Node;
    if (group && group->childCount() == 0)
        delete group;
}

TDovDatabaseDescription *TfrmDatabases::SelectedDatabase() const
{
    return EntryOf(FTree->currentItem());
}

void TfrmDatabases::SelectDatabase(TDovDatabaseDescription *Entry)
{
    if (QTreeWidgetItem *node = FindNode(Entry))
        FTree->setCurrentItem(node);
}

void TfrmDatabases::ShowDatabaseProperties(TDovDatabaseDescription *Entry)
{
    if (!Entry)
        return;
    QTreeWidgetItem *connection = FProperties->topLevelItem(0);
    QTreeWidgetItem *specific = FProperties->topLevelItem(1);
    // The two category rows are kept and only their children replaced, since later calls look the
    // categories up by position.
    qDeleteAll(connection->takeChildren());
    qDeleteAll(specific->takeChildren());
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Name"), Entry->DatabaseName},
        {QStringLiteral("Driver"), Entry->AdapterName},
        {QStringLiteral("Engine"), GetEngineProfileTitle(Entry->TargetDB)},
        {QStringLiteral("Connection"), MaskConnectionString(Entry->ConnectionString)},
        {QStringLiteral("Schema Version"), VersionToStr(Entry->Version)}};
    for (const auto &[name, value] : rows)
        new QTreeWidgetItem(connection, {name, value});
    const TStringList *params = Entry->Params();
    for (int i = 0; i < params->Count(); ++i) {
        const QString name = params->Names(i);
        // Parameters without a name are left out, and each value is passed through ShownParamValue
        // so that a password is not displayed.
        if (!name.trimmed().isEmpty())
            new QTreeWidgetItem(specific, {name, ShownParamValue(name, params->ValueFromIndex(i))});
    }
    // The second category is hidden when the entry has no named parameters.
    specific->setHidden(specific->childCount() == 0);
    connection->setExpanded(true);
    specific->setExpanded(true);
}

// Derives every enabled state from the selected node. External entries can be cloned, connected
// and queried but not edited or deleted, and with a group or nothing selected all the commands
// handled here are off.
void TfrmDatabases::UpdateActions()
{
    const TDovDatabaseDescription *entry = SelectedDatabase();
    const bool editable = entry && !entry->IsExternal();
    Action(QStringLiteral("Edit DB Connection"))->setEnabled(editable);
    Action(QStringLiteral("Delete DB Connection"))->setEnabled(editable);
    for (const char *caption : {"Clone DB Connection", "Reverse Engineering", "Set as Default"})
        Action(QString::fromLatin1(caption))->setEnabled(entry);
    Action(QStringLiteral("Open SQL Console"))->setEnabled(entry);
    Action(QStringLiteral("Connect"))->setEnabled(entry && !entry->Connected());
    Action(QStringLiteral("Disconnect"))->setEnabled(entry && entry->Connected());
}

// Handles the module's notice about an entry. Kind 2 means that the entry is going away, so its
// node and consoles go too; any other kind just refreshes the node.
void TfrmDatabases::DatabaseChanged(TDovDatabaseDescription *Entry, int Kind)
{
    if (Kind == 2) {
        if (QTreeWidgetItem *node = FindNode(Entry))
            DeleteDatabaseNode(node);
        // The consoles of a connection that goes close.
        for (TfrmSQLConsole *console : Consoles())
            if (console->Database() == Entry)
                FModule->DocumentEditors()->CloseEditor(console->GetEditor(), false);
    } else
        UpdateDatabaseNode(Entry);
    // After a removal the node is already gone, so the selection can no longer be Entry and the
    // properties of a vanishing entry are not read.
    if (Entry == SelectedDatabase())
        ShowDatabaseProperties(Entry);
    UpdateActions();
}

void TfrmDatabases::NewConnection()
{
    if (TDovDatabaseDescription *entry = CreateDatabaseConnection(this)) {
        AddDatabaseNode(entry);
        SelectDatabase(entry);
    }
}

void TfrmDatabases::EditConnection()
{
    TDovDatabaseDescription *entry = SelectedDatabase();
    // The edit dialog comes last in the condition, so it opens only for an entry that may be
    // edited. When it is cancelled, nothing is saved or redrawn.
    if (!entry || entry->IsExternal() || !EditDatabaseConnection(entry, this))
        return;
    FModule->SaveDatabases();
    ShowDatabaseProperties(entry);
    UpdateDatabaseNode(entry);
}

void TfrmDatabases::DeleteConnection()
{
    TDovDatabaseDescription *entry = SelectedDatabase();
    if (!entry || entry->IsExternal() || !Confirm(SDeleteConnection))
        return;
    // Whether this is the default has to be asked before the deletion. Afterwards entry serves
    // only as an address for FindNode and must not be dereferenced.
    const bool wasDefault = entry == FModule->GetDefaultDatabase();
    DatabaseDescriptions().Delete(DatabaseDescriptions().IndexOf(entry));
    // The list announces the deletion when the module watches the entry.
    if (QTreeWidgetItem *node = FindNode(entry))
        DeleteDatabaseNode(node);
    FModule->SaveDatabases();
    // The main window's caption names the default connection.
    if (wasDefault)
        FModule->DoChange(FModule);
}

void TfrmDatabases::CloneConnection()
{
    TDovDatabaseDescription *entry = SelectedDatabase();
    if (!entry)
        return;
    // The new entry starts as a copy of the selected one, which stays as it is. A cancelled dialog
    // returns null and adds no node.
    if (TDovDatabaseDescription *clone = CreateDatabaseConnection(this, entry)) {
        AddDatabaseNode(clone);
        SelectDatabase(clone);
    }
}

void TfrmDatabases::Connect()
{
    TDovDatabaseDescription *entry = SelectedDatabase();
    if (!entry || entry->Connected())
        return;
    // A failure to open leaves this method at once and is reported by Run. Only the version lookup
    // that follows may fail quietly.
    entry->SetConnected(true);
    try {
        entry->ReadSchemaVersion();
    } catch (const Exception &) {
        // A database without a version record still connects.
    }
    UpdateDatabaseNode(entry);
    ShowDatabaseProperties(entry);
}

void TfrmDatabases::Disconnect()
{
    if (TDovDatabaseDescription *entry = SelectedDatabase()) {
        entry->SetConnected(false);
        UpdateDatabaseNode(entry);
    }
}

void TfrmDatabases::DisconnectAll()
{
    if (!Confirm(SCloseAllConnections))
        return;
    const TDovDatabases &list = DatabaseDescriptions();
    // Only connections that have a node in the tree are closed; an open entry in the list without
    // a node is left open.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Connected() && FindNode(list.Items(i))) {
            list.Items(i)->SetConnected(false);
            UpdateDatabaseNode(list.Items(i));
        }
}

void TfrmDatabases::SetAsDefault()
{
    FModule->SetDefaultDatabase(SelectedDatabase());
    // All nodes are repainted because two can change: the old default loses its bold font and the
    // new one gains it.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        PaintNode(*it);
}

void TfrmDatabases::SetConsolePanes(TFormHelperTabset *Value)
{
    FConsolePanes = Value;
}

// Scans the module's editors on each call and keeps those whose form is a console, so no separate
// list has to be maintained when an editor closes.
QList<TfrmSQLConsole *> TfrmDatabases::Consoles() const
{
    QList<TfrmSQLConsole *> consoles;
    for (TDovEditor *editor : FModule->DocumentEditors()->GetEditors())
        if (auto *console = qobject_cast<TfrmSQLConsole *>(editor->GetForm()))
            consoles.append(console);
    return consoles;
}

// Brings the first open console of the entry to the front and creates one only when there is none.
// NewConsole skips that search, so an entry may have several.
TfrmSQLConsole *TfrmDatabases::OpenConsole(TDovDatabaseDescription *Entry)
{
    for (TfrmSQLConsole *console : Consoles())
        if (console->Database() == Entry) {
            FModule->DocumentEditors()->ActivateEditor(console->GetEditor());
            return console;
        }
    return NewConsole(Entry);
}

// Builds a console in a fixed order: the editor is opened for a connection object, the pane host
// is set, the editor is activated, and only then are the query builder and the commands added.
TfrmSQLConsole *TfrmDatabases::NewConsole(TDovDatabaseDescription *Entry)
{
    TDovEditorList *editors = FModule->DocumentEditors();
    auto *connection = new TConsoleConnection(Entry);
    TDovEditor *editor = editors->OpenEditor(connection, false);
    auto *console = qobject_cast<TfrmSQLConsole *>(editor->GetForm());
    // The connection object has no parent until now. As a child of the console it is destroyed
    // together with it.
    connection->setParent(console);
    console->SetPaneHost(FConsolePanes);
    // Activating loads the connection into the console.
    editors->ActivateEditor(editor);
    AddQueryBuilderToConsole(console);
    AddConsoleCommands(console, FModule,
                       [window = QPointer<TfrmDatabases>(this)](TDovDatabaseDescription *Database) {
                           if (window)
                               window->NewConsole(Database);
                       });
    return console;
}
