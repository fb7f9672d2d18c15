#include "data/memory/recordpool.h"

#include <QtGlobal>
#include <algorithm>
#include <new>

namespace {

// Blocks of the first chunk; each further chunk doubles up to the largest,
// so that small tables stay small. The largest stays below the size the
// allocator maps on its own, so that freed chunks are reused, not unmapped.
constexpr int FirstChunkBlocks = 16;
constexpr int LargestChunkBytes = 64 * 1024;

} // namespace

// Blocks are aligned for the widest value a record holds (8 bytes).
int TDovRecordPool::BlockSizeFor(int Size)
{
    const int align = int(alignof(double));
    return std::max(int(sizeof(void *)), (Size + align - 1) / align * align);
}

TDovRecordPool::TDovRecordPool(int BlockSize) : FBlockSize(BlockSizeFor(BlockSize)) {}

TDovRecordPool::~TDovRecordPool()
{
    for (const TChunk &chunk : FChunks)
        ::operator delete(chunk.Data);
}

void TDovRecordPool::AddChunk()
{
    const int previous = FChunks.empty() ? FirstChunkBlocks * FBlockSize / 2 : FChunks.back().Bytes;
    const int bytes =
        std::max(FBlockSize, std::min(previous * 2, LargestChunkBytes) / FBlockSize * FBlockSize);
    char *data = static_cast<char *>(::operator new(size_t(bytes)));
    FChunks.push_back(TChunk{data, bytes});
    FNext = data;
    FEnd = data + bytes;
}

void *TDovRecordPool::Alloc()
{
    ++FLiveCount;
    if (FFree) {
        TFreeBlock *block = FFree;
        FFree = block->Next;
        return block;
    }
    if (FNext == FEnd)
        AddChunk();
    void *block = FNext;
    FNext += FBlockSize;
    return block;
}

void TDovRecordPool::Free(void *Block)
{
    if (!Block)
        return;
    Q_ASSERT(FLiveCount > 0);
    --FLiveCount;
    auto *block = static_cast<TFreeBlock *>(Block);
    block->Next = FFree;
    FFree = block;
}
