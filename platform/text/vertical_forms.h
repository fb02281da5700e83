#pragma once
// The vertical forms of a font: the single substitutions its GSUB table lists under the
// 'vert' and 'vrt2' features (brackets, long vowel marks, small kana turned for vertical
// text). The table is read with bounds checks; a damaged table gives no substitutions.
#include <cstdint>
#include <map>
#include <span>

namespace platform::text {

class CVerticalForms {
public:
  // Replaces the held substitutions with those of a GSUB table; false when it held none.
  bool Load(std::span<const uint8_t> gsub);
  // The vertical glyph of a glyph, or the glyph itself.
  uint32_t Substitute(uint32_t glyph) const;
  size_t Count() const { return m_map.size(); }

private:
  std::map<uint32_t, uint32_t> m_map;
};

}  // namespace platform::text
