/*
 * Keeps rows as a run of neighbouring pool slots while changes touch only its end, and as a list
 * of pointers after any other change. insert and removeAt try the range first and fall back to
 * MakeList; from then on the list stays in use until clear. Lookups and iteration answer from
 * whichever form is current.
 */
#include "data/memory/storage/rowlist.h"

void TDovRowList::TIterator::Seek()
{
    // Past the last row there is no slot to look up, so the end iterator leaves its block unset.
    if (!FList->FRange || FIndex >= FList->FRangeCount)
        return;
    const qsizetype slot = FList->FFirstSlot + FIndex;
    FBlock = FList->FPool->BlockAt(slot);
    FRun = FList->FPool->RunAt(slot);
}

void TDovRowList::SetPool(const TDovRecordPool *Pool)
{
    Q_ASSERT(isEmpty());
    FPool = Pool;
}

qsizetype TDovRowList::indexOf(const TDovDataRow *Row) const
{
    if (!FRange)
        return FRows.indexOf(Row);
    if (FRangeCount == 0)
        return -1;
    const qsizetype slot = FPool->SlotOf(Row);
    return slot >= FFirstSlot && slot < FFirstSlot + FRangeCount ? slot - FFirstSlot : -1;
}

QList<TDovDataRow *> TDovRowList::mid(qsizetype Index, qsizetype Count) const
{
    if (!FRange)
        return FRows.mid(Index, Count);
    QList<TDovDataRow *> rows(Count);
    TIterator row(this, Index);
    for (TDovDataRow *&item : rows) {
        item = *row;
        ++row;
    }
    return rows;
}

void TDovRowList::insert(qsizetype Index, TDovDataRow *Row)
{
    // Slots must stay consecutive: with first slot 5 and 3 rows, only the row in slot 8 extends
    // the range. A row in another slot or outside the pool forces the list.
    if (FRange && Index == FRangeCount && FPool) {
        if (FRangeCount == 0) {
            const qsizetype slot = FPool->SlotOf(Row);
            if (slot >= 0) {
                FFirstSlot = slot;
                FRangeCount = 1;
                return;
            }
        } else if (const qsizetype slot = FFirstSlot + FRangeCount;
                   slot < FPool->SlotCount() &&
                   FPool->BlockAt(slot) == reinterpret_cast<const char *>(Row)) {
            ++FRangeCount;
            return;
        }
    }
    MakeList();
    FRows.insert(Index, Row);
}

void TDovRowList::move(qsizetype From, qsizetype To)
{
    if (From == To)
        return;
    MakeList();
    FRows.move(From, To);
}

void TDovRowList::removeAt(qsizetype Index)
{
    if (FRange && Index == FRangeCount - 1) {
        --FRangeCount;
        return;
    }
    MakeList();
    FRows.removeAt(Index);
}

void TDovRowList::removeOne(const TDovDataRow *Row)
{
    if (const qsizetype index = indexOf(Row); index >= 0)
        removeAt(index);
}

void TDovRowList::clear()
{
    FRows.clear();
    FRange = true;
    FRangeCount = 0;
}

void TDovRowList::MakeList()
{
    if (!FRange)
        return;
    // Must run before FRange is cleared, since mid reads through the range.
    FRows = mid(0, FRangeCount);
    FRange = false;
    FRangeCount = 0;
}
