#pragma once
// The layout rules of the bitmap font pack shared by its reader and the test-side writer:
// the header, the glyph index of a character code and the row length of a glyph bitmap.
#include <cstdint>

namespace textsurface {

inline constexpr char kFontPackSignature[4] = {'F', 'N', 'A', '\0'};
inline constexpr uint32_t kFontPackHeaderSize = 16;
// Smallest stored records, used to cap counts by the bytes present.
inline constexpr uint32_t kFontRecordMin = 4;     // a size count
inline constexpr uint32_t kSizeRecordMin = 12;    // pixel size, spare word, glyph count
inline constexpr uint32_t kGlyphRecordSize = 10;  // width, offset, byte count

// The glyph index of a character code (one byte: the byte; two bytes: lead x 256 +
// trail), or -1 when the pack cannot hold the character.
constexpr int GlyphIndex(int code)
{
  if (code >= 0x20 && code <= 0x7E) return code - 0x20;
  if (code >= 0xA1 && code <= 0xDF) return code - 66;
  if (code < 0x100 || code > 0xFFFF) return -1;
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  int row;
  if (lead >= 0x81 && lead <= 0x9F)
    row = lead - 0x81;
  else if (lead >= 0xE0 && lead <= 0xEF)
    row = lead - 0xE0 + 31;
  else
    return -1;
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
  return 158 + 188 * row + (trail - 0x40) - (trail >= 0x80 ? 1 : 0);
}

// Bytes per stored row of a glyph `width` pixels wide: whole bytes, padded to 4.
constexpr int GlyphRowBytes(int width) { return ((width + 7) / 8 + 3) & ~3; }

}  // namespace textsurface
