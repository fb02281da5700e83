#pragma once
// CNameIndex: name -> number for the names of a loaded image. One open-addressed table
// in one allocation holding a hash and a number per name; the names themselves stay in
// the records they belong to, and every call is given the way to read the name of a
// number (`nameOf(number)`), so building the index copies no name. Adding a name already
// present replaces its number, the later record winning as a keyed assignment would; the
// name read through either number is the same.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace korv43vm {

class CNameIndex {
public:
  void Clear()
  {
    m_slots.clear();
    m_count = 0;
  }
  // Room for `count` names without growing.
  void Reserve(size_t count);
  template <class NameOf>
  void Set(std::string_view name, int32_t number, const NameOf& nameOf)
  {
    if (number < 0) return;
    if (NeedsRoomFor(m_count + 1)) Reserve(m_count + 1);
    const uint32_t hash = Hash(name);
    Slot& slot = m_slots[Probe(name, hash, nameOf)];
    if (slot.number < 0) {
      slot.hash = hash;
      ++m_count;
    }
    slot.number = number;
  }
  // -1 when absent.
  template <class NameOf>
  int32_t Find(std::string_view name, const NameOf& nameOf) const
  {
    if (m_slots.empty()) return -1;
    return m_slots[Probe(name, Hash(name), nameOf)].number;
  }

private:
  struct Slot {
    uint32_t hash = 0;    // low bits of the name's hash, enough to place it and to skip most compares
    int32_t number = -1;  // -1 marks a free slot
  };
  template <class NameOf>
  size_t Probe(std::string_view name, uint32_t hash, const NameOf& nameOf) const
  {
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].number >= 0 && (m_slots[i].hash != hash || nameOf(m_slots[i].number) != name))
      i = (i + 1) & mask;
    return i;
  }
  // At most two thirds full, so probes stay short.
  bool NeedsRoomFor(size_t count) const { return count * 3 > m_slots.size() * 2; }
  static uint32_t Hash(std::string_view name) { return static_cast<uint32_t>(std::hash<std::string_view>{}(name)); }

  std::vector<Slot> m_slots;
  size_t m_count = 0;  // distinct names set
};

}  // namespace korv43vm
