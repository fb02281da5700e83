// Text a game shows and the text sprite's record. A first byte with bit 0 clear: the rest
// is text with markup on (bit 1: line breaks shown); with bit 0 set: a text sprite record.
// The sprite is then laid out with a window and a highlight, hit, dumped and saved, over
// glyphs made as small pictures of the font's arithmetic size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/common/ref_forms.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/draw_state.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/text_sprite.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  static auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  static graph::CGraph graph;
  static CBoxGlyphs glyphs(factory.Get());
  parts::sprites::SSpriteServices services;
  services.factory = factory.Get();
  services.graph = &graph;
  services.report = [](const std::string&) {};
  parts::sprites::SetSpriteServices(services);
  parts::sprites::SetGlyphSource(&glyphs);

  auto* sprite = new parts::sprites::CTextSprite();
  if (data[0] & 1) {
    fileimage::CFileImageAnalyser in(data + 1, size - 1);
    sprite->Load(18, in);
  } else {
    sprite->SetTagProcessing(true);
    sprite->SetShowLineBreaks((data[0] & 2) != 0);
    sprite->SetMsPerChar(10);
    sprite->SetText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  parts::core::SDrawState state(1280, 720);
  sprite->AddTime(25);
  sprite->SetDrawState(state);
  sprite->SetSurfaceArea(3, 2, 40, 30);
  sprite->AddHighlight(1, 5, 9, 9, 9);
  state.originMode = 5;
  sprite->SetDrawState(state);
  sprite->HitTest(5, 5, state, true);
  sprite->GetWidth();
  std::string text;
  sprite->Dump("", text);
  fileimage::CFileImageMaker out;
  sprite->Save(out);
  sprite->Release();
  parts::sprites::SetGlyphSource(nullptr);
  parts::sprites::SetSpriteServices({});
  return 0;
}
