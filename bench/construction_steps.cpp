// links: parts_construction testsupport
// Construction steps on a 1280 x 720 working surface against the plain memory operations
// over the same bytes: the fill step against memset, the blended fill against memset, the
// copy a CG paste draws with against memcpy, the bilinear stretch of a 640 x 360 part
// against memcpy of the 1280 x 720 result (items are pixels, so items/s is pixels/s). And
// the surface cache: finding one list among 1,000 cached lists of 20 steps against a
// linear memcmp scan over the same lists' bytes (each list differs from the others only
// in its last step, the scan's worst and the controls' usual case). Ratios (our time /
// peer time) are printed after the table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_main.h"
#include "bench/ratio_reporter.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/construction/step_run.h"
#include "parts/construction/surface_maker.h"
#include "parts/sprites/sprite_services.h"

namespace {

using namespace parts::construction;

constexpr int kW = 1280, kH = 720;
constexpr int kLists = 1000, kStepsPerList = 20;

bool Prepared()
{
  static const bool done = [] {
    CreateSurfaceFactory();
    CreateGraph();
    parts::sprites::SSpriteServices services;
    services.report = [](const std::string&) {};
    parts::sprites::SetSpriteServices(services);
    return true;
  }();
  return done;
}

ISurface* NewSurface(int w, int h) { return surfacefactory::CSurface::Create(w, h, true, true); }

void Pixels(benchmark::State& state, int64_t pixels = int64_t{kW} * kH)
{
  state.SetItemsProcessed(state.iterations() * pixels);
}

// A run whose working surface is a 1280 x 720 surface with alpha.
struct SRunFixture {
  CStepRun run;
  SRunFixture()
  {
    Prepared();
    auto surface = common::CRef<ISurface>::Adopt(NewSurface(kW, kH));
    run.Surface().SetSurface(surface.Get());
  }
};

void RunCommand(benchmark::State& state, CConstructionProcess step)
{
  SRunFixture f;
  const StepExecutor executor = FindStepExecutor(step.command);
  for (auto _ : state) benchmark::DoNotOptimize(executor(f.run, step));
  Pixels(state);
}

void FillStep(benchmark::State& state)
{
  CConstructionProcess step;
  step.SetFill(0, 0, kW, kH, 10, 20, 30);
  RunCommand(state, step);
}

void FillBlendStep(benchmark::State& state)
{
  CConstructionProcess step;
  step.SetFillBlend(0, 0, kW, kH, 10, 20, 30, 100);
  RunCommand(state, step);
}

void CopyStep(benchmark::State& state)
{
  SRunFixture f;
  auto part = common::CRef<ISurface>::Adopt(NewSurface(kW, kH));
  for (auto _ : state) benchmark::DoNotOptimize(f.run.Surface().Copy(0, 0, part.Get(), kW, kH));
  Pixels(state);
}

void BilinearStep(benchmark::State& state)
{
  Prepared();
  auto part = common::CRef<ISurface>::Adopt(NewSurface(kW / 2, kH / 2));
  for (auto _ : state) {
    parts::sprites::CSpriteSurface holder;
    holder.SetSurface(part.Get());
    benchmark::DoNotOptimize(holder.ResizeBilinear(kW, kH));
  }
  Pixels(state);
}

void Memset(benchmark::State& state)
{
  std::vector<uint8_t> bytes(size_t{kW} * kH * 4);
  for (auto _ : state) {
    std::memset(bytes.data(), 7, bytes.size());
    benchmark::ClobberMemory();
  }
  Pixels(state);
}

void Memcpy(benchmark::State& state)
{
  std::vector<uint8_t> from(size_t{kW} * kH * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  Pixels(state);
}

// The cached lists: a create step and 18 fills shared by all, and a last step that
// tells them apart.
CConstructionProcessList CachedList(int index)
{
  CConstructionProcessList list;
  CConstructionProcess create;
  create.command = kCreateSurface;
  create.dest.width = create.dest.height = 2;
  list.steps.push_back(create);
  for (int i = 1; i < kStepsPerList; ++i) {
    CConstructionProcess fill;
    fill.SetFill(0, 0, 1, 1, i, i, i == kStepsPerList - 1 ? index : 0);
    list.steps.push_back(fill);
  }
  return list;
}

struct SCache {
  CConstructionSurfaceMaker maker;
  std::vector<common::CRef<ISurface>> held;  // so that no entry is purged
  std::vector<std::vector<uint8_t>> bytes;   // the same lists as flat bytes for the scan
  SCache()
  {
    Prepared();
    for (int i = 0; i < kLists; ++i) {
      const CConstructionProcessList list = CachedList(i);
      bool failed = false;
      held.push_back(common::CRef<ISurface>::Adopt(maker.Make(list, failed)));
      std::vector<uint8_t> flat;
      for (const CConstructionProcess& s : list.steps) {
        const auto* at = reinterpret_cast<const uint8_t*>(&s.command);
        const size_t ints = reinterpret_cast<const uint8_t*>(&s.font) - at;  // the step's integers
        flat.insert(flat.end(), at, at + ints);
        flat.insert(flat.end(), s.text.begin(), s.text.end());
        flat.insert(flat.end(), s.cgName.begin(), s.cgName.end());
      }
      bytes.push_back(std::move(flat));
    }
  }
};
SCache& Cache()
{
  static SCache cache;
  return cache;
}

void CacheLookup(benchmark::State& state)
{
  SCache& c = Cache();
  const CConstructionProcessList wanted = CachedList(kLists - 1);
  for (auto _ : state) {
    bool failed = false;
    ISurface* s = c.maker.Make(wanted, failed);
    benchmark::DoNotOptimize(s);
    s->Release();
  }
}

void MemcmpScan(benchmark::State& state)
{
  SCache& c = Cache();
  const std::vector<uint8_t> wanted = c.bytes.back();
  for (auto _ : state) {
    size_t found = 0;
    for (size_t i = 0; i < c.bytes.size(); ++i)
      if (c.bytes[i].size() == wanted.size() && std::memcmp(c.bytes[i].data(), wanted.data(), wanted.size()) == 0) {
        found = i;
        break;
      }
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

BENCHMARK(FillStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillBlendStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BilinearStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(CacheLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcmpScan)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nOur time / peer time (fill and copy goal 1.43 or less, i.e. 0.7 of the bandwidth; the cache "
      "lookup goal 0.2 or less):\n");
  reporter.PrintRatio("fill step / memset", "FillStep", "Memset");
  reporter.PrintRatio("blended fill step / memset", "FillBlendStep", "Memset");
  reporter.PrintRatio("copy (CG paste) / memcpy", "CopyStep", "Memcpy");
  reporter.PrintRatio("bilinear stretch / memcpy", "BilinearStep", "Memcpy");
  reporter.PrintRatio("cache lookup / memcmp scan", "CacheLookup", "MemcmpScan");
  benchmark::Shutdown();
  return 0;
}
