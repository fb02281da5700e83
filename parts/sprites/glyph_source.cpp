/*
 * Answers requests for character pictures, widths and dashes by turning the character property
 * into a text style and passing the request on to the engine's text surfaces. A stateless stand-by
 * source refuses every request.
 */
#include "parts/sprites/glyph_source.h"

#include "graphics/textsurface/text_surfaces.h"

namespace parts::sprites {

namespace {

class CEmptyGlyphSource final : public IGlyphSource {
public:
  ISurface* GetGlyph(const CCharSpriteProperty&, std::string_view) override { return nullptr; }
  bool GetWidth(const CCharSpriteProperty&, std::string_view, int&) override { return false; }
  ISurface* CreateDash(const CCharSpriteProperty&, int, int) override { return nullptr; }
};

}  // namespace

IGlyphSource& NoGlyphs()
{
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static CEmptyGlyphSource none;
  return none;
}

ISurface* CTextSurfaceGlyphs::GetGlyph(const CCharSpriteProperty& property, std::string_view character)
{
  // The style is written in place, so it has to be set before the request that draws with it.
  ToTextStyle(property, m_surfaces->Style());
  return m_surfaces->GetTextSurface(character);
}

bool CTextSurfaceGlyphs::GetWidth(const CCharSpriteProperty& property, std::string_view character, int& width)
{
  textsurface::CTextSurfaceProperty style;
  ToTextStyle(property, style);
  return m_surfaces->GetTextWidth(style, character, width);
}

ISurface* CTextSurfaceGlyphs::CreateDash(const CCharSpriteProperty& property, int width, int height)
{
  ToTextStyle(property, m_surfaces->Style());
  return m_surfaces->CreateDashSurface(width, height);
}

}  // namespace parts::sprites
