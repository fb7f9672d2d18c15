// TDovRecordPool: blocks of one size (rows with their records, record copies)
// carved from large chunks, so that a table of a million rows costs neither a
// million separate allocations nor the allocator's bookkeeping on each of
// them. Freed blocks are kept for the next allocation; the chunks go with the
// pool. Every block carved has a slot number, in the order carved, by which
// it is found again (a table keeps rows added in that order as a range of
// slots instead of a list of pointers).
#pragma once

#include "data/memory/export.h"

#include <QtGlobal>
#include <bit>
#include <vector>

class ORVANE_DATA_MEMORY_EXPORT TDovRecordPool
{
public:
    explicit TDovRecordPool(int BlockSize = 0);
    ~TDovRecordPool();
    TDovRecordPool(const TDovRecordPool &) = delete;
    TDovRecordPool &operator=(const TDovRecordPool &) = delete;

    // The block size a pool takes for values of Size bytes.
    static int BlockSizeFor(int Size);
    int BlockSize() const { return FBlockSize; }
    // Blocks handed out and not yet freed.
    int LiveCount() const { return FLiveCount; }
    void *Alloc();
    void Free(void *Block);

    // Blocks carved so far (the slots that name one).
    qsizetype SlotCount() const { return FSlotCount; }
    // The block of a slot below SlotCount.
    char *BlockAt(qsizetype Slot) const
    {
        const TPlace place = PlaceOf(Slot);
        return FChunks[place.Chunk].Data + place.Offset * quint64(FBlockSize);
    }
    // How many slots from Slot on lie one after the other in its chunk.
    qsizetype RunAt(qsizetype Slot) const;
    // The slot of a block of this pool, or -1 for another address.
    qsizetype SlotOf(const void *Block) const;

private:
    struct TFreeBlock
    {
        TFreeBlock *Next;
    };
    struct TChunk
    {
        char *Data;
        int Bytes;
    };
    // Where a slot's block lies: its chunk and its place in it.
    struct TPlace
    {
        size_t Chunk;
        quint64 Offset;
    };
    TPlace PlaceOf(qsizetype Slot) const
    {
        const quint64 shifted = quint64(Slot) + (quint64(1) << FFirstShift);
        if (shifted >> (FLargestShift + 1))
            return {size_t(shifted >> FLargestShift) + size_t(FLargestShift - FFirstShift) - 1,
                    shifted & ((quint64(1) << FLargestShift) - 1)};
        const int top = int(std::bit_width(shifted)) - 1;
        return {size_t(top - FFirstShift), shifted & ~(quint64(1) << top)};
    }
    // Chunks double from 2^FFirstShift blocks up to 2^FLargestShift, so that
    // a slot finds its chunk by its bits: counting slots from 2^FFirstShift
    // before the first one, the doubling chunks start at the powers of two up
    // to the largest chunk, and the chunks of the largest size follow each
    // other.
    qsizetype ChunkStart(qsizetype Chunk) const
    {
        const qsizetype doubling = FLargestShift - FFirstShift;
        const qsizetype first = qsizetype(1) << FFirstShift;
        if (Chunk <= doubling)
            return (first << Chunk) - first;
        return (qsizetype(1) << FLargestShift) - first + ((Chunk - doubling) << FLargestShift);
    }
    qsizetype ChunkBlocks(qsizetype Chunk) const;
    void AddChunk();

    int FBlockSize = 0;
    int FLiveCount = 0;
    int FFirstShift = 0;
    int FLargestShift = 0;
    qsizetype FSlotCount = 0;
    std::vector<TChunk> FChunks;
    char *FNext = nullptr;
    char *FEnd = nullptr;
    TFreeBlock *FFree = nullptr;
};
