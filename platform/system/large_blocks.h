#pragma once
// Blocks of memory of a few megabytes and more, for allocators that carve many small objects
// from them and for big tables. They are faulted in a large page at a time where the system
// allows it: touching tens of megabytes of fresh memory a small page at a time costs more
// than filling it.
#include <cstddef>

namespace platform::system {

// The size and alignment of a large page; blocks are best made of a multiple of it.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// `bytes` rounded up to whole large pages; `bytes` must lie a large page below SIZE_MAX.
inline constexpr size_t WholeLargePages(size_t bytes)
{
  return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

// A zeroed block of `bytes` bytes aligned to kLargePageBytes; null when the system refuses.
void* MapLargeBlock(size_t bytes);
// Gives back a block from MapLargeBlock, with the size it was made with.
void UnmapLargeBlock(void* block, size_t bytes);

}  // namespace platform::system
