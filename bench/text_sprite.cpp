// links: parts_sprites graphics_glrenderer graphics_viewtrans graphics_graph platform_gpu testsupport
// A 2,000-character text sprite (40 rows of 50 code page 932 characters from the real
// text-surface manager, with a test font pack) with one highlight over 500 characters,
// against the sprite scene's own build of the same queued drawables (vertex data and its
// upload, on the headless GL context):
// - the per-frame layout and queueing (the sprite's SetDrawState and Draw, the queue
//   emptied after), with the surfaces made per frame counted (goal 0);
// - the same while the text reveals, every glyph's alpha changing each frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_main.h"
#include "bench/font_pack.h"
#include "bench/gl_scene.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "foundation/common/ref_forms.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/font_pack_format.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "parts/sprites/text_sprite.h"
#include "testsupport/fonts/font_pack_writer.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

constexpr int kW = 1280, kH = 720, kRows = 40, kColumns = 50;

// Counts the surfaces the sprites ask for.
class CCountingFactory final : public common::CKeptRefCount<ISurfaceFactory> {
public:
  ISurface* CreateColorAlphaSurface(int w, int h, int bpp) override
  {
    ++made;
    return m_real->CreateColorAlphaSurface(w, h, bpp);
  }
  ISurface* CreateColorSurface(int w, int h, int bpp) override
  {
    ++made;
    return m_real->CreateColorSurface(w, h, bpp);
  }
  ISurface* CreateAlphaSurface(int w, int h) override
  {
    ++made;
    return m_real->CreateAlphaSurface(w, h);
  }
  long made = 0;

private:
  common::CRef<ISurfaceFactory> m_real = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
};

std::string Text()
{
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    for (int c = 0; c < kColumns; ++c)
      if (c % 2)
        text += std::string{char(0x82), char(0x9F + (row + c) % 83)};
      else
        text += char('A' + (row + c) % 26);
    if (row + 1 < kRows) text += '\n';
  }
  return text;
}

struct Setup {
  Setup() : gl(kW, kH)
  {
    text.Manager().Configure(&factory, testsupport::parts::TestGraph(),
                             bench::WriteBenchFontPack("brenvik-bench-text.fnl"));
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.factory = &factory;
    services.scene = gl.scene;
    services.surfaces = &surfaces;
    services.textSurfaces = &text;
    services.glyphs = &glyphs;
    spriteServices = services;
    for (auto* s : {&still, &revealing}) {
      *s = new parts::sprites::CTextSprite(spriteServices);
      (*s)->SetFontType(256);
      (*s)->AddHighlight(700, 500, 40, 80, 160);
    }
    still->SetText(Text());
    revealing->SetMsPerChar(1);
    revealing->SetText(Text());
    parts::core::SPartValues v;
    v.x = 20;
    v.y = 10;
    state.ApplyPart(v);
    // The peer's queue: the same drawables, placed by the same layout.
    still->SetDrawState(state);
    still->Draw();
    for (spriteengine::CSprite* s : gl.scene->GetQueue()) {
      s->AddRef();
      peerQueue.push_back(s);
    }
    gl.scene->ClearQueue();
  }
  // The surfaces made under this setup's services, let go of before the renderer.
  parts::sprites::CSpriteSurfaceList surfaces;
  parts::sprites::SSpriteServices spriteServices;  // what the sprites draw through
  bench::CGlScene gl;
  CCountingFactory factory;
  parts::sprites::CTextSprite* still = nullptr;
  parts::sprites::CTextSprite* revealing = nullptr;
  parts::core::SDrawState state{kW, kH};
  std::vector<spriteengine::CSprite*> peerQueue;
  textsurface::CTextSurfaces text;  // what the text is drawn with
  parts::sprites::CTextSurfaceGlyphs glyphs{text};
};

Setup& S()
{
  static Setup setup;
  return setup;
}

void Frame(benchmark::State& st, parts::sprites::CTextSprite* sprite)
{
  Setup& s = S();
  const long before = s.factory.made;
  for (auto _ : st) {
    sprite->AddTime(1);
    sprite->SetDrawState(s.state);
    sprite->Draw();
    s.gl.scene->ClearQueue();
  }
  st.counters["surfaces_per_frame"] = double(s.factory.made - before) / double(st.iterations());
}

void TextLayout(benchmark::State& st) { Frame(st, S().still); }
void TextLayoutRevealing(benchmark::State& st)
{
  S().revealing->ResetTime();
  Frame(st, S().revealing);
}

void SceneBuild(benchmark::State& st) { S().gl.TimeBuild(st, S().peerQueue); }

// A frame of the text queues the very drawables the peer's build takes, and there are some.
void CheckOutputs()
{
  Setup& s = S();
  s.still->AddTime(1);
  s.still->SetDrawState(s.state);
  s.still->Draw();
  const std::vector<spriteengine::CSprite*> queued = s.gl.scene->GetQueue();
  s.gl.scene->ClearQueue();
  bench::Require(!s.peerQueue.empty(), "the text queues nothing");
  bench::RequireSame(queued, s.peerQueue, "the drawables a frame queues / the peer's");
  bench::Checked("a frame queues the " + std::to_string(queued.size()) + " drawables the peer builds");
}

BENCHMARK(TextLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextLayoutRevealing)->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nText sprite, our time / peer time:\n");
  reporter.PrintMinMedianRatio("2,000 characters laid out (goal 0.5)", "TextLayout", "SceneBuild");
  reporter.PrintMinMedianRatio("2,000 characters revealing", "TextLayoutRevealing", "SceneBuild");
  benchmark::Shutdown();
  // The sprites let go of their drawables before the renderer.
  S().surfaces.ReleaseAllDrawables();
  return 0;
}
