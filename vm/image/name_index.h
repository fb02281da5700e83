#pragma once
// CNameIndex: name -> number for the names of a loaded image. One open-addressed table
// in one allocation, keyed by views of names the image owns, so building it costs no
// node or string per name. Adding a name already present replaces its number, the
// later record winning as a keyed assignment would.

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
    m_names.clear();
  }
  // Room for `count` names without growing; the views must outlive the index.
  void Reserve(size_t count);
  void Set(std::string_view name, int32_t number);
  // -1 when absent.
  int32_t Find(std::string_view name) const;

private:
  struct Slot {
    uint32_t hash = 0;    // low bits of the name's hash, enough to place it and to skip most compares
    int32_t number = -1;  // -1 marks a free slot
    uint32_t name = 0;    // into m_names
  };
  size_t Probe(std::string_view name, uint32_t hash) const;
  static uint32_t Hash(std::string_view name) { return static_cast<uint32_t>(std::hash<std::string_view>{}(name)); }

  std::vector<Slot> m_slots;
  std::vector<std::string_view> m_names;  // one per distinct name, in the order first set
};

}  // namespace korv43vm
