#include "scenario/advengine/char_map.h"

#include <algorithm>

namespace advengine {

void CCharMap::Clear()
{
  m_stored.clear();
  std::fill(std::begin(m_indexOf), std::end(m_indexOf), int16_t(-1));
}

void CCharMap::AppendStored(uint8_t stored)
{
  int16_t& slot = m_indexOf[uint8_t(stored ^ kCharMapKey)];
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
      index = int(m_stored.size());
      AppendStored(uint8_t(c ^ kCharMapKey));
    }
    out[n++] = index;
  }
  out.resize(n);
  return out;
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

void CCharMap::Decode(const IndexList& indexes, std::string& out) const
{
  out.clear();
  out.reserve(indexes.size());
  for (int index : indexes) {
    if (index >= 0 && size_t(index) < m_stored.size()) out += char(m_stored[size_t(index)] ^ kCharMapKey);
  }
}

std::string CCharMap::Decode(const IndexList& indexes) const
{
  std::string out;
  Decode(indexes, out);
  return out;
}

}  // namespace advengine
