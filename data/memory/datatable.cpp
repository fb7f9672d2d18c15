#include "data/memory/datatable.h"

#include "data/memory/dataadapter.h"
#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarecord.h"
#include "data/memory/datarelation.h"
#include "data/memory/datarow.h"
#include "data/memory/recordpool.h"

#include "rtl/exceptions.h"
#include "rtl/scopeexit.h"
#include "rtl/sysutils.h"
#include "rtl/updateguard.h"
#include "rtl/variant.h"

#include <cstring>

namespace {

int AlignUp(int Offset, int Align)
{
    return (Offset + Align - 1) / Align * Align;
}

} // namespace

int CompareRows(const TDovDataRow *Row1, const TDovDataRow *Row2, const TDovColumnArray &Columns1,
                const TDovCompareOptionsArray &Options, const TDovColumnArray &Columns2)
{
    if (Row1 == Row2 && &Columns1 == &Columns2)
        return 0;
    const qsizetype count = qMin(Columns1.size(), Columns2.size());
    for (qsizetype i = 0; i < count; ++i) {
        const TDovDataColumn *column1 = Columns1.at(i);
        const TDovDataColumn *column2 = Columns2.at(i);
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
    : TDovDataCollectionItem(Collection), FColumns(this),
      FRowPool(std::make_unique<TDovRecordPool>(int(sizeof(TDovDataRow)))),
      FRecordPool(std::make_unique<TDovRecordPool>())
{}

TDovDataTable::~TDovDataTable()
{
    Unprepare();
    // Columns go while the table is still whole.
    const TUpdateGuard update(&FColumns);
    FColumns.Clear();
}

void TDovDataTable::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    const QString trimmed = Trim(Value);
    if (trimmed.isEmpty())
        throw EDatabaseError(SDovTableNameEmpty);
    if (auto *tables = qobject_cast<TDovDataCollection *>(Collection());
        tables && !tables->IsUniqueName(trimmed, this))
        throw EDatabaseError(SDovDuplicateTableName.arg(trimmed));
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
        FActive = true;
        FBitmapSize = (FColumns.Count() + 7) / 8;
        FRecordSize = FBitmapSize;
        FCheckFlags = 0;
        FKeyColumns.clear();
        FObjectSlots.clear();
        TDovDataContainer *container = Container();
        for (int i = 0; i < FColumns.Count(); ++i) {
            TDovDataColumn *column = FColumns[i];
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
                if (!relation->HasAction())
                    continue;
                if (SameText(relation->GetChildTableName(), FName)) {
                    FCheckFlags |= cfIsChild;
                    for (TDovDataColumn *column :
                         FColumns.ParseColumnList(relation->GetChildColumnNames()))
                        column->MarkFlag(TDovDataColumn::cfForeignKey);
                }
                if (SameText(relation->GetParentTableName(), FName)) {
                    FCheckFlags |= cfIsParent;
                    for (TDovDataColumn *column :
                         FColumns.ParseColumnList(relation->GetParentColumnNames()))
                        column->MarkFlag(TDovDataColumn::cfReferencedKey);
                }
            }
        }
        for (int i = 0; i < FColumns.Count(); ++i) {
            TDovDataColumn *column = FColumns[i];
            const TDovDataType type = column->GetDataType();
            column->FColumnIndex = i;
            column->FValueOffset = AlignUp(FRecordSize, RecordValueAlign(type));
            FRecordSize = column->FValueOffset + RecordValueSize(type);
            if (RecordValueIsObject(type))
                FObjectSlots.append(TObjectSlot{type, column->FValueOffset});
            column->FCheckedOnSet = column->GetRequired() || column->GetPrimaryKey() ||
                                    column->IsForeignKey() || column->IsReferencedKey();
            if (column->GetRequired())
                FCheckFlags |= cfHasRequired;
            if (column->GetPrimaryKey()) {
                FCheckFlags |= cfHasPrimaryKey;
                FKeyColumns.append(column);
            }
        }
        ResizePool(FRecordPool, FRecordSize);
        ResizePool(FRowPool, int(sizeof(TDovDataRow)) + FRecordSize);
        FNullRow = CreateRow();
        FDefaultRow = CreateRow();
        InitDefaultRow();
    } catch (...) {
        Unprepare();
        throw;
    }
}

void TDovDataTable::InitDefaultRow()
{
    for (int i = 0; i < FColumns.Count(); ++i) {
        TDovDataColumn *column = FColumns[i];
        if (!column->GetRequired() || FDefaultRow->HasValue(column))
            continue;
        switch (column->GetDataType()) {
        case ddtSmallInt:
        case ddtLargeInt:
        case ddtInteger:
        case ddtFloat:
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
    FreeRows();
    delete FNullRow;
    FNullRow = nullptr;
    delete FDefaultRow;
    FDefaultRow = nullptr;
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns[i]->FRelation = nullptr;
    FActive = false;
    ReleasePools();
}

void TDovDataTable::ReleasePools()
{
    if (FRowPool->LiveCount() == 0)
        FRowPool->Reset(FRowPool->BlockSize());
    if (FRecordPool->LiveCount() == 0)
        FRecordPool->Reset(FRecordPool->BlockSize());
}

void TDovDataTable::ResizePool(std::unique_ptr<TDovRecordPool> &Pool, int Size)
{
    if (Pool->BlockSize() == TDovRecordPool::BlockSizeFor(Size))
        return;
    if (Pool->LiveCount() > 0)
        FRetiredPools.push_back(std::move(Pool));
    Pool = std::make_unique<TDovRecordPool>(Size);
}

void TDovDataTable::FreeBlock(TDovRecordPool &Pool, void *Block) const
{
    for (auto pool = FRetiredPools.begin(); pool != FRetiredPools.end(); ++pool) {
        if (!(*pool)->Owns(Block))
            continue;
        (*pool)->Free(Block);
        if ((*pool)->LiveCount() == 0)
            FRetiredPools.erase(pool);
        return;
    }
    Pool.Free(Block);
}

void TDovDataTable::FreeRows()
{
    if (TDovDataContainer *container = Container())
        container->ForgetRows(this);
    for (TDovDataRow *row : std::as_const(FRows))
        delete row;
    FRows.clear();
    FDeletedCount = 0;
}

void *TDovDataTable::AllocRowBlock()
{
    return FRowPool->Alloc();
}

void TDovDataTable::FreeRowBlock(void *Block)
{
    FreeBlock(*FRowPool, Block);
}

void TDovDataTable::InitRecord(char *Record) const
{
    std::memset(Record, 0, size_t(FRecordSize));
    for (const TObjectSlot &slot : FObjectSlots)
        ConstructRecordValue(slot.Type, Record + slot.Offset);
}

void TDovDataTable::DestroyRecord(char *Record) const
{
    for (const TObjectSlot &slot : FObjectSlots)
        DestroyRecordValue(slot.Type, Record + slot.Offset);
}

char *TDovDataTable::AllocRecord() const
{
    char *record = static_cast<char *>(FRecordPool->Alloc());
    InitRecord(record);
    return record;
}

void TDovDataTable::FreeRecord(char *Record) const
{
    if (!Record)
        return;
    DestroyRecord(Record);
    FreeBlock(*FRecordPool, Record);
}

void TDovDataTable::CopyRecord(char *Dest, const char *Source) const
{
    Q_ASSERT(Dest && Source);
    int from = 0;
    for (const TObjectSlot &slot : FObjectSlots) {
        std::memcpy(Dest + from, Source + from, size_t(slot.Offset - from));
        CopyRecordValue(slot.Type, Dest + slot.Offset, Source + slot.Offset);
        from = slot.Offset + RecordValueSize(slot.Type);
    }
    std::memcpy(Dest + from, Source + from, size_t(FRecordSize - from));
}

char *TDovDataTable::CloneRecord(const char *Source) const
{
    char *record = AllocRecord();
    CopyRecord(record, Source);
    return record;
}

TDovDataRow *TDovDataTable::CreateRow()
{
    // The container is activated with its table, so that both agree.
    if (TDovDataContainer *container = Container(); container && !container->GetActive())
        container->SetActive(true);
    Prepare();
    return new (this) TDovDataRow(this);
}

TDovDataRow *TDovDataTable::NewRow()
{
    TDovDataRow *row = CreateRow();
    if (FDefaultRow && FDefaultRow->HasData()) {
        row->EnsureData();
        CopyRecord(row->Record(), FDefaultRow->Record());
    }
    return row;
}

TDovDataRow *TDovDataTable::AddRow(TDovDataRow *Row, int Index)
{
    std::unique_ptr<TDovDataRow> made(Row ? nullptr : NewRow());
    if (made)
        Row = made.get();
    int position = ValidateRow(Row, TDovRowAction::Insert);
    if (position < 0) {
        if (Row->FState.testFlag(drsDeleted)) {
            position = int(FRows.size());
            ++FDeletedCount;
        } else {
            position = Index < 0 ? RowCount() : qMin(Index, RowCount());
        }
    }
    FRows.insert(position, Row);
    made.release();
    Row->AddState(drsAttached);
    if (TDovDataContainer *container = Container())
        container->RegisterChangedRow(Row);
    if (!IsUpdating()) {
        Row->AddState(drsInserted);
        DataChanged(Row, dnRowAdded);
    }
    return Row;
}

void TDovDataTable::DeleteRow(TDovDataRow *Row)
{
    Q_ASSERT(Row && Row->FTable == this && Row->FState.testFlag(drsAttached) &&
             !Row->FState.testFlag(drsDeleted));
    Row->SaveTransBackup();
    ValidateRow(Row, TDovRowAction::Delete);
    FRows.move(FRows.indexOf(Row), FRows.size() - 1);
    ++FDeletedCount;
    Row->AddState(drsDeleted);
    DataChanged(Row, dnRowDeleted);
}

void TDovDataTable::UndeleteRow(TDovDataRow *Row)
{
    if (!Row->FState.testFlag(drsDeleted))
        return;
    FRows.move(FRows.indexOf(Row), RowCount());
    --FDeletedCount;
    if (FCheckFlags & cfHasPrimaryKey)
        RepositionRow(Row);
    Row->RemoveState(drsDeleted);
}

void TDovDataTable::MoveRow(int From, int To)
{
    if (From < 0 || From >= FRows.size())
        throw EDatabaseError(SDovInvalidRowIndex.arg(From));
    FRows.move(From, qBound(0, To, int(FRows.size()) - 1));
}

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
    if (!FActive)
        throw EDatabaseError(SDovTableInactive);
    const TDovColumnArray columns = FColumns.ParseColumnList(ColumnNames);
    const std::unique_ptr<TDovDataRow> key(CreateRow());
    key->SetValues(columns, Values);
    return FindRow(key.get(), columns, Options, columns);
}

void TDovDataTable::BeginUpdate()
{
    if (FUpdateCount == 0)
        if (TDovDataContainer *container = Container())
            container->SetActive(true);
    ++FUpdateCount;
}

void TDovDataTable::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        DataChanged(this, dnTableReloaded);
}

void TDovDataTable::FillFromAdapter(TDovDataAdapter *Adapter)
{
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
