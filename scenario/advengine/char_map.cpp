/*
 * Translates text bytes to small indexes and back for one scenario function. m_stored leads from
 * an index to its scrambled byte, and m_indexOf leads from a plain byte to its index; AppendStored
 * is where both are extended, so they stay in step. Statement texts are written as runs into the
 * pool's blocks, and a run is resolved through Indexes, which checks its bounds. Clear empties the
 * map and the pool together, so runs and indexes from before it must not be used afterwards.
 */
#include "scenario/advengine/char_map.h"

#include <algorithm>
#include <utility>

namespace advengine {

void CCharMap::Clear()
{
  m_stored.clear();
  m_pool.clear();
  m_block = 0;
  m_used = 0;
  m_left = 0;
  // Absent is -1 because 0 is a valid index.
  std::fill(std::begin(m_indexOf), std::end(m_indexOf), int16_t(-1));
}

void CCharMap::AppendStored(uint8_t stored)
{
  int16_t& slot = m_indexOf[uint8_t(stored ^ kCharMapKey)];
  // A repeated byte is still appended below, so that later entries keep their positions. If the
  // same byte is stored as entries 0 and 1, look-ups give 0 while both indexes decode to it. The
  // size check keeps the index within int16_t.
  if (slot < 0 && m_stored.size() <= INT16_MAX) slot = int16_t(m_stored.size());
  m_stored.push_back(stored);
}

IndexList CCharMap::Encode(std::string_view text, bool grow)
{
  IndexList out(text.size());
  size_t n = 0;
  for (char ch : text) {
    const uint8_t c = uint8_t(ch);
    int index = m_indexOf[c];
    if (index < 0) {
      if (!grow) continue;
      // Taken before the append, when the size is the position the new entry will get.
      index = int(m_stored.size());
      AppendStored(uint8_t(c ^ kCharMapKey));
    }
    out[n++] = index;
  }
  // Dropped bytes leave the list shorter than the text: "abc" without "b" in the map gives two
  // indexes when `grow` is off.
  out.resize(n);
  return out;
}

void CCharMap::Add(std::string_view text)
{
  for (const char ch : text) {
    const uint8_t c = uint8_t(ch);
    if (m_indexOf[c] < 0) AppendStored(uint8_t(c ^ kCharMapKey));
  }
}

bool CCharMap::Holds(std::string_view bytes) const
{
  for (const char ch : bytes) {
    if (m_indexOf[uint8_t(ch)] < 0) return false;
  }
  return true;
}

bool CCharMap::EncodeExisting(std::string_view text, IndexList& out) const
{
  out.clear();
  for (char ch : text) {
    const int index = m_indexOf[uint8_t(ch)];
    if (index < 0) return false;
    out.push_back(index);
  }
  return true;
}

template <class List>
void CCharMap::DecodeInto(const List& indexes, std::string& out) const
{
  out.clear();
  out.reserve(indexes.size());
  for (const int index : indexes) {
    // An index outside the map is skipped, so the text can come out shorter than the list.
    if (index >= 0 && size_t(index) < m_stored.size()) out += char(m_stored[size_t(index)] ^ kCharMapKey);
  }
}

void CCharMap::Decode(const IndexList& indexes, std::string& out) const { DecodeInto(indexes, out); }

std::string CCharMap::Decode(const IndexList& indexes) const
{
  std::string out;
  Decode(indexes, out);
  return out;
}

SIndexRun CCharMap::Pool(std::string_view text)
{
  uint16_t* out = nullptr;
  // One index per byte, so the run's size is known before any byte is looked up. Adding missing
  // bytes later changes only the map and not the pool, and `out` stays valid.
  const SIndexRun run = AddUnsetRun(uint32_t(text.size()), out);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  // Four bytes the map holds at a time, then a byte at a time; from the first byte the
  // map may lack on, the walk that adds each missing byte in order.
  size_t i = 0;
  for (; size - i >= 4; i += 4) {
    const int16_t a = m_indexOf[bytes[i]], b = m_indexOf[bytes[i + 1]];
    const int16_t c = m_indexOf[bytes[i + 2]], d = m_indexOf[bytes[i + 3]];
    // A single -1 makes the whole OR negative, so one test covers four bytes. On a miss nothing of
    // the group is written and the loop below goes through it again.
    if ((a | b | c | d) < 0) break;
    out[i] = uint16_t(a);
    out[i + 1] = uint16_t(b);
    out[i + 2] = uint16_t(c);
    out[i + 3] = uint16_t(d);
  }
  for (; i < size; ++i) {
    const int16_t index = m_indexOf[bytes[i]];
    if (index < 0) {
      PoolFrom(bytes, size, i, out);
      break;
    }
    out[i] = uint16_t(index);
  }
  return run;
}

void CCharMap::PoolFrom(const uint8_t* bytes, size_t size, size_t i, uint16_t* out)
{
  for (; i < size; ++i) {
    const uint8_t c = bytes[i];
    int index = m_indexOf[c];
    // The table is read afresh for each byte, so a byte just added is found at its next
    // occurrence: "aab" on an empty map gives 0, 0, 1.
    if (index < 0) {
      index = int(m_stored.size());
      AppendStored(uint8_t(c ^ kCharMapKey));
    }
    out[i] = uint16_t(index);
  }
}

SIndexRun CCharMap::AddRun(uint32_t count)
{
  const SIndexRun run = AddUnsetRun(count);
  // Indexing the block is valid even for a count of 0, as AddUnsetRun makes a block whenever the
  // pool is empty.
  std::fill_n(m_pool[run.block].data() + run.offset, count, uint16_t(0));
  return run;
}

SIndexRun CCharMap::AddUnsetRun(uint32_t count)
{
  uint16_t* indexes = nullptr;
  return AddUnsetRun(count, indexes);
}

void CCharMap::AddBlock(uint32_t count)
{
  constexpr size_t kBlock = size_t{32} << 10;
  // Blocks are made at their full size (their indexes unset) and filled from the front.
  Block& block = m_pool.emplace_back();
  // What was left of the previous block stays unused: after a run of 30000 indexes, 2768 are left,
  // and a run of 5000 starts a new block.
  block.resize(std::max<size_t>(kBlock, count));
  m_block = uint32_t(m_pool.size() - 1);
  m_used = 0;
  m_left = block.size();
}

std::span<const uint16_t> CCharMap::Indexes(SIndexRun run) const
{
  if (run.size == 0 || run.block >= m_pool.size()) return {};
  const Block& block = m_pool[run.block];
  // Compared by subtraction because offset plus size could wrap in 32 bits: 4294967295 + 2 would
  // come out as 1 and pass.
  if (run.offset > block.size() || run.size > block.size() - run.offset) return {};
  return {block.data() + run.offset, run.size};
}

std::span<uint16_t> CCharMap::MutableIndexes(SIndexRun run)
{
  // Goes through the const version so that both share the same bounds checks; the const can be
  // cast away because this method is called on a map that is not const.
  const std::span<const uint16_t> indexes = std::as_const(*this).Indexes(run);
  return {const_cast<uint16_t*>(indexes.data()), indexes.size()};
}

void CCharMap::Decode(SIndexRun run, std::string& out) const { DecodeInto(Indexes(run), out); }

std::string CCharMap::Decode(SIndexRun run) const
{
  std::string out;
  Decode(run, out);
  return out;
}

}  // namespace advengine
