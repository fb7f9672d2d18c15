// TDovRowList: a table's rows in their order. Rows added one after the other
// in the order their storage carved their blocks (a table being filled) are
// kept as that range of the storage's slots, which costs nothing per row;
// the first change to that order turns the range into a list of the rows.
#pragma once

#include "data/memory/export.h"
#include "data/memory/storage/recordpool.h"

#include <QList>

class TDovDataRow;

class ORVANE_DATA_MEMORY_EXPORT TDovRowList
{
public:
    // Walks the rows in order, block after block through a range.
    class TIterator
    {
    public:
        TIterator(const TDovRowList *List, qsizetype Index) : FList(List), FIndex(Index) { Seek(); }
        TDovDataRow *operator*() const
        {
            return FList->FRange ? reinterpret_cast<TDovDataRow *>(FBlock)
                                 : FList->FRows.at(FIndex);
        }
        TIterator &operator++()
        {
            ++FIndex;
            if (--FRun > 0)
                FBlock += FList->FPool->BlockSize();
            else
                Seek();
            return *this;
        }
        bool operator==(const TIterator &Other) const { return FIndex == Other.FIndex; }

    private:
        void Seek();

        const TDovRowList *FList;
        qsizetype FIndex;
        // In a range: the row's block and the blocks left in its chunk.
        char *FBlock = nullptr;
        qsizetype FRun = 0;
    };

    // The pool whose blocks the rows are; only while the list is empty.
    void SetPool(const TDovRecordPool *Pool);

    qsizetype size() const { return FRange ? FRangeCount : FRows.size(); }
    bool isEmpty() const { return size() == 0; }
    TDovDataRow *at(qsizetype Index) const
    {
        if (!FRange)
            return FRows.at(Index);
        Q_ASSERT(Index >= 0 && Index < FRangeCount);
        return reinterpret_cast<TDovDataRow *>(FPool->BlockAt(FFirstSlot + Index));
    }
    TDovDataRow *last() const { return at(size() - 1); }
    qsizetype indexOf(const TDovDataRow *Row) const;
    TIterator begin() const { return TIterator(this, 0); }
    TIterator end() const { return TIterator(this, size()); }
    // The rows from Index on, Count of them.
    QList<TDovDataRow *> mid(qsizetype Index, qsizetype Count) const;

    void insert(qsizetype Index, TDovDataRow *Row);
    void move(qsizetype From, qsizetype To);
    void removeAt(qsizetype Index);
    void removeOne(const TDovDataRow *Row);
    void clear();

private:
    // Turns the range into a list.
    void MakeList();

    const TDovRecordPool *FPool = nullptr;
    bool FRange = true;
    qsizetype FFirstSlot = 0;
    qsizetype FRangeCount = 0;
    QList<TDovDataRow *> FRows;
};
