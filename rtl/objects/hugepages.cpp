/*
 * Wraps the system's memory advice for huge pages and does nothing, or reports false, where the
 * platform lacks it. Advising and releasing cover only huge pages wholly inside the block, while
 * BackPages passes its range on unrounded.
 */
#include "rtl/objects/hugepages.h"

#include <QFile>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <cerrno>

#include <sys/mman.h>
#endif

namespace {

#if defined(Q_OS_LINUX)
// Gives the advice for the huge pages that lie wholly inside the block.
void AdviseWholeHugePages(const void *Block, std::size_t Size, int Advice)
{
    // The start rounds up and the end down: with 2 MB pages, a block from 3 MB to 9 MB is advised
    // from 4 MB to 8 MB.
    const auto begin = (quintptr(Block) + HugePageSize - 1) & ~quintptr(HugePageSize - 1);
    const auto end = (quintptr(Block) + Size) & ~quintptr(HugePageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, Advice);
}
#endif

} // namespace

void AdviseHugePages(const void *Block, std::size_t Size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    AdviseWholeHugePages(Block, Size, MADV_HUGEPAGE);
#else
    Q_UNUSED(Block);
    Q_UNUSED(Size);
#endif
}

void ReleaseHugePages(const void *Block, std::size_t Size)
{
#if defined(Q_OS_LINUX)
    // The contents of the released pages are lost, so the block must hold nothing still needed.
    AdviseWholeHugePages(Block, Size, MADV_DONTNEED);
#else
    Q_UNUSED(Block);
    Q_UNUSED(Size);
#endif
}

bool HugePagesAvailable()
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    static const bool available = [] {
        QFile enabled(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        return enabled.open(QIODevice::ReadOnly) && !enabled.readAll().contains("[never]");
    }();
    return available;
#else
    return false;
#endif
}

bool BackPages(const void *Block, std::size_t Size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // EINVAL is how a kernel that does not know this advice answers; other failures still count as
    // supported.
    return madvise(const_cast<void *>(Block), Size, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
#else
    Q_UNUSED(Block);
    Q_UNUSED(Size);
    return false;
#endif
}
