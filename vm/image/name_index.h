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
    m_used = 0;
  }
  // Room for `count` names without growing; the views must outlive the index.
  void Reserve(size_t count);
  void Set(std::string_view name, int32_t number);
  // -1 when absent.
  int32_t Find(std::string_view name) const;

private:
  struct Slot {
    std::string_view name;
    size_t hash = 0;
    int32_t number = -1;  // -1 marks a free slot
  };
  size_t Probe(std::string_view name, size_t hash) const;

  std::vector<Slot> m_slots;
  size_t m_used = 0;
};

}  // namespace korv43vm
