// links: parts_flat graphics_decodecg graphics_surfacefactory testsupport
// A thousand living particles of one emitter recomputed for a frame, in path modes 0
// (straight), 1 (curve through a control point) and 2 (curve through a point picked on a
// control image), against the floor of that work: the same number of random words drawn
// from the same generator, turned into floats and summed. Each mode is measured twice: the
// same frame drawn again, and the next frame each time (as playing does: 20 particles are
// born, the others a frame older). The ratios (our time / floor) are printed after the
// table; the goal is 3 or less. A particle keeps the words it drew on the frame it first
// showed, so the floor (every living particle's words drawn afresh) is the cost of what a
// frame would draw without that. Before timing, each mode's frame must show its 1,000
// particles, whether drawn again or stepped to, and the floor draw as many words as the frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/picture_decoder.h"
#include "bench/ratio_reporter.h"
#include "foundation/math/rand521.h"
#include "parts/flat/flat_emitter_view.h"
#include "testsupport/flat/flat_writer.h"
#include "testsupport/writers/picture.h"
#include "testsupport/writers/picture_files.h"

namespace {

namespace tf = testsupport::flat;
using parts::flat::CFlatData;
using parts::flat::CFlatEmitterView;

// 20 particles born a frame, each living 50 frames: frames 99 to 1,049 show 1,000 of them.
constexpr int kLayerFrames = 1100;
constexpr int kLifetime = 50;
constexpr int kPerFrame = 20;
constexpr int32_t kFrame = 99;
constexpr int32_t kLastFullFrame = kLayerFrames - kLifetime;

CFlatData* MakeFlat(int32_t pathMode)
{
  tf::Emitter e;  // the writer's: sphere, random sizes and rotations, gravity with drag, fades
  e.image = "p.png";
  e.controlImage = "c.png";
  e.pathMode = pathMode;
  e.spread = 0.0f;  // no cone sampling: its draws would hide everything else
  e.lifetime = kLifetime;
  e.count = kPerFrame * (kLayerFrames - kLifetime + 1);
  tf::Layer layer{"fx", "fx", 3, 0, {}, std::vector<tf::GraphicKey>(kLayerFrames), {}, {}, {}};
  for (int i = 0; i < kLayerFrames; ++i) layer.keys[size_t(i)].x = float(i % 40) * 4.0f;
  tf::Timeline main;
  main.layers.push_back(layer);
  testsupport::writers::Picture control = testsupport::writers::RandomPicture(64, 64, 5);
  tf::Header header;
  const std::vector<uint8_t> bytes =
      tf::FlatWriter()
          .Head(header)
          .Library(
              {tf::ImageEntry("p.png", testsupport::writers::WritePng(testsupport::writers::Picture(8, 8)), 12),
               tf::ImageEntry("c.png", testsupport::writers::WritePng(control), 12), tf::EmitterEntry("fx", e, 12)},
              true)
          .Main(main, 12)
          .Take();
  auto* flat = new CFlatData;
  if (!flat->Read(bytes, bench::PictureDecoder())) {
    flat->Release();
    return nullptr;
  }
  return flat;
}

struct Scene {
  CFlatData* flat = nullptr;
  CFlatEmitterView* view = nullptr;
  uint64_t wordsPerFrame = 0;
  int32_t frame = kFrame;
};

// The emitter after stepping up to the measured frame, with the words one frame draws; a
// scene of its own for the stepping runs.
Scene& SceneOf(int32_t pathMode, bool stepping = false)
{
  static Scene scenes[2][3];
  Scene& s = scenes[stepping ? 1 : 0][pathMode];
  if (s.view) return s;
  s.flat = MakeFlat(pathMode);
  if (!s.flat) return s;
  s.view = new CFlatEmitterView(nullptr);
  s.view->Bind(s.flat, s.flat->GetEmitter("fx"));
  const auto& layer = *s.flat->GetMainTimeLine()->GetLayers()[0];
  const parts::core::SDrawState state(1280, 720);
  for (int32_t f = 0; f < kFrame; ++f) s.view->Update(f, true, layer, state, false);
  const uint64_t before = s.view->GetRandom().GetWordCount();
  s.view->Update(kFrame, true, layer, state, true);
  s.wordsPerFrame = s.view->GetRandom().GetWordCount() - before;
  return s;
}

// Arguments: the path mode, then 0 to draw the measured frame again or 1 to go to the next
// frame each time (past the last frame of 1,000 particles back to the first: a jump back
// once in 950 frames).
void Particles(benchmark::State& state)
{
  const bool stepping = state.range(1) != 0;
  Scene& s = SceneOf(int32_t(state.range(0)), stepping);
  if (!s.view) {
    state.SkipWithError("the flat does not read");
    return;
  }
  const auto& layer = *s.flat->GetMainTimeLine()->GetLayers()[0];
  const parts::core::SDrawState drawState(1280, 720);
  for (auto _ : state) {
    if (stepping) s.frame = s.frame >= kLastFullFrame ? kFrame : s.frame + 1;
    s.view->Update(s.frame, true, layer, drawState, true);
    benchmark::DoNotOptimize(s.view->GetShownCount());
  }
  state.counters["particles"] = double(s.view->GetShownCount());
}

// The same words from one rewound generator per emission frame, as floats, summed.
void RandomDrawsAlone(benchmark::State& state)
{
  const Scene& s = SceneOf(int32_t(state.range(0)));
  math::CRand521 generator;
  generator.Seed(1234);
  // Every word of the frame: the emissions share them out, the first ones one more.
  const uint64_t perEmission = s.wordsPerFrame / kLifetime, extra = s.wordsPerFrame % kLifetime;
  for (auto _ : state) {
    float sum = 0.0f;
    for (int h = 0; h < kLifetime; ++h) {
      generator.Rewind();
      for (uint64_t i = 0; i < perEmission + (uint64_t(h) < extra ? 1 : 0); ++i)
        sum += static_cast<float>(static_cast<double>(generator.Next()) / 4294967296.0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["words"] = double(s.wordsPerFrame);
}

void CheckOutputs()
{
  for (int32_t mode = 0; mode < 3; ++mode) {
    const std::string what = "path mode " + std::to_string(mode);
    for (const bool stepping : {false, true}) {
      Scene& s = SceneOf(mode, stepping);
      bench::Require(s.view != nullptr, what + ": the flat does not read");
      bench::RequireSame(s.view->GetShownCount(), decltype(s.view->GetShownCount())(kLifetime * kPerFrame),
                         what + ": particles shown");
      const auto& layer = *s.flat->GetMainTimeLine()->GetLayers()[0];
      s.view->Update(kFrame + 1, true, layer, parts::core::SDrawState(1280, 720), true);
      bench::RequireSame(s.view->GetShownCount(), decltype(s.view->GetShownCount())(kLifetime * kPerFrame),
                         what + ": particles shown on the next frame");
      s.view->Update(kFrame, true, layer, parts::core::SDrawState(1280, 720), true);
    }
    const Scene& s = SceneOf(mode);
    bench::Require(s.wordsPerFrame >= uint64_t(kLifetime), what + ": the frame draws no words");
  }
  bench::Checked("every mode shows its 1,000 particles; the floor draws the frame's words");
}

}  // namespace

BENCHMARK(Particles)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(RandomDrawsAlone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1,000 living particles recomputed for one frame, our time / random draws alone (goal 3 or less):\n");
  reporter.PrintRatio("path mode 0 (straight)", "Particles/0/0", "RandomDrawsAlone/0");
  reporter.PrintRatio("path mode 1 (control point)", "Particles/1/0", "RandomDrawsAlone/1");
  reporter.PrintRatio("path mode 2 (control image)", "Particles/2/0", "RandomDrawsAlone/2");
  reporter.PrintRatio("path mode 0, the next frame", "Particles/0/1", "RandomDrawsAlone/0");
  reporter.PrintRatio("path mode 1, the next frame", "Particles/1/1", "RandomDrawsAlone/1");
  reporter.PrintRatio("path mode 2, the next frame", "Particles/2/1", "RandomDrawsAlone/2");
  benchmark::Shutdown();
  return 0;
}
