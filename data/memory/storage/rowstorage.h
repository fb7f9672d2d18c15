// TDovRowStorage: the memory of a prepared table's rows: the blocks that hold
// a row with its record (and the copies of records), the store of their
// texts, and the layout of the values they were made with. A row names its
// storage by a two-byte number instead of a pointer, so that it costs three
// bytes besides its record. A table takes a new storage each time it is
// prepared. One that still holds rows made and not added when the table is
// unprepared is retired: it lives on until the last of them is freed, and
// those rows hold no values and take none.
#pragma once

#include "data/memory/storage/compacttext.h"
#include "data/memory/storage/recordpool.h"
#include "data/types/datatypes.h"

#include <QList>
#include <array>

class TDovDataTable;

// Bytes of a row before its record (the row object itself).
constexpr int DovRowHeaderSize = 3;

class TDovRowStorage
{
public:
    // A value that must be constructed, copied and freed (texts, blobs).
    struct TObjectSlot
    {
        TDovDataType Type;
        int Offset;
    };

    // A new storage for records of RecordSize bytes; raises when the
    // numbers are all taken.
    static TDovRowStorage *Create(TDovDataTable *Table, int RecordSize,
                                  const QList<TObjectSlot> &ObjectSlots);
    static TDovRowStorage *Find(quint16 Id) { return FStorages[Id]; }
    // Frees the storage, or retires it while it holds rows.
    void Release();

    quint16 Id() const { return FId; }
    TDovDataTable *Table() const { return FTable; }
    bool Retired() const { return FRetired; }
    int RecordSize() const { return FRecordSize; }
    TDovTextStore &Texts() { return FTexts; }
    const TDovRecordPool &Pool() const { return FPool; }

    // A block for a row and its record; freeing the last block of a retired
    // storage frees the storage.
    void *AllocBlock() { return FPool.Alloc(); }
    void FreeBlock(void *Block);

    // Fills a record's memory with the zeroed, all-null record, and destroys
    // its values again.
    void InitRecord(char *Record) const;
    void DestroyRecord(char *Record);
    // Copies of records, in blocks of their own.
    char *CloneRecord(const char *Source);
    void FreeRecord(char *Record);
    void CopyRecord(char *Dest, const char *Source);

private:
    // The storages by number. A number is handed out before any row names it
    // and taken back after the last one is gone, so rows read it unlocked.
    static constexpr int StorageCount = 65536;
    static std::array<TDovRowStorage *, StorageCount> FStorages;

    TDovRowStorage(TDovDataTable *Table, int RecordSize, const QList<TObjectSlot> &ObjectSlots);
    ~TDovRowStorage();

    TDovDataTable *FTable;
    quint16 FId = 0;
    bool FRetired = false;
    int FRecordSize;
    QList<TObjectSlot> FObjectSlots;
    TDovRecordPool FPool;
    TDovTextStore FTexts;
};
