#pragma once
// Text sprites over a fake glyph source with simple arithmetic: a single-byte character is
// half the font size wide, a double-byte one the size, every glyph as high as the cell
// height and filled with the text colour; "?" has no picture. Bars are pictures whose red
// channel is the column, so a cut piece shows where it came from. The real surface
// factory and software graph make the surfaces; the scene only collects the queue.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "foundation/common/sjis.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/text_chars.h"
#include "parts/sprites/text_sprite.h"
#include "testsupport/parts/process_sprite_services.h"

namespace text_test {

using parts::sprites::CCharSpriteProperty;
using parts::sprites::CTextLineSprite;
using parts::sprites::CTextSprite;

class FakeGlyphs final : public parts::sprites::IGlyphSource {
public:
  explicit FakeGlyphs(ISurfaceFactory* factory) : m_factory(factory) {}

  static int Width(const CCharSpriteProperty& p, std::string_view c)
  {
    return c.size() == 2 ? p.fontSize : p.fontSize / 2;
  }
  ISurface* GetGlyph(const CCharSpriteProperty& p, std::string_view c) override
  {
    ++glyphs;
    if (c == "?") return nullptr;
    const int w = Width(p, c), h = parts::sprites::CellHeight(p);
    ISurface* s = w > 0 && h > 0 ? m_factory->CreateColorAlphaSurface(w, h, 32) : nullptr;
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* px = s->GetPixelAddress(x, y);
        px[0] = uint8_t(p.color[0]), px[1] = uint8_t(p.color[1]), px[2] = uint8_t(p.color[2]), px[3] = 255;
      }
    return s;
  }
  bool GetWidth(const CCharSpriteProperty& p, std::string_view c, int& width) override
  {
    width = Width(p, c);
    return true;
  }
  ISurface* CreateDash(const CCharSpriteProperty&, int w, int h) override
  {
    dashes.push_back({w, h});
    ISurface* s = m_factory->CreateColorAlphaSurface(w, h, 32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* px = s->GetPixelAddress(x, y);
        px[0] = uint8_t(x), px[1] = 0, px[2] = 0, px[3] = 255;
      }
    return s;
  }

  int glyphs = 0;
  std::vector<std::pair<int, int>> dashes;

private:
  ISurfaceFactory* m_factory;
};

class TextTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.factory = m_factory.Get();
    services.graph = &m_graph;
    services.scene = &m_scene;
    services.report = [this](const std::string& text) { m_reports.push_back(common::ToUtf8(text)); };
    services.glyphs = &m_glyphs;
    m_services = services;
  }
  void TearDown() override
  {
    m_scene.ClearQueue();
    m_services = {};
  }

  // A 1280 x 720 game's state with the part at (x, y).
  static parts::core::SDrawState StateAt(float x, float y, int32_t originMode = 1)
  {
    parts::core::SDrawState s(1280, 720);
    parts::core::SPartValues v;
    v.x = x;
    v.y = y;
    v.originMode = originMode;
    s.ApplyPart(v);
    return s;
  }
  static std::string S(const char* utf8) { return common::ToSjis(utf8); }

  // What one frame of a sprite queues: each picture's alpha, size and screen corners.
  struct SQueued {
    int alpha, width, height;
    std::array<spriteengine::ScreenTerm, 4> corners;
    bool operator==(const SQueued& o) const
    {
      return alpha == o.alpha && width == o.width && height == o.height &&
             std::memcmp(corners.data(), o.corners.data(), sizeof corners) == 0;
    }
  };
  std::vector<SQueued> Queued(CTextSprite& s, const parts::core::SDrawState& state)
  {
    s.SetDrawState(state);
    s.Draw();
    std::vector<SQueued> out;
    for (const spriteengine::CSprite* d : m_scene.GetQueue())
      out.push_back({d->GetAlpha(), d->GetWidth(), d->GetHeight(), d->GetScreenTerms()});
    m_scene.ClearQueue();
    return out;
  }

  common::CRef<ISurfaceFactory> m_factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  graph::CGraph m_graph;
  spriteengine::CSceneRenderer m_scene;
  parts::sprites::SSpriteServices m_services;  // what the test's sprites draw through
  FakeGlyphs m_glyphs{m_factory.Get()};
  std::vector<std::string> m_reports;
};

// A counted sprite released at the end of the test.
struct OwnedText {
  explicit OwnedText(const parts::sprites::SSpriteServices& services) : p(new CTextSprite(services)) {}
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  CTextSprite* p;
  ~OwnedText() { p->Release(); }
  CTextSprite* operator->() { return p; }
  CTextSprite& operator*() { return *p; }
};

}  // namespace text_test
