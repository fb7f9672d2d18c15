// The "Version Checkpoint" dialog: the next version proposed from the newest
// checkpoint, its description (the changed objects), the differences tree
// and the generated update script; OK adds the checkpoint and its version
// update. Also the commands that create a checkpoint after testing the
// schema and that offer one before a database is updated.
#pragma once

#include "tools/versions/export.h"

#include "tools/versions/checkpoints.h"

#include <QDialog>

class QCheckBox;
class QDateTimeEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TDiagram;
struct TSyntaxEditorEnvironment;

inline const QString SCheckpointCaption = QStringLiteral("Version Checkpoint");
inline const QString SGenerateUpdateScript =
    QStringLiteral("&Generate SQL script for database update from ver.%1 to ver.%2");
inline const QString SSchemaHasErrors =
    QStringLiteral("Database schema has errors. Cancel operation?");
inline const QString SOfferCheckpoint = QStringLiteral(
    "Schema has changed since last checkpoint. Would you like to create new version checkpoint?");
inline const QString SVersionNotAboveCheckpoint =
    QStringLiteral("Version %1 is not above the newest checkpoint, %2.");

class ORVANE_TOOLS_VERSIONS_EXPORT TfrmVerCheckpoint : public QDialog
{
    Q_OBJECT
public:
    TfrmVerCheckpoint(TDiagram *Diagram, const TSyntaxEditorEnvironment &Environment,
                      QWidget *parent = nullptr);

    QSpinBox *edtMajor = nullptr;
    QSpinBox *edtMinor = nullptr;
    QDateTimeEdit *edtDate = nullptr;
    QPlainTextEdit *edtDescription = nullptr;
    QCheckBox *cbAddUpdate = nullptr;
    QTabWidget *pgPages = nullptr;
    QTreeWidget *tvDifferences = nullptr;
    QPlainTextEdit *edtUpdateScript = nullptr;
    static constexpr int HelpTopic = 1053;

    // The version of the spin edits, packed (a minor of 100 or more is the
    // next major).
    TSchemaVersion NewVersion() const;
    // Adds the checkpoint; the update script only with cbAddUpdate checked. A
    // version not above the newest checkpoint's is refused with a message,
    // and the dialog stays open.
    void accept() override;

private:
    void UpdateCaption();

    TDiagram *FDiagram;
    TSchemaVersion FFromVersion = 0;
    // The newest checkpoint's version; none while the history is empty.
    TSchemaVersion FNewestCheckpoint = NoSchemaVersion;
};

// Shows the dialog for the diagram; true when a checkpoint was made (the
// document is then marked modified and its editors told). The proposed
// version carries no weight: the dialog proposes its own.
ORVANE_TOOLS_VERSIONS_EXPORT bool ShowVersionCheckpointDialog(TDiagram *Diagram,
                                                              TSchemaVersion ProposedVersion);
// Saves the object editors, expands the macros, tests the schema (errors
// offer to cancel and show the test) and shows the dialog.
ORVANE_TOOLS_VERSIONS_EXPORT bool CreateVersionCheckpoint();
// True to go on: a modified document with changes since the newest
// checkpoint is offered one first; No goes on, Yes goes on when one was made.
ORVANE_TOOLS_VERSIONS_EXPORT bool OfferVersionCheckpoint(TDiagram *Diagram,
                                                         TSchemaVersion ProposedVersion);
