// links: parts_engine parts_sprites graphics_glrenderer graphics_viewtrans graphics_surfacefactory graphics_graph
// platform_gpu testsupport
// pkg-config: epoxy
// A full game frame of 2,000 plain CG parts (64 x 64 pictures with alpha, eight pictures,
// spread over three controllers) at 1280 x 720 on the hidden GL context: the parts engine's
// update, which queues the shown sprites, then the sprite scene's draw of that queue (its
// build, the graph engine's frame through the scene's plug-in, and the raster to the end).
// Both rows run the same whole frames; each times its own share of them, so the ratio
// compares the engine's share with the scene's draw of the same sprites in the same
// frames. Goal: the engine's share at most 0.5 times the scene's draw. Before timing, a
// frame must queue every part's sprite and draw the pixels under the parts, read back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include <epoxy/gl.h>
#include <random>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_scene.h"
#include "bench/output_check.h"
#include "bench/parts_scene.h"
#include "bench/ratio_reporter.h"
#include "graphics/surfacefactory/surface.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "platform/gpu/gl_calls.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

constexpr int kW = 1280, kH = 720, kSize = 64, kPictures = 8, kParts = 2000, kControllers = 3;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A picture with a diagonal band of alpha, so that blending does real work.
common::CRef<ISurface> MakePicture(int index)
{
  auto picture = common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(kSize, kSize, true, true));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      uint8_t* p = picture->GetPixelAddress(x, y);
      p[0] = uint8_t(32 * index);
      p[1] = uint8_t(4 * x);
      p[2] = uint8_t(4 * y);
      p[3] = uint8_t((x + y) % kSize < kSize / 2 ? 255 : 128);
    }
  return picture;
}

struct Setup {
  Setup() : gl(kW, kH)
  {
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.scene = gl.scene;
    services.surfaces = &surfaces;
    spriteServices = services;
    host.spriteServices = &spriteServices;
    parts::sprites::InstallPlainView();
    for (int i = 0; i < kPictures; ++i) pictures.push_back(MakePicture(i));
    engine = bench::MakePartsEngine(host);
    std::vector<ISurface*> shown;
    for (const auto& p : pictures) shown.push_back(p.Get());
    bench::MakeCGParts(*engine, kParts, kControllers, shown, kW, kH, kSize, 7);
    // The textures are made and the state settled before anything is timed.
    for (int i = 0; i < 3; ++i) Frame();
  }
  ~Setup()
  {
    engine.reset();
    gl.scene->ClearQueue();
    surfaces.ReleaseAllDrawables();
    parts::core::SetPlainViewMaker(nullptr);
    spriteServices = {};
  }

  // One whole frame; the engine's share and the scene's draw come back in seconds.
  bool Frame(double* engineShare = nullptr, double* sceneDraw = nullptr)
  {
    glrenderer::CGraphEngine* e = gl.engine;
    const auto t0 = Clock::now();
    parts::core::SControllerFrame frame;
    frame.elapsedMs = 16;
    engine->UpdatePartsEngine(frame, input);
    const auto t1 = Clock::now();
    bool ok = gl.scene->Build(e, 0, 0, kW, kH) && e->BeginFrame();
    e->ResetRenderState();
    ok = ok && e->SetBackBufferTarget() && e->DrawPlugins() && e->EndFrame();
    platform::gpu::Finish();
    const auto t2 = Clock::now();
    if (engineShare) *engineShare = Seconds(t0, t1);
    if (sceneDraw) *sceneDraw = Seconds(t1, t2);
    return ok;
  }

  // The surfaces made under this setup's services, let go of before the renderer.
  parts::sprites::CSpriteSurfaceList surfaces;
  parts::sprites::SSpriteServices spriteServices;  // what the sprites draw through
  bench::CGlScene gl;
  testsupport::parts::FakePartsHost host;
  std::vector<common::CRef<ISurface>> pictures;
  std::unique_ptr<parts::engine::CGUIEngine> engine;
  parts::core::SInputFrame input;
};

Setup& S()
{
  static Setup setup;
  return setup;
}

// Whole frames, each iteration timed by the engine's share (`engineSide`) or by the
// scene's draw.
void Frames(benchmark::State& state, bool engineSide)
{
  Setup& s = S();
  s.gl.context->MakeCurrent();
  double engineTotal = 0, sceneTotal = 0;
  for (auto _ : state) {
    double engineShare = 0, sceneDraw = 0;
    if (!s.Frame(&engineShare, &sceneDraw)) state.SkipWithError("frame failed");
    engineTotal += engineShare;
    sceneTotal += sceneDraw;
    state.SetIterationTime(engineSide ? engineShare : sceneDraw);
  }
  const double n = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["engine_us"] = engineTotal / n * 1e6;
  state.counters["scene_us"] = sceneTotal / n * 1e6;
  state.counters["queued"] = double(s.gl.scene->GetQueue().size());
}

void EngineShare(benchmark::State& state) { Frames(state, true); }
void SceneDraw(benchmark::State& state) { Frames(state, false); }

// The engine's back buffer as drawn last: whether each pixel is other than black, top row
// first (the back buffer holds it first; it is flipped when shown).
std::vector<uint8_t> CoveredPixels(const bench::CGlScene& gl)
{
  std::vector<uint8_t> rgba(size_t{kW} * kH * 4), covered(size_t{kW} * kH);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.engine->Device().GetBackBufferTarget());
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (size_t i = 0; i < covered.size(); ++i) covered[i] = rgba[4 * i] | rgba[4 * i + 1] | rgba[4 * i + 2] ? 1 : 0;
  return covered;
}

// A frame must queue every part's sprite and draw, with no GL error, the pixels under the
// parts' rectangles (placed as MakeCGParts places them) and none outside.
void CheckOutputs()
{
  Setup& s = S();
  s.gl.context->MakeCurrent();
  while (glGetError() != GL_NO_ERROR) {}
  parts::core::SControllerFrame frame;
  frame.elapsedMs = 16;
  s.engine->UpdatePartsEngine(frame, s.input);
  const size_t queued = s.gl.scene->GetQueue().size();
  glrenderer::CGraphEngine* e = s.gl.engine;
  glBindFramebuffer(GL_FRAMEBUFFER, e->Device().GetBackBufferTarget());
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  bool ok = s.gl.scene->Build(e, 0, 0, kW, kH) && e->BeginFrame();
  e->ResetRenderState();
  ok = ok && e->SetBackBufferTarget() && e->DrawPlugins() && e->EndFrame();
  bench::Require(ok && glGetError() == GL_NO_ERROR, "the frame failed or raised a GL error");
  bench::RequireSame(queued, size_t{kParts}, "sprites queued");
  std::vector<uint8_t> rectangles(size_t{kW} * kH);
  std::mt19937 random(7);
  for (int c = 0; c < kControllers; ++c)
    for (int i = c; i < kParts; i += kControllers) {
      const int x = int(random() % unsigned(kW - kSize)), y = int(random() % unsigned(kH - kSize));
      random();  // z
      for (int r = 0; r < kSize; ++r) std::memset(&rectangles[size_t(y + r) * kW + size_t(x)], 1, kSize);
    }
  const std::vector<uint8_t> covered = CoveredPixels(s.gl);
  int64_t inside = 0, coveredInside = 0, coveredOutside = 0;
  for (size_t i = 0; i < covered.size(); ++i) {
    inside += rectangles[i];
    (rectangles[i] ? coveredInside : coveredOutside) += covered[i];
  }
  std::printf("the frame: %lld of the %lld pixels under the parts drawn, %lld outside them\n",
              static_cast<long long>(coveredInside), static_cast<long long>(inside),
              static_cast<long long>(coveredOutside));
  // Within 3 %: a sprite near the screen's edges lands a few pixels from its rectangle
  // (the interior matches to the pixel).
  bench::Require(coveredInside * 100 >= inside * 95 && coveredOutside * 100 <= inside * 3,
                 "the frame does not show the parts where they are placed");
  bench::Checked("a frame queues the 2,000 sprites and draws them where the parts are");
}

BENCHMARK(EngineShare)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 5);
  S();  // context, engine, parts and textures are made before anything is timed
  CheckOutputs();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n2,000 CG parts at 1280 x 720, the parts engine's share / the scene's draw (goal 0.5 or less):\n");
  reporter.PrintMinMedianRatio("full frame", "EngineShare", "SceneDraw");
  benchmark::Shutdown();
  return 0;
}
