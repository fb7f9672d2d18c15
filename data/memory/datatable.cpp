/*
 * Rows live in one list whose first RowCount entries are live and whose tail is deleted, so each
 * insert, delete or undelete keeps the list and FDeletedCount in step. Prepare turns the column
 * and relation definitions into check flags, key columns, a record layout and a row storage, and
 * Unprepare takes these down again together with the rows. CreateRow prepares on demand, AddRow
 * and DeleteRow have the row validated before they touch the list, and DataChanged passes the news
 * to the container unless an update is open. Renaming or assigning a table deactivates the
 * container first, because the prepared state depends on names and columns.
 */
#include "data/memory/datatable.h"

#include "data/memory/dataadapter.h"
#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarecord.h"
#include "data/memory/datarelation.h"
#include "data/memory/datarow.h"
#include "data/memory/storage/rowstorage.h"

#include "rtl/data/variant.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <cstring>

namespace {

// Rounds up to a multiple of Align, which must be positive: offset 13 with alignment 8 gives 20 /
// 8 * 8 = 16, and 16 stays 16.
int AlignUp(int Offset, int Align)
{
    return (Offset + Align - 1) / Align * Align;
}

// Free bytes between the values of a record being laid out.
struct THole
{
    int Start;
    int End;
};

// Where a value of Size bytes aligned to Align goes: the first hole it fits,
// or the end of the record (End moves past it).
int PlaceValue(std::vector<THole> &Holes, int &End, int Size, int Align)
{
    for (auto hole = Holes.begin(); hole != Holes.end(); ++hole) {
        const int start = AlignUp(hole->Start, Align);
        if (start + Size > hole->End)
            continue;
        // Both remainders are copied before the erase, which invalidates the iterator. A 2-byte
        // value aligned to 2 in the hole 17 to 24 goes at 18 and leaves 17 to 18 and 20 to 24.
        const THole before{hole->Start, start};
        const THole after{start + Size, hole->End};
        Holes.erase(hole);
        for (const THole &rest : {before, after})
            if (rest.Start < rest.End)
                Holes.push_back(rest);
        return start;
    }
    const int start = AlignUp(End, Align);
    // The padding skipped at the end becomes a hole that a later, smaller value can fill.
    if (start > End)
        Holes.push_back(THole{End, start});
    End = start + Size;
    return start;
}

} // namespace

int CompareRows(const TDovDataRow *Row1, const TDovDataRow *Row2, const TDovColumnArray &Columns1,
                const TDovCompareOptionsArray &Options, const TDovColumnArray &Columns2)
{
    // The same row can still differ from itself when two different column lists are compared, so
    // the shortcut also asks for the same list.
    if (Row1 == Row2 && &Columns1 == &Columns2)
        return 0;
    const qsizetype count = qMin(Columns1.size(), Columns2.size());
    for (qsizetype i = 0; i < count; ++i) {
        const TDovDataColumn *column1 = Columns1.at(i);
        const TDovDataColumn *column2 = Columns2.at(i);
        // A pair with a missing row or unequal types is passed over, not counted as a difference;
        // if no pair is left to compare, the result is 0.
        if (!Row1 || !Row2 || column1->GetDataType() != column2->GetDataType())
            continue;
        const TDovCompareOptions options =
            i < Options.size() ? Options.at(i) : TDovCompareOptions();
        const int result = CompareValues(Row1->ValuePtr(column1), Row2->ValuePtr(column2),
                                         column1->GetDataType(), options);
        if (result != 0)
            return result;
    }
    return 0;
}

// --- tables ---

TDovDataTable::TDovDataTable(TCollection *Collection)
    : TDovDataCollectionItem(Collection), FColumns(this)
{}

TDovDataTable::~TDovDataTable()
{
    // The rows and their storage go before the columns that describe them.
    Unprepare();
    // Columns go while the table is still whole.
    const TUpdateGuard update(&FColumns);
    FColumns.Clear();
}

void TDovDataTable::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    // The checks throw before anything is changed, so a refused name leaves both the table and the
    // container as they were.
    const QString trimmed = Trim(Value);
    if (trimmed.isEmpty())
        throw EDatabaseError(SDovTableNameEmpty);
    if (auto *tables = qobject_cast<TDovDataCollection *>(Collection());
        tables && !tables->IsUniqueName(trimmed, this))
        throw EDatabaseError(SDovDuplicateTableName.arg(trimmed));
    // Prepare matches relations to this table by name, so the container must not stay active
    // across the change.
    if (TDovDataContainer *container = Container())
        container->SetActive(false);
    FName = trimmed;
    DataChanged(this, dnTableRenamed);
}

void TDovDataTable::Prepare()
{
    if (FActive)
        return;
    try {
        // Set before the work is done: CreateRow below calls Prepare again and must return at
        // once, and Unprepare does nothing on a failure unless the flag is on.
        FActive = true;
        FCheckFlags = 0;
        FKeyColumns.clear();
        TDovDataContainer *container = Container();
        for (int i = 0; i < FColumns.Count(); ++i) {
            TDovDataColumn *column = FColumns[i];
            // A reference column needs a named relation in the same container, and this table must
            // be the child side of it.
            if (column->GetDataType() == ddtReference) {
                if (column->GetRelationName().isEmpty())
                    throw EDatabaseError(SDovRelationNameMissing.arg(column->GetName(), FName));
                if (!container)
                    throw EDatabaseError(SDovRelationNotFound.arg(column->GetRelationName()));
                TDovDataRelation *relation =
                    container->Relations()->RelationByName(column->GetRelationName());
                relation->Prepare();
                if (relation->ChildTable() != this)
                    throw EDatabaseError(SDovInvalidReference.arg(column->GetName(), FName));
                column->FRelation = relation;
            }
            if (column->GetCalculated())
                FCheckFlags |= cfHasCalculated;
        }
        if (container) {
            TDovDataRelations *relations = container->Relations();
            for (int i = 0; i < relations->Count(); ++i) {
                TDovDataRelation *relation = relations->Items(i);
                // A relation without an action raises no flag here, so by itself it makes
                // ValidateRow check nothing.
                if (!relation->HasAction())
                    continue;
                if (SameText(relation->GetChildTableName(), FName)) {
                    FCheckFlags |= cfIsChild;
                    for (TDovDataColumn *column :
                         FColumns.ParseColumnList(relation->GetChildColumnNames()))
                        column->MarkFlag(TDovDataColumn::cfForeignKey);
                }
                // Tested apart from the child side, because a table related to itself is both and
                // needs both flags.
                if (SameText(relation->GetParentTableName(), FName)) {
                    FCheckFlags |= cfIsParent;
                    for (TDovDataColumn *column :
                         FColumns.ParseColumnList(relation->GetParentColumnNames()))
                        column->MarkFlag(TDovDataColumn::cfReferencedKey);
                }
            }
        }
        // This pass follows the relation pass because it asks each column whether it is a foreign
        // or referenced key, which is marked there.
        for (int i = 0; i < FColumns.Count(); ++i) {
            TDovDataColumn *column = FColumns[i];
            column->FColumnIndex = i;
            column->FCheckedOnSet = column->GetRequired() || column->GetPrimaryKey() ||
                                    column->IsForeignKey() || column->IsReferencedKey();
            if (column->GetRequired())
                FCheckFlags |= cfHasRequired;
            if (column->GetPrimaryKey()) {
                FCheckFlags |= cfHasPrimaryKey;
                FKeyColumns.append(column);
            }
        }
        // The layout comes first, since the null and default rows are made in the storage it
        // creates.
        LayOutRecord();
        FNullRow = CreateRow();
        FDefaultRow = CreateRow();
        InitDefaultRow();
    } catch (...) {
        // Takes back whatever was finished, including the case where no storage exists yet, so a
        // later Prepare starts afresh.
        Unprepare();
        throw;
    }
}

// The has-value bitmap comes first, then the values, the most aligned first,
// each in the first gap it fits; alignment counts from the row's block.
void TDovDataTable::LayOutRecord()
{
    std::vector<THole> holes;
    // One bit per column, rounded up to whole bytes: 8 columns take 1 byte, 9 take (9 + 7) / 8 =
    // 2.
    int end = DovRowHeaderSize + (FColumns.Count() + 7) / 8;
    QList<TDovDataColumn *> columns;
    for (int i = 0; i < FColumns.Count(); ++i)
        columns.append(FColumns[i]);
    // A stable sort keeps columns of equal alignment in their defined order, so the same columns
    // give the same layout.
    std::stable_sort(columns.begin(), columns.end(), [](TDovDataColumn *A, TDovDataColumn *B) {
        return RecordValueAlign(A->GetDataType()) > RecordValueAlign(B->GetDataType());
    });
    QList<TDovRowStorage::TObjectSlot> objectSlots;
    for (TDovDataColumn *column : std::as_const(columns)) {
        const TDovDataType type = column->GetDataType();
        // Places are computed from the block start but stored from the record start. With a
        // 16-byte header and 9 columns, end is 18, the first value aligned to 8 lands at 24 and
        // its stored offset is 8.
        column->FValueOffset =
            PlaceValue(holes, end, RecordValueSize(type), RecordValueAlign(type)) -
            DovRowHeaderSize;
        if (RecordValueIsObject(type))
            objectSlots.append(TDovRowStorage::TObjectSlot{type, column->FValueOffset});
    }
    // Values that filled holes come out of order, so the slots are sorted to hand the storage
    // ascending offsets.
    std::sort(objectSlots.begin(), objectSlots.end(),
              [](const auto &A, const auto &B) { return A.Offset < B.Offset; });
    // The size leaves out the row header but includes the bitmap.
    FRecordSize = end - DovRowHeaderSize;
    FStorage = TDovRowStorage::Create(this, FRecordSize, objectSlots);
    FRows.SetPool(&FStorage->Pool());
}

void TDovDataTable::InitDefaultRow()
{
    for (int i = 0; i < FColumns.Count(); ++i) {
        TDovDataColumn *column = FColumns[i];
        // Optional columns stay null, and a value that is already there is kept.
        if (!column->GetRequired() || FDefaultRow->HasValue(column))
            continue;
        switch (column->GetDataType()) {
        case ddtSmallInt:
        case ddtLargeInt:
        case ddtInteger:
        case ddtFloat:
        case ddtBCD:
            FDefaultRow->SetValue(column, TVariant(0));
            break;
        case ddtBoolean:
            FDefaultRow->SetValue(column, TVariant(false));
            break;
        case ddtString:
        case ddtWideString: {
            const QString empty;
            FDefaultRow->StoreValue(column, &empty);
            break;
        }
        // Other types get no default, so a required column of such a type has to be set before the
        // row passes ValidateRow.
        default:
            break;
        }
    }
}

void TDovDataTable::Unprepare()
{
    if (!FActive)
        return;
    FKeyColumns.clear();
    // Prepare can fail before the layout is made; then there are no rows or storage to free.
    if (FStorage) {
        // Rows are deleted before the list loses its pool and before the storage is released, as
        // they occupy its memory.
        FreeRows();
        FRows.SetPool(nullptr);
        delete FNullRow;
        FNullRow = nullptr;
        delete FDefaultRow;
        FDefaultRow = nullptr;
        // Rows made and not added keep a retired storage until they go.
        FStorage->Release();
        FStorage = nullptr;
    }
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns[i]->FRelation = nullptr;
    FActive = false;
}

void TDovDataTable::FreeRows()
{
    // The container is told while the pointers are still valid, since AddRow registered these rows
    // with it.
    if (TDovDataContainer *container = Container())
        container->ForgetRows(this);
    for (TDovDataRow *row : std::as_const(FRows))
        delete row;
    FRows.clear();
    // RowCount subtracts this from the list size, so it has to return to zero together with the
    // list.
    FDeletedCount = 0;
}

TDovDataRow *TDovDataTable::CreateRow()
{
    // The container is activated with its table, so that both agree.
    if (TDovDataContainer *container = Container(); container && !container->GetActive())
        container->SetActive(true);
    Prepare();
    // The row is allocated through the table and belongs to the caller until AddRow puts it in the
    // list.
    return new (this) TDovDataRow(this);
}

TDovDataRow *TDovDataTable::NewRow()
{
    TDovDataRow *row = CreateRow();
    // Without default data the new row is left as CreateRow made it, and no record is copied.
    if (FDefaultRow && FDefaultRow->HasData()) {
        row->EnsureData();
        FStorage->CopyRecord(row->Record(), FDefaultRow->Record());
    }
    return row;
}

TDovDataRow *TDovDataTable::AddRow(TDovDataRow *Row, int Index)
{
    // Holds only a row made here, so that one is freed if validation or insertion throws; a row
    // passed in remains the caller's.
    std::unique_ptr<TDovDataRow> made(Row ? nullptr : NewRow());
    if (made)
        Row = made.get();
    // A row made before the table was last unprepared follows the old offsets and cannot join rows
    // of the new layout.
    if (Row->Storage()->Retired())
        throw EDatabaseError(SDovRowLayoutChanged.arg(FName));
    Q_ASSERT(Row->Storage() == FStorage);
    int position = ValidateRow(Row, TDovRowAction::Insert);
    if (position < 0) {
        // With no key position, a deleted row joins the tail and is counted there, which leaves
        // the live part unchanged.
        if (Row->State().testFlag(drsDeleted)) {
            position = int(FRows.size());
            ++FDeletedCount;
        } else {
            // With 3 live and 2 deleted rows, an Index of -1 or 10 gives position 3, just before
            // the first deleted row.
            position = Index < 0 ? RowCount() : qMin(Index, RowCount());
        }
    }
    FRows.insert(position, Row);
    // The list owns the row from here on, so ownership is given up only after the insert has
    // succeeded.
    made.release();
    Row->AddState(drsAttached);
    if (TDovDataContainer *container = Container())
        container->RegisterChangedRow(Row);
    // Rows added during an update are not marked as inserted and send no notice of their own;
    // EndUpdate sends one for the whole table.
    if (!IsUpdating()) {
        Row->AddState(drsInserted);
        DataChanged(Row, dnRowAdded);
    }
    return Row;
}

void TDovDataTable::DeleteRow(TDovDataRow *Row)
{
    Q_ASSERT(Row && Row->Table() == this && Row->State().testFlag(drsAttached) &&
             !Row->State().testFlag(drsDeleted));
    // The backup is taken before validation, which may already change or delete related rows.
    Row->SaveTransBackup();
    ValidateRow(Row, TDovRowAction::Delete);
    // The index is looked up after validation because a cascade may have moved rows. Deleting B
    // from A B C with X deleted gives A C, then X B.
    FRows.move(FRows.indexOf(Row), FRows.size() - 1);
    ++FDeletedCount;
    Row->AddState(drsDeleted);
    DataChanged(Row, dnRowDeleted);
}

void TDovDataTable::UndeleteRow(TDovDataRow *Row)
{
    if (!Row->State().testFlag(drsDeleted))
        return;
    // The row goes to the first deleted slot, which the lowered count then makes the last live
    // one: A C with X B deleted becomes A C B with X deleted.
    FRows.move(FRows.indexOf(Row), RowCount());
    --FDeletedCount;
    // The count is already lowered, so RepositionRow sees the row as live and can sort it in by
    // key.
    if (FCheckFlags & cfHasPrimaryKey)
        RepositionRow(Row);
    Row->RemoveState(drsDeleted);
}

void TDovDataTable::MoveRow(int From, int To)
{
    // A bad source index throws, while the target is clamped: with 5 rows in the list, To = 9
    // means 4.
    if (From < 0 || From >= FRows.size())
        throw EDatabaseError(SDovInvalidRowIndex.arg(From));
    FRows.move(From, qBound(0, To, int(FRows.size()) - 1));
}

// The table stays prepared: layout, storage, null row and default row are kept, and no notice is
// sent.
void TDovDataTable::Clear()
{
    FreeRows();
}

void TDovDataTable::ClearAndNotify()
{
    Clear();
    DataChanged(this, dnTableReloaded);
}

TDovDataRow *TDovDataTable::FindRow(const TDovDataRow *KeyRow, const TDovColumnArray &Columns,
                                    TDovCompareOptions Options,
                                    const TDovColumnArray &KeyColumns) const
{
    const TDovCompareOptionsArray options(KeyColumns.size(), Options);
    const int count = RowCount();
    // A plain scan, because the columns need not be the primary key. With no key columns each
    // comparison gives 0 and the first live row is returned.
    for (int i = 0; i < count; ++i) {
        TDovDataRow *row = FRows.at(i);
        if (CompareRows(KeyRow, row, KeyColumns, options, Columns) == 0)
            return row;
    }
    return nullptr;
}

TDovDataRow *TDovDataTable::FindRowByValues(const QString &ColumnNames, const TVariant &Values,
                                            TDovCompareOptions Options)
{
    // Checked first, since CreateRow would otherwise prepare the table as a side effect of a
    // search.
    if (!FActive)
        throw EDatabaseError(SDovTableInactive);
    const TDovColumnArray columns = FColumns.ParseColumnList(ColumnNames);
    // The key row is a scratch row that is not attached and goes when the search ends.
    const std::unique_ptr<TDovDataRow> key(CreateRow());
    key->SetValues(columns, Values);
    return FindRow(key.get(), columns, Options, columns);
}

void TDovDataTable::BeginUpdate()
{
    // Only the outermost call activates the container, and it does so before counting, so a
    // failure leaves the count unchanged.
    if (FUpdateCount == 0)
        if (TDovDataContainer *container = Container())
            container->SetActive(true);
    ++FUpdateCount;
}

void TDovDataTable::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    // The count reaches zero before the notice, as DataChanged is silent while it is positive. A
    // surplus call has already returned above.
    if (--FUpdateCount == 0)
        DataChanged(this, dnTableReloaded);
}

void TDovDataTable::FillFromAdapter(TDovDataAdapter *Adapter)
{
    // The guard spans the whole fill, so rows arrive without single notices and the update also
    // ends when the adapter throws.
    const TUpdateGuard update(this);
    TDovDataContainer *container = Container();
    if (!container && !Adapter)
        throw EDatabaseError(SDovNoDataAdapter);
    (container ? container->GetAdapter(Adapter) : Adapter)->FillTable(this);
}

void TDovDataTable::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovDataTable *>(Source);
    if (!source) {
        TDovDataCollectionItem::Assign(Source);
        return;
    }
    if (TDovDataContainer *container = Container())
        container->SetActive(false);
    // Only the name and the columns are taken over, not the rows. A name that differs is made
    // unique within the collection first.
    if (!SameText(source->FName, FName)) {
        auto *tables = qobject_cast<TDovDataCollection *>(Collection());
        FName = tables ? tables->MakeUniqueName(source->FName, 0) : source->FName;
    }
    FColumns.Assign(&source->FColumns);
}

void TDovDataTable::DataChanged(void *Sender, TDovDataNotification Code)
{
    if (IsUpdating())
        return;
    if (TDovDataContainer *container = Container())
        container->Notify(Sender, Code);
}

void TDovDataTable::CalcFields(TDovDataRow *Row)
{
    if (TDovDataContainer *container = Container())
        container->DoCalcFields(Row);
}

void TDovDataTable::FetchRow(TDovDataRow *Row)
{
    TDovDataContainer *container = Container();
    if (!container)
        throw EDatabaseError(SDovNoDataAdapter);
    TDovDataAdapter *adapter = container->GetAdapter(nullptr);
    const int flags = FCheckFlags;
    // With no flags set ValidateRow checks nothing and returns -1, so the adapter can store values
    // freely. The flags belong to the whole table and come back even if the fetch throws.
    FCheckFlags = 0;
    const TScopeExit restore([&] { FCheckFlags = flags; });
    adapter->FetchRow(Row);
}

TDovDataTables::TDovDataTables(TDovDataContainer *Container)
    : TDovDataCollection(Container, &TDovDataTable::staticMetaObject)
{}

TDovDataTable *TDovDataTables::Add(const QString &Name)
{
    TDovDataTable *table = Add();
    table->SetName(Name);
    return table;
}

TDovDataTable *TDovDataTables::FindTable(const QString &Name) const
{
    return static_cast<TDovDataTable *>(FindItem(Name));
}

TDovDataTable *TDovDataTables::TableByName(const QString &Name) const
{
    return static_cast<TDovDataTable *>(FindOrRaise(Name));
}

void TDovDataTables::Added(TCollectionItem *)
{
    // The null item tells Notify that the addition is complete, so this call gets past its early
    // return and deactivates the container.
    Notify(nullptr, TCollectionNotification::cnAdded);
}

// Additions are told by Added, once the item is whole.
void TDovDataTables::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TDovDataCollection::Notify(Item, Action);
    if (Action == TCollectionNotification::cnAdded && Item)
        return;
    if (TDovDataContainer *container = Container())
        container->SetActive(false);
}

void TDovDataTables::Update(TCollectionItem *Item)
{
    TDovDataCollection::Update(Item);
    if (TDovDataContainer *container = Container())
        container->Notify(container, dnTablesChanged);
}
