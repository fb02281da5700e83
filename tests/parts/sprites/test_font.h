#pragma once
// A font pack with two telling characters, and the text-surface manager's pictures of them:
// what text drawn with the pack must show, wherever it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/textsurface/font_pack_format.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/fonts/font_pack_writer.h"

namespace text_test {

// Pack font 0 (font type 256) at 32 pixels, drawn for size 8 without rescaling: "A" a
// block, "B" a frame; every other character a pattern.
inline testsupport::fonts::Pack TestPack()
{
  namespace fonts = testsupport::fonts;
  fonts::Size size;
  size.pixelSize = 32;
  size.glyphs.resize(95, fonts::PatternGlyph(8, 32));
  std::vector<std::string> block(32, std::string(16, '#')), frame(32, "################");
  for (int y = 4; y < 28; ++y) frame[size_t(y)] = "####........####";
  size.glyphs[size_t(textsurface::GlyphIndex('A'))] = fonts::DrawnGlyph(16, block);
  size.glyphs[size_t(textsurface::GlyphIndex('B'))] = fonts::DrawnGlyph(16, frame);
  fonts::Pack pack;
  pack.fonts.push_back({{size}});
  return pack;
}

// The manager's picture of a character in pack font 0 at `fontSize`.
inline testsupport::writers::Picture PackGlyph(textsurface::CTextSurfaceManager& manager, const char* c, int fontSize,
                                               int r, int g, int b)
{
  textsurface::CTextSurfaceProperty style;
  style.m_fontType = 256;
  style.m_fontSize = fontSize;
  style.m_textColor[0] = r, style.m_textColor[1] = g, style.m_textColor[2] = b;
  ISurface* s = manager.GetTextSurface(style, c);
  EXPECT_NE(s, nullptr);
  if (!s) return testsupport::writers::Picture(0, 0);
  testsupport::writers::Picture p = graphics_test::ToPicture(s);
  s->Release();
  return p;
}

}  // namespace text_test
