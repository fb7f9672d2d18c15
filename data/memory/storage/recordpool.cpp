#include "data/memory/storage/recordpool.h"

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

TDovRecordPool::TDovRecordPool(int BlockSize) : FBlockSize(BlockSizeFor(BlockSize))
{
    const auto largest = unsigned(std::max(1, LargestChunkBytes / FBlockSize));
    FLargestShift = int(std::bit_width(largest)) - 1;
    FFirstShift = std::min(FLargestShift, int(std::bit_width(unsigned(FirstChunkBlocks))) - 1);
}

TDovRecordPool::~TDovRecordPool()
{
    for (const TChunk &chunk : FChunks)
        ::operator delete(chunk.Data);
}

qsizetype TDovRecordPool::ChunkBlocks(qsizetype Chunk) const
{
    return qsizetype(1) << std::min(qsizetype(FLargestShift), FFirstShift + Chunk);
}

void TDovRecordPool::AddChunk()
{
    const int bytes = int(ChunkBlocks(qsizetype(FChunks.size()))) * FBlockSize;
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
    ++FSlotCount;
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

qsizetype TDovRecordPool::RunAt(qsizetype Slot) const
{
    const TPlace place = PlaceOf(Slot);
    return ChunkBlocks(qsizetype(place.Chunk)) - qsizetype(place.Offset);
}

qsizetype TDovRecordPool::SlotOf(const void *Block) const
{
    const auto *address = static_cast<const char *>(Block);
    for (size_t i = 0; i < FChunks.size(); ++i) {
        const TChunk &chunk = FChunks[i];
        if (address >= chunk.Data && address < chunk.Data + chunk.Bytes) {
            const qsizetype slot = ChunkStart(qsizetype(i)) + (address - chunk.Data) / FBlockSize;
            return slot < FSlotCount ? slot : -1;
        }
    }
    return -1;
}
