#pragma once
// Draws one character of code page 932 text as anti-aliased coverage (0 none, 255 full)
// into an 8-bit canvas, the way the system's text output lays a character cell out: pen
// at x = 0, the cell top at y = 0, the baseline at the font's Windows ascent scaled to the
// em height. Outlines are drawn as designed, unhinted, each pixel getting the share of
// its area the glyph covers. Vertical faces draw the font's vertical form of the character
// turned 90 degrees counter-clockwise inside the same cell.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/text/font_lookup.h"

namespace platform::text {

class CGlyphRasterizer {
public:
  CGlyphRasterizer();
  ~CGlyphRasterizer();
  CGlyphRasterizer(const CGlyphRasterizer&) = delete;
  CGlyphRasterizer& operator=(const CGlyphRasterizer&) = delete;

  // Loads the face for a kind (kept while the kind stays) and sets the em height in
  // pixels; false when no font file is found or the font cannot be used.
  bool SetFont(FaceKind kind, bool vertical, int emPixels);
  // Draws the character, clipped to width x height: each pixel the glyph touches gets its
  // coverage, the others are left as they are. False without a font or for a text that
  // is not one character; a character the font lacks draws nothing and is true.
  bool Draw(std::string_view cp932, uint8_t* canvas, int pitch, int width, int height);
  // The baseline's row below the cell top for the current em height, rounded to whole
  // pixels (glyphs are placed on the exact one, to a 64th of a pixel).
  int Ascent() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::text
