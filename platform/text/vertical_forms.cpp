/*
 * Reads a font's GSUB table into a map from glyph to vertical glyph and answers lookups from that
 * map. Load walks from the feature records to the lookups they index and on to the subtables,
 * collecting pairs in a local map that replaces the held one only if no read ran past the end. Its
 * reads share one CTable, whose failure flag is never reset, so the loops can stop on it and a
 * single check at the end covers the whole walk.
 */
#include "platform/text/vertical_forms.h"

#include <vector>

namespace platform::text {
namespace {

// Big-endian reads that answer 0 past the end and remember that they did.
class CTable {
public:
  explicit CTable(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  uint16_t U16(size_t at)
  {
    // Comparing the bytes left, not at + 2, keeps a huge offset from wrapping past the check.
    if (at > m_bytes.size() || m_bytes.size() - at < 2) return Bad();
    return uint16_t(m_bytes[at] << 8 | m_bytes[at + 1]);
  }
  uint32_t U32(size_t at) { return uint32_t(U16(at)) << 16 | U16(at + 2); }
  bool Ok() const { return m_ok; }

private:
  uint16_t Bad()
  {
    m_ok = false;
    return 0;
  }
  std::span<const uint8_t> m_bytes;
  bool m_ok = true;
};

// The glyphs of a coverage table in coverage order.
std::vector<uint16_t> Coverage(CTable& t, size_t at)
{
  std::vector<uint16_t> glyphs;
  const uint16_t format = t.U16(at);
  const uint16_t count = t.U16(at + 2);
  if (format == 1) {
    for (uint16_t i = 0; i < count && t.Ok(); ++i) glyphs.push_back(t.U16(at + 4 + 2 * size_t(i)));
  } else if (format == 2) {
    for (uint16_t i = 0; i < count && t.Ok(); ++i) {
      const size_t r = at + 4 + 6 * size_t(i);
      const uint16_t first = t.U16(r), last = t.U16(r + 2);
      // The 32-bit counter lets a range ending at 0xFFFF finish; the size check caps the list at
      // 65536 glyphs, however many ranges overlap.
      for (uint32_t g = first; g <= last && glyphs.size() <= 0xFFFF; ++g) glyphs.push_back(uint16_t(g));
    }
  }
  return glyphs;
}

void SingleSubstitution(CTable& t, size_t at, std::map<uint32_t, uint32_t>& map)
{
  const uint16_t format = t.U16(at);
  const std::vector<uint16_t> covered = Coverage(t, at + t.U16(at + 2));
  if (format == 1) {
    const uint16_t delta = t.U16(at + 4);
    // The sum wraps at 16 bits, so a delta of 0xFFFF turns glyph 500 into 499. emplace keeps the
    // first pair found for a glyph.
    for (uint16_t g : covered) map.emplace(g, uint16_t(g + delta));
  } else if (format == 2) {
    const uint16_t count = t.U16(at + 4);
    for (size_t i = 0; i < covered.size() && i < count && t.Ok(); ++i) map.emplace(covered[i], t.U16(at + 6 + 2 * i));
  }
}

}  // namespace

bool CVerticalForms::Load(std::span<const uint8_t> gsub)
{
  m_map.clear();
  CTable t(gsub);
  const size_t features = t.U16(6), lookups = t.U16(8);
  const uint16_t featureCount = t.U16(features);
  const uint16_t lookupCount = t.U16(lookups);
  std::map<uint32_t, uint32_t> map;
  for (uint16_t f = 0; f < featureCount && t.Ok(); ++f) {
    const size_t record = features + 2 + 6 * size_t(f);
    const uint32_t tag = t.U32(record);
    if (tag != 0x76657274u && tag != 0x76727432u) continue;  // 'vert', 'vrt2'
    const size_t feature = features + t.U16(record + 4);
    const uint16_t indexCount = t.U16(feature + 2);
    for (uint16_t i = 0; i < indexCount && t.Ok(); ++i) {
      const uint16_t index = t.U16(feature + 4 + 2 * size_t(i));
      // An index outside the lookup list is skipped without failing the table.
      if (index >= lookupCount) continue;
      size_t lookup = lookups + t.U16(lookups + 2 + 2 * size_t(index));
      uint16_t type = t.U16(lookup);
      const uint16_t subCount = t.U16(lookup + 4);
      for (uint16_t s = 0; s < subCount && t.Ok(); ++s) {
        size_t sub = lookup + t.U16(lookup + 6 + 2 * size_t(s));
        uint16_t subType = type;
        if (type == 7) {  // extension: the real subtable lies at a 32-bit offset
          subType = t.U16(sub + 2);
          // The offset counts from the extension subtable's own start.
          sub += t.U32(sub + 4);
        }
        if (subType == 1) SingleSubstitution(t, sub, map);
      }
    }
  }
  if (!t.Ok()) return false;
  m_map = std::move(map);
  return !m_map.empty();
}

uint32_t CVerticalForms::Substitute(uint32_t glyph) const
{
  auto it = m_map.find(glyph);
  return it == m_map.end() ? glyph : it->second;
}

}  // namespace platform::text
