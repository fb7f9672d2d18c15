#include "rtl/objects/heapreserve.h"
#include "tests/support/mappingflags.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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
#endif
