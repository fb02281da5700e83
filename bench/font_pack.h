#pragma once
// The font pack the text benchmarks draw with: pack font 0 (font type 256) at 64 pixels,
// drawn for size 16 unscaled, with every printable character and the hiragana row.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/textsurface/font_pack_format.h"
#include "testsupport/fonts/font_pack_writer.h"

namespace bench {

// Writes the pack into the temporary folder under `fileName`; its path. Ends the process
// when it cannot be written.
inline std::string WriteBenchFontPack(const char* fileName)
{
  testsupport::fonts::Size size;
  size.pixelSize = 64;
  const int hiraganaEnd = textsurface::GlyphIndex(0x82F1) + 1;
  for (int i = 0; i < hiraganaEnd; ++i) size.glyphs.push_back(testsupport::fonts::PatternGlyph(i < 95 ? 32 : 64, 64));
  testsupport::fonts::Pack pack;
  pack.fonts.push_back({{size}});
  const std::string path = (std::filesystem::temp_directory_path() / fileName).string();
  const auto bytes = testsupport::fonts::WritePack(pack);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::exit(1);
  std::fclose(f);
  return path;
}

}  // namespace bench
