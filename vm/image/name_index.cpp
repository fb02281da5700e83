#include "vm/image/name_index.h"

namespace korv43vm {

void CNameIndex::Reserve(size_t count)
{
  // At most half full, so probes stay short.
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity <= m_slots.size()) return;
  m_names.reserve(count);
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(capacity, Slot{});
  for (const Slot& slot : old)
    if (slot.number >= 0) m_slots[Probe(m_names[slot.name], slot.hash)] = slot;
}

size_t CNameIndex::Probe(std::string_view name, uint32_t hash) const
{
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].number >= 0 && (m_slots[i].hash != hash || m_names[m_slots[i].name] != name)) i = (i + 1) & mask;
  return i;
}

void CNameIndex::Set(std::string_view name, int32_t number)
{
  if (number < 0) return;
  if ((m_names.size() + 1) * 2 > m_slots.size()) Reserve(m_names.size() + 1);
  const uint32_t hash = Hash(name);
  Slot& slot = m_slots[Probe(name, hash)];
  if (slot.number < 0) {
    slot.hash = hash;
    slot.name = static_cast<uint32_t>(m_names.size());
    m_names.push_back(name);
  }
  slot.number = number;
}

int32_t CNameIndex::Find(std::string_view name) const
{
  if (m_slots.empty()) return -1;
  return m_slots[Probe(name, Hash(name))].number;
}

}  // namespace korv43vm
