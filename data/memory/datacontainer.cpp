/*
 * Runs the life of an in-memory database: opening prepares relations and tables and brings back
 * saved rows, closing may save them and undoes the preparation. Notices to row sets pass through
 * Notify, which holds them back or merges them while an update is open. Changed rows register once
 * per transaction, so that Commit can drop their backups and Rollback can restore them or delete
 * rows that were added. Loading, saving and notifying share the FLoading and pending flags, so the
 * order of the steps matters.
 */
#include "data/memory/datacontainer.h"

#include "data/memory/dataadapter.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarow.h"
#include "data/memory/rowset.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"

#include <QBuffer>
#include <QSet>

TDovDataContainer::TDovDataContainer(TComponent *AOwner)
    : TComponent(AOwner), FTables(this), FRelations(this), FParams(this)
{}

TDovDataContainer::~TDovDataContainer()
{
    SetDataAdapter(nullptr);
    // The loop ends only because a row set takes itself off FRowSets when it is deactivated.
    while (!FRowSets.isEmpty())
        FRowSets.last()->SetActive(false);
    // With both flags off, the closing below does not write the rows to a buffer that is about to
    // go.
    FStoreDataInDfm = false;
    FPersistentData = false;
    SetActive(false);
    FLoading = true;
    FRelations.Clear();
    FTables.Clear();
}

void TDovDataContainer::SetActive(bool Value)
{
    // While the component is being loaded the value is only noted; Loaded acts on it once the
    // parts are there.
    if (IsLoading()) {
        FStreamedActive = Value;
        return;
    }
    if (Value)
        Open();
    else
        Close();
}

void TDovDataContainer::Loaded()
{
    TComponent::Loaded();
    if (FStreamedActive)
        SetActive(true);
}

void TDovDataContainer::Open()
{
    if (FActive)
        return;
    QString savedError;
    try {
        // Set before the preparation, so a nested Open returns at once and the Close in the
        // handler below does not return early.
        FActive = true;
        for (int i = 0; i < FRelations.Count(); ++i)
            FRelations[i]->Prepare();
        for (int i = 0; i < FTables.Count(); ++i)
            FTables[i]->Prepare();
        if (FSavedData && !FLoading) {
            // Taken out of the field first, because ReadData drops FSavedData when it ends and
            // would otherwise free the bytes being read. FSavedTables stays for now, since
            // SavedTable needs it.
            const std::unique_ptr<QByteArray> saved = std::move(FSavedData);
            QBuffer buffer(saved.get());
            buffer.open(QIODevice::ReadOnly);
            try {
                ReadData(&buffer);
            } catch (const Exception &error) {
                // The rows read so far stay; the failure is told, not swallowed.
                savedError = error.Message();
            }
        }
        // Also reached when ReadData opens the container: the rows in its stream then take the
        // place of the saved ones.
        DropSavedData();
        Notify(this, dnActivated);
    } catch (...) {
        Close();
        throw;
    }
    // Thrown outside the try block, so the container stays active with the rows that could be
    // read.
    if (!savedError.isEmpty())
        throw EDatabaseError(SDovSavedDataUnreadable.arg(savedError));
}

void TDovDataContainer::Close()
{
    if (!FActive)
        return;
    // Saving has to come before Unprepare, while the tables still have their rows. During a load
    // nothing is saved.
    if (!FLoading && (FStoreDataInDfm || FPersistentData)) {
        bool hasRows = false;
        for (int i = 0; i < FTables.Count() && !hasRows; ++i)
            hasRows = FTables[i]->IsActive() && FTables[i]->RowCount() > 0;
        if (hasRows) {
            auto saved = std::make_unique<QByteArray>();
            QBuffer buffer(saved.get());
            buffer.open(QIODevice::WriteOnly);
            WriteData(&buffer, false, true);
            FSavedData = std::move(saved);
            FSavedTables.clear();
            // The saved bytes know tables by name only, so the name of this moment is kept with a
            // pointer to the table.
            for (int i = 0; i < FTables.Count(); ++i)
                FSavedTables.append({FTables[i]->GetName(), FTables[i]});
        }
    }
    FActive = false;
    Notify(this, dnDeactivated);
    for (int i = 0; i < FRelations.Count(); ++i)
        FRelations[i]->Unprepare();
    for (int i = 0; i < FTables.Count(); ++i)
        FTables[i]->Unprepare();
}

void TDovDataContainer::DropSavedData()
{
    FSavedData.reset();
    FSavedTables.clear();
}

TDovDataTable *TDovDataContainer::SavedTable(const QString &Name) const
{
    // Rows saved under "A" still reach their table after it is renamed to "B". If that table was
    // deleted, its QPointer is null and the current names decide.
    for (const auto &saved : FSavedTables)
        if (saved.first == Name && saved.second)
            return saved.second;
    return FTables.TableByName(Name);
}

void TDovDataContainer::SetDataAdapter(TDovDataAdapter *Value)
{
    if (Value == FDataAdapter)
        return;
    if (FDataAdapter)
        FDataAdapter->RemoveFreeNotification(this);
    FDataAdapter = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TDovDataContainer::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Keeps the pointer from outliving the adapter; SetDataAdapter asked for this notice.
    if (Operation == TOperation::opRemove && AComponent == FDataAdapter)
        FDataAdapter = nullptr;
}

void TDovDataContainer::BeginUpdate()
{
    if (FUpdateCount == 0) {
        FPendingActivate = false;
        FPendingStructure = false;
    }
    ++FUpdateCount;
}

void TDovDataContainer::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // Copied and reset before any notice goes out, because a row set may start a new update, and
    // its BeginUpdate clears the fields.
    const bool structure = FPendingStructure;
    const bool activate = FPendingActivate;
    FPendingActivate = false;
    FPendingStructure = false;
    if (structure)
        Notify(this, dnStructureChanged);
    if (activate && FActive)
        Notify(this, dnActivated);
    Notify(this, dnUpdateEnded);
}

void TDovDataContainer::Notify(void *Sender, TDovDataNotification Code)
{
    // During an update only the first dnDeactivated goes through at once, so row sets let go of
    // the rows in time. If the container is active again at the end, EndUpdate sends one
    // dnActivated to match. Structure notices merge into one, and other codes are dropped in
    // favour of dnUpdateEnded.
    if (FUpdateCount == 0 || (Code == dnDeactivated && !FPendingActivate)) {
        // A row set may change FRowSets while it handles the notice, so the loop runs over a copy
        // and skips those that have left the list.
        const QList<TDovRowSet *> rowSets = FRowSets;
        for (TDovRowSet *rowSet : rowSets)
            if (FRowSets.contains(rowSet))
                rowSet->Notify(Sender, Code);
        if (FUpdateCount > 0 && Code == dnDeactivated)
            FPendingActivate = true;
        return;
    }
    if (Code == dnTablesChanged || Code == dnRelationsChanged || Code == dnTableRenamed ||
        Code == dnColumnChanged)
        FPendingStructure = true;
}

// --- transactions ---

void TDovDataContainer::StartTransaction()
{
    if (FTransactionDepth == 0)
        FChangedRows.clear();
    ++FTransactionDepth;
}

void TDovDataContainer::RegisterChangedRow(TDovDataRow *Row)
{
    if (!InTransaction() || !Row->State().testFlag(drsAttached))
        return;
    TDovRowCopies &copies = Row->Copies();
    // The mark keeps a row from entering the list twice without a search through it.
    if (copies.Listed)
        return;
    copies.Listed = true;
    FChangedRows.append(Row);
}

void TDovDataContainer::EndTransaction()
{
    for (TDovDataRow *row : std::as_const(FChangedRows))
        if (TDovRowCopies *copies = row->FindCopies())
            copies->Listed = false;
    FChangedRows.clear();
    FTransactionDepth = 0;
}

void TDovDataContainer::Commit()
{
    // An inner Commit only lowers the depth: from 2 it goes to 1 and the backups stay, so an outer
    // Rollback can still undo everything.
    if (FTransactionDepth == 0 || --FTransactionDepth > 0)
        return;
    for (qsizetype i = FChangedRows.size() - 1; i >= 0; --i)
        FChangedRows.at(i)->DropTransBackup();
    EndTransaction();
}

void TDovDataContainer::Rollback()
{
    if (FTransactionDepth == 0)
        return;
    // Undoes all levels at once, whatever the depth. The list is copied because EndTransaction
    // empties it, and a later Commit of an outer level finds depth 0 and does nothing.
    const QList<TDovDataRow *> rows = FChangedRows;
    EndTransaction();
    QList<TDovDataTable *> tables;
    // The newest registration is undone first.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        TDovDataRow *row = rows.at(i);
        TDovDataTable *table = row->Table();
        if (!tables.contains(table))
            tables.append(table);
        if (row->HasTransBackup()) {
            row->RestoreTransBackup();
            continue;
        }
        // Added during the transaction.
        if (row->State().testFlag(drsDeleted))
            --table->FDeletedCount;
        table->FRows.removeOne(row);
        delete row;
    }
    // Sent once per table, after the last row has been restored or removed.
    for (TDovDataTable *table : std::as_const(tables))
        table->DataChanged(table, dnTableReloaded);
}

void TDovDataContainer::ForgetRows(TDovDataTable *Table)
{
    // Has to run while the rows still exist, since it asks each for its table. Going backwards
    // keeps the remaining indexes valid as entries are removed.
    for (qsizetype i = FChangedRows.size() - 1; i >= 0; --i)
        if (FChangedRows.at(i)->Table() == Table)
            FChangedRows.removeAt(i);
}

// --- adapters ---

TDovDataAdapter *TDovDataContainer::GetAdapter(TDovDataAdapter *Adapter) const
{
    if (Adapter)
        return Adapter;
    if (FDataAdapter)
        return FDataAdapter;
    throw EDatabaseError(SDovNoDataAdapter);
}

void TDovDataContainer::Fill(TDovDataAdapter *Adapter)
{
    const TUpdateGuard update(this);
    GetAdapter(Adapter)->Fill(this);
}

void TDovDataContainer::Update(TDovDataAdapter *Adapter)
{
    DoBeforeUpdate();
    try {
        GetAdapter(Adapter)->Update(this);
        // Inside the try block, so an error from OnAfterUpdate also calls OnUpdateFailed and is
        // passed on.
        DoAfterUpdate();
    } catch (...) {
        DoUpdateFailed();
        throw;
    }
}

void TDovDataContainer::Refresh(TDovDataAdapter *Adapter)
{
    const TUpdateGuard update(this);
    GetAdapter(Adapter)->Refresh(this);
}

void TDovDataContainer::EmptyTables()
{
    const TUpdateGuard update(this);
    for (int i = 0; i < FTables.Count(); ++i)
        FTables[i]->Clear();
    // Without this, the next opening would bring the saved rows back.
    DropSavedData();
}

void TDovDataContainer::Clear()
{
    const TUpdateGuard update(this);
    SetActive(false);
    FRelations.Clear();
    FTables.Clear();
}

void TDovDataContainer::DoBeforeUpdate()
{
    if (OnBeforeUpdate)
        OnBeforeUpdate(this);
}

void TDovDataContainer::DoAfterUpdate()
{
    if (OnAfterUpdate)
        OnAfterUpdate(this);
}

void TDovDataContainer::DoUpdateFailed()
{
    if (OnUpdateFailed)
        OnUpdateFailed(this);
}

void TDovDataContainer::DoCalcFields(TDovDataRow *Row)
{
    if (OnCalcFields)
        OnCalcFields(this, Row);
}

void TDovDataContainer::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovDataContainer *>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    // Keeps the closing below from saving rows that belong to the old tables. Active is not taken
    // over from the source.
    FLoading = true;
    const TScopeExit loaded([this] { FLoading = false; });
    EmptyTables();
    SetActive(false);
    Clear();
    FTables.Assign(&source->FTables);
    FRelations.Assign(&source->FRelations);
    FPersistentData = source->FPersistentData;
    FStoreDataInDfm = source->FStoreDataInDfm;
    FParams.Assign(&source->FParams);
}
