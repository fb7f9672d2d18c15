// The "Update Database" window: a document tab that brings a chosen live
// database up to the open schema's version through TVersionUpdater, with
// the connection box, the current and target versions, the list of pending
// version updates, the run commands and the update log.
#pragma once

#include "tools/versions/export.h"

#include "tools/versions/versionupdater.h"

#include "ui/editors/editorform.h"

#include <memory>

class QAction;
class TDovCombobox;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;

inline const QString SApplyUpdatesCaption = QStringLiteral("Update Database");
inline const QString SSelectDatabase = QStringLiteral("[Please, select database]");
inline const QString SUpdateLogCaption = QStringLiteral("Update log");
inline const QString SCheckpointNotFound =
    QStringLiteral("Checkpoint does not exist for the selected version update");

class ORVANE_TOOLS_VERSIONS_EXPORT TfrmApplyUpdates : public TDovEditorForm
{
    Q_OBJECT
public:
    TfrmApplyUpdates();
    ~TfrmApplyUpdates() override;

    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return false; }

    void LoadFromObject() override;
    int GetImageIndex() override { return 135; }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    // The update log is a pane of the host's pane tab set while the window
    // is active; becoming active refreshes the list of updates.
    void ActiveChanged(bool Active) override;

    // Takes the connection of that name (none for an empty name) and shows
    // its version and the pending updates; a failing read is shown.
    void SelectDatabase(const QString &Name);
    TVersionUpdater *Updater() const { return FUpdater.get(); }
    TDovLog *Log() const { return FLog.get(); }

    TDovCombobox *edtDatabase = nullptr;
    QLabel *lblCurrentVersion = nullptr;
    QLabel *lblTargetVersion = nullptr;
    QTreeWidget *lvUpdates = nullptr;
    QPlainTextEdit *edtLog = nullptr;
    QAction *actExecuteAll = nullptr;
    QAction *actExecuteFirstUpdate = nullptr;
    QAction *actSQLConsole = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actViewChanges = nullptr;

private:
    void FillDatabases();
    // Reads the list again; a failing read leaves it empty and is raised.
    void RefreshList();
    void ShowList();
    void UpdateActions();
    TDatabaseUpdate *SelectedUpdate() const;
    // Runs a command of the window, showing what it raises.
    void Run(const std::function<void()> &Command);
    // Runs an update command with the log pane in front, before and after.
    void RunUpdate(const std::function<void()> &Command);
    void ShowLogPane();

    std::unique_ptr<TDovLog> FLog;
    std::unique_ptr<TVersionUpdater> FUpdater;
};
