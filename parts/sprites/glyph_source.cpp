#include "parts/sprites/glyph_source.h"

#include "graphics/textsurface/text_surfaces.h"

namespace parts::sprites {
namespace {

// The text-surface manager: every request first makes the property its current style.
class CManagerGlyphs final : public IGlyphSource {
public:
  ISurface* GetGlyph(const CCharSpriteProperty& property, std::string_view character) override
  {
    return Select(property) ? ::GetTextSurface(character) : nullptr;
  }
  bool GetWidth(const CCharSpriteProperty& property, std::string_view character, int& width) override
  {
    textsurface::CTextSurfaceProperty style;
    ToTextStyle(property, style);
    return ::GetTextWidth(style, character, width);
  }
  ISurface* CreateDash(const CCharSpriteProperty& property, int width, int height) override
  {
    return Select(property) ? ::CreateDashSurface(width, height) : nullptr;
  }

private:
  static bool Select(const CCharSpriteProperty& property)
  {
    textsurface::CTextSurfaceProperty* style = GetCurrentTextStyle();
    if (!style) return false;
    ToTextStyle(property, *style);
    return true;
  }
};

CManagerGlyphs g_managerGlyphs;
IGlyphSource* g_source = nullptr;

}  // namespace

IGlyphSource& GetGlyphSource() { return g_source ? *g_source : g_managerGlyphs; }
void SetGlyphSource(IGlyphSource* source) { g_source = source; }

}  // namespace parts::sprites
