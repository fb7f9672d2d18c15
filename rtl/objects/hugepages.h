// Huge-page advice for large blocks of memory: where a fault on every small
// page is slow, filling a block of many megabytes otherwise costs more than
// the work done on it.
#pragma once

#include "rtl/export.h"

#include <cstddef>

// The size of the huge pages advised.
inline constexpr std::size_t HugePageSize = std::size_t(2) << 20;

// Asks the system to back with huge pages those that lie wholly inside the
// block, before they are first touched. Does nothing where the system has no
// such advice.
ORVANE_RTL_EXPORT void AdviseHugePages(const void *Block, std::size_t Size);

// Whether the system backs memory advised so with huge pages.
ORVANE_RTL_EXPORT bool HugePagesAvailable();

// Backs the block's pages now, writable, as a first write to each of them
// would, without touching what they hold: safe on memory that is in use
// meanwhile. False where the system has no such advice (before Linux 5.14).
ORVANE_RTL_EXPORT bool BackPages(const void *Block, std::size_t Size);

// Gives the memory of the huge pages that lie wholly inside the block back to
// the system: it reads as zeros again, and the next touch backs it anew, in
// huge pages where it is advised so, also where small pages had been faulted
// in. The block must hold nothing that is still needed.
ORVANE_RTL_EXPORT void ReleaseHugePages(const void *Block, std::size_t Size);
