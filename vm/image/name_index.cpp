#include "vm/image/name_index.h"

namespace korv43vm {

void CNameIndex::Reserve(size_t count)
{
  size_t capacity = 16;
  while (count * 3 > capacity * 2) capacity *= 2;
  if (capacity <= m_slots.size()) return;
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(capacity, Slot{});
  // The names held are distinct, so each goes to the first free slot of its probe.
  const size_t mask = capacity - 1;
  for (const Slot& slot : old) {
    if (slot.number < 0) continue;
    size_t i = slot.hash & mask;
    while (m_slots[i].number >= 0) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

}  // namespace korv43vm
