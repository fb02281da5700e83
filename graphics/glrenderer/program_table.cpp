/*
 * Fills and grows a hash table of linked programs. Staying at most half full guarantees an empty
 * slot, which is what ends a probe for an absent pair.
 */
#include "graphics/glrenderer/program_table.h"

namespace glrenderer {

bool CProgramTable::Insert(uint64_t pair, uint32_t program)
{
  if (pair == 0 || program == 0) return false;
  // At most half full.
  if ((m_count + 1) * 2 > m_entries.size()) Grow();
  for (size_t i = Slot(pair);; i = (i + 1) & m_mask) {
    SEntry& e = m_entries[i];
    if (e.pair == pair) {
      e.program = program;
      return true;
    }
    if (e.pair == 0) {
      e = {pair, program};
      ++m_count;
      return true;
    }
  }
}

void CProgramTable::Grow()
{
  std::vector<SEntry> old = std::move(m_entries);
  const size_t size = old.empty() ? 64 : old.size() * 2;
  m_entries.assign(size, SEntry{});
  m_mask = size - 1;
  m_shift = 64;
  // 64 entries give shift 58, so Slot takes the product's top 6 bits.
  for (size_t s = size; s > 1; s >>= 1) --m_shift;
  m_count = 0;
  // Slots depend on the new shift, so each pair is placed afresh.
  for (const SEntry& e : old)
    if (e.pair != 0) Insert(e.pair, e.program);
}

void CProgramTable::Clear()
{
  m_entries.clear();
  m_mask = 0;
  m_shift = 64;
  m_count = 0;
}

}  // namespace glrenderer
