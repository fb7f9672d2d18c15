// The memory of objects made by the ten thousand: schema items and the shapes
// of diagram pages. A large schema holds hundreds of thousands of small
// items, and a page of all its tables tens of thousands of shapes, made
// together when they are read or built and freed together when they are
// closed: taking them from large blocks instead of one heap allocation each
// saves the allocator's work and, above all, most of the page faults of
// first touching the memory (the blocks ask the system for huge pages).
#pragma once

#include "rtl/export.h"

#include <cstddef>

class TBackingThread;

namespace ItemPool {

// Memory for an object of Size bytes, aligned on 8 bytes (enough for any
// schema item or shape).
ORVANE_RTL_EXPORT void *Allocate(std::size_t Size);
// Gives back the memory Allocate gave for an object of Size bytes.
ORVANE_RTL_EXPORT void Free(void *Memory, std::size_t Size) noexcept;

// Lays out blocks for about Bytes of items ahead of their making, unless
// blocks laid out so earlier are left, and hands them to the thread to back,
// and after that where the items have reached as each block is taken; null
// ends it.
ORVANE_RTL_EXPORT void LayOutAhead(std::size_t Bytes, TBackingThread *Thread);

} // namespace ItemPool
