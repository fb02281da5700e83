#pragma once
// Growable buffers under the machine's pages and stacks. Growth adds the requested
// size (bytes) or count (integers) to the capacity, so repeated growth is amortised;
// shrinking never frees. A failed allocation leaves the buffer as it was and is
// reported by the result.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace memory {

// How many times a CFastMemory buffer was allocated, moved to another owner or freed,
// counted across the process: while the count stays, every such buffer's address does.
uint64_t BufferMoves();
// The counter BufferMoves reads, for a reader that keeps where it is.
const std::atomic<uint64_t>& BufferMoveCounter();

class CFastMemory {
public:
  CFastMemory() = default;
  CFastMemory(const CFastMemory&) = delete;
  CFastMemory& operator=(const CFastMemory&) = delete;
  CFastMemory(CFastMemory&& other) noexcept;
  CFastMemory& operator=(CFastMemory&& other) noexcept;
  ~CFastMemory();

  // Sets the size to n bytes; grows the capacity by n when n is not below it. New
  // bytes are not cleared. False (nothing changed) when the allocation fails.
  bool Resize(size_t n)
  {
    if (n >= m_capacity && n > 0) return Grow(n);
    m_size = n;
    return true;
  }
  // Sets the size to n bytes for a buffer about to be overwritten whole: the old bytes
  // are not kept, and a capacity below n becomes exactly n. False (nothing changed) when
  // the allocation fails.
  bool ResizeForOverwrite(size_t n)
  {
    if (n <= m_capacity) {
      m_size = n;
      return true;
    }
    return Replace(n);
  }
  void Clear() { m_size = 0; }
  // Resize for a size known to be below the capacity (or zero).
  void SetSizeWithinCapacity(size_t n) { m_size = n; }

  uint8_t* Data() { return m_data; }
  const uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  size_t Capacity() const { return m_capacity; }
  // Where Size is kept: the same cell as long as this buffer object lives.
  const size_t* SizeCell() const { return &m_size; }

private:
  bool Grow(size_t n);
  bool Replace(size_t n);

  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

class CFastIntVector {
public:
  CFastIntVector() = default;
  // Copies exactly the cells in use.
  CFastIntVector(const CFastIntVector& other);
  CFastIntVector& operator=(const CFastIntVector&) = delete;
  ~CFastIntVector();

  // Sets the count to n; when the capacity is below n it becomes n + capacity. New
  // cells are not cleared. False (nothing changed) when the allocation fails.
  bool Resize(size_t n);
  // Appends v; when full the capacity becomes capacity + count + 1.
  bool PushBack(int32_t v);
  void Clear() { m_count = 0; }

  int32_t* Data() { return m_data; }
  const int32_t* Data() const { return m_data; }
  size_t Count() const { return m_count; }
  size_t Capacity() const { return m_capacity; }
  int32_t& operator[](size_t i) { return m_data[i]; }
  int32_t operator[](size_t i) const { return m_data[i]; }

private:
  bool Reserve(size_t capacity);

  int32_t* m_data = nullptr;
  size_t m_count = 0;
  size_t m_capacity = 0;
};

}  // namespace memory
