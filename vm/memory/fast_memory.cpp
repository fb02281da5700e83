/*
 * Owns the malloc blocks behind a move-only byte buffer and an integer vector. Whenever a byte
 * buffer's block is allocated, handed over or freed, a process-wide counter goes up, so a reader
 * that keeps an address can compare counts to learn whether it may be stale. The integer vector
 * leaves that counter alone.
 */
#include "vm/memory/fast_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace memory {

namespace {

std::atomic<uint64_t> g_bufferMoves{0};

void NoteBufferMove() { g_bufferMoves.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

uint64_t BufferMoves() { return g_bufferMoves.load(std::memory_order_relaxed); }
const std::atomic<uint64_t>& BufferMoveCounter() { return g_bufferMoves; }

CFastMemory::CFastMemory(CFastMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
  // Moving an empty buffer changes no address, so it is not counted.
  if (m_data) NoteBufferMove();
}

CFastMemory& CFastMemory::operator=(CFastMemory&& other) noexcept
{
  if (this != &other) {
    if (m_data || other.m_data) NoteBufferMove();
    std::free(m_data);
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

CFastMemory::~CFastMemory()
{
  if (m_data) NoteBufferMove();
  std::free(m_data);
}

bool CFastMemory::Grow(size_t n)
{
  if (n > std::numeric_limits<size_t>::max() - m_capacity) return false;
  // Grows by n, not to n: capacity 100 and n = 150 give 250.
  const size_t capacity = m_capacity + n;
  void* block = std::realloc(m_data, capacity);
  if (!block) return false;
  NoteBufferMove();
  m_data = static_cast<uint8_t*>(block);
  m_capacity = capacity;
  m_size = n;
  return true;
}

bool CFastMemory::Replace(size_t n)
{
  // malloc rather than realloc, because the old bytes need not be copied. The old block is freed
  // only once the new one exists, so a failure keeps it.
  void* block = std::malloc(n);
  if (!block) return false;
  NoteBufferMove();
  std::free(m_data);
  m_data = static_cast<uint8_t*>(block);
  m_capacity = n;
  m_size = n;
  return true;
}

CFastIntVector::CFastIntVector(const CFastIntVector& other)
{
  if (other.m_count > 0 && Reserve(other.m_count)) {
    std::memcpy(m_data, other.m_data, other.m_count * sizeof(int32_t));
    m_count = other.m_count;
  }
}

CFastIntVector::~CFastIntVector() { std::free(m_data); }

bool CFastIntVector::Reserve(size_t capacity)
{
  // Keeps the byte count below from wrapping round to a small block.
  if (capacity > std::numeric_limits<size_t>::max() / sizeof(int32_t)) return false;
  void* block = std::realloc(m_data, capacity * sizeof(int32_t));
  if (!block) return false;
  m_data = static_cast<int32_t*>(block);
  m_capacity = capacity;
  return true;
}

bool CFastIntVector::Resize(size_t n)
{
  if (m_capacity < n) {
    if (n > std::numeric_limits<size_t>::max() - m_capacity || !Reserve(n + m_capacity)) return false;
  }
  m_count = n;
  return true;
}

bool CFastIntVector::PushBack(int32_t v)
{
  // Successive growth from empty gives capacities 1, 3, 7, 15.
  if (m_capacity < m_count + 1 && !Reserve(m_capacity + m_count + 1)) return false;
  m_data[m_count++] = v;
  return true;
}

}  // namespace memory
