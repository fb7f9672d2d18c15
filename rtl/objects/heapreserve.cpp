#include "rtl/objects/heapreserve.h"

#include "rtl/objects/hugepages.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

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
std::mutex ReserveLock;
// The heap is the one the thread that asked for the reserve takes its blocks
// from; other threads take theirs from heaps of their own.
thread_local bool ReservingThread = false;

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

// Whether the block follows the one before it directly: the library puts
// the size mark of the next block, and nothing else, between the two.
bool Follows(const void *Block, void *Before)
{
    return Block && Before &&
           static_cast<const char *>(Block) ==
               static_cast<char *>(Before) + malloc_usable_size(Before) + ChunkHeader;
}

// How many blocks from the first on follow one another directly.
int RunLength(void *const *Blocks, int First)
{
    int last = First;
    while (last + 1 < ReserveBlocks && Follows(Blocks[last + 1], Blocks[last]))
        ++last;
    return last - First + 1;
}

// Making each block wrote the size marks of the block after it, and of the
// top of the heap, before the block could be advised: the huge page across
// the end of one block and the start of the next has a small page in it
// already, and every other small page of it would be faulted in by itself.
// Freed together the blocks are one free block, in which those marks mean
// nothing any more; taken back whole, so that nothing else can be made in
// it meanwhile, its huge pages are given back to the system, untouched
// again, and freed once more.
void ReleaseBoundaries(void *First, void *Next)
{
    const std::size_t size = std::size_t(static_cast<const char *>(Next) -
                                         static_cast<const char *>(First)) -
                             ChunkHeader;
    void *whole = Allocate(size);
    if (whole == First)
        ReleaseHugePages(whole, size);
    free(whole);
}

// Blocks grow the heap itself; they are advised while still untouched. All
// but the last are freed into one free stretch that the blocks made next are
// carved from before the heap grows again. The last shrinks to a few bytes
// kept for good: it stops the stretch from joining the top of the heap, which
// the library would give back to the system at once for being that large,
// and the rest of it is the top of the heap.
void LayOutReserve()
{
    void *blocks[ReserveBlocks] = {};
    for (void *&block : blocks)
        block = Allocate(ReserveBlock);
    // Blocks that follow one another are advised as one range: a huge page
    // across the end of one and the start of the next is theirs too.
    bool together = false;
    for (int first = 0; first < ReserveBlocks;) {
        const int count = RunLength(blocks, first);
        const int last = first + count - 1;
        if (blocks[first])
            AdviseHugePages(blocks[first], std::size_t(static_cast<char *>(blocks[last]) -
                                                       static_cast<char *>(blocks[first])) +
                                               ReserveBlock);
        together = count == ReserveBlocks;
        first += count;
    }
    for (int i = 0; i + 1 < ReserveBlocks; ++i)
        free(blocks[i]);
    if (together)
        ReleaseBoundaries(blocks[0], blocks[ReserveBlocks - 1]);
    // The stretch starts where the heap had reached, mostly inside a huge
    // page, whose small pages would each be faulted in by themselves. A block
    // taken from its start and shrunk in place to reach the next huge page
    // boundary, kept and never touched, makes the blocks made next start on it.
    if (void *head = Allocate(ReserveBlock)) {
        const std::size_t size =
            (HugePageSize - std::uintptr_t(head) % HugePageSize) % HugePageSize;
        if (size < MinHead || !realloc(head, size - ChunkHeader))
            free(head);
    }
    if (void *last = blocks[ReserveBlocks - 1]; last && !realloc(last, 1))
        free(last);
    ReservedEnd = HeapEnd();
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
    const char *reserved = ReservedEnd;
    if (!ReservingThread || !reserved || HeapEnd() <= reserved)
        return;
    const std::lock_guard lock(ReserveLock);
    if (HeapEnd() > ReservedEnd)
        LayOutReserve();
#endif
}
