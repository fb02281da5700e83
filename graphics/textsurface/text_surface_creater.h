#pragma once
// Draws one character in a text style into a new 32-bit colour-and-alpha picture: the
// glyph comes from the outline fonts (types below 256), drawn anti-aliased at the picture's
// size, or from the game's font pack, drawn at four times the size and averaged down;
// either is thickened for bold and edge. Entry thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/textsurface/font_pack.h"
#include "graphics/textsurface/text_composer.h"

namespace platform::text {
class CGlyphRasterizer;
}

namespace textsurface {

class CTextSurfaceCreater : public CTextComposer {
public:
  CTextSurfaceCreater();
  ~CTextSurfaceCreater() override;

  // A new picture with one reference for the caller, or null. A character the font pack
  // lacks gives a transparent picture of the estimated width.
  ISurface* CreateTextSurface(const CTextSurfaceProperty& style, std::string_view text);
  // The width the character's picture will have; false for a pack font whose pack or
  // glyph is missing (the estimate plus margin is still written).
  bool GetTextWidth(const CTextSurfaceProperty& style, std::string_view text, int& width);

  void SetFontPackPath(std::string path) { m_fontPackPath = std::move(path); }
  // Opens the pack on first use; a pack that opened stays open even when refused.
  bool EnsureFontPack();
  CExternalFontPack& FontPack() { return m_fontPack; }

  // Back to the state after construction: font, canvas, buffers, pack and graphics.
  void ReleaseResources();

  // Sets canvas columns of a glyph stored as 1-bit rows (bottom row first) for a w x h
  // picture; false when the bits are not exactly 4h rows of the glyph's row length.
  bool ExpandGlyphBits(int glyphWidth, int w, int h, const std::vector<uint8_t>& bits);

private:
  bool RenderExternalGlyph(const CTextSurfaceProperty& style, std::string_view text, int& w, int& h);
  bool RenderOutlineGlyph(const CTextSurfaceProperty& style, std::string_view text, int& w, int& h);
  bool SelectFont(const CTextSurfaceProperty& style);

  std::unique_ptr<platform::text::CGlyphRasterizer> m_rasterizer;
  int m_fontType = -1;
  int m_fontHeight = 0;
  CExternalFontPack m_fontPack;
  std::string m_fontPackPath;
  std::vector<uint8_t> m_glyphBits;
};

}  // namespace textsurface
