// Backing fresh memory on another core while a document is read. The first
// touch of each new huge page the reading takes costs the reading thread the
// system's zeroing of 2 MB, the larger part of its system time; another
// thread can have the system do that for the stretches laid out ahead of the
// reading, the heap's reserve and the item pool's blocks, before the reading
// reaches them. It takes no memory that the reading would not take anyway.
#pragma once

#include "rtl/export.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

// The kinds of memory a reading takes ahead of its use.
enum class TAheadMemory { Heap, Pool };

// Which huge page to back next. Each kind of memory has a stretch laid out
// ahead of its user and a budget: together the pages backed and the pages its
// user has reached never go past it. Pages are backed from the start of the
// stretch on, and of the kind that has used the least share of its budget,
// so that both stay ahead of a reading that takes them side by side.
class ORVANE_RTL_EXPORT TBackingPlan
{
public:
    TBackingPlan(std::size_t HeapBudget, std::size_t PoolBudget);

    // The memory of that kind laid out ahead of its user now, in place of the
    // stretch laid out before. Only the huge pages wholly inside it count.
    void Lay(TAheadMemory Kind, const char *Begin, const char *End);
    // Its user has reached Address in the stretch: what lies before it needs
    // no backing any more. An address outside the stretch is no news.
    void Reach(TAheadMemory Kind, const char *Address);
    // The next huge page to back; false when there is none.
    bool Next(TAheadMemory &Kind, char *&Page);

private:
    struct TStretch
    {
        quintptr Next = 0;
        quintptr End = 0;
        std::size_t Budget = 0;
        std::size_t Used = 0;
    };

    TStretch &Stretch(TAheadMemory Kind) { return FStretches[std::size_t(Kind)]; }
    // Takes the stretch's pages up to Address (rounded up to a huge page)
    // from its budget.
    static void Pass(TStretch &Stretch, quintptr Address);

    std::array<TStretch, 2> FStretches;
};

// Backs the pages of a plan, one at a time in its order, on a thread of its
// own from Start until it is stopped. Back backs one huge page of that kind;
// it returns false where the system cannot, which ends the thread's work.
class ORVANE_RTL_EXPORT TBackingThread
{
public:
    using TBack = std::function<bool(TAheadMemory Kind, char *Page)>;

    TBackingThread(const TBackingPlan &Plan, TBack Back);
    // Stops, and waits for the thread unless it was left to end by itself.
    ~TBackingThread();
    TBackingThread(const TBackingThread &) = delete;
    TBackingThread &operator=(const TBackingThread &) = delete;

    // See TBackingPlan. Reach never waits for the thread: it is told on
    // the way of the memory's user, who must not wait for a thread that the
    // system has put aside for a moment.
    void Lay(TAheadMemory Kind, const char *Begin, const char *End);
    void Reach(TAheadMemory Kind, const char *Address);
    // Starts backing, once what is known at first is laid out: the thread
    // takes the pages of every kind in turn from the start.
    void Start();
    // No page is begun after this. Stop waits for the page being backed,
    // if any; Leave lets the thread finish it and end by itself, with Back
    // and the plan, which it keeps until then.
    void Stop();
    void Leave();

private:
    struct TState;

    std::shared_ptr<TState> FState;
    std::thread FThread;
};

// While it lives, the memory the reading of a file of that size is about to
// take is backed ahead of it, within an estimate of what such a file takes.
// Does nothing for a small file, without huge pages, where the heap has no
// reserve (the program lays one out at start) and on a thread other than
// the one that laid it out.
class ORVANE_RTL_EXPORT TBackingAhead
{
public:
    explicit TBackingAhead(qint64 FileSize);
    ~TBackingAhead();
    TBackingAhead(const TBackingAhead &) = delete;
    TBackingAhead &operator=(const TBackingAhead &) = delete;

private:
    // Takes the thread from the heap and the item pool.
    void Detach();

    std::unique_ptr<TBackingThread> FThread;
};
