#include "rtl/objects/heapreserve.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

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
TEST(HeapReserve, TopOfTheHeapLiesInHugePagesNotYetBacked)
{
    const long before = ResidentKilobytes();
    ReserveHeapInHugePages();
    // The blocks made next that find no free room lower down come from there.
    const char *top = static_cast<const char *>(sbrk(0)) - (std::size_t(4) << 20);
    const QList<QByteArray> flags = MappingFlags(top).split(' ');
    EXPECT_TRUE(flags.contains("hg")) << flags.join(' ').constData();
    EXPECT_LT(ResidentKilobytes() - before, 8 * 1024);
}
#endif
