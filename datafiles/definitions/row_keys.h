#pragma once
// A table's key column as an open-addressed index from scrambled key to the first row that
// holds it: one slot array and, for text keys, one pool of the key bytes, where a tree map
// makes an allocation per row on load and a cache miss per step of a look-up.
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace exfile {

class CRowKeys {
public:
  explicit CRowKeys(std::pmr::memory_resource* memory) : m_slots(memory), m_pool(memory) {}

  void Clear();
  // Room for this many keys without growing.
  void Reserve(size_t count);
  size_t Size() const { return m_count; }

  // Adds the key for the row unless it is there already; false then.
  bool AddInt(int32_t scrambledKey, int row);
  bool AddString(std::string_view scrambledKey, int row);
  // The row of the key, or -1.
  int FindInt(int32_t scrambledKey) const;
  int FindString(std::string_view scrambledKey) const;

  void Swap(CRowKeys& other);

private:
  struct Slot {
    uint32_t tag = 0;  // the int key, or the hash of the text key
    int32_t row = -1;  // -1 for an empty slot
    uint32_t at = 0;   // text keys: where the bytes are in the pool
    uint32_t size = 0;
  };

  std::string_view Text(const Slot& slot) const { return {m_pool.data() + slot.at, slot.size}; }
  // The slot holding the key, or the empty slot where it belongs.
  template <class Same>
  size_t Probe(uint32_t tag, const Same& same) const;
  bool Add(uint32_t tag, int row, std::string_view text, bool isText);
  void Grow(size_t slots);

  std::pmr::vector<Slot> m_slots;
  std::pmr::vector<char> m_pool;
  size_t m_count = 0;
};

}  // namespace exfile
