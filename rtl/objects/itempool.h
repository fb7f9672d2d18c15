// The memory of schema items. A large schema holds hundreds of thousands of
// small items, made together when it is read and freed together when it is
// closed: taking them from large blocks instead of one heap allocation each
// saves the allocator's work and, above all, most of the page faults of
// first touching the memory (the blocks ask the system for huge pages).
// Used inside the schema model only.
#pragma once

#include <cstddef>

namespace ItemPool {

// Memory for an object of Size bytes, aligned on 8 bytes (enough for any
// schema item).
void *Allocate(std::size_t Size);
// Gives back the memory Allocate gave for an object of Size bytes.
void Free(void *Memory, std::size_t Size) noexcept;

} // namespace ItemPool
