// The "Version Updates" list: every version update of the open schema, with
// commands to edit one, delete the selected ones (through the document's
// delete command, one question for several), send their scripts to the
// script editor and compare the checkpoint of a version with the one before.
#pragma once

#include "tools/versions/export.h"

#include "ui/editors/editorkinds.h"

#include <QWidget>

class QAction;
class QTreeWidget;
class TDatabaseUpdate;

inline const QString SUpdateNotSelected = QStringLiteral("Selected node not found!");
inline const QString SDeleteSelectedUpdates =
    QStringLiteral("Delete selected version update scripts?");

class ORVANE_TOOLS_VERSIONS_EXPORT TfrmVersionUpdates : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmVersionUpdates(QWidget *parent = nullptr);

    // Rebuilds the rows, keeping the selected update selected when it is
    // still there, else selecting the first row.
    void RefreshList();
    // An object change: true when the list dealt with it (version updates only).
    bool ObjectNotify(QObject *Object, TObjectNotifyKind Kind, const QString &PropName);
    // The selected updates in list order (those still in the schema).
    QList<TDatabaseUpdate *> SelectedUpdates() const;
    void DeleteSelected();
    // The selected updates' versions, descriptions and scripts as one text.
    QString SelectedScriptsText() const;

    QTreeWidget *lvUpdates = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QAction *actSendToEditor = nullptr;
    QAction *actViewChanges = nullptr;
    QAction *actRefresh = nullptr;

private:
    void Run(const std::function<void()> &Command);
    void SetRow(int Row, TDatabaseUpdate *Update);
    int RowOf(TDatabaseUpdate *Update) const;
};
