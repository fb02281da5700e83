/*
 * Reads body tokens from the analyser on demand into reused chunks; committing moves those from
 * the cursor on to the front, so storage grows only with what stays uncommitted.
 */
#include "scenario/advengine/token_list.h"

#include <algorithm>
#include <cstring>

namespace advengine {

std::string_view CTokenList::Own(std::string_view text)
{
  constexpr size_t kOwnBlock = size_t{16} << 10;
  while (m_ownBlock < m_ownBlocks.size() && m_ownBlocks[m_ownBlock].size - m_ownUsed < text.size()) {
    ++m_ownBlock;
    m_ownUsed = 0;
  }
  // No block from the current one on has room: a 20000-byte text gets a block of 20000, a short
  // one 16384.
  if (m_ownBlock == m_ownBlocks.size()) {
    const size_t size = std::max(kOwnBlock, text.size());
    m_ownBlocks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
  }
  char* at = m_ownBlocks[m_ownBlock].bytes.get() + m_ownUsed;
  std::memcpy(at, text.data(), text.size());
  m_ownUsed += text.size();
  return {at, text.size()};
}

bool CTokenList::ReadOne()
{
  if (m_ended) return false;
  SPooledToken read;
  std::string_view text = m_analyser.ReadTokenText(read, m_scratch);
  if (read.kind == kTokenEnd) {
    m_ended = true;
    return false;
  }
  if (read.kind == kTokenOpenBrace) ++m_depth;
  // The depth starts at 1 for the body's own brace, so "{ } }" gives 2, 1, 0 and the last brace
  // ends the body without being kept.
  if (read.kind == kTokenCloseBrace && --m_depth == 0) {
    m_ended = true;
    return false;
  }
  if (read.kind == kTokenName && text == "if") m_sawIf = true;
  // A text made in the scratch buffer is kept as a copy of its own.
  if (!text.empty() && text.data() == m_scratch.data()) text = Own(text);
  if (m_count == m_capacity) {
    m_chunks.push_back(std::make_unique<SListToken[]>(kChunk));
    m_capacity += kChunk;
  }
  At(m_count++) = {read.kind, read.offset, true, text};
  return true;
}

void CTokenList::Commit()
{
  // Saved positions are indexes, which moving the tokens would make wrong.
  if (!m_saved.empty()) return;
  if (m_cursor == m_count) {
    // Only with no token kept can the blocks be written over, as no kept view points into them.
    m_count = 0;
    m_ownBlock = 0;
    m_ownUsed = 0;
  } else {
    for (size_t i = m_cursor; i < m_count; ++i) At(i - m_cursor) = At(i);
    m_count -= m_cursor;
  }
  m_cursor = 0;
}

void CTokenList::SkipRest()
{
  while (!m_ended) {
    // With the cursor at the end, Commit drops all tokens unless a position is saved.
    m_cursor = m_count;
    Commit();
    ReadOne();
  }
}

}  // namespace advengine
