#pragma once
// What the sprite entry points run over: the real surface factory and software graph as
// the sprites' services (reports dropped, no CG found), and font glyphs made as small
// pictures of the font's arithmetic size, for one input.
#include <string>
#include <string_view>

#include "graphics/surfacefactory/surface_factory.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/sprite_services.h"
#include "testsupport/parts/process_sprite_services.h"

class CBoxGlyphs final : public parts::sprites::IGlyphSource {
public:
  explicit CBoxGlyphs(ISurfaceFactory* factory) : m_factory(factory) {}
  ISurface* GetGlyph(const parts::sprites::CCharSpriteProperty& p, std::string_view c) override
  {
    int w = 0;
    GetWidth(p, c, w);
    return Box(w, parts::sprites::CellHeight(p));
  }
  bool GetWidth(const parts::sprites::CCharSpriteProperty& p, std::string_view c, int& width) override
  {
    width = (c.size() == 2 ? p.fontSize : p.fontSize / 2) % 64;
    return true;
  }
  ISurface* CreateDash(const parts::sprites::CCharSpriteProperty&, int w, int h) override { return Box(w, h); }

private:
  // Small pictures only: the arithmetic matters here, not the size.
  ISurface* Box(int w, int h)
  {
    return w > 0 && h > 0 ? m_factory->CreateColorAlphaSurface(w % 64 + 1, h % 64 + 1, 32) : nullptr;
  }
  ISurfaceFactory* m_factory;
};

class ScopedSpriteFuzzServices {
public:
  ScopedSpriteFuzzServices()
  {
    static CBoxGlyphs glyphs(testsupport::parts::TestSurfaceFactory());
    sprites = testsupport::parts::QuietProcessSpriteServices();
    sprites.glyphs = &glyphs;
  }
  ScopedSpriteFuzzServices(const ScopedSpriteFuzzServices&) = delete;
  ScopedSpriteFuzzServices& operator=(const ScopedSpriteFuzzServices&) = delete;

  parts::sprites::SSpriteServices sprites;  // what the sprites under test draw through
};
