#pragma once
// The game's bitmap font pack: fonts, each at several pixel sizes, each glyph a zlib
// stream of 1-bit rows stored bottom row first. Only the table stays in memory; glyphs
// are read and inflated per request. Every failure is silent (false or 0): callers fall
// back to an estimated width and a transparent picture.
//
// A pack whose file opened but whose header or table was refused stays open with what
// the parse had stored, so it is not read again.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/filesystem/file.h"

class IDecompressor;

namespace textsurface {

struct CExternalCompressedFont {
  uint16_t m_width = 0;
  uint32_t m_offset = 0;
  int32_t m_byteCount = 0;
};

class CExternalFontBySize {
public:
  // The record of a character code, or null when the size holds no glyph for it.
  const CExternalCompressedFont* FindGlyph(int code) const;

  int32_t m_pixelSize = 0;
  std::vector<CExternalCompressedFont> m_glyphs;
};

class CExternalFont {
public:
  std::vector<CExternalFontBySize> m_sizes;
};

// Parses the pack's table into `fonts`. Counts are checked against the bytes left
// before any list is sized, so a forged count cannot ask for more memory than the table
// holds. On failure `fonts` keeps what was read up to that point.
bool ParseFontTable(std::span<const uint8_t> table, std::vector<CExternalFont>& fonts);

class CExternalFontPack {
public:
  CExternalFontPack();
  ~CExternalFontPack();
  CExternalFontPack(const CExternalFontPack&) = delete;
  CExternalFontPack& operator=(const CExternalFontPack&) = delete;

  // False when the file cannot be opened (the pack stays closed) or its header or table
  // is refused (the pack stays open).
  bool Open(const std::string& path);
  // The same over bytes held in memory (tests and the fuzz entry).
  bool OpenBytes(std::vector<uint8_t> bytes);
  void Close();
  bool IsOpen() const { return m_open; }

  // The first stored pixel size at least `wanted`, in file order, else the last; 0 for
  // an unknown font or one without sizes.
  int GetNearestSize(int font, int wanted) const;
  bool GetGlyphWidth(int font, int size, int code, int& width) const;
  // `bits` becomes GlyphRowBytes(width) x size bytes, rows bottom first.
  bool GetGlyphBits(int font, int size, int code, int& width, std::vector<uint8_t>& bits);

  const std::vector<CExternalFont>& Fonts() const { return m_fonts; }

private:
  bool ReadHeaderAndTable();
  bool ReadAt(uint32_t offset, uint32_t n, uint8_t* out);
  const CExternalCompressedFont* Find(int font, int size, int code, int& pixelSize) const;

  bool m_open = false;
  bool m_inMemory = false;
  filesystem::CFile m_file;
  std::vector<uint8_t> m_memory;
  uint32_t m_fileSize = 0;
  std::vector<CExternalFont> m_fonts;
  common::CRef<IDecompressor> m_decompressor;
};

}  // namespace textsurface
