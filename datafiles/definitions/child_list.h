#pragma once
// The children of a tree node in insertion order, each with the hash of its name beside it.
// One block in the owner's memory holds the low four bytes of every hash, then the children,
// then (for a list long enough to need one) the index: a scan of a short list reads one or
// two cache lines, where a hash and pointer per child read twice as many.
//
// The list holds no memory of its own: the owner passes the memory it was made in to every
// call that allocates or frees, and deletes the children itself (they own their memory).
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <utility>

namespace exfile {

template <class Child, class Index>
class CChildList {
public:
  CChildList() = default;
  CChildList(const CChildList&) = delete;
  CChildList& operator=(const CChildList&) = delete;

  size_t Size() const { return m_size; }
  // The low bytes of each child's hash, Size() of them. A scan may read the slots four at a
  // time: the block has bytes for four slots, and for eight from five children on (what
  // lies past the children's slots is not theirs to match).
  const uint32_t* Hashes() const
  {
    static_assert(BlockBytes(1) >= 4 * sizeof(uint32_t) && BlockBytes(5) >= 8 * sizeof(uint32_t));
    return reinterpret_cast<const uint32_t*>(m_block);
  }
  Child* At(size_t i) const { return Children()[i]; }
  // The index of a long list; null until SetIndex.
  Index* GetIndex() const { return IndexSlot(); }

  // Only lists of more than this many children keep an index.
  static constexpr size_t kIndexFrom = 8;

  // Room for `count` children without growing.
  void Reserve(size_t count, std::pmr::memory_resource* memory)
  {
    if (count > m_capacity) Regrow(count, memory);
  }
  void Append(Child* child, size_t hash, std::pmr::memory_resource* memory)
  {
    if (m_size == m_capacity) Regrow(m_capacity < 4 ? 4 : m_capacity * 2, memory);
    Slots()[m_size] = static_cast<uint32_t>(hash);
    Children()[m_size] = child;
    ++m_size;
  }
  // Takes the index over; the list must have room for more than kIndexFrom children and hold
  // no index yet.
  void SetIndex(Index* index)
  {
    assert(m_capacity > kIndexFrom && !IndexSlot());
    std::memcpy(m_block + IndexAt(m_capacity), &index, sizeof index);
  }
  // Drops the child at i, keeping the order of the rest.
  void Erase(size_t i)
  {
    for (size_t j = i + 1; j < m_size; ++j) {
      Slots()[j - 1] = Slots()[j];
      Children()[j - 1] = Children()[j];
    }
    --m_size;
  }
  // Forgets the children (the owner has deleted them or handed them on); the block and the
  // index stay.
  void Forget() { m_size = 0; }
  // Gives the block back, with the index when there is one (which the caller has deleted).
  void Free(std::pmr::memory_resource* memory)
  {
    if (m_block) memory->deallocate(m_block, BlockBytes(m_capacity), alignof(Child*));
    m_block = nullptr;
    m_size = m_capacity = 0;
  }
  void Swap(CChildList& other)
  {
    std::swap(m_block, other.m_block);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
  }
  // Moves the block into `to` when the list lives on in an owner of other memory.
  void MoveBlock(std::pmr::memory_resource* from, std::pmr::memory_resource* to)
  {
    if (!m_block || from == to) return;
    char* block = static_cast<char*>(to->allocate(BlockBytes(m_capacity), alignof(Child*)));
    std::memcpy(block, m_block, BlockBytes(m_capacity));
    from->deallocate(m_block, BlockBytes(m_capacity), alignof(Child*));
    m_block = block;
  }

private:
  static constexpr size_t ChildrenAt(size_t capacity) { return (capacity * sizeof(uint32_t) + 7) & ~size_t{7}; }
  static constexpr size_t IndexAt(size_t capacity) { return ChildrenAt(capacity) + capacity * sizeof(Child*); }
  static constexpr size_t BlockBytes(size_t capacity)
  {
    return IndexAt(capacity) + (capacity > kIndexFrom ? sizeof(Index*) : 0);
  }

  uint32_t* Slots() { return reinterpret_cast<uint32_t*>(m_block); }
  Child** Children() const { return reinterpret_cast<Child**>(m_block + ChildrenAt(m_capacity)); }
  Index* IndexSlot() const
  {
    Index* index = nullptr;
    if (m_capacity > kIndexFrom) std::memcpy(&index, m_block + IndexAt(m_capacity), sizeof index);
    return index;
  }

  void Regrow(size_t capacity, std::pmr::memory_resource* memory)
  {
    char* block = static_cast<char*>(memory->allocate(BlockBytes(capacity), alignof(Child*)));
    Index* index = IndexSlot();
    if (m_size > 0) {
      std::memcpy(block, m_block, m_size * sizeof(uint32_t));
      std::memcpy(block + ChildrenAt(capacity), m_block + ChildrenAt(m_capacity), m_size * sizeof(Child*));
    }
    if (capacity > kIndexFrom) std::memcpy(block + IndexAt(capacity), &index, sizeof index);
    if (m_block) memory->deallocate(m_block, BlockBytes(m_capacity), alignof(Child*));
    m_block = block;
    m_capacity = static_cast<uint32_t>(capacity);
  }

  char* m_block = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
};

}  // namespace exfile
