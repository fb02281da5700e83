#include "platform/system/large_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform::system {
namespace {

// The start of the large page holding `address`.
uintptr_t LargePageBelow(uintptr_t address) { return address & ~uintptr_t{kLargePageBytes - 1}; }

// The start of the first large page at or after `address`, which lies at least a large page
// below the top of the address space.
uintptr_t LargePageAbove(uintptr_t address) { return LargePageBelow(address + kLargePageBytes - 1); }

}  // namespace

void* MapLargeBlock(size_t bytes)
{
  if (bytes == 0 || bytes > SIZE_MAX - kLargePageBytes) return nullptr;
  // Mapped with room to spare, then trimmed to an aligned block so that it can be made of
  // whole large pages.
  const size_t mapped = bytes + kLargePageBytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = LargePageAbove(start);
  if (aligned > start) munmap(raw, aligned - start);
  // The tail is given back from the first whole page after the block.
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t end = (aligned + bytes + page - 1) & ~(page - 1);
  if (start + mapped > end) munmap(reinterpret_cast<void*>(end), start + mapped - end);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without large pages the block works the same.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void UnmapLargeBlock(void* block, size_t bytes)
{
  if (block) munmap(block, bytes);
}

}  // namespace platform::system
