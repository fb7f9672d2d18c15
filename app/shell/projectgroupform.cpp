/*
 * Lists the projects of the module's group, runs the group's commands and compares each project's
 * schema version with the one in the default database. A refresh has two stages: a worker thread
 * reads the files named in a snapshot, then VersionThreadDone stores the results in the projects,
 * queries the database and redraws. Changes go to the group first, and RefreshProjectList rebuilds
 * the rows from it. Table row and group index are the same number; selection and reordering depend
 * on this.
 */
#include "app/shell/projectgroupform.h"

#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/document/projectgroup.h"
#include "app/document/projectgroupcommands.h"
#include "app/options/filedialogs.h"
#include "data/connections/databasedescription.h"
#include "diagram/document/diagram.h"
#include "diagram/shapes/schemaloader.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void ReadProjectVersions(QList<TProjectVersion> &Projects, const QString &OpenFile,
                         TSchemaVersion OpenVersion, const QString &OpenSystemTable,
                         const std::function<bool()> &Stop)
{
    // Stop is asked between files, not during one; entries not reached keep the values they came
    // with.
    for (TProjectVersion &project : Projects) {
        if (Stop())
            return;
        // The open document may hold changes its file lacks, so its values come from the caller.
        if (project.FullPath.compare(OpenFile, Qt::CaseInsensitive) == 0) {
            project.Version = OpenVersion;
            project.SystemTableName = OpenSystemTable;
            continue;
        }
        TDatabaseSchema schema;
        TDiagram diagram;
        try {
            TSchemaLoader(&schema, &diagram).LoadFromFile(project.FullPath);
            project.Version = schema.SchemaVersion();
            project.SystemTableName = schema.GetSystemTableName();
        } catch (const Exception &) {
            // One unreadable file does not end the run. A version stored before the exception is
            // taken back too.
            project.Version = 0;
            project.SystemTableName.clear();
        }
    }
}

TfrmProjectGroup::TfrmProjectGroup(TdmSchema *Module, QWidget *Parent)
    : TDovDockForm(Parent), FModule(Module)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    // The object name is what Action() searches for. The shortcut works only while the focus is in
    // this window, so keys such as Ctrl+Ins stay free elsewhere.
    const auto add = [this, toolBar](const char *Name, const QString &Caption,
                                     const QKeySequence &Key, void (TfrmProjectGroup::*Method)()) {
        QAction *action = toolBar->addAction(Caption, this, [this, Method] {
            RunCommand(this, [this, Method] { (this->*Method)(); });
        });
        action->setObjectName(QString::fromLatin1(Name));
        action->setShortcut(Key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };
    QAction *addExisting =
        add("actAddExisting", QStringLiteral("Add Existing Schema File..."),
            QKeySequence(QStringLiteral("Ctrl+Shift+Ins")), &TfrmProjectGroup::AddExistingSchema);
    QAction *addCurrent =
        add("actAddCurrent", QStringLiteral("Add Current Schema"),
            QKeySequence(QStringLiteral("Ctrl+Ins")), &TfrmProjectGroup::AddCurrentSchema);
    // The tool bar's Add button drops down both Add commands.
    toolBar->removeAction(addCurrent);
    // The shortcut needs a widget that holds the action, so the form takes the tool bar's place
    // and Ctrl+Ins keeps working.
    addAction(addCurrent);
    auto *addMenu = new QMenu(this);
    addMenu->setObjectName(QStringLiteral("popAdd"));
    addMenu->addActions({addCurrent, addExisting});
    addExisting->setMenu(addMenu);
    // A click on the button runs Add Existing; only its arrow opens the menu.
    qobject_cast<QToolButton *>(toolBar->widgetForAction(addExisting))
        ->setPopupMode(QToolButton::MenuButtonPopup);
    add("actRemove", QStringLiteral("Remove"), QKeySequence(QStringLiteral("Ctrl+Del")),
        &TfrmProjectGroup::RemoveProject);
    toolBar->addSeparator();
    add("actActivate", QStringLiteral("Activate"), QKeySequence(QStringLiteral("Ctrl+Return")),
        &TfrmProjectGroup::Activate);
    toolBar->addSeparator();
    add("actRefresh", QStringLiteral("&Refresh Version Updates"), QKeySequence(Qt::Key_F5),
        &TfrmProjectGroup::StartVersionThread)
        ->setToolTip(QStringLiteral("Refresh project group"));
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("lblDatabase"));
    layout->addWidget(FCaption);
    FGrid = new QTableWidget(0, 3, this);
    FGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Project Name"), QStringLiteral("Schema Ver."), QStringLiteral("DB Ver.")});
    FGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->verticalHeader()->setSectionsMovable(true);
    FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    auto *addItem = new QAction(QStringLiteral("Add"), this);
    addItem->setMenu(addMenu);
    auto *refreshItem = new QAction(QStringLiteral("&Refresh"), this);
    connect(refreshItem, &QAction::triggered, Action(QStringLiteral("actRefresh")),
            &QAction::trigger);
    FGrid->addActions({Action(QStringLiteral("actActivate")), separator(), addItem,
                       Action(QStringLiteral("actRemove")), separator(), refreshItem});
    layout->addWidget(FGrid, 1);
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this] {
        ShowProperties();
        UpdateActions();
    });
    connect(FGrid, &QTableWidget::cellDoubleClicked, this,
            [this] { RunCommand(this, [this] { Activate(); }); });
    // The header is put back in order after each drag, so the positions Qt reports are also group
    // indexes. Dragging row 0 to position 2 calls SetIndex(2) on item 0; section 0 then stands at
    // position 2 and moveSection(2, 0) returns it. Unblocked, that second move would arrive here
    // as another reorder.
    connect(FGrid->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int OldIndex, int NewIndex) {
                TDovProjectGroup *group = FModule->ProjectGroup();
                group->GetItem(OldIndex)->SetIndex(NewIndex);
                group->Modified = true;
                // The rows show the new order; the header's own order is reset.
                QSignalBlocker block(FGrid->verticalHeader());
                FGrid->verticalHeader()->moveSection(FGrid->verticalHeader()->visualIndex(OldIndex),
                                                     OldIndex);
                RefreshProjectList();
                // The refresh keeps the row number, not the project, so the moved project is
                // selected again at its new place.
                FGrid->setCurrentCell(NewIndex, 0);
            });
    FPropertiesCaption = new QLabel(QStringLiteral("No project selected"), this);
    layout->addWidget(FPropertiesCaption);
    FProperties = new QTableWidget(2, 1, this);
    FProperties->setVerticalHeaderLabels(
        {QStringLiteral("Full Path"), QStringLiteral("Relative Path")});
    FProperties->setHorizontalHeaderLabels({QStringLiteral("Project Group Properties:")});
    FProperties->horizontalHeader()->setStretchLastSection(true);
    FProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FProperties->setMaximumHeight(90);
    layout->addWidget(FProperties);
    // Comes last because it fills the property table and looks up the actions by name.
    RefreshProjectGroupView();
}

TfrmProjectGroup::~TfrmProjectGroup()
{
    // The worker reads FStop, a member of this form, so the form has to outlive it. The wait can
    // last as long as the file being loaded. The finished handler does not run meanwhile: it is
    // queued for this blocked thread and is dropped with the form.
    if (FThread) {
        FStop = true;
        FThread->wait();
        delete FThread;
    }
}

QAction *TfrmProjectGroup::Action(const QString &ObjectName) const
{
    return findChild<QAction *>(ObjectName);
}

TDovDSDProject *TfrmProjectGroup::SelectedProject() const
{
    const int row = FGrid->currentRow();
    TDovProjectGroup *group = FModule->ProjectGroup();
    // Covers no selection, where the row is -1, and a row past the end of a group that has shrunk
    // since the table was filled.
    return row >= 0 && row < group->Count() ? group->GetItem(row) : nullptr;
}

void TfrmProjectGroup::UpdateActions()
{
    const TDovDSDProject *project = SelectedProject();
    // Remove stays enabled for the active project; RemoveProject refuses it with a message.
    Action(QStringLiteral("actRemove"))->setEnabled(project);
    Action(QStringLiteral("actActivate"))
        ->setEnabled(project && !FModule->ProjectGroup()->IsActive(project));
}

void TfrmProjectGroup::RefreshProjectGroupView()
{
    RefreshProjectList();
    if (const TDovDatabaseDescription *database = FModule->GetDefaultDatabase())
        FCaption->setText(QStringLiteral("Database: ") + database->DatabaseName);
}

void TfrmProjectGroup::RefreshProjectList()
{
    const int selected = FGrid->currentRow();
    TDovProjectGroup *group = FModule->ProjectGroup();
    // Resizing the table and restoring the row could fire currentCellChanged during the rebuild.
    // With signals blocked, the direct calls at the end update the properties and actions once.
    QSignalBlocker block(FGrid);
    FGrid->setRowCount(group->Count());
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < group->Count(); ++row) {
        const TDovDSDProject *project = group->GetItem(row);
        const bool differs = project->SchemaVersion != project->DBVersion;
        const QString texts[] = {project->DisplayName(), VersionToStr(project->SchemaVersion),
                                 VersionToStr(project->DBVersion)};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            QFont font = FGrid->font();
            font.setBold(group->IsActive(project));
            // A missing file outranks a version difference: its whole row is grey, without red.
            // Otherwise schema version 5 against database version 4 turns columns 1 and 2 red and
            // bold, while the name is bold only for the active project.
            if (!project->FileFound) {
                item->setForeground(grey);
            } else if (column > 0 && differs) {
                item->setForeground(Qt::red);
                font.setBold(true);
            }
            item->setFont(font);
            FGrid->setItem(row, column, item);
        }
    }
    if (selected >= 0 && selected < group->Count())
        FGrid->setCurrentCell(selected, 0);
    ShowProperties();
    UpdateActions();
}

void TfrmProjectGroup::ShowProperties()
{
    QString fullPath, relativePath;
    if (const TDovDSDProject *project = SelectedProject()) {
        FPropertiesCaption->setText(project->DisplayName());
        fullPath = project->FullPath;
        relativePath = project->RelativePath;
    } else {
        const TDovProjectGroup *group = FModule->ProjectGroup();
        FPropertiesCaption->setText(QStringLiteral("No project selected"));
        // With nothing selected, the group's own file is shown, relative to the open document's
        // folder: a group file in /work gives a path starting with ../ for a document in /work/db.
        if (!group->IsNew) {
            fullPath = group->FileName;
            relativePath = QFileInfo(FModule->DocumentFileName()).dir().relativeFilePath(fullPath);
        }
    }
    FProperties->setItem(0, 0, new QTableWidgetItem(fullPath));
    FProperties->setItem(1, 0, new QTableWidgetItem(relativePath));
}

void TfrmProjectGroup::AddExistingSchema()
{
    // No goes on without saving; Cancel stops here.
    FModule->QuerySaveChanges();
    const QString name = ExecuteFileDialog(
        this, {QString(), SSchemaFileFilter, QStringLiteral(".dsd")}, false, QString());
    if (name.isEmpty())
        return;
    // AddCurrentToProjectGroup is given only the module, so the chosen file has to be the open
    // document first.
    FModule->OpenSchema(name);
    AddCurrentToProjectGroup(FModule);
    RefreshProjectGroupView();
}

void TfrmProjectGroup::AddCurrentSchema()
{
    // Projects are listed and matched by file path, so a schema that has none is saved under a
    // name first.
    if (FModule->IsNewSchema() || FModule->DocumentFileName().isEmpty())
        FModule->SaveAs();
    AddCurrentToProjectGroup(FModule);
    RefreshProjectGroupView();
}

void TfrmProjectGroup::RemoveProject()
{
    TDovDSDProject *project = SelectedProject();
    if (!project)
        return;
    TDovProjectGroup *group = FModule->ProjectGroup();
    if (group->IsActive(project)) {
        if (OnMessage)
            OnMessage(SCannotRemoveActiveProject);
        else
            QMessageBox::warning(this, windowTitle(), SCannotRemoveActiveProject);
        return;
    }
    const bool confirmed =
        OnConfirm ? OnConfirm(SRemoveProject)
                  : QMessageBox::question(this, windowTitle(), SRemoveProject,
                                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    if (!confirmed)
        return;
    // The refresh below lists what the group still holds, so this relies on the delete also taking
    // the project out of the group.
    delete project;
    group->Modified = true;
    RefreshProjectList();
}

void TfrmProjectGroup::Activate()
{
    TDovDSDProject *project = SelectedProject();
    // A double-click gets here even while the Activate action is disabled, so its conditions are
    // tested again. They precede the save question, so double-clicking the active project asks
    // nothing.
    if (!project || FModule->ProjectGroup()->IsActive(project) || !FModule->QuerySaveChanges())
        return;
    ActivateProject(FModule, project);
    RefreshProjectGroupView();
}

void TfrmProjectGroup::StartVersionThread()
{
    if (FThread)
        return;
    TDovProjectGroup *group = FModule->ProjectGroup();
    // Comes before the snapshot, because the worker opens FullPath and the results are later
    // matched by it.
    group->ResolvePaths();
    // The worker sees only this snapshot and objects of its own.
    QList<TProjectVersion> snapshot;
    for (int i = 0; i < group->Count(); ++i)
        snapshot.append({i, group->GetItem(i)->FullPath, 0, QString()});
    const QString openFile = FModule->DocumentFileName();
    const TSchemaVersion openVersion = FModule->DatabaseSchema()->SchemaVersion();
    const QString openTable = FModule->DatabaseSchema()->GetSystemTableName();
    // Shared by the worker and the finished handler, so the list lives until both have let go. It
    // needs no lock: the handler reads it only after the worker's reading has ended.
    auto results = std::make_shared<QList<TProjectVersion>>(std::move(snapshot));
    FStop = false;
    FThread = QThread::create([this, results, openFile, openVersion, openTable] {
        ReadProjectVersions(*results, openFile, openVersion, openTable,
                            [this] { return bool(FStop); });
    });
    // With the form as context, this runs on the form's thread. FThread is cleared before
    // VersionThreadDone, so OnVersionsRead can already start a new run.
    connect(FThread, &QThread::finished, this, [this, results] {
        QThread *finished = FThread;
        FThread = nullptr;
        delete finished;
        VersionThreadDone(*results);
    });
    FThread->start();
}

void TfrmProjectGroup::VersionThreadDone(const QList<TProjectVersion> &Results)
{
    TDovProjectGroup *group = FModule->ProjectGroup();
    // The index alone is not enough: if project 2 is removed during the run, the former project 3
    // stands at index 2, and only the path shows that the result belongs to another.
    for (const TProjectVersion &result : Results) {
        // A project removed or moved meanwhile is skipped.
        if (result.Index >= group->Count() ||
            group->GetItem(result.Index)->FullPath != result.FullPath)
            continue;
        group->GetItem(result.Index)->SchemaVersion = result.Version;
        group->GetItem(result.Index)->SystemTableName = result.SystemTableName;
    }
    // Has to follow the loop, as each query uses the SystemTableName just stored. The redraw comes
    // after it because ReadDatabaseVersions changes the projects but not the rows.
    ReadDatabaseVersions();
    RefreshProjectList();
    if (OnVersionsRead)
        OnVersionsRead();
}

void TfrmProjectGroup::ReadDatabaseVersions()
{
    TDovDatabaseDescription *database = FModule->GetDefaultDatabase();
    if (!database)
        return;
    FCaption->setText(QStringLiteral("Database: ") + database->DatabaseName);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TDovProjectGroup *group = FModule->ProjectGroup();
    for (int i = 0; i < group->Count(); ++i) {
        TDovDSDProject *project = group->GetItem(i);
        try {
            // A failed read counts as version 0 and the loop goes on to the next project, so the
            // wait cursor is still restored at the end.
            project->DBVersion = database->ReadSchemaVersionFrom(project->SystemTableName);
        } catch (const Exception &) {
            project->DBVersion = 0;
        }
    }
    QApplication::restoreOverrideCursor();
}
