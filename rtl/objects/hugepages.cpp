#include "rtl/objects/hugepages.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

void AdviseHugePages(const void *Block, std::size_t Size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const auto begin = (quintptr(Block) + HugePageSize - 1) & ~quintptr(HugePageSize - 1);
    const auto end = (quintptr(Block) + Size) & ~quintptr(HugePageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(Block);
    Q_UNUSED(Size);
#endif
}
