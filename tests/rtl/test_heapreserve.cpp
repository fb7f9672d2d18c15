#include "rtl/objects/heapreserve.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The flags of the mapping that holds the address, from /proc/self/smaps.
QByteArray MappingFlags(const void *Address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto address = reinterpret_cast<quintptr>(Address);
    bool inside = false;
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        // A mapping's line starts with its address range, its details with a key.
        const QByteArray range = line.split(' ').value(0);
        if (!range.endsWith(':')) {
            const QList<QByteArray> ends = range.split('-');
            inside = ends.value(0).toULongLong(nullptr, 16) <= address &&
                     address < ends.value(1).toULongLong(nullptr, 16);
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

} // namespace

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(HeapReserve, BlocksMadeAfterItLieInHugePages)
{
    ReserveHeapInHugePages();
    // A block of some megabytes comes from the reserve, not a mapping of its own.
    const std::unique_ptr<char, decltype(&std::free)> block(
        static_cast<char *>(std::malloc(std::size_t(4) << 20)), &std::free);
    ASSERT_TRUE(block);
    block.get()[0] = 1;
    const QList<QByteArray> flags = MappingFlags(block.get() + (std::size_t(2) << 20)).split(' ');
    EXPECT_TRUE(flags.contains("hg")) << flags.join(' ').constData();
}
#endif
