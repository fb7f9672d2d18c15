#include "rtl/objects/backingahead.h"
#include "rtl/objects/heapreserve.h"
#include "rtl/objects/hugepages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t H = HugePageSize;
// An address on a huge page boundary. A plan never touches the memory it
// names, so none need be behind it.
constexpr quintptr Base = quintptr(1) << 40;

const char *At(quintptr Offset)
{
    return reinterpret_cast<const char *>(Base + Offset);
}

using TStep = std::pair<TAheadMemory, quintptr>;
constexpr TAheadMemory Heap = TAheadMemory::Heap;
constexpr TAheadMemory Pool = TAheadMemory::Pool;

// The pages the plan gives, as offsets from Base, until it has none.
std::vector<TStep> Steps(TBackingPlan &Plan)
{
    std::vector<TStep> steps;
    TAheadMemory kind{};
    char *page = nullptr;
    while (Plan.Next(kind, page) && steps.size() < 100)
        steps.emplace_back(kind, quintptr(page) - Base);
    return steps;
}

// The pages a backing thread was given, as offsets from Base.
class TRecorder
{
public:
    explicit TRecorder(bool Backs = true) : FBacks(Backs) {}

    TBackingThread::TBack Back()
    {
        return [this](TAheadMemory Kind, char *Page) {
            {
                const std::lock_guard lock(FLock);
                FSteps.emplace_back(Kind, quintptr(Page) - Base);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return FBacks;
        };
    }

    std::vector<TStep> Steps()
    {
        const std::lock_guard lock(FLock);
        return FSteps;
    }

    // Waits up to ten seconds for that many pages.
    bool WaitFor(std::size_t Count)
    {
        for (int i = 0; i < 10000 && Steps().size() < Count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Steps().size() >= Count;
    }

private:
    std::mutex FLock;
    std::vector<TStep> FSteps;
    bool FBacks;
};

// Whether the page at Address is in memory, without touching it.
bool Resident(const void *Address)
{
    unsigned char in = 0;
    const auto page = quintptr(Address) & ~quintptr(sysconf(_SC_PAGESIZE) - 1);
    return mincore(reinterpret_cast<void *>(page), 1, &in) == 0 && (in & 1);
}

// Whether the system backs huge pages ahead on asking.
bool HugePagesBackAhead()
{
    void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool backs = page != MAP_FAILED && HugePagesAvailable() && BackPages(page, 4096);
    if (page != MAP_FAILED)
        munmap(page, 4096);
    return backs;
}

} // namespace

TEST(BackingAhead, OnlyWholeHugePagesOfTheStretchAreBackedWithinTheBudget)
{
    struct TCase
    {
        quintptr Begin, End;
        std::size_t Budget;
        std::vector<quintptr> Pages;
    };
    const TCase cases[] = {
        {100, 4 * H + 100, 10 * H, {H, 2 * H, 3 * H}},
        {0, 8 * H, 3 * H + 1, {0, H, 2 * H}},
        {10, H + 10, 10 * H, {}},
        {0, 8 * H, 0, {}},
    };
    for (const TCase &c : cases) {
        TBackingPlan plan(c.Budget, 0);
        plan.Lay(Heap, At(c.Begin), At(c.End));
        std::vector<TStep> expected;
        for (const quintptr page : c.Pages)
            expected.emplace_back(Heap, page);
        EXPECT_EQ(Steps(plan), expected) << c.Begin << ".." << c.End;
    }
}

TEST(BackingAhead, PagesTheReaderHasReachedAreSkippedAndTakenFromTheBudget)
{
    TBackingPlan plan(4 * H, 0);
    plan.Lay(Heap, At(0), At(8 * H));
    plan.Reach(Heap, At(2 * H + 5));
    // Addresses outside the stretch tell nothing.
    plan.Reach(Heap, At(H));
    plan.Reach(Heap, At(9 * H));
    EXPECT_EQ(Steps(plan), (std::vector<TStep>{{Heap, 3 * H}}));
}

TEST(BackingAhead, KindsTakeTurnsByTheShareOfTheirBudgetUsed)
{
    TBackingPlan plan(4 * H, 2 * H);
    plan.Lay(Heap, At(0), At(16 * H));
    plan.Lay(Pool, At(32 * H), At(48 * H));
    EXPECT_EQ(
        Steps(plan),
        (std::vector<TStep>{
            {Heap, 0}, {Pool, 32 * H}, {Heap, H}, {Heap, 2 * H}, {Pool, 33 * H}, {Heap, 3 * H}}));
}

TEST(BackingAhead, ANewStretchTakesTheOldOnesPlaceWithTheRestOfTheBudget)
{
    TBackingPlan plan(3 * H, 0);
    plan.Lay(Heap, At(0), At(2 * H));
    plan.Lay(Heap, At(0), At(2 * H));
    EXPECT_EQ(Steps(plan).size(), 2u);
    plan.Lay(Heap, At(16 * H), At(20 * H));
    EXPECT_EQ(Steps(plan), (std::vector<TStep>{{Heap, 16 * H}}));
}

TEST(BackingAhead, TheThreadBacksWhatIsLaidOutUntilItIsStopped)
{
    TRecorder recorder;
    TBackingThread thread(TBackingPlan(64 * H, 0), recorder.Back());
    thread.Lay(Heap, At(0), At(2 * H));
    thread.Start();
    ASSERT_TRUE(recorder.WaitFor(2));
    // Laid out later, after the thread has run out of pages.
    thread.Lay(Heap, At(8 * H), At(72 * H));
    ASSERT_TRUE(recorder.WaitFor(4));
    thread.Stop();
    const std::vector<TStep> steps = recorder.Steps();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(recorder.Steps(), steps);
    ASSERT_LT(steps.size(), 64u);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], TStep(Heap, i < 2 ? i * H : (i + 6) * H)) << i;
}

TEST(BackingAhead, ALeftThreadBeginsNoPageAfterAndEndsByItself)
{
    // The thread keeps what Back holds until it ends.
    const auto recorder = std::make_shared<TRecorder>();
    std::vector<TStep> steps;
    {
        TBackingThread thread(TBackingPlan(64 * H, 0), [recorder](TAheadMemory Kind, char *Page) {
            return recorder->Back()(Kind, Page);
        });
        thread.Lay(Heap, At(0), At(64 * H));
        thread.Start();
        ASSERT_TRUE(recorder->WaitFor(2));
        thread.Leave();
        steps = recorder->Steps();
    }
    for (int i = 0; i < 100 && recorder.use_count() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(recorder.use_count(), 1);
    // A page taken from the plan just before it was left may still be backed.
    EXPECT_LE(recorder->Steps().size(), steps.size() + 1);
}

TEST(BackingAhead, WhereTheSystemCannotBackPagesTheThreadBacksNoMore)
{
    TRecorder recorder(false);
    TBackingThread thread(TBackingPlan(8 * H, 8 * H), recorder.Back());
    thread.Lay(Heap, At(0), At(8 * H));
    thread.Start();
    ASSERT_TRUE(recorder.WaitFor(1));
    thread.Lay(Pool, At(16 * H), At(24 * H));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(recorder.Steps(), (std::vector<TStep>{{Heap, 0}}));
}

TEST(BackingAhead, BackedPagesAreInMemoryWithTheirContentsKept)
{
    constexpr std::size_t Size = 4 * H;
    void *mapped = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto *block = static_cast<char *>(mapped);
    std::strcpy(block, "kept");
    if (!BackPages(block, Size)) {
        munmap(mapped, Size);
        GTEST_SKIP() << "the system cannot back pages ahead";
    }
    EXPECT_STREQ(block, "kept");
    EXPECT_TRUE(Resident(block + Size / 2));
    EXPECT_TRUE(Resident(block + Size - 1));
    munmap(mapped, Size);
}

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Hands the heap reserve to a thread that backs eight huge pages of it, then
// takes a block of the heap; ends the process with 0 when the thread backed
// only pages of that block (the heap's next memory) and the block is in
// memory before it is touched, and a page outside the reserve is left alone.
[[noreturn]] void BackTheHeapReserveAhead()
{
    ReserveHeapInHugePages();
    TRecorder recorder;
    std::vector<TStep> steps;
    {
        TBackingThread thread(TBackingPlan(8 * H, 0), [&recorder](TAheadMemory Kind, char *Page) {
            return recorder.Back()(Kind, Page) && BackHeapReservePage(Page);
        });
        BackHeapReserveWith(&thread);
        thread.Start();
        if (!recorder.WaitFor(8))
            std::exit(2);
        thread.Stop();
        BackHeapReserveWith(nullptr);
        steps = recorder.Steps();
    }
    // Below the size the C library maps by itself.
    constexpr std::size_t Size = 12 * H;
    const auto *block = static_cast<const char *>(std::malloc(Size));
    int wrong = steps.size() == 8 ? 0 : 10;
    for (const TStep &step : steps) {
        const char *page = reinterpret_cast<const char *>(step.second + Base);
        // The block starts a size mark past where the heap's free room did.
        if (page + 4096 < block || page + H > block + Size || !Resident(page + H / 2))
            ++wrong;
    }
    void *outside =
        mmap(nullptr, 2 * H, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const char *page = reinterpret_cast<const char *>((quintptr(outside) + H - 1) & ~(H - 1));
    if (!BackHeapReservePage(page) || Resident(page))
        ++wrong;
    std::exit(wrong);
}

TEST(BackingAhead, TheHeapReserveIsBackedAheadOfTheHeapsUse)
{
    if (!HugePagesBackAhead())
        GTEST_SKIP() << "the system cannot back huge pages ahead";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BackTheHeapReserveAhead(), testing::ExitedWithCode(0), "");
}
#endif
