#include "rtl/objects/heapreserve.h"
#include "rtl/objects/hugepages.h"
#include "tests/support/mappingflags.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// The resident memory of the process, in kilobytes.
long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The page faults of the process so far that needed no reading from disk.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Whether the system backs memory advised so with huge pages.
bool HugePagesAdvisable()
{
    QFile enabled(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return enabled.open(QIODevice::ReadOnly) && !enabled.readAll().contains("[never]");
}

} // namespace

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(HeapReserve, BlocksMadeNextLieInHugePagesNotYetBacked)
{
    const long before = ResidentKilobytes();
    ReserveHeapInHugePages();
    EXPECT_LT(ResidentKilobytes() - before, 8 * 1024);
    // A block larger than any other free room comes from the reserve.
    const std::unique_ptr<char, decltype(&std::free)> block(
        static_cast<char *>(std::malloc(std::size_t(16) << 20)), &std::free);
    ASSERT_TRUE(block);
    const QList<QByteArray> flags =
        MappingFlags(quintptr(block.get()) + (std::size_t(8) << 20)).split(' ');
    EXPECT_TRUE(flags.contains("hg")) << flags.join(' ').constData();
    // It starts on a huge page boundary: below one every small page would be
    // faulted in by itself.
    EXPECT_LT(reinterpret_cast<quintptr>(block.get()) % (std::size_t(2) << 20), 4096u);
}

TEST(HeapReserve, BlockAcrossTheReservesPartsFillsWithAFaultPerHugePage)
{
    if (!HugePagesAdvisable())
        GTEST_SKIP() << "the system gives no huge pages";
    ReserveHeapInHugePages();
    // The reserve is laid out in parts of 24 MB: a block of 30 MB taken
    // from it runs across the end of one part and the start of the next.
    constexpr std::size_t Size = std::size_t(30) << 20;
    const std::unique_ptr<char, decltype(&std::free)> block(static_cast<char *>(std::malloc(Size)),
                                                            &std::free);
    ASSERT_TRUE(block);
    const long before = MinorFaults();
    for (std::size_t offset = 0; offset < Size; offset += 4096)
        block.get()[offset] = 1;
    // 15 huge pages, and the small pages of the part of a huge page at
    // either end; a huge page faulted in 4 KB at a time alone is 512.
    EXPECT_LT(MinorFaults() - before, 200);
}

// Takes untouched blocks as a document takes memory, with the check the
// item pool makes whenever it takes a block of its own, far past the first
// reserve; ends the process with 0 when none of them lies where the heap
// grew before it was advised.
[[noreturn]] void TakeBlocksPastTheFirstReserve()
{
    ReserveHeapInHugePages();
    constexpr std::size_t Size = std::size_t(20) << 20;
    std::vector<char *> blocks;
    for (int i = 0; i < 14; ++i) {
        blocks.push_back(static_cast<char *>(std::malloc(Size)));
        KeepHeapReserve();
    }
    int unadvised = 0;
    for (char *block : blocks)
        for (const quintptr address : {quintptr(block), quintptr(block) + Size - 1})
            if (!block || !MappingFlags(address).split(' ').contains("hg"))
                ++unadvised;
    std::exit(unadvised);
}

TEST(HeapReserve, NextReserveIsLaidOutBeforeTheHeapGrowsPastTheLast)
{
    // In a process of its own, whose heap nothing else has used yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TakeBlocksPastTheFirstReserve(), testing::ExitedWithCode(0), "");
}
// Like TakeBlocksPastTheFirstReserve, with room freed between blocks in use
// and large enough for a part of the next reserve, which takes that part
// there and the others at the top of the heap. The block filled then, from
// the parts taken at the top, still fills with a fault per huge page: ends
// the process with 0 when it does.
[[noreturn]] void FillTheNextReserveBesideFreedRoom()
{
    ReserveHeapInHugePages();
    constexpr std::size_t Size = std::size_t(25) << 20;
    void *room = std::malloc((std::size_t(49) << 20) / 2);
    std::vector<void *> blocks{std::malloc(Size)};
    std::free(room);
    for (int i = 0; i < 6; ++i) {
        blocks.push_back(std::malloc(Size));
        KeepHeapReserve();
    }
    constexpr std::size_t Filled = std::size_t(30) << 20;
    char *block = static_cast<char *>(std::malloc(Filled));
    if (!block)
        std::exit(2);
    const long before = MinorFaults();
    for (std::size_t offset = 0; offset < Filled; offset += 4096)
        block[offset] = 1;
    std::exit(MinorFaults() - before < 200 ? 0 : 1);
}

TEST(HeapReserve, NextReserveBesideFreedRoomFillsWithAFaultPerHugePage)
{
    if (!HugePagesAdvisable())
        GTEST_SKIP() << "the system gives no huge pages";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FillTheNextReserveBesideFreedRoom(), testing::ExitedWithCode(0), "");
}
// Takes untouched blocks until the next reserve is laid out, then fills
// what was left of the first one's stretch, block by block as they come from
// it, up to its end; ends the process with 0 when that took a fault for
// each huge page it touched and hardly more.
[[noreturn]] void FillTheEndOfTheFirstReserve()
{
    ReserveHeapInHugePages();
    constexpr std::size_t Size = std::size_t(20) << 20;
    for (int i = 0; i < 9; ++i) {
        if (!std::malloc(Size))
            std::exit(2);
        KeepHeapReserve();
    }
    QSet<quintptr> hugePages;
    const long before = MinorFaults();
    // Blocks of 1 MB, then of 16 KB for the rest.
    for (const std::size_t step : {std::size_t(1) << 20, std::size_t(16) << 10})
        for (char *previous = nullptr;;) {
            char *block = static_cast<char *>(std::malloc(step));
            if (!block)
                std::exit(2);
            // The next block of the stretch follows the last, past its size
            // mark.
            if (previous && block - previous > std::ptrdiff_t(step + 4096))
                break;
            for (std::size_t offset = 0; offset < step; offset += 4096) {
                block[offset] = 1;
                hugePages.insert(quintptr(block + offset) / HugePageSize);
            }
            previous = block;
        }
    std::exit(MinorFaults() - before <= hugePages.size() + 2 ? 0 : 1);
}

TEST(HeapReserve, StretchFillsToItsEndWithAFaultPerHugePage)
{
    if (!HugePagesAdvisable())
        GTEST_SKIP() << "the system gives no huge pages";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FillTheEndOfTheFirstReserve(), testing::ExitedWithCode(0), "");
}
#endif
