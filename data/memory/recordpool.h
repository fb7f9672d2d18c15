// TDovRecordPool: blocks of one size (rows with their records, record copies)
// carved from large chunks, so that a table of a million rows costs neither a
// million separate allocations nor the allocator's bookkeeping on each of
// them. Freed blocks are kept for the next allocation; the chunks go with the
// pool.
#pragma once

#include <vector>

class TDovRecordPool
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
    void AddChunk();

    int FBlockSize = 0;
    int FLiveCount = 0;
    std::vector<TChunk> FChunks;
    char *FNext = nullptr;
    char *FEnd = nullptr;
    TFreeBlock *FFree = nullptr;
};
