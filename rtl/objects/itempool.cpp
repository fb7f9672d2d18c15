#include "rtl/objects/itempool.h"

#include "rtl/objects/backingahead.h"
#include "rtl/objects/heapreserve.h"
#include "rtl/objects/hugepages.h"

#include <QtGlobal>

#include <atomic>
#include <new>
#include <thread>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

// Under AddressSanitizer every item keeps its own heap block, so that the
// sanitizer still sees each one's bounds and lifetime.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ITEMPOOL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ITEMPOOL_HEAP 1
#endif
#endif

namespace {

#if !defined(ORVANE_ITEMPOOL_HEAP)

// Items are carved from blocks of BlockSize bytes, in sizes rounded up to
// Granule; the memory of a freed item waits in a free list of its size for
// the next item of that size. Blocks stay with the process. Larger objects
// go to the heap.
class TPool
{
public:
    void *Allocate(std::size_t Size)
    {
        if (Size > MaxSize)
            return ::operator new(Size);
        const std::size_t cls = ClassOf(Size);
        const TLock lock(FLocked);
        if (TFreeSlot *slot = FFree[cls]) {
            FFree[cls] = slot->Next;
            return slot;
        }
        const std::size_t size = (cls + 1) * Granule;
        if (std::size_t(FEnd - FNext) < size) {
            // The items' private data and texts come from the heap, which
            // grows along with them.
            KeepHeapReserve();
            KeepRest();
            FNext = TakeBlock();
            FEnd = FNext + BlockSize;
        }
        void *memory = FNext;
        FNext += size;
        return memory;
    }

    void LayOutAhead(std::size_t Bytes, TBackingThread *Thread)
    {
        const TLock lock(FLocked);
        FBacking = Thread;
        if (!Thread)
            return;
        if (FAhead == FAheadEnd && Bytes >= BlockSize) {
            const std::size_t count = Bytes / BlockSize;
            FAhead = MapBlocks(count);
            FAheadEnd = FAhead + count * BlockSize;
        }
        Thread->Lay(TAheadMemory::Pool, FAhead, FAheadEnd);
    }

    void Free(void *Memory, std::size_t Size) noexcept
    {
        if (Size > MaxSize) {
            ::operator delete(Memory);
            return;
        }
        const TLock lock(FLocked);
        Push(Memory, ClassOf(Size));
    }

private:
    // Items hold nothing aligned more strictly than a pointer: sizes
    // rounded to 8 bytes keep every item aligned and waste least.
    static constexpr std::size_t Granule = 8;
    static constexpr std::size_t MaxSize = 1024;
    static constexpr std::size_t ClassCount = MaxSize / Granule;
    // One huge page, the unit the system backs the blocks with.
    static constexpr std::size_t BlockSize = HugePageSize;

    struct TFreeSlot
    {
        TFreeSlot *Next;
    };

    // Holds the pool while a slot is taken or given back: a few
    // instructions that seldom meet another thread, for which a mutex's
    // calls into the C library cost more than the work they guard.
    class TLock
    {
    public:
        explicit TLock(std::atomic_flag &Locked) : FLocked(Locked)
        {
            while (FLocked.test_and_set(std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~TLock() { FLocked.clear(std::memory_order_release); }
        TLock(const TLock &) = delete;
        TLock &operator=(const TLock &) = delete;

    private:
        std::atomic_flag &FLocked;
    };

    static std::size_t ClassOf(std::size_t Size) { return Size == 0 ? 0 : (Size - 1) / Granule; }

    void Push(void *Memory, std::size_t Class)
    {
        auto *slot = static_cast<TFreeSlot *>(Memory);
        slot->Next = FFree[Class];
        FFree[Class] = slot;
    }

    // What is left of the current block serves the next item of that size.
    void KeepRest()
    {
        const std::size_t rest = std::size_t(FEnd - FNext);
        if (rest >= Granule)
            Push(FNext, rest / Granule - 1);
        FNext = FEnd;
    }

    // The next block laid out ahead, or a new one; the backing thread
    // hears that the items have reached past it.
    char *TakeBlock()
    {
        char *block = FAhead;
        if (FAhead != FAheadEnd)
            FAhead += BlockSize;
        else
            block = MapBlocks(1);
        if (FBacking)
            FBacking->Reach(TAheadMemory::Pool, block + BlockSize);
        return block;
    }

    static char *MapBlocks(std::size_t Count)
    {
        const std::size_t size = Count * BlockSize;
#if defined(Q_OS_LINUX)
        // One block more, cut down to blocks aligned on their size, so that
        // the system can back each with one huge page.
        void *mapped = mmap(nullptr, size + BlockSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<quintptr>(mapped);
        const quintptr blocks = (start + BlockSize - 1) & ~quintptr(BlockSize - 1);
        if (blocks > start)
            munmap(mapped, blocks - start);
        munmap(reinterpret_cast<void *>(blocks + size), start + BlockSize - blocks);
        AdviseHugePages(reinterpret_cast<void *>(blocks), size);
        return reinterpret_cast<char *>(blocks);
#else
        return static_cast<char *>(::operator new(size));
#endif
    }

    std::atomic_flag FLocked;
    TFreeSlot *FFree[ClassCount] = {};
    char *FNext = nullptr;
    char *FEnd = nullptr;
    // Blocks laid out ahead of the items, taken in order.
    char *FAhead = nullptr;
    char *FAheadEnd = nullptr;
    TBackingThread *FBacking = nullptr;
};

TPool &Pool()
{
    // Never destroyed: items of static objects may be freed after it would be.
    static TPool *pool = new TPool;
    return *pool;
}

#endif

} // namespace

namespace ItemPool {

void *Allocate(std::size_t Size)
{
#if defined(ORVANE_ITEMPOOL_HEAP)
    return ::operator new(Size);
#else
    return Pool().Allocate(Size);
#endif
}

void Free(void *Memory, [[maybe_unused]] std::size_t Size) noexcept
{
#if defined(ORVANE_ITEMPOOL_HEAP)
    ::operator delete(Memory);
#else
    Pool().Free(Memory, Size);
#endif
}

void LayOutAhead([[maybe_unused]] std::size_t Bytes, [[maybe_unused]] TBackingThread *Thread)
{
#if !defined(ORVANE_ITEMPOOL_HEAP)
    Pool().LayOutAhead(Bytes, Thread);
#endif
}

} // namespace ItemPool
