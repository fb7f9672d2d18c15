// The "Version History" window: a document tab listing the checkpoints of
// the open document, newest first, with the commands that create, undo, drop
// and revert checkpoints, compare one with the one before it, open its
// update script and update a database.
#pragma once

#include "tools/versions/export.h"

#include "schema/versions/versionhistory.h"
#include "ui/editors/editorform.h"

#include <QPointer>

class QAction;
class QTableWidget;

inline const QString SVersionHistoryCaption = QStringLiteral("Version History");
inline const QString SUndoCheckpoint = QStringLiteral("Undo last checkpoint? Version: %1");
inline const QString SDeleteUpdateScript =
    QStringLiteral("Delete version update script? Version: %1");
inline const QString SDropCheckpoints = QStringLiteral(
    "Drop all checkpoints beginning from %1?\r\nCorresponding version updates will not be "
    "deleted.");
inline const QString SRevertToCheckpoint = QStringLiteral("Revert to the selected checkpoint?");

class ORVANE_TOOLS_VERSIONS_EXPORT TfrmSchemaVersions : public TDovEditorForm
{
    Q_OBJECT
public:
    TfrmSchemaVersions();

    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return true; }

    void LoadFromObject() override;
    int GetImageIndex() override { return 125; }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;

    // Rebuilds the grid from the history.
    void RefreshGrid();
    TSchemaVersionHistory *History() const { return FHistory; }

    QTableWidget *cvVersions = nullptr;
    QAction *actCreateCheckpoint = nullptr;
    QAction *actUndoCheckpoint = nullptr;
    QAction *actRevertToCheckpoint = nullptr;
    QAction *actDropCheckpoints = nullptr;
    QAction *actViewChanges = nullptr;
    QAction *actViewVerUpdateScript = nullptr;
    QAction *actUpdateDB = nullptr;

    void UndoCheckpoint();
    // Drops the current row's checkpoint and every newer one.
    void DropCheckpoints();
    void RevertToCheckpoint();

private:
    void UpdateActions();
    void Run(const std::function<void()> &Command);
    bool Ask(const QString &Text);
    // The checkpoint of that index (the newest is 0) made a full snapshot,
    // keeping what marks it, before the newer ones it was read back from go.
    void MakeFullSnapshot(int Index);

    QPointer<TSchemaVersionHistory> FHistory;
    bool FFilling = false;
};
