#include "vm/image/name_index.h"

namespace korv43vm {

void CNameIndex::Reserve(size_t count)
{
  // At most half full, so probes stay short.
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity <= m_slots.size()) return;
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(capacity, Slot{});
  m_used = 0;
  for (const Slot& slot : old)
    if (slot.number >= 0) {
      m_slots[Probe(slot.name, slot.hash)] = slot;
      ++m_used;
    }
}

size_t CNameIndex::Probe(std::string_view name, size_t hash) const
{
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].number >= 0 && (m_slots[i].hash != hash || m_slots[i].name != name)) i = (i + 1) & mask;
  return i;
}

void CNameIndex::Set(std::string_view name, int32_t number)
{
  if (number < 0) return;
  if ((m_used + 1) * 2 > m_slots.size()) Reserve(m_used + 1);
  const size_t hash = std::hash<std::string_view>{}(name);
  Slot& slot = m_slots[Probe(name, hash)];
  if (slot.number < 0) {
    slot.name = name;
    slot.hash = hash;
    ++m_used;
  }
  slot.number = number;
}

int32_t CNameIndex::Find(std::string_view name) const
{
  if (m_slots.empty()) return -1;
  return m_slots[Probe(name, std::hash<std::string_view>{}(name))].number;
}

}  // namespace korv43vm
