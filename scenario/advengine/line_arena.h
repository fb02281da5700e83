#pragma once
// Where a function's statements and their argument lists live: blocks handed out from
// front to back, each piece made with one pointer bump, all let go of at once. The first
// block is kept by Release, so a function read again reuses it; the other blocks go to a
// store of the thread (up to a few megabytes), from which the next arena takes its blocks,
// so that reading one scenario after another writes into memory already mapped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace advengine {

struct SArenaBlock {
  std::unique_ptr<std::byte[]> bytes;
  size_t size = 0;
};

class CLineArena final : public std::pmr::memory_resource {
public:
  CLineArena() = default;
  CLineArena(const CLineArena&) = delete;
  CLineArena& operator=(const CLineArena&) = delete;
  ~CLineArena() override;

  // `size` bytes aligned to `align` (a power of two).
  void* Allocate(size_t size, size_t align)
  {
    const uintptr_t at = (m_next + (align - 1)) & ~uintptr_t(align - 1);
    if (m_end != 0 && at <= m_end && size <= m_end - at) {
      m_next = at + size;
      return reinterpret_cast<void*>(at);
    }
    return AllocateInNewBlock(size, align);
  }
  // Ends every piece at once (their destructors must have run); the first block stays.
  void Release();

private:
  void* do_allocate(size_t size, size_t align) override { return Allocate(size, align); }
  void do_deallocate(void*, size_t, size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  void* AllocateInNewBlock(size_t size, size_t align);
  void Use(const SArenaBlock& block);

  std::vector<SArenaBlock> m_blocks;
  uintptr_t m_next = 0;
  uintptr_t m_end = 0;
};

}  // namespace advengine
