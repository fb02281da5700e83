/*
 * Loads a font pack's header and table, then serves glyph widths and inflated bitmaps from it.
 * Both ways of opening first close the pack, record its size and share one header and table check.
 * Every read goes through a single bounds-checked function that hides whether the bytes come from
 * disk or memory. Glyph lookups match a pixel size exactly, so a wanted size has to be rounded to
 * a stored one first.
 */
#include "graphics/textsurface/font_pack.h"

#include <cstring>

#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/byte_reader.h"
#include "graphics/textsurface/font_pack_format.h"

namespace textsurface {

// The index comes from the code alone, so a size may store a shorter list and simply lack the
// later glyphs. Code 0x41 gives index 33, and a size with 30 glyphs answers null for it.
const CExternalCompressedFont* CExternalFontBySize::FindGlyph(int code) const
{
  const int index = GlyphIndex(code);
  if (index < 0 || size_t(index) >= m_glyphs.size()) return nullptr;
  return &m_glyphs[size_t(index)];
}

bool ParseFontTable(std::span<const uint8_t> table, std::vector<CExternalFont>& fonts)
{
  fileimage::CByteReader r(table, "font table");
  int32_t fontCount = 0;
  if (!r.I32(fontCount, "font count") || fontCount < 0 || !r.CheckCount(uint64_t(fontCount), kFontRecordMin, "fonts"))
    return false;
  fonts.assign(size_t(fontCount), CExternalFont{});
  // The list already has its full length here, so after a failure the fonts not reached remain as
  // entries without sizes, for which GetNearestSize gives 0.
  for (auto& font : fonts) {
    int32_t sizeCount = 0;
    if (!r.I32(sizeCount, "size count") || sizeCount < 0 || !r.CheckCount(uint64_t(sizeCount), kSizeRecordMin, "sizes"))
      return false;
    font.m_sizes.resize(size_t(sizeCount));
    for (auto& size : font.m_sizes) {
      int32_t glyphCount = 0;
      if (!r.I32(size.m_pixelSize, "pixel size") || !r.Skip(4, "size spare") || !r.I32(glyphCount, "glyph count") ||
          glyphCount < 0 || !r.CheckCount(uint64_t(glyphCount), kGlyphRecordSize, "glyphs"))
        return false;
      size.m_glyphs.resize(size_t(glyphCount));
      for (auto& glyph : size.m_glyphs) {
        // Fields are read one at a time because the stored record is 10 packed bytes, 2 + 4 + 4,
        // while the struct may hold padding.
        if (!r.U16(glyph.m_width, "glyph width") || !r.U32(glyph.m_offset, "glyph offset") ||
            !r.I32(glyph.m_byteCount, "glyph bytes"))
          return false;
      }
    }
  }
  return true;
}

CExternalFontPack::CExternalFontPack() = default;
CExternalFontPack::~CExternalFontPack() { Close(); }

void CExternalFontPack::Close()
{
  m_decompressor.Reset();
  m_fonts.clear();
  m_file.Close();
  m_memory.clear();
  m_inMemory = false;
  m_open = false;
  m_fileSize = 0;
}

bool CExternalFontPack::Open(const std::string& path)
{
  Close();
  if (!m_file.OpenRead(path)) return false;
  m_open = true;
  m_fileSize = m_file.GetSize();
  return ReadHeaderAndTable();
}

bool CExternalFontPack::OpenBytes(std::vector<uint8_t> bytes)
{
  Close();
  if (bytes.size() > UINT32_MAX) return false;
  m_memory = std::move(bytes);
  m_inMemory = true;
  m_open = true;
  m_fileSize = uint32_t(m_memory.size());
  return ReadHeaderAndTable();
}

bool CExternalFontPack::ReadAt(uint32_t offset, uint32_t n, uint8_t* out)
{
  // Written as a subtraction because offset + n could wrap in 32 bits. With 100 bytes, offset 90
  // and n 20, 20 exceeds the 10 left and the read is refused.
  if (offset > m_fileSize || n > m_fileSize - offset) return false;
  if (m_inMemory) {
    if (n) std::memcpy(out, m_memory.data() + offset, n);
    return true;
  }
  if (n == 0) return true;
  return m_file.Seek(offset) && m_file.Read(out, n);
}

bool CExternalFontPack::ReadHeaderAndTable()
{
  m_decompressor = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  uint8_t header[kFontPackHeaderSize];
  // Success also proves the file holds at least 16 bytes, which keeps the subtraction in the table
  // size check from wrapping.
  if (!ReadAt(0, kFontPackHeaderSize, header)) return false;
  fileimage::CByteReader r(header, sizeof header, "font pack header");
  uint32_t zero = 1, tableSize = 0;
  if (!r.Skip(4, "signature") || !r.U32(zero, "reserved") || !r.Skip(4, "unread") || !r.U32(tableSize, "table size"))
    return false;
  if (std::memcmp(header, kFontPackSignature, 4) != 0 || zero != 0 || tableSize < 4) return false;
  // The table must lie inside the file before its buffer is made.
  if (tableSize > m_fileSize - kFontPackHeaderSize) return false;
  std::vector<uint8_t> table(tableSize);
  if (!ReadAt(kFontPackHeaderSize, tableSize, table.data())) return false;
  return ParseFontTable(table, m_fonts);
}

int CExternalFontPack::GetNearestSize(int font, int wanted) const
{
  if (font < 0 || size_t(font) >= m_fonts.size()) return 0;
  const auto& sizes = m_fonts[size_t(font)].m_sizes;
  if (sizes.empty()) return 0;
  // With sizes 16, 24 and 32, a wanted 20 gives 24 and a wanted 40 falls through to 32.
  for (const auto& s : sizes)
    if (s.m_pixelSize >= wanted) return s.m_pixelSize;
  return sizes.back().m_pixelSize;
}

const CExternalCompressedFont* CExternalFontPack::Find(int font, int size, int code, int& pixelSize) const
{
  if (font < 0 || size_t(font) >= m_fonts.size()) return nullptr;
  for (const auto& s : m_fonts[size_t(font)].m_sizes) {
    if (s.m_pixelSize != size) continue;
    pixelSize = s.m_pixelSize;
    return s.FindGlyph(code);
  }
  return nullptr;
}

bool CExternalFontPack::GetGlyphWidth(int font, int size, int code, int& width) const
{
  int pixelSize = 0;
  const CExternalCompressedFont* glyph = Find(font, size, code, pixelSize);
  if (!glyph) return false;
  width = glyph->m_width;
  return true;
}

// `width` and `bits` are written only once the stream has inflated, so a failure leaves the
// caller's values alone.
bool CExternalFontPack::GetGlyphBits(int font, int size, int code, int& width, std::vector<uint8_t>& bits)
{
  int pixelSize = 0;
  const CExternalCompressedFont* glyph = Find(font, size, code, pixelSize);
  if (!glyph || !m_decompressor || pixelSize < 1) return false;
  // Offsets count from the start of the file, not from the end of the table.
  if (glyph->m_offset >= m_fileSize || glyph->m_byteCount < 1 ||
      uint32_t(glyph->m_byteCount) > m_fileSize - glyph->m_offset)
    return false;
  // The bitmap a stream of this length could fill at most bounds the buffer, so a forged
  // pixel size cannot ask for gigabytes.
  const long long outSize = (long long)GlyphRowBytes(glyph->m_width) * pixelSize;
  // A glyph 20 pixels wide has 4-byte rows, so at pixel size 24 it needs 4 x 24 = 96 bytes.
  if (outSize > MaxInflatedSize(glyph->m_byteCount) || outSize > INT32_MAX) return false;
  std::vector<uint8_t> packed(size_t(glyph->m_byteCount));
  if (!ReadAt(glyph->m_offset, uint32_t(glyph->m_byteCount), packed.data())) return false;
  std::vector<uint8_t> out(size_t(outSize), 0);
  if (!m_decompressor->Decompress(out.data(), int(outSize), packed.data(), int(packed.size()))) return false;
  width = glyph->m_width;
  bits = std::move(out);
  return true;
}

}  // namespace textsurface
