#pragma once
// Writes bitmap font packs for tests and fuzz seeds, from the format itself. Glyphs are
// drawn as text rows ('#' ink, anything else blank) top row first; the writer stores
// them bottom row first and compresses them. Header fields and glyph streams can be
// overridden, so tests build broken packs as easily as good ones.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::fonts {

using Bytes = std::vector<uint8_t>;

struct Glyph {
  uint16_t width = 0;
  Bytes rows;                        // stored form: bottom row first, padded rows
  std::optional<Bytes> stream;       // replaces the compressed rows when set
  std::optional<uint32_t> offset;    // replaces the real file offset
  std::optional<int32_t> byteCount;  // replaces the real stream length
};

struct Size {
  int32_t pixelSize = 0;
  std::vector<Glyph> glyphs;  // by glyph index from 0
};

struct Font {
  std::vector<Size> sizes;
};

struct Pack {
  std::vector<Font> fonts;
  std::string signature = std::string("FNA\0", 4);
  uint32_t reserved = 0;
  std::optional<uint32_t> tableSize;  // default: the real table size
};

// A glyph from rows drawn top first; every row is `width` characters or shorter.
Glyph DrawnGlyph(int width, const std::vector<std::string>& rowsTopFirst);
// A glyph of `width` x `rows` with ink where (x + y) % 3 == 0.
Glyph PatternGlyph(int width, int rows);

Bytes WritePack(const Pack& pack);

// Small packs, good and broken, for the fuzz corpus.
std::vector<std::pair<std::string, Bytes>> FontPackSeeds();

}  // namespace testsupport::fonts
