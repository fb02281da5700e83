#pragma once
// Where text sprites and controls get their character pictures from: a parts engine's
// sprite services name one (SSpriteServices::glyphs). CTextSurfaceGlyphs answers from an
// engine's text surfaces; tests may hand in sources of their own.
#include <string_view>

#include "contracts/graphics/surface.h"
#include "parts/sprites/char_property.h"

namespace textsurface {
class CTextSurfaces;
}

namespace parts::sprites {

class IGlyphSource {
public:
  // The picture of one character with a reference for the caller; null when there is none.
  virtual ISurface* GetGlyph(const CCharSpriteProperty& property, std::string_view character) = 0;
  // The advance width of one character; false when it cannot be measured.
  virtual bool GetWidth(const CCharSpriteProperty& property, std::string_view character, int& width) = 0;
  // A horizontal bar picture of width x height with a reference for the caller, or null.
  virtual ISurface* CreateDash(const CCharSpriteProperty& property, int width, int height) = 0;

protected:
  ~IGlyphSource() = default;
};

// The source without characters: no picture, no width, no bar. What services that name no
// source of their own answer with.
IGlyphSource& NoGlyphs();

// Text surfaces as a glyph source: every picture request first makes the property their
// current style (and it stays so); widths leave the current style alone.
class CTextSurfaceGlyphs final : public IGlyphSource {
public:
  // Borrowed: the text surfaces outlive this source.
  explicit CTextSurfaceGlyphs(textsurface::CTextSurfaces& surfaces) : m_surfaces(&surfaces) {}

  ISurface* GetGlyph(const CCharSpriteProperty& property, std::string_view character) override;
  bool GetWidth(const CCharSpriteProperty& property, std::string_view character, int& width) override;
  ISurface* CreateDash(const CCharSpriteProperty& property, int width, int height) override;

private:
  textsurface::CTextSurfaces* m_surfaces;
};

}  // namespace parts::sprites
