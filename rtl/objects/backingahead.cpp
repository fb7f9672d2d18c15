#include "rtl/objects/backingahead.h"

#include "rtl/objects/heapreserve.h"
#include "rtl/objects/hugepages.h"
#include "rtl/objects/itempool.h"

#include <algorithm>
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

TBackingThread::TBackingThread(const TBackingPlan &Plan, TBack Back)
    : FPlan(Plan), FBack(std::move(Back))
{
}

TBackingThread::~TBackingThread()
{
    Stop();
}

void TBackingThread::Lay(TAheadMemory Kind, const char *Begin, const char *End)
{
    {
        const std::lock_guard lock(FLock);
        FPlan.Lay(Kind, Begin, End);
    }
    FWake.notify_one();
}

void TBackingThread::Reach(TAheadMemory Kind, const char *Address)
{
    FReached[std::size_t(Kind)].store(Address, std::memory_order_relaxed);
}

void TBackingThread::Start()
{
    const std::lock_guard lock(FLock);
    if (!FStopped && !FThread.joinable())
        FThread = std::thread([this] { Run(); });
}

void TBackingThread::Stop()
{
    {
        const std::lock_guard lock(FLock);
        FStopped = true;
    }
    FWake.notify_one();
    if (FThread.joinable())
        FThread.join();
}

void TBackingThread::Run()
{
    std::unique_lock lock(FLock);
    while (!FStopped) {
        for (const TAheadMemory kind : {TAheadMemory::Heap, TAheadMemory::Pool})
            FPlan.Reach(kind, FReached[std::size_t(kind)].load(std::memory_order_relaxed));
        TAheadMemory kind{};
        char *page = nullptr;
        if (!FPlan.Next(kind, page)) {
            FWake.wait(lock);
            continue;
        }
        lock.unlock();
        const bool backed = FBack(kind, page);
        lock.lock();
        // Where the system cannot back pages so, the reading touches them
        // as it always did.
        if (!backed)
            break;
    }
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
    BackHeapReserveWith(FThread.get());
    ItemPool::LayOutAhead(pool, FThread.get());
    FThread->Start();
}

TBackingAhead::~TBackingAhead()
{
    if (!FThread)
        return;
    FThread->Stop();
    ItemPool::LayOutAhead(0, nullptr);
    BackHeapReserveWith(nullptr);
}
