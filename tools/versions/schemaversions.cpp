/*
 * Shows the checkpoints as a three-column grid in which row N stands for version N of the history,
 * row 0 being the newest. The commands are actions that go through Run, which turns an exception
 * into a message and then sets the enabled states again. LoadFromObject fetches the history, and
 * the pointer to it empties itself when the history is destroyed, hence the null checks. Undoing
 * or dropping first turns the checkpoint that will become the newest into a full snapshot, then
 * deletes the newer ones and refills the grid.
 */
#include "tools/versions/schemaversions.h"

#include "tools/versions/applyupdates.h"
#include "tools/versions/checkpointdialog.h"
#include "tools/versions/checkpoints.h"
#include "tools/versions/versionshost.h"

#include "diagram/document/diagram.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

TfrmSchemaVersions::TfrmSchemaVersions()
{
    setObjectName(QStringLiteral("frmSchemaVersions"));
    setWindowTitle(SVersionHistoryCaption);
    auto *layout = new QHBoxLayout(this);
    auto *commands = new QWidget(this);
    commands->setMaximumWidth(220);
    auto *commandLayout = new QVBoxLayout(commands);
    commandLayout->addWidget(new QLabel(QStringLiteral("<b>Commands</b>"), commands));
    cvVersions = new QTableWidget(0, 3, this);
    cvVersions->setObjectName(QStringLiteral("cvVersions"));
    cvVersions->setHorizontalHeaderLabels(
        {QStringLiteral("Version #"), QStringLiteral("Date"), QStringLiteral("Description")});
    cvVersions->horizontalHeader()->setStretchLastSection(true);
    cvVersions->setSelectionBehavior(QAbstractItemView::SelectRows);
    cvVersions->setSelectionMode(QAbstractItemView::SingleSelection);
    cvVersions->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Makes one command and offers it twice, in the grid's context menu and as a button at the
    // left, both in the order of these calls. The button follows its default action, so enabling
    // or disabling the action covers both places. Command is captured by value because the
    // reference parameter ends with this call.
    const auto action = [&](const char *Name, const QString &Caption,
                            const std::function<void()> &Command) {
        auto *result = new QAction(Caption, this);
        result->setObjectName(QLatin1String(Name));
        connect(result, &QAction::triggered, this, [this, Command] { Run(Command); });
        cvVersions->addAction(result);
        auto *button = new QToolButton(commands);
        button->setDefaultAction(result);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        commandLayout->addWidget(button);
        return result;
    };
    actCreateCheckpoint =
        action("actCreateCheckpoint", QStringLiteral("Create New Checkpoint"), [this] {
            if (CreateVersionCheckpoint())
                RefreshGrid();
        });
    actUndoCheckpoint = action("actUndoCheckpoint", QStringLiteral("Undo Last Checkpoint"),
                               [this] { UndoCheckpoint(); });
    actRevertToCheckpoint = action("actRevertToCheckpoint", QStringLiteral("Revert To Checkpoint"),
                                   [this] { RevertToCheckpoint(); });
    actDropCheckpoints = action("actDropCheckpoints", QStringLiteral("&Drop Checkpoints"),
                                [this] { DropCheckpoints(); });
    // The oldest checkpoint has none before it to compare with: of three versions, rows 0 and 1
    // pass this test and row 2 does not. A false answer from the host is thrown as an exception so
    // that Run shows it.
    actViewChanges = action("actViewChanges", QStringLiteral("View Changes..."), [this] {
        const int row = cvVersions->currentRow();
        if (row >= 0 && row + 1 < FHistory->GetVersionCount() &&
            !VersionsHost()->CompareVersionWithPrevious(FHistory->GetVersion(row)->SchemaVersion()))
            throw Exception(SCheckpointNotFound);
    });
    actViewVerUpdateScript =
        action("actViewVerUpdateScript", QStringLiteral("View Update Script"), [this] {
            const int row = cvVersions->currentRow();
            if (row < 0)
                return;
            if (TDatabaseUpdate *update =
                    FindUpdateForVersion(DiagramSchema(VersionsHost()->Diagram()),
                                         FHistory->GetVersion(row)->SchemaVersion()))
                VersionsHost()->EditObject(update);
        });
    actUpdateDB = action("actUpdateDB", QStringLiteral("Update Database"), [] {
        if (OfferVersionCheckpoint(VersionsHost()->Diagram(), MakeVersion(1, 1)))
            VersionsHost()->OpenUpdateDatabase();
    });
    commandLayout->addStretch();
    layout->addWidget(commands);
    layout->addWidget(cvVersions, 1);
    // A double click on the description column starts editing the cell, so only the version and
    // date columns open the update script.
    connect(cvVersions, &QTableWidget::cellDoubleClicked, this, [this](int, int Column) {
        if (Column != 2)
            actViewVerUpdateScript->trigger();
    });
    // Filling the grid raises this signal too. Without the FFilling test, each refresh would write
    // the descriptions back and mark the document as modified.
    connect(cvVersions, &QTableWidget::cellChanged, this, [this](int Row, int Column) {
        if (FFilling || Column != 2 || !FHistory)
            return;
        TDBSchemaVersion *checkpoint = FHistory->GetVersion(Row);
        checkpoint->SetDescription(cvVersions->item(Row, Column)->text());
        SyncVersionDescription(VersionsHost()->Diagram(), checkpoint);
        VersionsHost()->SetModified();
    });
    connect(cvVersions, &QTableWidget::currentCellChanged, this, [this] { UpdateActions(); });
}

void TfrmSchemaVersions::Run(const std::function<void()> &Command)
{
    // An exception must not leave a slot, so it ends here. EAbort has its own handler ahead of the
    // general one, which lets a command stop without a message. The actions are updated after a
    // failure as well, since the command may have changed the history before it threw.
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        QMessageBox::critical(this, SVersionHistoryCaption, QString::fromUtf8(e.what()));
    }
    UpdateActions();
}

bool TfrmSchemaVersions::Ask(const QString &Text)
{
    return VersionsHost()->Ask(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TfrmSchemaVersions::LoadFromObject()
{
    FHistory = GetVersionHistory(VersionsHost()->Diagram());
    RefreshGrid();
}

void TfrmSchemaVersions::RefreshGrid()
{
    // Read before the row count changes, because shrinking the table can move or clear the current
    // row.
    const int current = cvVersions->currentRow();
    FFilling = true;
    const int count = FHistory ? FHistory->GetVersionCount() : 0;
    cvVersions->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        TDBSchemaVersion *checkpoint = FHistory->GetVersion(row);
        const QString texts[3] = {
            VersionToStr(checkpoint->SchemaVersion()),
            FormatDateTime(QStringLiteral("dd/mm/yyyy"), checkpoint->GetDate()),
            checkpoint->GetDescription()};
        for (int column = 0; column < 3; ++column) {
            auto *cell = new QTableWidgetItem(texts[column]);
            if (column < 2)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the cell and deletes the one it replaces, so repeated
            // refreshes do not pile up items.
            cvVersions->setItem(row, column, cell);
        }
    }
    FFilling = false;
    // Keeps the user's place as far as the new count allows. With three rows left, a former row 4
    // becomes row 2, and -1 (no current row) becomes row 0.
    if (count > 0)
        cvVersions->setCurrentCell(qBound(0, current, count - 1), 0);
    UpdateActions();
}

void TfrmSchemaVersions::UpdateActions()
{
    const int count = FHistory ? FHistory->GetVersionCount() : 0;
    for (QAction *action : {actUndoCheckpoint, actRevertToCheckpoint, actDropCheckpoints,
                            actViewVerUpdateScript, actUpdateDB})
        action->setEnabled(count > 0);
    // Depends on the row as well as the count, which is why a change of the current cell also
    // leads here.
    actViewChanges->setEnabled(cvVersions->currentRow() >= 0 &&
                               cvVersions->currentRow() + 1 < count);
}

bool TfrmSchemaVersions::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // Any version update that reports a change refills the grid, as does the history itself. The
    // test of AObject comes first because a null object would otherwise equal an empty FHistory.
    if (AObject && (AObject == FHistory || qobject_cast<TDatabaseUpdate *>(AObject))) {
        RefreshGrid();
        return true;
    }
    return TDovEditorForm::ObjectChanged(AObject, Kind);
}

void TfrmSchemaVersions::MakeFullSnapshot(int Index)
{
    TDBSchemaVersion *checkpoint = FHistory->GetVersion(Index);
    const std::unique_ptr<TDatabaseSchema> full(FHistory->GetVersionSchema(checkpoint));
    // These four values are read before the assignment and put back after it, so the checkpoint
    // keeps its own identity whatever the assigned schema carries.
    const TSchemaVersion version = checkpoint->SchemaVersion();
    const TDateTime date = checkpoint->GetDate();
    const QString description = checkpoint->GetDescription();
    const bool updateAdded = checkpoint->GetUpdateAdded();
    // The qualified name calls the base class's Assign directly, bypassing any override in the
    // checkpoint's class. The rebuilt schema is only a source here and is freed on return.
    checkpoint->TDatabaseSchema::Assign(full.get());
    checkpoint->SetSchemaVersion(version);
    checkpoint->SetDate(date);
    checkpoint->SetDescription(description);
    checkpoint->SetUpdateAdded(updateAdded);
}

void TfrmSchemaVersions::UndoCheckpoint()
{
    TDBSchemaVersion *latest = FHistory ? FHistory->GetLatestVersion() : nullptr;
    if (!latest || !Ask(SUndoCheckpoint.arg(VersionToStr(latest->SchemaVersion()))))
        return;
    // Has to happen while the latest checkpoint still exists, as the older one is read back
    // through it. With a single checkpoint there is nothing to rebuild.
    if (FHistory->GetVersionCount() >= 2)
        MakeFullSnapshot(1);
    // Copied before the delete, because the search for the update script and its question still
    // need the version.
    const TSchemaVersion version = latest->SchemaVersion();
    delete latest;
    TVersionsHost *host = VersionsHost();
    host->SetModified();
    if (VersionMajor(version) > 0) {
        // The script goes only after a second question, and answering No still leaves the
        // checkpoint undone. The host is told not to confirm, since the user has just done so.
        if (TDatabaseUpdate *update = FindUpdateForVersion(DiagramSchema(host->Diagram()), version);
            update && Ask(SDeleteUpdateScript.arg(VersionToStr(version))))
            host->DeleteObject(update, false);
    }
    RefreshGrid();
}

void TfrmSchemaVersions::DropCheckpoints()
{
    const int index = cvVersions->currentRow();
    if (!FHistory || index < 0)
        return;
    if (!Ask(SDropCheckpoints.arg(VersionToStr(FHistory->GetVersion(index)->SchemaVersion()))))
        return;
    // The checkpoint before it becomes the newest, which holds the whole schema.
    if (index + 1 < FHistory->GetVersionCount())
        MakeFullSnapshot(index + 1);
    // Deletes position 0 each time, because the next checkpoint moves up into it. With row 2 of
    // five selected, row 3 was made full above, rows 0 to 2 go in three passes, and the old row 3
    // ends as row 0.
    for (int i = 0; i <= index; ++i)
        delete FHistory->GetVersion(0);
    RefreshGrid();
    VersionsHost()->SetModified();
}

void TfrmSchemaVersions::RevertToCheckpoint()
{
    const int index = cvVersions->currentRow();
    if (!FHistory || index < 0 || !Ask(SRevertToCheckpoint))
        return;
    TVersionsHost *host = VersionsHost();
    // The editors are closed before the replacement so that none is left showing an object that is
    // about to go.
    host->CloseObjectEditors();
    // Rebuilt into a checkpoint, which hands over its objects only.
    TDBSchemaVersion schema;
    FHistory->GetVersionSchema(FHistory->GetVersion(index), &schema);
    // The replacement may fail halfway with some objects already exchanged, so the document is
    // marked as modified in that case too. The exception then travels on to Run, which reports it.
    try {
        host->ReplaceSchemaObjects(&schema);
    } catch (...) {
        host->SetModified();
        throw;
    }
    host->SetModified();
}
