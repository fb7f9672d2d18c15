/*
 * Holds the values of one table row in a block from the table's row storage, with a bit for each
 * column saying whether it has a value. Reads go from ValuePtr through RecordValue to VariantOf.
 * Writes go from SetValue through SetValueRaw to StoreValue, and PrepareChange first saves what an
 * undo will need. Rows that belong to a table are checked and announced in EndEdit, or announced
 * directly where no check is needed. The saved copies live in the table, keyed by the row, and
 * exist only for rows that needed one.
 */
#include "data/memory/datarow.h"

#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarecord.h"
#include "data/memory/datatable.h"
#include "data/memory/storage/compacttext.h"
#include "data/memory/storage/rowstorage.h"
#include "data/types/decimaltext.h"

#include "rtl/data/variant.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <QUuid>
#include <cmath>

namespace {

// The record begins with the column bits, eight to a byte: index 10 is bit 2 of byte 1.
bool BitOf(const char *Record, int Index)
{
    return (quint8(Record[Index >> 3]) >> (Index & 7)) & 1;
}

void SetBit(char *Record, int Index, bool Value)
{
    const auto mask = quint8(1u << (Index & 7));
    auto &byte = reinterpret_cast<quint8 &>(Record[Index >> 3]);
    byte = Value ? (byte | mask) : (byte & ~mask);
}

// A column added since the table was prepared has no place in the record
// (its index is -1): it holds no value there.
const void *RecordValue(const char *Record, const TDovDataColumn *Column)
{
    // InRecord must be asked before BitOf, since index -1 would read the byte in front of the
    // record.
    if (!Record || !Column->InRecord() || !BitOf(Record, Column->ColumnIndex()))
        return nullptr;
    return Record + Column->ValueOffset();
}

// An absent value becomes Null for every type, even for those that raise an error below.
TVariant VariantOf(const TDovDataColumn *Column, const void *Value)
{
    if (!Value)
        return Null();
    switch (Column->GetDataType()) {
    case ddtSmallInt:
        return TVariant(*static_cast<const qint16 *>(Value));
    case ddtInteger:
        return TVariant(*static_cast<const qint32 *>(Value));
    case ddtLargeInt:
        return TVariant(*static_cast<const qint64 *>(Value));
    case ddtBoolean:
        return TVariant(*static_cast<const TDovBoolStore *>(Value) != 0);
    case ddtFloat:
        return TVariant(*static_cast<const double *>(Value));
    case ddtDateTime:
    case ddtDate:
    case ddtTime:
        return TVariant::FromDate(*static_cast<const double *>(Value));
    case ddtString:
    case ddtWideString:
    case ddtMemo:
    case ddtBCD:
        return TVariant(CompactTextString(Value));
    case ddtBlob:
        return TVariant::FromBytes(*static_cast<const QByteArray *>(Value));
    default:
        break;
    }
    // Reached by a present value of a type without a case above, such as a GUID.
    throw EDatabaseError(SDovCannotCastValue.arg(Column->Table()->GetName(), Column->GetName()));
}

// The day count with the part that the type does not keep removed.
double NormalizedDate(TDovDataType Type, double Value)
{
    // 2.75 becomes 2 for a date and 0.75 for a time. The time part of a negative day count is made
    // positive, so -1.25 gives 0.25.
    if (Type == ddtDate)
        return std::trunc(Value);
    if (Type == ddtTime)
        return std::fabs(Value - std::trunc(Value));
    return Value;
}

} // namespace

TDovDataRow::TDovDataRow(TDovDataTable *Table)
{
    // The row keeps the storage's number instead of a pointer, low byte first: 0x1234 is held as
    // 0x34 and 0x12, and Storage joins them again. Table must not be null.
    const quint16 id = Table->FStorage->Id();
    FStorage[0] = quint8(id);
    FStorage[1] = quint8(id >> 8);
}

void *TDovDataRow::operator new(size_t Size, TDovDataTable *Table)
{
    // The storage hands out blocks of one size, so a derived class with more fields would not fit.
    Q_ASSERT(Size == sizeof(TDovDataRow));
    return Table->FStorage->AllocBlock();
}

// Matches the placement form of new: it is called only when the constructor throws, to give the
// block back.
void TDovDataRow::operator delete(void *Block, TDovDataTable *Table)
{
    Table->FStorage->FreeBlock(Block);
}

// A destroying delete gets the row while it is still alive. The storage has to be found before the
// destructor runs, because its number lies inside the row.
void TDovDataRow::operator delete(TDovDataRow *Row, std::destroying_delete_t)
{
    TDovRowStorage *storage = Row->Storage();
    Row->~TDovDataRow();
    storage->FreeBlock(Row);
}

TDovDataRow::~TDovDataRow()
{
    // The values are released before the block goes back, as texts and blobs own memory outside
    // the record.
    DropData();
    if (TDovRowCopies *copies = FindCopies()) {
        TDovRowStorage *storage = Storage();
        storage->FreeRecord(copies->Original);
        storage->FreeRecord(copies->EditBackup);
        storage->FreeRecord(copies->TransData);
        // Ends the life of the copies, so it comes after their records have been freed.
        Table()->FRowCopies.erase(this);
    }
}

TDovRowStorage *TDovDataRow::Storage() const
{
    return TDovRowStorage::Find(quint16(FStorage[0] | FStorage[1] << 8));
}

TDovDataTable *TDovDataRow::Table() const
{
    return Storage()->Table();
}

// Only rows not added can be in a retired storage.
bool TDovDataRow::HasData() const
{
    // Data in a retired storage counts as missing unless the row belongs to the table, since its
    // layout no longer matches the columns.
    return Has(HasDataBit) && (State().testFlag(drsAttached) || !Storage()->Retired());
}

// Creates the entry on first use. The bit in the row saves a search in the table's map for rows
// without copies. The map holds pointers, so a reference from here stays valid when other rows are
// added to it.
TDovRowCopies &TDovDataRow::Copies()
{
    if (!Has(HasCopiesBit)) {
        Table()->FRowCopies.emplace(this, std::make_unique<TDovRowCopies>());
        Mark(HasCopiesBit, true);
    }
    return *FindCopies();
}

TDovRowCopies *TDovDataRow::FindCopies() const
{
    return Has(HasCopiesBit) ? Table()->FRowCopies.at(this).get() : nullptr;
}

int TDovDataRow::Index() const
{
    // A row outside the table has no position, and testing for that first avoids searching the
    // whole list.
    if (!State().testFlag(drsAttached))
        return -1;
    // A row just appended is looked for first where it usually is.
    const TDovDataTable *table = Table();
    const TDovRowList &rows = table->Rows();
    const int live = table->RowCount();
    if (live > 0 && rows.at(live - 1) == this)
        return live - 1;
    return int(rows.indexOf(const_cast<TDovDataRow *>(this)));
}

void TDovDataRow::EnsureData()
{
    TDovRowStorage *storage = Storage();
    // Tested before the data bit, so a row that was filled under the old layout is refused as
    // well.
    if (storage->Retired())
        throw EDatabaseError(SDovRowLayoutChanged.arg(storage->Table()->GetName()));
    if (Has(HasDataBit))
        return;
    // The bit is set only after the record is ready, so DropData never destroys a record that was
    // not set up.
    storage->InitRecord(Record());
    Mark(HasDataBit, true);
}

void TDovDataRow::DropData()
{
    if (!Has(HasDataBit))
        return;
    Storage()->DestroyRecord(Record());
    Mark(HasDataBit, false);
}

// Takes over Copy and frees it, so the caller must give up its own pointer. Null stands for a row
// that had no data and leaves it without any.
void TDovDataRow::RestoreData(char *Copy)
{
    DropData();
    if (!Copy)
        return;
    EnsureData();
    TDovRowStorage *storage = Storage();
    storage->CopyRecord(Record(), Copy);
    storage->FreeRecord(Copy);
}

const void *TDovDataRow::ValuePtr(const TDovDataColumn *Column) const
{
    // The first read of an unfetched row loads it, which is why a const method changes the row
    // here. The pointer returned leads into the record and must not be kept across a change.
    if (State().testFlag(drsUnfetched))
        const_cast<TDovDataRow *>(this)->PrepareChange();
    return RecordValue(Data(), Column);
}

const char *TDovDataRow::EditBackupData() const
{
    const TDovRowCopies *copies = FindCopies();
    return copies ? copies->EditBackup : nullptr;
}

// While the row is edited this gives the key as it was before the edit, even if a new one has
// already been stored. If there is no edit backup it gives the current value.
const void *TDovDataRow::KeyValuePtr(const TDovDataColumn *Column) const
{
    if (State().testFlag(drsEditing) && EditBackupData())
        return RecordValue(EditBackupData(), Column);
    return ValuePtr(Column);
}

bool TDovDataRow::HasValue(const TDovDataColumn *Column) const
{
    return ValuePtr(Column) != nullptr;
}

bool TDovDataRow::HasAnyValue(const TDovColumnArray &Columns) const
{
    for (const TDovDataColumn *column : Columns)
        if (HasValue(column))
            return true;
    return false;
}

TVariant TDovDataRow::GetValue(const TDovDataColumn *Column) const
{
    Q_ASSERT(Column);
    return VariantOf(Column, ValuePtr(Column));
}

// Once a first copy has been saved it is the only source, so a column that was empty then gives
// Null whatever it holds now. Without a copy the current value is the original.
TVariant TDovDataRow::GetOriginalValue(const TDovDataColumn *Column) const
{
    if (const TDovRowCopies *copies = FindCopies(); copies && copies->Original)
        return VariantOf(Column, RecordValue(copies->Original, Column));
    return GetValue(Column);
}

// The shape follows the number of columns: an empty variant for none, the bare value for one, an
// array for more. SetValues takes the last two shapes back.
TVariant TDovDataRow::GetValues(const TDovColumnArray &Columns) const
{
    if (Columns.isEmpty())
        return TVariant();
    if (Columns.size() == 1)
        return GetValue(Columns.first());
    QList<TVariant> values;
    values.reserve(Columns.size());
    for (const TDovDataColumn *column : Columns)
        values.append(GetValue(column));
    return VarArrayOf(values);
}

// Converts the variant to the C++ type that the record expects and passes a pointer to it on. A
// failed conversion raises its error before the row is touched.
void TDovDataRow::SetValue(TDovDataColumn *Column, const TVariant &Value)
{
    // Empty and Null both take the value away; neither is stored as zero or as an empty text.
    if (VarIsEmpty(Value) || VarIsNull(Value)) {
        SetValueRaw(Column, nullptr);
        return;
    }
    switch (Column->GetDataType()) {
    case ddtSmallInt: {
        // Out of range raises the variant's conversion error.
        const auto value = qint16(VarAsType(Value, varSmallint).ToInteger());
        SetValueRaw(Column, &value);
        return;
    }
    case ddtLargeInt: {
        const qint64 value = Value.ToInt64();
        SetValueRaw(Column, &value);
        return;
    }
    case ddtBoolean: {
        // True is stored as -1, but readers test for nonzero.
        const TDovBoolStore value = Value.ToBoolean() ? -1 : 0;
        SetValueRaw(Column, &value);
        return;
    }
    case ddtInteger: {
        const qint32 value = Value.ToInteger();
        SetValueRaw(Column, &value);
        return;
    }
    case ddtFloat: {
        const double value = Value.ToDouble();
        SetValueRaw(Column, &value);
        return;
    }
    case ddtDateTime:
    case ddtDate:
    case ddtTime: {
        // Still holds both date and time; StoreValue removes the part that the column does not
        // keep.
        const double value = Value.ToDate();
        SetValueRaw(Column, &value);
        return;
    }
    case ddtString:
    case ddtWideString:
    case ddtMemo: {
        const QString value = Value.ToString();
        SetValueRaw(Column, &value);
        return;
    }
    case ddtBCD: {
        const QString value = DecimalText(Value);
        SetValueRaw(Column, &value);
        return;
    }
    case ddtBlob: {
        // An array gives its bytes unchanged, anything else its text in UTF-8, so "é" is stored as
        // two bytes.
        const QByteArray value = VarIsArray(Value) ? Value.ToBytes() : Value.ToString().toUtf8();
        SetValueRaw(Column, &value);
        return;
    }
    default:
        break;
    }
    throw EDatabaseError(SDovCannotAssignValue.arg(Table()->GetName(), Column->GetName()));
}

void TDovDataRow::SetValues(const TDovColumnArray &Columns, const TVariant &Values)
{
    if (Columns.isEmpty())
        throw EDatabaseError(SDovEmptyColumnArray);
    // A single column takes the value itself and not an array of one.
    if (Columns.size() == 1) {
        SetValue(Columns.first(), Values);
        return;
    }
    // One edit around all columns means that the row is validated and announced once, with every
    // new value in place.
    BeginEdit();
    try {
        // The array may start at any index: with a lower bound of 1, column 0 takes Values[1].
        const int low = VarArrayLowBound(Values, 1);
        for (qsizetype i = 0; i < Columns.size(); ++i)
            SetValue(Columns.at(i), Values[low + int(i)]);
        EndEdit();
    } catch (...) {
        // EndEdit leaves the editing state before it announces the change. If the error came from
        // there, CancelEdit would raise one of its own and hide the first.
        if (State().testFlag(drsEditing))
            CancelEdit();
        throw;
    }
}

// The last step of every write. It neither saves copies nor checks or announces anything, so its
// callers must do that. Value points to the column's C++ type, a QString for texts and exact
// numbers.
void TDovDataRow::StoreValue(const TDovDataColumn *Column, const void *Value)
{
    // Must come before the index and offset are used, because such a column has no place in the
    // record.
    if (!Column->InRecord())
        throw EDatabaseError(SDovColumnNotInRecord.arg(Column->GetName(), Table()->GetName()));
    EnsureData();
    TDovTextStore &texts = Storage()->Texts();
    const TDovDataType type = Column->GetDataType();
    void *slot = Record() + Column->ValueOffset();
    SetBit(Record(), Column->ColumnIndex(), Value != nullptr);
    if (!Value) {
        // The bit alone would hide the old value; clearing it also gives up the memory of a text
        // or blob.
        ClearRecordValue(type, slot, texts);
        return;
    }
    if (type == ddtDate || type == ddtTime) {
        const double value = NormalizedDate(type, *static_cast<const double *>(Value));
        AssignRecordValue(type, slot, &value, texts);
        return;
    }
    AssignRecordValue(type, slot, Value, texts);
}

void TDovDataRow::SetValueRaw(TDovDataColumn *Column, const void *Value)
{
    // A row outside the table has nothing to check or announce, and in an edit both wait for
    // EndEdit.
    if (!State().testFlag(drsAttached) || State().testFlag(drsEditing)) {
        StoreValue(Column, Value);
        return;
    }
    // Has to run before the new value is stored, or the saved copies would already contain it.
    PrepareChange();
    // Such a change needs validation, so it gets a small edit of its own that can be undone if the
    // check fails. Setting a calculated column does not count as a reason just because the table
    // has calculated columns.
    if (Column->CheckedOnSet() ||
        ((Table()->CheckFlags() & TDovDataTable::cfHasCalculated) && !Column->GetCalculated())) {
        BeginEdit();
        try {
            StoreValue(Column, Value);
            EndEdit();
        } catch (...) {
            if (State().testFlag(drsEditing))
                CancelEdit();
            throw;
        }
        return;
    }
    // No check applies here, so the value is stored without the cost of an edit backup.
    StoreValue(Column, Value);
    AddState(drsModified);
    Table()->DataChanged(this, dnRowChanged);
}

// A null Column clears all columns in a single edit, so the row is validated only when the last
// one is empty.
void TDovDataRow::Clear(TDovDataColumn *Column)
{
    if (!HasData())
        return;
    if (Column) {
        SetValueRaw(Column, nullptr);
        return;
    }
    BeginEdit();
    try {
        for (int i = 0; i < Table()->Columns()->Count(); ++i)
            SetValueRaw(Table()->Columns()->Items(i), nullptr);
        EndEdit();
    } catch (...) {
        if (State().testFlag(drsEditing))
            CancelEdit();
        throw;
    }
}

void TDovDataRow::PrepareChange()
{
    if (State().testFlag(drsUnfetched)) {
        // Comes before the flag is removed: if it raises an error, the row is still marked as
        // unfetched.
        EnsureData();
        // Removed before FetchRow, because a read during the fetch would otherwise start the fetch
        // again.
        RemoveState(drsUnfetched);
        Table()->FetchRow(this);
    }
    // Runs after the fetch, so the copies hold the loaded values and not an empty record.
    SaveOriginal();
    SaveTransBackup();
}

void TDovDataRow::SaveOriginal()
{
    // An inserted row has no earlier state to go back to, and a row outside the table is not
    // tracked.
    if (!State().testFlag(drsAttached) || State().testFlag(drsInserted) || !HasData())
        return;
    TDovRowCopies &copies = Copies();
    // Only the first change makes the copy: a value that goes from 1 to 2 and then to 3 keeps 1 as
    // its original.
    if (!copies.Original)
        copies.Original = Storage()->CloneRecord(Record());
}

void TDovDataRow::SaveTransBackup()
{
    TDovDataContainer *container = Table()->Container();
    // A row that is already listed keeps its first backup, so going back leads to the start of the
    // transaction and not to the latest change.
    if (!container || !container->InTransaction() || !State().testFlag(drsAttached) ||
        State().testFlag(drsDeleted) || (FindCopies() && FindCopies()->Listed))
        return;
    TDovRowCopies &copies = Copies();
    copies.HasTransBackup = true;
    // Null records that the row had no data, which RestoreData understands in the same way.
    copies.TransData = HasData() ? Storage()->CloneRecord(Record()) : nullptr;
    copies.TransState = State();
    copies.TransIndex = Index();
    container->RegisterChangedRow(this);
}

bool TDovDataRow::HasTransBackup() const
{
    const TDovRowCopies *copies = FindCopies();
    return copies && copies->HasTransBackup;
}

void TDovDataRow::RestoreTransBackup()
{
    TDovRowCopies &copies = Copies();
    char *transData = copies.TransData;
    // Cleared first because RestoreData frees the record, and the copies must not go on pointing
    // to it.
    copies.TransData = nullptr;
    RestoreData(transData);
    // An edit that is still open ends here too; its backup is of no use once the older data is
    // back.
    Storage()->FreeRecord(copies.EditBackup);
    copies.EditBackup = nullptr;
    Table()->UndeleteRow(this);
    // Set after UndeleteRow, so the saved state has the last word.
    SetState(copies.TransState);
    // With a primary key the position follows from the key. Otherwise the row goes back to its old
    // index, limited to the rows there are now: a saved index of 9 among 5 rows becomes 4.
    if (Table()->CheckFlags() & TDovDataTable::cfHasPrimaryKey)
        Table()->RepositionRow(this);
    else if (copies.TransIndex >= 0)
        Table()->MoveRow(Index(), qMin(copies.TransIndex, Table()->RowCount() - 1));
    copies.HasTransBackup = false;
}

// Gives up the saved state and keeps the row as it is now.
void TDovDataRow::DropTransBackup()
{
    TDovRowCopies *copies = FindCopies();
    if (!copies)
        return;
    Storage()->FreeRecord(copies->TransData);
    copies->TransData = nullptr;
    copies->HasTransBackup = false;
}

void TDovDataRow::BeginEdit()
{
    // A row outside the table can be filled directly, so the three edit methods do nothing for it.
    if (!State().testFlag(drsAttached))
        return;
    if (State().testFlag(drsEditing))
        throw EDatabaseError(SDovRowEditing);
    PrepareChange();
    // A row without data gets no backup. CancelEdit then finds null and drops whatever was
    // entered.
    if (HasData()) {
        TDovRowCopies &copies = Copies();
        Storage()->FreeRecord(copies.EditBackup);
        copies.EditBackup = Storage()->CloneRecord(Record());
    }
    // The state is set last, so an error while preparing leaves the row out of editing.
    AddState(drsEditing);
}

void TDovDataRow::CancelEdit()
{
    if (!State().testFlag(drsAttached))
        return;
    if (!State().testFlag(drsEditing))
        throw EDatabaseError(SDovRowNotEditing);
    // The swap takes the backup away from the copies, as RestoreData frees it.
    char *backup = nullptr;
    if (TDovRowCopies *copies = FindCopies())
        std::swap(backup, copies->EditBackup);
    RestoreData(backup);
    RemoveState(drsEditing);
    // A failed key change may have moved the row: the key order comes back.
    if (Table()->CheckFlags() & TDovDataTable::cfHasPrimaryKey && !State().testFlag(drsDeleted))
        Table()->RepositionRow(this);
}

void TDovDataRow::EndEdit()
{
    if (!State().testFlag(drsAttached))
        return;
    if (!State().testFlag(drsEditing))
        throw EDatabaseError(SDovRowNotEditing);
    // Comes before any state changes: if validation raises an error, the row is still in editing
    // with its backup, and the caller can cancel.
    Table()->ValidateRow(this, TDovRowAction::Update);
    RemoveState(drsEditing);
    AddState(drsModified);
    // Frees the backup when the method ends, also if DataChanged throws. It has to last through
    // that call because KeyChanged and KeyValuePtr read the old key from it.
    struct TDropBackup
    {
        TDovDataRow *Row;
        ~TDropBackup()
        {
            if (TDovRowCopies *copies = Row->FindCopies()) {
                Row->Storage()->FreeRecord(copies->EditBackup);
                copies->EditBackup = nullptr;
            }
        }
    } drop{this};
    Table()->DataChanged(this, dnRowChanged);
}

// For a row outside the table this destroys the object itself, so the caller's pointer is dead
// afterwards.
void TDovDataRow::Delete()
{
    if (State().testFlag(drsAttached))
        Table()->DeleteRow(this);
    else
        delete this;
}

bool TDovDataRow::KeyChanged(const TDovColumnArray &Columns) const
{
    const char *backup = EditBackupData();
    // Without a backup there is nothing to compare with, so a row that is not being edited reports
    // no change.
    if (!backup)
        return false;
    // No options are passed, so a change from "a" to "A" counts, as does one between absent and
    // present.
    for (const TDovDataColumn *column : Columns)
        if (CompareValues(RecordValue(backup, column), ValuePtr(column), column->GetDataType(),
                          {}) != 0)
            return true;
    return false;
}

// Writes whether there is data, then for each column in the record whether it has a value,
// followed by the value. ReadData depends on exactly this sequence.
void TDovDataRow::WriteData(TWriter *Writer) const
{
    Writer->WriteBoolean(HasData());
    if (!HasData())
        return;
    const TDovDataColumns *columns = Table()->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const TDovDataColumn *column = columns->Items(i);
        // Nothing at all is written for such a column, so a column map used for reading must not
        // list it.
        if (!column->InRecord())
            continue;
        const void *value = RecordValue(Record(), column);
        Writer->WriteBoolean(value != nullptr);
        if (!value)
            continue;
        switch (column->GetDataType()) {
        case ddtSmallInt:
            Writer->WriteInteger(*static_cast<const qint16 *>(value));
            break;
        case ddtInteger:
            Writer->WriteInteger(*static_cast<const qint32 *>(value));
            break;
        case ddtLargeInt:
            Writer->WriteInteger(*static_cast<const qint64 *>(value));
            break;
        case ddtBoolean:
            Writer->WriteBoolean(*static_cast<const TDovBoolStore *>(value) != 0);
            break;
        case ddtFloat:
            Writer->WriteFloat(*static_cast<const double *>(value));
            break;
        case ddtDateTime:
        case ddtDate:
        case ddtTime:
            Writer->WriteDate(*static_cast<const double *>(value));
            break;
        case ddtString:
        case ddtMemo:
        case ddtBCD:
            Writer->WriteString(CompactTextString(value));
            break;
        case ddtBlob:
            // Latin-1 maps each byte to the character with the same number, so all 256 byte values
            // survive and toLatin1 in ReadData restores them.
            Writer->WriteString(QString::fromLatin1(*static_cast<const QByteArray *>(value)));
            break;
        case ddtWideString:
            Writer->WriteWideString(CompactTextString(value));
            break;
        default:
            break;
        }
    }
}

// ColumnMap must list the columns in the order in which they were written. Where an entry names a
// column, its type has to agree with the stored one, because StoreValue reads the pointer by the
// column's own type.
void TDovDataRow::ReadData(TReader *Reader, const QList<TDovColumnMapInfo> &ColumnMap)
{
    DropData();
    if (!Reader->ReadBoolean())
        return;
    EnsureData();
    for (const TDovColumnMapInfo &info : ColumnMap) {
        // An absent value is followed by nothing in the stream, so the next mark comes at once.
        if (!Reader->ReadBoolean())
            continue;
        // The value is read by its stored type, and kept when it maps to a column.
        qint64 ordinal = 0;
        double real = 0;
        QString text;
        const void *value = nullptr;
        switch (info.DataType) {
        case ddtSmallInt:
        case ddtInteger:
        case ddtLargeInt:
            ordinal = Reader->ReadInt64();
            break;
        case ddtBoolean:
            // Gives the same -1 for true that SetValue stores.
            ordinal = Reader->ReadBoolean() ? -1 : 0;
            break;
        case ddtFloat:
            real = Reader->ReadFloat();
            value = &real;
            break;
        case ddtDateTime:
        case ddtDate:
        case ddtTime:
            real = Reader->ReadDate();
            value = &real;
            break;
        case ddtString:
        case ddtMemo:
        case ddtWideString:
        case ddtBlob:
        case ddtBCD:
            text = Reader->ReadString();
            value = &text;
            break;
        default:
            break;
        }
        // Tested only after reading, so the value of a column that no longer exists is passed over
        // and the stream stands at the next mark.
        if (!info.Column)
            continue;
        // Declared outside the switch because value points to one of them until StoreValue has
        // run.
        const qint16 small = qint16(ordinal);
        const qint32 integer = qint32(ordinal);
        const QByteArray bytes = info.DataType == ddtBlob ? text.toLatin1() : QByteArray();
        // Whole numbers were all read as 64 bits; here each gets a pointer to a variable of the
        // width that its record slot takes. Floats, dates and texts keep the pointer set above.
        switch (info.DataType) {
        case ddtSmallInt:
        case ddtBoolean:
            value = &small;
            break;
        case ddtInteger:
            value = &integer;
            break;
        case ddtLargeInt:
            value = &ordinal;
            break;
        case ddtBlob:
            value = &bytes;
            break;
        default:
            break;
        }
        if (value)
            StoreValue(info.Column, value);
        else
            SetBit(Record(), info.Column->ColumnIndex(), true);
    }
}
