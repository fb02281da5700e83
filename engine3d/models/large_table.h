#pragma once
// The big tables a model load fills (its faces, positions and render vertices). Tables of
// many megabytes take blocks of large pages, and a model gone leaves its blocks for the next
// load: a model loaded again asks for the same sizes, and fresh memory would be zeroed by the
// system page by page before it is written. Smaller tables come from the heap, which keeps
// them anyway.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace engine3d::models {

// Tables from this size on take blocks of their own; the heap maps blocks this big on their
// own too, fresh at every load.
inline constexpr size_t kLargeTableBytes = size_t{32} << 20;

// A block for a table of `bytes` (at least kLargeTableBytes): a kept one of the same size or
// a fresh one; throws std::bad_alloc when the system refuses.
void* TakeLargeTableBlock(size_t bytes);
// Gives back a block from TakeLargeTableBlock with the size it was asked with.
void GiveLargeTableBlock(void* block, size_t bytes) noexcept;
// Gives every kept block back to the system.
void FreeSpareLargeTableBlocks();

template <class T>
struct CLargeTableAllocator {
  using value_type = T;

  CLargeTableAllocator() = default;
  template <class U>
  CLargeTableAllocator(const CLargeTableAllocator<U>&) noexcept
  {
  }

  T* allocate(size_t count)
  {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (count * sizeof(T) >= kLargeTableBytes) return static_cast<T*>(TakeLargeTableBlock(count * sizeof(T)));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* table, size_t count) noexcept
  {
    if (count * sizeof(T) >= kLargeTableBytes)
      GiveLargeTableBlock(table, count * sizeof(T));
    else
      std::allocator<T>().deallocate(table, count);
  }

  friend bool operator==(const CLargeTableAllocator&, const CLargeTableAllocator&) { return true; }
};

template <class T>
using LargeTable = std::vector<T, CLargeTableAllocator<T>>;

}  // namespace engine3d::models
