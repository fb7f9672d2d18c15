#include "rtl/objects/heapreserve.h"
#include "tests/support/mappingflags.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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
#endif
