// TfrmProjectGroup: the "Project Group" tool window. It lists the group's
// projects with their schema versions and the versions that the default
// connection holds, and runs the commands on the group. The schema versions
// are read from the files by a worker thread, one run at a time.
#pragma once

#include "app/shell/export.h"

#include "schema/model/core/schemaroutines.h"
#include "ui/controls/docking/dockform.h"

#include <QList>

#include <atomic>
#include <functional>

class QAction;
class QLabel;
class QTableWidget;
class QThread;
class TdmSchema;
class TDovDSDProject;

inline const QString SCannotRemoveActiveProject =
    QStringLiteral("Cannot remove active project from the project group");
inline const QString SRemoveProject =
    QStringLiteral("Remove selected project from the project group?");
inline const QString SSchemaFileFilter =
    QStringLiteral("Database Diagram Files (*.dsd)|*.dsd|Database Schema Files (*.dbs)|*.dbs|"
                   "Database Schema XML Files (*.xml)|*.xml|All Files (*.*)|*.*");

// What the version reader found in one file.
struct TProjectVersion
{
    int Index = 0;
    QString FullPath;
    TSchemaVersion Version = 0;
    QString SystemTableName;
};

// Reads the schema version and system table name of each file into a
// private schema; the open document's entry (OpenFile) takes the given
// values. An unreadable file gives version 0. Stops early when Stop says so.
ORVANE_APP_SHELL_EXPORT void ReadProjectVersions(QList<TProjectVersion> &Projects,
                                                 const QString &OpenFile,
                                                 TSchemaVersion OpenVersion,
                                                 const QString &OpenSystemTable,
                                                 const std::function<bool()> &Stop);

class ORVANE_APP_SHELL_EXPORT TfrmProjectGroup : public TDovDockForm
{
    Q_OBJECT
public:
    explicit TfrmProjectGroup(TdmSchema *Module, QWidget *Parent = nullptr);
    ~TfrmProjectGroup() override;

    // Rebuilds the list, keeping the selected row.
    void RefreshProjectList();
    // The list, and the caption of the default connection.
    void RefreshProjectGroupView();
    // Resolves the paths and starts a version run unless one is running.
    void StartVersionThread();
    bool VersionThreadRunning() const { return FThread != nullptr; }
    // The database versions of the projects from the default connection.
    void ReadDatabaseVersions();
    // The project of the selected row, or null.
    TDovDSDProject *SelectedProject() const;

    void AddExistingSchema();
    void AddCurrentSchema();
    void RemoveProject();
    void Activate();

    QTableWidget *Grid() const { return FGrid; }
    QTableWidget *Properties() const { return FProperties; }
    QLabel *Caption() const { return FCaption; }
    QAction *Action(const QString &ObjectName) const;

    // Asks OK or Cancel; a message box by default.
    std::function<bool(const QString &Text)> OnConfirm;
    // Shows a message; a message box by default.
    std::function<void(const QString &Text)> OnMessage;
    // Tells that a version run has ended and its results are in.
    std::function<void()> OnVersionsRead;

private:
    void ShowProperties();
    void UpdateActions();
    void VersionThreadDone(const QList<TProjectVersion> &Results);

    TdmSchema *FModule;
    QLabel *FCaption;
    QTableWidget *FGrid;
    QLabel *FPropertiesCaption;
    QTableWidget *FProperties;
    QThread *FThread = nullptr;
    std::atomic<bool> FStop = false;
};
