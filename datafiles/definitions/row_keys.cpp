/*
 * Maps scrambled keys to row numbers with linear probing over a power-of-two slot array. Adding
 * and finding meet in Probe, and Add grows the array beforehand so that at least half of it stays
 * empty. One index must hold only int keys or only text keys, because an int look-up compares
 * nothing but the tag.
 */
#include "datafiles/definitions/row_keys.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "datafiles/definitions/define_arena.h"
#include "datafiles/definitions/scramble.h"

namespace exfile {

namespace {

// Mixes high bits into low ones, since Probe keeps only the low bits of the result; tags that
// differ only high up would otherwise start at the same slot.
uint32_t Spread(uint32_t x)
{
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// At most half full, so that probes stay short.
size_t SlotsFor(size_t count) { return count == 0 ? 0 : std::bit_ceil(count * 2); }

}  // namespace

void CRowKeys::Clear()
{
  m_slots.clear();
  m_pool.clear();
  m_count = 0;
}

void CRowKeys::Reserve(size_t count)
{
  if (SlotsFor(count) > m_slots.size()) Grow(SlotsFor(count));
}

template <class Same>
size_t CRowKeys::Probe(uint32_t tag, const Same& same) const
{
  // Needs a non-empty array whose size is a power of two, and at least one free slot to end the
  // loop.
  const size_t mask = m_slots.size() - 1;
  for (size_t i = Spread(tag) & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.row < 0 || (slot.tag == tag && same(slot))) return i;
  }
}

bool CRowKeys::Add(uint32_t tag, int row, std::string_view text, bool isText)
{
  // Five keys ask for bit_ceil(10) = 16 slots, which last up to eight; the ninth moves to 32.
  if (SlotsFor(m_count + 1) > m_slots.size()) Grow(SlotsFor(m_count + 1));
  const size_t i = Probe(tag, [&](const Slot& slot) { return !isText || Text(slot) == text; });
  Slot& slot = m_slots[i];
  if (slot.row >= 0) return false;
  slot.tag = tag;
  slot.row = row;
  if (isText) {
    if (m_pool.size() + text.size() > UINT32_MAX) throw std::length_error("table keys too long");
    slot.at = static_cast<uint32_t>(m_pool.size());
    slot.size = static_cast<uint32_t>(text.size());
    m_pool.insert(m_pool.end(), text.begin(), text.end());
  }
  ++m_count;
  return true;
}

bool CRowKeys::AddInt(int32_t scrambledKey, int row) { return Add(static_cast<uint32_t>(scrambledKey), row, {}, false); }

bool CRowKeys::AddString(std::string_view scrambledKey, int row)
{
  return Add(static_cast<uint32_t>(HashScrambled(scrambledKey)), row, scrambledKey, true);
}

int CRowKeys::FindInt(int32_t scrambledKey) const
{
  // Without any key there may be no slots at all, and Probe would index an empty array.
  if (m_count == 0) return -1;
  return m_slots[Probe(static_cast<uint32_t>(scrambledKey), [](const Slot&) { return true; })].row;
}

int CRowKeys::FindString(std::string_view scrambledKey) const
{
  if (m_count == 0) return -1;
  const uint32_t tag = static_cast<uint32_t>(HashScrambled(scrambledKey));
  return m_slots[Probe(tag, [&](const Slot& slot) { return Text(slot) == scrambledKey; })].row;
}

void CRowKeys::Grow(size_t slots)
{
  std::pmr::vector<Slot> old(slots, m_slots.get_allocator());
  old.swap(m_slots);
  const size_t mask = slots - 1;
  for (const Slot& slot : old) {
    if (slot.row < 0) continue;
    // Stored keys are all different, so the first free slot will do without comparing; text
    // offsets stay valid because the pool is left alone.
    size_t i = Spread(slot.tag) & mask;
    while (m_slots[i].row >= 0) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

void CRowKeys::Swap(CRowKeys& other)
{
  SwapAcross(m_slots, other.m_slots);
  SwapAcross(m_pool, other.m_pool);
  std::swap(m_count, other.m_count);
}

}  // namespace exfile
