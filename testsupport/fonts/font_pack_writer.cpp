/*
 * Builds a font pack in memory from glyphs drawn as text rows or by a formula. Both kinds go
 * through one routine that packs ink into bits, so they share the same stored row order. WritePack
 * then lays out header, table and streams, and the seed function feeds it one intact pack and
 * three with a single overridden value each.
 */
#include "testsupport/fonts/font_pack_writer.h"

#include <algorithm>

#include "graphics/textsurface/font_pack_format.h"
#include "testsupport/wex/byte_writer.h"

namespace testsupport::fonts {

using wex::ByteWriter;

namespace {

// Calls ink(x, y) with y counted from the top but stores rows from the bottom: of 3 rows, y = 0
// lands in stored row 2. The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in
// byte 1.
Glyph FromInk(int width, int rows, auto ink)
{
  const int rowBytes = textsurface::GlyphRowBytes(width);
  Glyph g;
  g.width = uint16_t(width);
  g.rows.assign(size_t(rowBytes) * size_t(rows), 0);
  for (int y = 0; y < rows; ++y) {
    const size_t stored = size_t(rows - 1 - y) * size_t(rowBytes);
    for (int x = 0; x < width; ++x)
      if (ink(x, y)) g.rows[stored + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
  return g;
}

}  // namespace

Glyph DrawnGlyph(int width, const std::vector<std::string>& rowsTopFirst)
{
  return FromInk(width, int(rowsTopFirst.size()), [&](int x, int y) {
    const std::string& row = rowsTopFirst[size_t(y)];
    return size_t(x) < row.size() && row[size_t(x)] == '#';
  });
}

Glyph PatternGlyph(int width, int rows)
{
  return FromInk(width, rows, [](int x, int y) { return (x + y) % 3 == 0; });
}

Bytes WritePack(const Pack& pack)
{
  // Streams first, so the table can name their offsets.
  std::vector<std::vector<Bytes>> streams;
  ByteWriter table;
  table.I32(int32_t(pack.fonts.size()));
  size_t tableSize = 4;
  for (const Font& f : pack.fonts) {
    tableSize += 4;
    for (const Size& s : f.sizes) tableSize += 12 + s.glyphs.size() * textsurface::kGlyphRecordSize;
  }
  // Offsets count from the file start, past the header and the real table, even when
  // pack.tableSize overrides the header field.
  uint32_t next = uint32_t(textsurface::kFontPackHeaderSize + tableSize);
  ByteWriter data;
  for (const Font& f : pack.fonts) {
    table.I32(int32_t(f.sizes.size()));
    for (const Size& s : f.sizes) {
      table.I32(s.pixelSize).U32(0).I32(int32_t(s.glyphs.size()));
      for (const Glyph& g : s.glyphs) {
        const Bytes stream = g.stream ? *g.stream : wex::Compress(g.rows, 9);
        // An overridden offset or length changes only this record; next still advances by the
        // stream really written, so later glyphs keep matching offsets.
        table.U16(g.width).U32(g.offset.value_or(next)).I32(g.byteCount.value_or(int32_t(stream.size())));
        data.Raw(stream);
        next += uint32_t(stream.size());
      }
    }
  }
  ByteWriter out;
  out.Raw(pack.signature.data(), std::min<size_t>(pack.signature.size(), 4));
  for (size_t i = pack.signature.size(); i < 4; ++i) out.U8(0);
  out.U32(pack.reserved).U32(0).U32(pack.tableSize.value_or(uint32_t(tableSize)));
  out.Raw(table.Data()).Raw(data.Data());
  return out.Take();
}

std::vector<std::pair<std::string, Bytes>> FontPackSeeds()
{
  Pack good;
  good.fonts.resize(2);
  for (int pixel : {32, 64}) {
    Size s{pixel, {}};
    for (int i = 0; i < 36; ++i) s.glyphs.push_back(PatternGlyph(pixel / 2 + i % 5, pixel));
    good.fonts[0].sizes.push_back(std::move(s));
  }
  good.fonts[1].sizes.push_back(Size{48, {PatternGlyph(30, 48)}});

  std::vector<std::pair<std::string, Bytes>> seeds;
  seeds.emplace_back("two_fonts.fnl", WritePack(good));

  Pack truncated = good;
  // 60 bytes cover the first 20 bytes of counts and size fields and just four 10-byte glyph
  // records.
  truncated.tableSize = 60;
  seeds.emplace_back("short_table.fnl", WritePack(truncated));

  Pack badStream;
  badStream.fonts.push_back(Font{{Size{64, {PatternGlyph(10, 64)}}}});
  badStream.fonts[0].sizes[0].glyphs[0].stream = Bytes{0x78, 0x9C, 0x01, 0x02};
  seeds.emplace_back("bad_stream.fnl", WritePack(badStream));

  Pack outside;
  outside.fonts.push_back(Font{{Size{16, {PatternGlyph(8, 16)}}}});
  // Still positive as a signed value, but adding any offset above 15 passes the signed 32-bit
  // limit.
  outside.fonts[0].sizes[0].glyphs[0].byteCount = 0x7FFFFFF0;
  seeds.emplace_back("glyph_outside.fnl", WritePack(outside));
  return seeds;
}

}  // namespace testsupport::fonts
