// links: parts_engine parts_sprites graphics_surfacefactory graphics_graph testsupport
// The parts engine's per-frame update against its floor in the same run: 1,000 and
// 10,000 plain CG parts spread over three controllers, updated, sorted and queued to a
// sprite scene that only collects (UpdatePartsEngine), against a flat loop doing the same
// 4x4 multiplies (one per part, with its root's matrix) and a std::sort of the same
// (z, y, x) keys. The steady state's heap allocations per frame are counted as well.
// Before timing, each frame must queue every part's sprite once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/bench_main.h"
#include "bench/counted_allocations.h"
#include "bench/output_check.h"
#include "bench/parts_scene.h"
#include "bench/ratio_reporter.h"
#include "foundation/math3d/math3d.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/surfacefactory/surface.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

constexpr int kW = 1280, kH = 720, kSize = 32, kControllers = 3;

// An engine whose scene A holds `count` CG parts under three stacked controllers.
struct EngineSetup {
  explicit EngineSetup(int count)
  {
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.scene = &scene;
    services.surfaces = &surfaces;
    spriteServices = services;
    host.spriteServices = &spriteServices;
    parts::sprites::InstallPlainView();
    picture = common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(kSize, kSize, true, true));
    engine = bench::MakePartsEngine(host);
    bench::MakeCGParts(*engine, count, kControllers, {picture.Get()}, kW, kH, kSize, 11);
    Frame();
  }
  ~EngineSetup()
  {
    engine.reset();
    scene.ClearQueue();
    surfaces.ReleaseAllDrawables();
    parts::core::SetPlainViewMaker(nullptr);
    spriteServices = {};
  }
  void Frame()
  {
    parts::core::SControllerFrame frame;
    frame.elapsedMs = 16;
    engine->UpdatePartsEngine(frame, input);
  }

  // The surfaces made under this setup's services, let go of before the renderer.
  parts::sprites::CSpriteSurfaceList surfaces;
  parts::sprites::SSpriteServices spriteServices;  // what the sprites draw through
  testsupport::parts::FakePartsHost host;
  spriteengine::CSceneRenderer scene;
  common::CRef<ISurface> picture;
  std::unique_ptr<parts::engine::CGUIEngine> engine;
  parts::core::SInputFrame input;
};

void UpdatePartsEngine(benchmark::State& state)
{
  EngineSetup setup(int(state.range(0)));
  setup.Frame();
  const uint64_t before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    setup.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(std::max(frames, 1L));
  state.counters["queued"] = double(setup.scene.GetQueue().size());
}

// The floor: one 4x4 multiply per part with its root's matrix, and the sort of its keys.
void FlatFloor(benchmark::State& state)
{
  const int count = int(state.range(0));
  struct Key {
    int32_t z, y, x;
    int32_t index;
  };
  std::mt19937 random(11);
  const size_t n = static_cast<size_t>(count);
  std::vector<math3d::SMatrix> steps(n), composed(n);
  std::vector<Key> keys(n), sorted(n);
  for (int i = 0; i < count; ++i) {
    steps[size_t(i)].m[3][0] = float(random() % (kW - kSize));
    steps[size_t(i)].m[3][1] = float(random() % (kH - kSize));
    keys[size_t(i)] = {int32_t(random() % 100), 0, 0, i};
  }
  math3d::SMatrix root[kControllers];
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      math3d::MatrixMultiply(composed[size_t(i)], steps[size_t(i)], root[i % kControllers]);
      keys[size_t(i)].x = int32_t(composed[size_t(i)].m[3][0]);
      keys[size_t(i)].y = int32_t(composed[size_t(i)].m[3][1]);
    }
    sorted = keys;
    std::sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) {
      if (a.z != b.z) return a.z < b.z;
      if (a.y != b.y) return a.y < b.y;
      return a.x < b.x;
    });
    benchmark::DoNotOptimize(sorted.front().index);
  }
}

// A frame queues every part's sprite once, and the next frame the same number.
void CheckOutputs()
{
  for (const int count : {1000, 10000}) {
    EngineSetup setup(count);
    bench::RequireSame(setup.scene.GetQueue().size(), size_t(count), "sprites queued by the first frame");
    setup.scene.ClearQueue();
    setup.Frame();
    bench::RequireSame(setup.scene.GetQueue().size(), size_t(count), "sprites queued by the next frame");
  }
  bench::Checked("every frame queues each part's sprite once");
}

BENCHMARK(UpdatePartsEngine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlatFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nParts engine update, our time / floor (goal: 3.0 or less; allocs_per_frame above: 0):\n");
  reporter.PrintMinMedianRatio("1,000 CG parts, 3 controllers", "UpdatePartsEngine/1000", "FlatFloor/1000");
  reporter.PrintMinMedianRatio("10,000 CG parts, 3 controllers", "UpdatePartsEngine/10000", "FlatFloor/10000");
  benchmark::Shutdown();
  return 0;
}
