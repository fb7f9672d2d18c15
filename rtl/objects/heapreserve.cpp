#include "rtl/objects/heapreserve.h"

#include "rtl/objects/backingahead.h"
#include "rtl/objects/hugepages.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Under AddressSanitizer the heap is the sanitizer's own.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_FOREIGN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_FOREIGN_HEAP 1
#endif
#endif

#if defined(Q_OS_LINUX) && defined(__GLIBC__) && !defined(ORVANE_FOREIGN_HEAP)
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#define ORVANE_GLIBC_HEAP 1
#endif

namespace {

#if defined(ORVANE_GLIBC_HEAP)

// The C library serves blocks from the heap below its mapping threshold, which
// rises to the size of a freed mapped block of up to 32 MB (its size marks
// included); the reserve is made of blocks below it.
constexpr std::size_t MappedBlock = (std::size_t(32) << 20) - 2 * 4096;
constexpr std::size_t ReserveBlock = std::size_t(24) << 20;
constexpr int ReserveBlocks = 8;
// The size mark the library puts before a block, and the least head worth a
// block of its own.
constexpr std::size_t ChunkHeader = sizeof(std::size_t);
constexpr std::size_t MinHead = 4096;

// The end of the heap when its last reserve was laid out: past it the heap
// grows in small pages. Null until the program asks for a reserve.
std::atomic<const char *> ReservedEnd = nullptr;
// The block kept at the end of the last reserve's stretch, when the stretch
// is one free block that ends at it; null otherwise.
std::atomic<const char *> ReserveStop = nullptr;
std::mutex ReserveLock;
// The last reserve's stretch as it was laid out, when it ends at the kept
// block; held under the lock.
const char *StretchBegin = nullptr;
const char *StretchEnd = nullptr;
// The heap is the one the thread that asked for the reserve takes its blocks
// from; other threads take theirs from heaps of their own.
thread_local bool ReservingThread = false;
// The thread that backs the stretch ahead of the heap's use; only the
// reserving thread reads and sets it.
TBackingThread *Backing = nullptr;

const char *HeapEnd()
{
    // Asking for no more gives the present end without a system call.
    return static_cast<const char *>(sbrk(0));
}

// A block the compiler may not leave out with its freeing.
void *Allocate(std::size_t Size)
{
    void *volatile block = malloc(Size);
    return block;
}

// Where a block that follows this one directly would begin: the library
// puts its size mark, and nothing else, between the two.
char *After(void *Block)
{
    return static_cast<char *>(Block) + malloc_usable_size(Block) + ChunkHeader;
}

// How many blocks from the first on follow one another directly (Ends holds
// where each would be followed, see After).
int RunLength(void *const *Blocks, char *const *Ends, int First)
{
    int last = First;
    while (last + 1 < ReserveBlocks && Blocks[last + 1] && Blocks[last + 1] == Ends[last])
        ++last;
    return last - First + 1;
}

// Making each block wrote the size marks of the block after it, and of the
// top of the heap, before the block could be advised: the huge page across
// the end of one block and the start of the next has a small page in it
// already, and every other small page of it would be faulted in by itself.
// Freed together the blocks of a run are one free block, in which those
// marks mean nothing any more; taken back whole, so that nothing else can be
// made in it meanwhile, its huge pages are given back to the system,
// untouched again. The run starts where the heap had reached, mostly inside
// a huge page that is in use in small pages already: a head block up to the
// next huge page boundary is kept, never touched, and the rest is freed
// once more, so that the blocks made next start on that boundary.
void PrepareRun(void *First, void *Next)
{
    const std::size_t size =
        std::size_t(static_cast<const char *>(Next) - static_cast<const char *>(First)) -
        ChunkHeader;
    void *whole = Allocate(size);
    if (whole != First) {
        free(whole);
        return;
    }
    ReleaseHugePages(whole, size);
    const std::size_t head = (HugePageSize - std::uintptr_t(whole) % HugePageSize) % HugePageSize;
    if (head < MinHead || !realloc(whole, head - ChunkHeader))
        free(whole);
}

const char *FreeStretch();

// Blocks grow the heap itself; they are advised while still untouched. All
// but the last are freed into a free stretch that the blocks made next are
// carved from before the heap grows again. The last shrinks to a few bytes
// kept for good: it stops the stretch from joining the top of the heap, which
// the library would give back to the system at once for being that large,
// and the rest of it is the top of the heap. Blocks may also come from room
// freed earlier: then they follow one another only in runs.
void LayOutReserve()
{
    constexpr int Last = ReserveBlocks - 1;
    void *blocks[ReserveBlocks] = {};
    char *after[ReserveBlocks] = {};
    for (int i = 0; i < ReserveBlocks; ++i) {
        // Where it follows the one before it, the block before the kept one
        // is made to end on a huge page boundary: the stretch then ends with
        // a whole huge page, and the size marks at its end and the start of
        // the top of the heap lie in the kept block's first huge page.
        std::size_t size = ReserveBlock;
        if (i == Last - 1 && after[i - 1]) {
            const auto chunk = std::uintptr_t(after[i - 1]) - 2 * ChunkHeader;
            const auto end =
                (chunk + ReserveBlock + 2 * ChunkHeader + HugePageSize - 1) & ~(HugePageSize - 1);
            size = end - chunk - ChunkHeader;
        }
        blocks[i] = Allocate(size);
        after[i] = blocks[i] ? After(blocks[i]) : nullptr;
    }
    // Blocks that follow one another are advised as one range: a huge page
    // across the end of one and the start of the next is theirs too.
    int runStarts[ReserveBlocks + 1] = {};
    int runs = 0;
    for (int first = 0; first < ReserveBlocks; first += RunLength(blocks, after, first)) {
        runStarts[runs++] = first;
        const int last = first + RunLength(blocks, after, first) - 1;
        if (blocks[first])
            AdviseHugePages(blocks[first],
                            std::size_t(after[last] - static_cast<char *>(blocks[first])));
    }
    runStarts[runs] = ReserveBlocks;
    for (int i = 0; i < Last; ++i)
        free(blocks[i]);
    for (int run = 0; run < runs; ++run) {
        const int first = runStarts[run];
        const int lastFreed = std::min(runStarts[run + 1], int(Last)) - 1;
        if (lastFreed > first)
            PrepareRun(blocks[first], after[lastFreed]);
    }
    // Shrunk in place, the last block stays where it is.
    void *last = blocks[ReserveBlocks - 1];
    void *kept = last ? realloc(last, 1) : nullptr;
    if (last && !kept)
        free(last);
    // The stretch ends at the kept block when the block before it was freed
    // next to it.
    ReserveStop = runStarts[runs - 1] < Last ? static_cast<const char *>(kept) : nullptr;
    ReservedEnd = HeapEnd();
    StretchEnd = ReserveStop;
    StretchBegin = FreeStretch();
}

// The free room left at the end of the stretch. Blocks are carved from its
// start, and what is left is one free block up to the block kept after it.
// The library marks in that block's size mark whether the block before is
// in use, and where it is not, puts the free block's size just before.
std::size_t RoomLeft(const char *Stop)
{
    std::size_t mark = 0;
    std::memcpy(&mark, Stop - ChunkHeader, sizeof mark);
    constexpr std::size_t BeforeInUse = 1;
    if (mark & BeforeInUse)
        return 0;
    std::size_t room = 0;
    std::memcpy(&room, Stop - 2 * ChunkHeader, sizeof room);
    return room;
}

// Where the free room at the end of the last reserve's stretch begins; null
// when the stretch does not end at the kept block.
const char *FreeStretch()
{
    const char *stop = ReserveStop;
    return stop ? stop - RoomLeft(stop) : nullptr;
}

// Hands the free room of the last reserve's stretch to the backing thread.
void LayFreeStretch()
{
    if (const char *begin = FreeStretch(); begin && Backing)
        Backing->Lay(TAheadMemory::Heap, begin, ReserveStop.load());
}

// Whether another reserve is due: the heap has grown past the last one, or
// less than one of its parts is left of its stretch. Laid out then, before
// the heap has to grow, the next reserve begins with the rest of the last
// block, which is advised already, and every block of it is advised before
// it is touched.
bool ReserveDue()
{
    const char *stop = ReserveStop;
    return HeapEnd() > ReservedEnd.load() || (stop && RoomLeft(stop) < ReserveBlock);
}

#endif

} // namespace

void ReserveHeapInHugePages()
{
#if defined(ORVANE_GLIBC_HEAP)
    const std::lock_guard lock(ReserveLock);
    // Freeing a mapped block of the largest size raises the threshold under
    // which blocks come from the heap to that size. Touching none of it but
    // its first page, this costs no memory.
    free(Allocate(MappedBlock));
    LayOutReserve();
    ReservingThread = true;
#endif
}

void KeepHeapReserve()
{
#if defined(ORVANE_GLIBC_HEAP)
    if (!ReservingThread || !ReservedEnd.load())
        return;
    if (const char *reached = FreeStretch(); reached && Backing)
        Backing->Reach(TAheadMemory::Heap, reached);
    if (!ReserveDue())
        return;
    const std::lock_guard lock(ReserveLock);
    if (ReserveDue()) {
        LayOutReserve();
        LayFreeStretch();
    }
#endif
}

bool HeapReserveHere()
{
#if defined(ORVANE_GLIBC_HEAP)
    return ReservingThread && ReservedEnd.load();
#else
    return false;
#endif
}

void BackHeapReserveWith(TBackingThread *Thread)
{
#if defined(ORVANE_GLIBC_HEAP)
    if (!HeapReserveHere())
        return;
    const std::lock_guard lock(ReserveLock);
    Backing = Thread;
    LayFreeStretch();
#else
    Q_UNUSED(Thread);
#endif
}

bool BackHeapReservePage(const char *Page)
{
#if defined(ORVANE_GLIBC_HEAP)
    const std::lock_guard lock(ReserveLock);
    if (!StretchBegin || Page < StretchBegin || Page + HugePageSize > StretchEnd)
        return true;
    return BackPages(Page, HugePageSize);
#else
    Q_UNUSED(Page);
    return false;
#endif
}
