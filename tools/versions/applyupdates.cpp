/*
 * Runs the window that lists the update scripts between a database's current version and the
 * target version and executes them. LoadFromObject creates the updater and selects the connection
 * chosen last, so it has to come before the commands that use FUpdater. The commands go through
 * Run, which reports errors and then redraws the log and the list from the updater's state. The
 * log sits in the window's splitter until the host offers panes, and is then shown there while the
 * window is active.
 */
#include "tools/versions/applyupdates.h"

#include "tools/versions/checkpoints.h"
#include "tools/versions/versionshost.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "ui/controls/combo.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/log/log.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int LogImage = 139;

// The connection chosen last, for the whole program run.
QString &LastDatabaseName()
{
    // A function static, so each window of this kind starts with the connection that another one
    // selected.
    static QString name;
    return name;
}

// Ignores case and returns the first match, or null when no connection has the name.
TDovDatabaseDescription *DatabaseByName(const QString &Name)
{
    TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->DatabaseName.compare(Name, Qt::CaseInsensitive) == 0)
            return list.Items(i);
    }
    return nullptr;
}

QToolButton *LinkButton(QAction *Action, QWidget *Parent)
{
    auto *button = new QToolButton(Parent);
    button->setDefaultAction(Action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TfrmApplyUpdates::TfrmApplyUpdates()
{
    setObjectName(QStringLiteral("frmApplyUpdates"));
    setWindowTitle(SApplyUpdatesCaption);
    SetHelpContext(1062);
    // Created first because the change handler below is set on it and the updater later receives a
    // plain pointer to it.
    FLog = std::make_unique<TDovLog>();
    auto *layout = new QHBoxLayout(this);
    auto *left = new QWidget(this);
    left->setMaximumWidth(260);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("<b>Destination</b>"), left));
    auto *form = new QFormLayout;
    edtDatabase = NewAutoWidthCombobox(left);
    edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
    // The list shows the connections as they are when it drops down.
    edtDatabase->OnDropDown = [this](QObject *) {
        // FillDatabases selects the connection chosen last, so the text shown before is kept and
        // selected again; if that connection is gone, findText gives -1 and nothing is selected.
        const QString current = edtDatabase->currentText();
        FillDatabases();
        const QSignalBlocker blocker(edtDatabase);
        edtDatabase->setCurrentIndex(edtDatabase->findText(current));
    };
    form->addRow(QStringLiteral("Database"), edtDatabase);
    lblCurrentVersion = new QLabel(left);
    lblCurrentVersion->setObjectName(QStringLiteral("lblCurrentVersion"));
    form->addRow(QStringLiteral("Current Version:"), lblCurrentVersion);
    lblTargetVersion = new QLabel(left);
    lblTargetVersion->setObjectName(QStringLiteral("lblTargetVersion"));
    form->addRow(QStringLiteral("Target Version:"), lblTargetVersion);
    leftLayout->addLayout(form);
    leftLayout->addWidget(new QLabel(QStringLiteral("<b>Commands</b>"), left));
    // Adding the action to the window as well as to a button or list lets its shortcut work from
    // the window.
    const auto action = [this](const char *Name, const QString &Caption) {
        auto *result = new QAction(Caption, this);
        result->setObjectName(QLatin1String(Name));
        addAction(result);
        return result;
    };
    actExecuteAll = action("actExecuteAll", QStringLiteral("&Execute All Update Scripts"));
    actExecuteFirstUpdate =
        action("actExecuteFirstUpdate", QStringLiteral("Execute &First Update Script"));
    actSQLConsole = action("actSQLConsole", QStringLiteral("Open SQL Console"));
    actRefresh = action("actRefresh", QStringLiteral("&Refresh Updates list"));
    actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 works while the focus is in this window or one of its children, and leaves the key free
    // elsewhere in the program.
    actRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actViewChanges = action("actViewChanges", QStringLiteral("View Changes..."));
    for (QAction *command : {actExecuteAll, actExecuteFirstUpdate, actSQLConsole, actRefresh})
        leftLayout->addWidget(LinkButton(command, left));
    leftLayout->addStretch();
    layout->addWidget(left);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *listPanel = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(new QLabel(
        QStringLiteral("Scripts to be executed to update database to the target version:"),
        listPanel));
    lvUpdates = new QTreeWidget(listPanel);
    lvUpdates->setObjectName(QStringLiteral("lvUpdates"));
    lvUpdates->setHeaderLabels({QStringLiteral("Version #"), QStringLiteral("Description")});
    lvUpdates->setRootIsDecorated(false);
    lvUpdates->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list's own actions form its context menu; View Changes has no link button and is reached
    // there.
    lvUpdates->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvUpdates->addAction(actViewChanges);
    listLayout->addWidget(lvUpdates);
    edtLog = new QPlainTextEdit(splitter);
    edtLog->setObjectName(QStringLiteral("edtLog"));
    edtLog->setReadOnly(true);
    edtLog->setPlaceholderText(QStringLiteral("Update log"));
    splitter->addWidget(listPanel);
    splitter->addWidget(edtLog);
    layout->addWidget(splitter, 1);

    // Shows the log while a command is still adding to it; Run sets the text once more at the end.
    FLog->OnChange = [this](TDovLog *Sender) { edtLog->setPlainText(Sender->Lines()->Text()); };
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // SelectDatabase can set the index without being called again.
    connect(edtDatabase, &QComboBox::activated, this,
            [this](int Index) { SelectDatabase(edtDatabase->itemText(Index)); });
    connect(actExecuteAll, &QAction::triggered, this,
            [this] { RunUpdate([this] { FUpdater->ExecuteAll(); }); });
    connect(actExecuteFirstUpdate, &QAction::triggered, this,
            [this] { RunUpdate([this] { FUpdater->ExecuteFirst(); }); });
    connect(actSQLConsole, &QAction::triggered, this, [this] {
        Run([this] {
            // Thrown inside Run, so the user sees the text as a message box and the console is not
            // opened.
            if (!FUpdater->Database())
                throw Exception(SNoDatabaseSelected);
            VersionsHost()->OpenSQLConsole(FUpdater->Database(), QString());
        });
    });
    connect(actRefresh, &QAction::triggered, this, [this] { Run([this] { RefreshList(); }); });
    connect(actViewChanges, &QAction::triggered, this, [this] {
        Run([this] {
            TDatabaseUpdate *update = SelectedUpdate();
            // No selected update and a comparison that the host could not make end in the same
            // message.
            if (!update || !VersionsHost()->CompareVersionWithPrevious(update->GetVersion()))
                throw Exception(SCheckpointNotFound);
        });
    });
    connect(lvUpdates, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The row that says no database is selected carries no update, so a double click on it
        // does nothing.
        if (TDatabaseUpdate *update = SelectedUpdate())
            Run([update] { VersionsHost()->EditObject(update); });
    });
}

TfrmApplyUpdates::~TfrmApplyUpdates() = default;

// Runs a command so that an exception derived from std::exception ends here instead of reaching
// Qt's event loop. EAbort is caught first and ends the command without a message; the others show
// their text.
void TfrmApplyUpdates::Run(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        QMessageBox::critical(this, SApplyUpdatesCaption, QString::fromUtf8(e.what()));
    }
    // Done after a failure too, since a command may have changed the log or the updates before it
    // stopped.
    edtLog->setPlainText(FLog->Lines()->Text());
    ShowList();
}

// The log pane is brought forward before the scripts run, and again afterwards in case another
// pane came to the front meanwhile.
void TfrmApplyUpdates::RunUpdate(const std::function<void()> &Command)
{
    ShowLogPane();
    Run(Command);
    ShowLogPane();
}

void TfrmApplyUpdates::ShowLogPane()
{
    // Without a host, or with one that has no panes, the log stays where it is and nothing is
    // activated.
    if (TFormHelperTabset *panes = VersionsHost() ? VersionsHost()->Panes() : nullptr)
        panes->ActivatePane(edtLog, false);
}

// Refreshes the list on activation, then adds the log to the host's panes, or takes it out when
// the window becomes inactive. Before LoadFromObject there is no updater and the refresh is
// skipped.
void TfrmApplyUpdates::ActiveChanged(bool Active)
{
    // Shown again, the window lists what a checkpoint taken meanwhile added.
    if (Active && FUpdater)
        Run([this] { RefreshList(); });
    TFormHelperTabset *panes = VersionsHost() ? VersionsHost()->Panes() : nullptr;
    if (!panes)
        return;
    if (!Active) {
        panes->RemovePane(edtLog);
        return;
    }
    // The log leaves the window's own splitter for good once a host shows it.
    if (edtLog->parentWidget() != this) {
        edtLog->hide();
        edtLog->setParent(this);
    }
    panes->AddPane(edtLog, SUpdateLogCaption, true, LogImage);
}

void TfrmApplyUpdates::LoadFromObject()
{
    TDatabaseSchema *schema = DiagramSchema(VersionsHost()->Diagram());
    // An updater that already has a database is kept, with its handlers; otherwise a new one is
    // made for the diagram's current schema.
    if (!FUpdater || FUpdater->Database() == nullptr) {
        FUpdater = std::make_unique<TVersionUpdater>(schema, FLog.get());
        // The updater asks its questions through these handlers, which keeps the message boxes in
        // the window: the three buttons here map one to one to the updater's answers.
        FUpdater->OnStatementError = [this](const QString &Message) {
            const auto answer =
                QMessageBox::critical(this, SApplyUpdatesCaption, Message,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
            return answer == QMessageBox::YesToAll ? TVersionUpdater::eaYesToAll
                   : answer == QMessageBox::No     ? TVersionUpdater::eaNo
                                                   : TVersionUpdater::eaYes;
        };
        // Any answer but OK counts as a refusal.
        FUpdater->OnMarkQuestion = [this](const QString &Text) {
            return VersionsHost()->Ask(QMessageBox::Warning, Text,
                                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        };
        FUpdater->OnOtherEngine = [](const QString &Text) {
            return VersionsHost()->Ask(QMessageBox::Warning, Text,
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        };
    }
    FillDatabases();
    // FillDatabases has just selected the connection chosen last, so its name is what arrives
    // here; with none selected the text is empty and the updater gets no database.
    SelectDatabase(edtDatabase->currentText());
}

void TfrmApplyUpdates::FillDatabases()
{
    // Clearing and filling a combo box changes its current index, as the first item added becomes
    // current; the blocker keeps these steps from sending signals.
    const QSignalBlocker blocker(edtDatabase);
    edtDatabase->clear();
    TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i)
        edtDatabase->addItem(list.Items(i)->DatabaseName);
    // Gives -1, so no selection, when the remembered connection is no longer in the list.
    edtDatabase->setCurrentIndex(edtDatabase->findText(LastDatabaseName()));
}

// Makes the named connection the updater's database. An empty or unknown name passes null on and
// leaves the remembered name as it was.
void TfrmApplyUpdates::SelectDatabase(const QString &Name)
{
    TDovDatabaseDescription *database = Name.isEmpty() ? nullptr : DatabaseByName(Name);
    if (database) {
        // Stores the spelling of the connection list, not that of Name, because findText is
        // case-sensitive: "SALES" finds "Sales" through DatabaseByName, and "Sales" is then found
        // in the combo box. It is set before FillDatabases, which reads it.
        LastDatabaseName() = database->DatabaseName;
        // A connection added since the list was last filled is missing from it, so the list is
        // filled again.
        if (edtDatabase->findText(database->DatabaseName) < 0)
            FillDatabases();
        edtDatabase->setCurrentIndex(edtDatabase->findText(database->DatabaseName));
    }
    // Run shows a failure to the user and then calls ShowList, which displays whatever database
    // the updater ended up with.
    Run([this, database] { FUpdater->SetDatabase(database); });
}

// Refreshes the updater's data but not the window, so callers wrap it in Run, which redraws the
// list. FUpdater must exist.
void TfrmApplyUpdates::RefreshList()
{
    FUpdater->Refresh();
}

void TfrmApplyUpdates::ShowList()
{
    if (!FUpdater)
        return;
    // The rows hold plain pointers to the updates, so they are thrown away and built anew from the
    // updater's present list.
    lvUpdates->clear();
    if (!FUpdater->Database()) {
        // Takes back the name in the combo box when the updater has no database, so that the box
        // does not show a connection that is not in use.
        edtDatabase->setCurrentIndex(-1);
        edtDatabase->setPlaceholderText(SSelectDatabase);
        auto *row = new QTreeWidgetItem(lvUpdates);
        // This row gets no update in its user data, so SelectedUpdate returns null for it.
        row->setText(1, SNoDatabaseSelected);
    }
    for (TDatabaseUpdate *update : FUpdater->Updates()) {
        auto *row = new QTreeWidgetItem(lvUpdates);
        row->setText(0, update->GetVersionLabel());
        row->setText(1, update->GetDescription());
        row->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(update));
    }
    // The earlier selection is not kept; the first row becomes current, and this must precede
    // UpdateActions, which asks for the selected update.
    if (lvUpdates->topLevelItemCount() > 0)
        lvUpdates->setCurrentItem(lvUpdates->topLevelItem(0));
    lblCurrentVersion->setText(VersionToStr(FUpdater->CurrentVersion()));
    lblTargetVersion->setText(VersionToStr(FUpdater->TargetVersion()));
    UpdateActions();
}

void TfrmApplyUpdates::UpdateActions()
{
    // The later conditions build on this one, so a missing updater or database disables all three
    // actions without touching the updates.
    const bool connected = FUpdater && FUpdater->Database();
    const bool rows = connected && !FUpdater->Updates().isEmpty();
    actExecuteAll->setEnabled(rows);
    actExecuteFirstUpdate->setEnabled(rows && SelectedUpdate());
    actSQLConsole->setEnabled(connected);
}

// Reads the update from the current row; null when there is no row or the row carries none.
TDatabaseUpdate *TfrmApplyUpdates::SelectedUpdate() const
{
    QTreeWidgetItem *row = lvUpdates->currentItem();
    return row ? qobject_cast<TDatabaseUpdate *>(row->data(0, Qt::UserRole).value<QObject *>())
               : nullptr;
}

// Handles changes to an update or to the list of updates by reading the list again, and returns
// true for them. Other objects, and any change before the updater exists, go to the base class. It
// uses Run and not RunUpdate, so the log pane is not brought forward.
bool TfrmApplyUpdates::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // An update changed, or the list of updates (a new checkpoint).
    if (!FUpdater ||
        !(qobject_cast<TDatabaseUpdate *>(AObject) || qobject_cast<TDatabaseUpdates *>(AObject)))
        return TDovEditorForm::ObjectChanged(AObject, Kind);
    Run([this] { RefreshList(); });
    return true;
}
