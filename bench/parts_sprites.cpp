// links: parts_sprites graphics_glrenderer graphics_viewtrans graphics_graph platform_gpu testsupport
// The parts sprites against their peers in the same run:
// - the hit test of a 512 x 512 picture turned in perspective (pixel test on), per point,
//   against projecting the quad's four corners alone (what any quad test must do first);
// - the per-frame hand-over of 2,000 CG sprites (their SetDrawState and Draw, the queue
//   emptied after), against the sprite scene's own build of the same 2,000 queued
//   drawables (vertex data and its upload, on the headless GL context): once with the
//   sprites standing still (a quad that did not change is not projected again) and once
//   with every sprite moving every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_scene.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "contracts/graphics/dx_plugin.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/surfacefactory/surface.h"
#include "graphics/viewtrans/transition.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "platform/gpu/gl_context.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture.h"

namespace {

constexpr int kW = 1280, kH = 720, kBig = 512, kPoints = 1024, kSize = 64, kPictures = 8, kSprites = 2000;

ISurface* SurfaceOf(const testsupport::writers::Picture& p)
{
  ISurface* s = surfacefactory::CSurface::Create(p.width, p.height, true, true);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int k = 0; k < 4; ++k) s->GetPixelAddress(x, y)[k] = p.At(x, y)[k];
  return s;
}

struct HitSetup {
  HitSetup()
  {
    common::CRef<ISurface> big =
        common::CRef<ISurface>::Adopt(SurfaceOf(testsupport::writers::RandomPicture(kBig, kBig, 3)));
    surface.SetSurface(big.Get());
    parts::core::SPartValues v;
    v.x = 640;
    v.y = 360;
    v.originMode = 5;
    v.rotationY = 35;
    v.rotationX = 10;
    state.ApplyPart(v);
    const auto& stack = state.GetTransform();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
      const auto p =
          parts::core::ProjectPartPoint(stack.GetProjection(), corners[i][0], corners[i][1], stack.GetComposed());
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    std::mt19937 random(5);
    for (int i = 0; i < kPoints; ++i)
      points.push_back(
          {int(minX) + int(random() % unsigned(maxX - minX)), int(minY) + int(random() % unsigned(maxY - minY))});
  }
  parts::sprites::CSpriteSurface surface{parts::sprites::NoSpriteServices()};
  parts::core::SDrawState state{kW, kH};
  const float corners[4][2] = {{-256, -256}, {256, -256}, {-256, 256}, {256, 256}};
  std::vector<std::array<int, 2>> points;
};

HitSetup& Hits()
{
  static HitSetup setup;
  return setup;
}

void HitTestPerspective(benchmark::State& st)
{
  HitSetup& h = Hits();
  int hits = 0;
  for (auto _ : st)
    for (const auto& p : h.points) hits += h.surface.HitTest(p[0], p[1], h.state, true);
  benchmark::DoNotOptimize(hits);
  st.counters["per_point_ns"] =
      benchmark::Counter(double(kPoints), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ProjectFourCorners(benchmark::State& st)
{
  HitSetup& h = Hits();
  const auto& stack = h.state.GetTransform();
  float sum = 0;
  for (auto _ : st)
    for (const auto& p : h.points) {
      for (const auto& c : h.corners)
        sum += parts::core::ProjectPartPoint(stack.GetProjection(), c[0], c[1], stack.GetComposed()).x;
      benchmark::DoNotOptimize(p);
    }
  benchmark::DoNotOptimize(sum);
}

struct FrameSetup {
  FrameSetup()
  {
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.scene = scene;
    services.surfaces = &surfaces;
    spriteServices = services;

    for (int i = 0; i < kPictures; ++i)
      pictures.push_back(
          common::CRef<ISurface>::Adopt(SurfaceOf(testsupport::writers::RandomPicture(kSize, kSize, uint32_t(i + 1)))));
    std::mt19937 random(7);
    for (int i = 0; i < kSprites; ++i) {
      sprites.push_back(new parts::sprites::CCGSprite(spriteServices));
      sprites.back()->GetSurface().SetSurface(pictures[size_t(i % kPictures)].Get());
      parts::core::SPartValues v;
      v.x = float(random() % (kW - kSize));
      v.y = float(random() % (kH - kSize));
      v.alpha = 200;
      states.emplace_back(kW, kH);
      states.back().ApplyPart(v);
      v.x += 1.0f;
      moved.emplace_back(kW, kH);
      moved.back().ApplyPart(v);
    }
    // The peer's queue: the same drawables, placed by the same draw states.
    HandOver();
    peerQueue = scene->GetQueue();
    for (spriteengine::CSprite* s : peerQueue) s->AddRef();
    scene->ClearQueue();
  }
  void HandOver(const std::vector<parts::core::SDrawState>& from)
  {
    for (int i = 0; i < kSprites; ++i) {
      sprites[size_t(i)]->SetDrawState(from[size_t(i)]);
      sprites[size_t(i)]->Draw();
    }
  }
  void HandOver() { HandOver(states); }
  // The surfaces made under this setup's services, let go of before the renderer.
  parts::sprites::CSpriteSurfaceList surfaces;
  parts::sprites::SSpriteServices spriteServices;  // what the sprites draw through
  bench::CGlScene gl{kW, kH};
  spriteengine::CSceneRenderer* scene = gl.scene;
  std::vector<common::CRef<ISurface>> pictures;
  std::vector<parts::sprites::CCGSprite*> sprites;
  std::vector<parts::core::SDrawState> states;
  std::vector<parts::core::SDrawState> moved;  // every sprite one pixel to the right
  std::vector<spriteengine::CSprite*> peerQueue;
};

FrameSetup& Frames()
{
  static FrameSetup setup;
  return setup;
}

void HandOverSprites(benchmark::State& st)
{
  FrameSetup& f = Frames();
  for (auto _ : st) {
    f.HandOver();
    f.scene->ClearQueue();
  }
}

// Every sprite moves every frame, so no quad is the one projected before.
void HandOverMovingSprites(benchmark::State& st)
{
  FrameSetup& f = Frames();
  bool odd = false;
  for (auto _ : st) {
    f.HandOver((odd = !odd) ? f.moved : f.states);
    f.scene->ClearQueue();
  }
}

void SceneBuild(benchmark::State& st) { Frames().gl.TimeBuild(st, Frames().peerQueue); }

// The hit test finds some points in and some out of the turned picture; a hand-over queues
// the very drawables the peer's build takes, and the moved one as many.
void CheckOutputs()
{
  HitSetup& h = Hits();
  int hits = 0;
  for (const auto& p : h.points) hits += h.surface.HitTest(p[0], p[1], h.state, true);
  bench::Require(hits > kPoints / 10 && hits < kPoints, "the hit test finds " + std::to_string(hits) + " points");
  FrameSetup& f = Frames();
  f.HandOver();
  const std::vector<spriteengine::CSprite*> queued = f.scene->GetQueue();
  f.scene->ClearQueue();
  bench::RequireSame(queued.size(), size_t{kSprites}, "sprites handed over");
  bench::RequireSame(queued, f.peerQueue, "the drawables handed over / the peer's");
  f.HandOver(f.moved);
  bench::RequireSame(f.scene->GetQueue().size(), size_t{kSprites}, "moved sprites handed over");
  f.scene->ClearQueue();
  bench::Checked("the hit test finds " + std::to_string(hits) + " of " + std::to_string(kPoints) +
                 " points; a hand-over queues the peer's 2,000 drawables");
}

BENCHMARK(HitTestPerspective);
BENCHMARK(ProjectFourCorners);
BENCHMARK(HandOverSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandOverMovingSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nParts sprites, our time / peer time:\n");
  reporter.PrintMinMedianRatio("hit test, 512 px quad (goal 3.0)", "HitTestPerspective", "ProjectFourCorners");
  reporter.PrintMinMedianRatio("2,000 sprites handed over (goal 0.5)", "HandOverSprites", "SceneBuild");
  reporter.PrintMinMedianRatio("2,000 moving sprites handed over", "HandOverMovingSprites", "SceneBuild");
  benchmark::Shutdown();
  // The sprites let go of their drawables before the renderer.
  Frames().surfaces.ReleaseAllDrawables();
  return 0;
}
