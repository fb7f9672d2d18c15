/*
 * Hands out numbered storages, and builds, copies and destroys the records inside their blocks.
 * Create and the destructor change the numbers and the table of storages under one lock, so a
 * number names one storage at a time. Release deletes an empty storage at once; a retired one is
 * deleted by the FreeBlock call that brings the live count to zero.
 */
#include "data/memory/storage/rowstorage.h"

#include "data/memory/datamessages.h"
#include "data/memory/datarecord.h"

#include "rtl/text/exceptions.h"

#include <QMutex>
#include <cstring>
#include <vector>

namespace {

struct TNumbers
{
    QMutex Lock;
    std::vector<quint16> Free;
    // An int, because it reaches 65536 once every number has been used, one more than quint16
    // holds.
    int Next = 0;
};

TNumbers &Numbers()
{
    static TNumbers numbers;
    return numbers;
}

} // namespace

std::array<TDovRowStorage *, TDovRowStorage::StorageCount> TDovRowStorage::FStorages{};

TDovRowStorage::TDovRowStorage(TDovDataTable *Table, int RecordSize,
                               const QList<TObjectSlot> &ObjectSlots)
    : FTable(Table), FRecordSize(RecordSize), FObjectSlots(ObjectSlots),
      FPool(DovRowHeaderSize + RecordSize)
{}

TDovRowStorage::~TDovRowStorage()
{
    TNumbers &numbers = Numbers();
    const QMutexLocker lock(&numbers.Lock);
    FStorages[FId] = nullptr;
    numbers.Free.push_back(FId);
}

TDovRowStorage *TDovRowStorage::Create(TDovDataTable *Table, int RecordSize,
                                       const QList<TObjectSlot> &ObjectSlots)
{
    TNumbers &numbers = Numbers();
    const QMutexLocker lock(&numbers.Lock);
    // Checked before the storage is made, so that raising leaks nothing.
    if (numbers.Free.empty() && numbers.Next == StorageCount)
        throw EDatabaseError(SDovTooManyTables);
    auto *storage = new TDovRowStorage(Table, RecordSize, ObjectSlots);
    if (numbers.Free.empty()) {
        storage->FId = quint16(numbers.Next++);
    } else {
        storage->FId = numbers.Free.back();
        numbers.Free.pop_back();
    }
    FStorages[storage->FId] = storage;
    return storage;
}

void TDovRowStorage::Release()
{
    if (FPool.LiveCount() == 0)
        delete this;
    else
        FRetired = true;
}

// The storage may be gone when this returns, so callers must not touch it afterwards.
void TDovRowStorage::FreeBlock(void *Block)
{
    FPool.Free(Block);
    if (FRetired && FPool.LiveCount() == 0)
        delete this;
}

void TDovRowStorage::InitRecord(char *Record) const
{
    std::memset(Record, 0, size_t(FRecordSize));
    for (const TObjectSlot &slot : FObjectSlots)
        ConstructRecordValue(slot.Type, Record + slot.Offset);
}

void TDovRowStorage::DestroyRecord(char *Record)
{
    for (const TObjectSlot &slot : FObjectSlots)
        DestroyRecordValue(slot.Type, Record + slot.Offset, FTexts);
}

char *TDovRowStorage::CloneRecord(const char *Source)
{
    // Pool memory may hold old bytes, so the record is initialised before values are copied into
    // it. The copy counts as a live block and keeps a retired storage alive.
    char *record = static_cast<char *>(FPool.Alloc()) + DovRowHeaderSize;
    InitRecord(record);
    CopyRecord(record, Source);
    return record;
}

void TDovRowStorage::FreeRecord(char *Record)
{
    if (!Record)
        return;
    DestroyRecord(Record);
    FreeBlock(Record - DovRowHeaderSize);
}

void TDovRowStorage::CopyRecord(char *Dest, const char *Source)
{
    Q_ASSERT(Dest && Source);
    int from = 0;
    // Relies on slots in ascending offset order. In a 20-byte record with an 8-byte value at
    // offset 4, bytes 0 to 3 are copied raw, then the value, then bytes 12 to 19.
    for (const TObjectSlot &slot : FObjectSlots) {
        std::memcpy(Dest + from, Source + from, size_t(slot.Offset - from));
        CopyRecordValue(slot.Type, Dest + slot.Offset, Source + slot.Offset, FTexts);
        from = slot.Offset + RecordValueSize(slot.Type);
    }
    std::memcpy(Dest + from, Source + from, size_t(FRecordSize - from));
}
