#pragma once
// An open-addressed index from scrambled name to the first item of that name. Slots hold the
// full hash beside the item, so a probe touches one slot array and only the item it finds;
// a node per entry (as a standard map makes) costs an allocation on load and a cache miss
// on every step of a look-up.
#include <bit>
#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "datafiles/definitions/define_arena.h"
#include "datafiles/definitions/scramble.h"

namespace exfile {

// T gives its key as ScrambledName(). Items are not owned. Removing is done by clearing and
// inserting the rest again, which the rare removals of definitions can afford.
template <class T>
class CNameIndex {
public:
  explicit CNameIndex(std::pmr::memory_resource* memory = nullptr) : m_slots(OrDefault(memory)) {}

  std::pmr::memory_resource* Memory() const { return m_slots.get_allocator().resource(); }
  static size_t Hash(std::string_view name) { return HashScrambled(name); }

  size_t Size() const { return m_count; }
  void Clear()
  {
    m_slots.clear();
    m_count = 0;
  }
  // Room for this many items without growing.
  void Reserve(size_t count)
  {
    if (SlotsFor(count) > m_slots.size()) Rehash(SlotsFor(count));
  }

  T* Find(std::string_view name) const { return Find(name, Hash(name)); }
  T* Find(std::string_view name, size_t hash) const
  {
    return FindBy(hash, [name](std::string_view stored) { return stored == name; });
  }
  // The first item of this hash whose scrambled name `same` accepts.
  template <class Same>
  T* FindBy(size_t hash, const Same& same) const
  {
    return FindItemBy(hash, [&same](const T* item) { return same(item->ScrambledName()); });
  }
  // The same with the item itself handed to `same`, which may start fetching what it will
  // read of the item before it reads the name: the slot's full hash has all but decided it.
  template <class Same>
  T* FindItemBy(size_t hash, const Same& same) const
  {
    if (m_slots.empty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (!slot.item) return nullptr;
      if (slot.hash == hash && same(slot.item)) return slot.item;
    }
  }

  // Starts fetching the slot an insert or look-up of this hash begins at.
  void Prefetch(size_t hash) const
  {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
  }

  // Adds the item under its own name unless one of that name is there; false then.
  bool Insert(T* item) { return Insert(item, Hash(item->ScrambledName())); }
  bool Insert(T* item, size_t hash)
  {
    if (SlotsFor(m_count + 1) > m_slots.size()) Rehash(SlotsFor(m_count + 1));
    const std::string_view name = item->ScrambledName();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = m_slots[i];
      if (!slot.item) {
        slot = Slot{hash, item};
        ++m_count;
        return true;
      }
      if (slot.hash == hash && slot.item->ScrambledName() == name) return false;
    }
  }

private:
  struct Slot {
    size_t hash = 0;
    T* item = nullptr;
  };

  // At most half full, so that probes stay short.
  static size_t SlotsFor(size_t count) { return count == 0 ? 0 : std::bit_ceil(count * 2); }

  void Rehash(size_t slots)
  {
    std::pmr::vector<Slot> old(slots, m_slots.get_allocator());
    old.swap(m_slots);
    const size_t mask = slots - 1;
    for (const Slot& slot : old) {
      if (!slot.item) continue;
      size_t i = slot.hash & mask;
      while (m_slots[i].item) i = (i + 1) & mask;
      m_slots[i] = slot;
    }
  }

  std::pmr::vector<Slot> m_slots;
  size_t m_count = 0;
};

}  // namespace exfile
