#include "rtl/objects/backingahead.h"

#include "rtl/objects/heapreserve.h"
#include "rtl/objects/hugepages.h"
#include "rtl/objects/itempool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace {

quintptr HugePageBelow(quintptr Address)
{
    return Address & ~quintptr(HugePageSize - 1);
}

quintptr HugePageAbove(quintptr Address)
{
    return HugePageBelow(Address + HugePageSize - 1);
}

// Reading a schema file moves the heap on by some three bytes for each of
// its bytes, with the file's own text, and takes one and a half to two
// bytes of item blocks (schemas of 500 to 20,000 tables alike). No more is
// backed, so that the reading of a file that takes less than most holds no
// more memory by the time the document is shown than it would have anyway.
constexpr double HeapPerFileByte = 3.0;
constexpr double PoolPerFileByte = 1.5;
// Below a megabyte the reading takes a few huge pages, and is over before
// another thread would help.
constexpr qint64 LeastFileSize = qint64(1) << 20;

} // namespace

TBackingPlan::TBackingPlan(std::size_t HeapBudget, std::size_t PoolBudget)
{
    Stretch(TAheadMemory::Heap).Budget = HeapBudget;
    Stretch(TAheadMemory::Pool).Budget = PoolBudget;
}

void TBackingPlan::Lay(TAheadMemory Kind, const char *Begin, const char *End)
{
    TStretch &stretch = Stretch(Kind);
    stretch.Next = HugePageAbove(quintptr(Begin));
    stretch.End = std::max(stretch.Next, HugePageBelow(quintptr(End)));
}

void TBackingPlan::Pass(TStretch &Stretch, quintptr Address)
{
    const quintptr to = std::min(HugePageAbove(Address), Stretch.End);
    if (to <= Stretch.Next)
        return;
    Stretch.Used += to - Stretch.Next;
    Stretch.Next = to;
}

void TBackingPlan::Reach(TAheadMemory Kind, const char *Address)
{
    TStretch &stretch = Stretch(Kind);
    if (quintptr(Address) >= stretch.Next && quintptr(Address) <= stretch.End)
        Pass(stretch, quintptr(Address));
}

bool TBackingPlan::Next(TAheadMemory &Kind, char *&Page)
{
    TStretch *next = nullptr;
    for (TStretch &stretch : FStretches) {
        if (stretch.Next >= stretch.End || stretch.Used + HugePageSize > stretch.Budget)
            continue;
        // The smaller share of its budget used.
        if (!next || double(stretch.Used) * double(next->Budget) <
                         double(next->Used) * double(stretch.Budget))
            next = &stretch;
    }
    if (!next)
        return false;
    Kind = TAheadMemory(next - FStretches.data());
    Page = reinterpret_cast<char *>(next->Next);
    Pass(*next, next->Next + HugePageSize);
    return true;
}

struct TBackingThread::TState
{
    std::mutex Lock;
    std::condition_variable Wake;
    TBackingPlan Plan;
    // Where the users have reached, taken into the plan before each page.
    std::array<std::atomic<const char *>, 2> Reached{};
    TBack Back;
    bool Stopped = false;

    TState(const TBackingPlan &APlan, TBack ABack) : Plan(APlan), Back(std::move(ABack)) {}

    void Halt()
    {
        {
            const std::lock_guard lock(Lock);
            Stopped = true;
        }
        Wake.notify_one();
    }

    void Run()
    {
        std::unique_lock lock(Lock);
        while (!Stopped) {
            for (const TAheadMemory kind : {TAheadMemory::Heap, TAheadMemory::Pool})
                Plan.Reach(kind, Reached[std::size_t(kind)].load(std::memory_order_relaxed));
            TAheadMemory kind{};
            char *page = nullptr;
            if (!Plan.Next(kind, page)) {
                Wake.wait(lock);
                continue;
            }
            lock.unlock();
            const bool backed = Back(kind, page);
            lock.lock();
            // Where the system cannot back pages so, the reading touches
            // them as it always did.
            if (!backed)
                break;
        }
    }
};

TBackingThread::TBackingThread(const TBackingPlan &Plan, TBack Back)
    : FState(std::make_shared<TState>(Plan, std::move(Back)))
{}

TBackingThread::~TBackingThread()
{
    Stop();
}

void TBackingThread::Lay(TAheadMemory Kind, const char *Begin, const char *End)
{
    {
        const std::lock_guard lock(FState->Lock);
        FState->Plan.Lay(Kind, Begin, End);
    }
    FState->Wake.notify_one();
}

void TBackingThread::Reach(TAheadMemory Kind, const char *Address)
{
    FState->Reached[std::size_t(Kind)].store(Address, std::memory_order_relaxed);
}

void TBackingThread::Start()
{
    const std::lock_guard lock(FState->Lock);
    if (!FState->Stopped && !FThread.joinable())
        FThread = std::thread([state = FState] { state->Run(); });
}

void TBackingThread::Leave()
{
    FState->Halt();
    if (FThread.joinable())
        FThread.detach();
}

void TBackingThread::Stop()
{
    FState->Halt();
    if (FThread.joinable())
        FThread.join();
}

TBackingAhead::TBackingAhead(qint64 FileSize)
{
    if (FileSize < LeastFileSize || !HugePagesAvailable() || !HeapReserveHere())
        return;
    const auto pool = std::size_t(double(FileSize) * PoolPerFileByte);
    FThread = std::make_unique<TBackingThread>(
        TBackingPlan(std::size_t(double(FileSize) * HeapPerFileByte), pool),
        [](TAheadMemory Kind, char *Page) {
            return Kind == TAheadMemory::Heap ? BackHeapReservePage(Page)
                                              : BackPages(Page, HugePageSize);
        });
    try {
        BackHeapReserveWith(FThread.get());
        ItemPool::LayOutAhead(pool, FThread.get());
        FThread->Start();
    } catch (const std::exception &) {
        // Without the blocks or the thread the reading touches its memory
        // itself, as it always did.
        Detach();
        FThread.reset();
    }
}

TBackingAhead::~TBackingAhead()
{
    if (!FThread)
        return;
    Detach();
    FThread->Leave();
}

void TBackingAhead::Detach()
{
    // Neither the heap nor the item pool tells the thread more; the page it
    // may be backing lies in the heap's reserve, checked under its lock, or
    // in an item block, which is never given back.
    ItemPool::LayOutAhead(0, nullptr);
    BackHeapReserveWith(nullptr);
}
