#pragma once
// Blocks of memory of a few megabytes and more, for allocators that carve many small objects
// from them and for big tables. They are faulted in a large page at a time where the system
// allows it: touching tens of megabytes of fresh memory a small page at a time costs more
// than filling it.
#include <cstddef>

namespace platform::system {

// The size and alignment of a large page; blocks are best made of a multiple of it.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// A zeroed block of `bytes` bytes aligned to kLargePageBytes; null when the system refuses.
void* MapLargeBlock(size_t bytes);
// Gives back a block from MapLargeBlock, with the size it was made with.
void UnmapLargeBlock(void* block, size_t bytes);

}  // namespace platform::system
