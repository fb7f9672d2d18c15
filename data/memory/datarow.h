// TDovDataRow: one row of an in-memory table. The row itself is three bytes
// (the number of its storage, its state); its record holds a has-value
// bitmap and the typed values and lies right after it in the block its
// storage gives it (rowstorage.h). Copies keep the values the row had before
// its first change (Original), at BeginEdit (EditBackup) and at its first
// change inside a container transaction (TransBackup).
#pragma once

#include "data/memory/export.h"

#include "data/memory/datadefs.h"

#include <new>

class TDovDataTable;
class TDovDataColumn;
class TReader;
class TWriter;
class TVariant;
class TDovRowStorage;
struct TDovRowCopies;

// One stored column of a row stream: the current column it maps to (or none)
// and the type it was stored with.
struct TDovColumnMapInfo
{
    TDovDataColumn *Column = nullptr;
    TDovDataType DataType = ddtUnknown;
};

class ORVANE_DATA_MEMORY_EXPORT TDovDataRow
{
public:
    explicit TDovDataRow(TDovDataTable *Table);
    ~TDovDataRow();
    TDovDataRow(const TDovDataRow &) = delete;
    TDovDataRow &operator=(const TDovDataRow &) = delete;
    // Rows live in their table's pool: TDovDataTable::CreateRow makes them,
    // delete gives them back.
    static void *operator new(size_t Size, TDovDataTable *Table);
    static void operator delete(void *Block, TDovDataTable *Table);
    static void operator delete(TDovDataRow *Row, std::destroying_delete_t);

    TDovDataTable *Table() const;
    TDovDataRowStates State() const { return TDovDataRowStates(FBits & StateBits); }
    // Whether the row has a record (values or nulls).
    bool HasData() const;
    // Position in the table's Rows, -1 when not attached.
    int Index() const;

    TVariant GetValue(const TDovDataColumn *Column) const;
    void SetValue(TDovDataColumn *Column, const TVariant &Value);
    // Nothing for no columns, the value for one, a variant array for several.
    TVariant GetValues(const TDovColumnArray &Columns) const;
    void SetValues(const TDovColumnArray &Columns, const TVariant &Values);
    TVariant GetOriginalValue(const TDovDataColumn *Column) const;
    bool HasValue(const TDovDataColumn *Column) const;
    bool HasAnyValue(const TDovColumnArray &Columns) const;
    // Clears one column, or every column (inside an edit cycle).
    void Clear(TDovDataColumn *Column = nullptr);

    void BeginEdit();
    void EndEdit();
    void CancelEdit();
    // Deletes an attached row through its table; frees a row that is not.
    void Delete();
    // Whether any of the columns differs from the value at BeginEdit.
    bool KeyChanged(const TDovColumnArray &Columns) const;

    // The stored value of a column, or null when it has none.
    const void *ValuePtr(const TDovDataColumn *Column) const;
    // Stores a value (null clears it) with the table's checks and notices.
    void SetValueRaw(TDovDataColumn *Column, const void *Value);

    void WriteData(TWriter *Writer) const;
    void ReadData(TReader *Reader, const QList<TDovColumnMapInfo> &ColumnMap);

private:
    friend class TDovDataTable;
    friend class TDovDataContainer;
    // The copies of the record: made when first needed, kept by the table.
    TDovRowCopies &Copies();
    TDovRowCopies *FindCopies() const;
    // Bits of FBits besides the state.
    enum : quint8 { StateBits = 0x3F, HasDataBit = 0x40, HasCopiesBit = 0x80 };
    static_assert(drsUnfetched * 2 - 1 == StateBits, "every row state has a bit");
    TDovRowStorage *Storage() const;
    bool Has(quint8 Bit) const { return FBits & Bit; }
    void Mark(quint8 Bit, bool Value) { FBits = Value ? (FBits | Bit) : (FBits & ~Bit); }
    // The record in the row's block; Data is null when the row has none, or
    // was made for columns its table no longer has.
    char *Record() { return reinterpret_cast<char *>(this) + sizeof(TDovDataRow); }
    const char *Record() const
    {
        return reinterpret_cast<const char *>(this) + sizeof(TDovDataRow);
    }
    const char *Data() const { return HasData() ? Record() : nullptr; }
    // Makes the record (zeroed, all null) when the row has none; raises for
    // a row made for columns its table no longer has.
    void EnsureData();
    // Destroys the record's values; the row then has no record.
    void DropData();
    // Takes over a copy of the record (or none, for null) and frees the copy.
    void RestoreData(char *Copy);
    // Stores without checks: the bit and the value.
    void StoreValue(const TDovDataColumn *Column, const void *Value);
    // Before a change: fetches a lazy row, keeps Original and TransBackup.
    void PrepareChange();
    void SaveOriginal();
    void SaveTransBackup();
    void RestoreTransBackup();
    void DropTransBackup();
    bool HasTransBackup() const;
    const char *EditBackupData() const;
    // The values a parent row is known by: its edit backup while editing.
    const void *KeyValuePtr(const TDovDataColumn *Column) const;
    void AddState(TDovDataRowStates Value) { FBits |= quint8(Value.toInt()); }
    void RemoveState(TDovDataRowStates Value) { FBits &= ~quint8(Value.toInt()); }
    void SetState(TDovDataRowStates Value) { FBits = (FBits & ~StateBits) | quint8(Value.toInt()); }

    // The storage's number, in two bytes so that the row needs no alignment.
    quint8 FStorage[2];
    quint8 FBits = 0;
};
// The storage lays records out for the row's size and alignment.
static_assert(sizeof(TDovDataRow) == 3 && alignof(TDovDataRow) == 1);

// The copies of a row's record: the values before its first change
// (Original), at BeginEdit (EditBackup) and at its first change inside a
// container transaction (TransData, with the state and position then).
struct TDovRowCopies
{
    char *Original = nullptr;
    char *EditBackup = nullptr;
    bool Listed = false; // in the container's list of changed rows
    bool HasTransBackup = false;
    char *TransData = nullptr;
    TDovDataRowStates TransState;
    int TransIndex = -1;
};
