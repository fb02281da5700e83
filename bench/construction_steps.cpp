// links: parts_construction testsupport
// pkg-config: pixman-1
// Construction steps on a 1280 x 720 working surface against the plain memory operations
// or pixman over the same bytes: the fill step against memset, the blended fill against
// pixman's OVER of the same solid colour, the copy a CG paste draws with against memcpy,
// the bilinear stretch of a 640 x 360 part against pixman's bilinear scale into a new
// 1280 x 720 image (each side makes its result surface in the timing) (items are pixels,
// so items/s is pixels/s). And the surface cache: finding one list among 1,000 cached
// lists of 20 steps against a linear memcmp scan over the same lists' bytes (each list
// differs from the others only in its last step, the scan's worst and the controls' usual
// case). Before timing, each step's result is checked: the fill's colour in every pixel,
// the copy's bytes equal to memcpy's, the blended fill's and the stretch's colours within
// pixman's rounding of pixman's, the cache's surface the one the list made. Ratios (our
// time / peer time) are printed after the table.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/construction/step_run.h"
#include "parts/construction/surface_maker.h"
#include "parts/sprites/sprite_services.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture.h"

namespace {

using namespace parts::construction;

constexpr int kW = 1280, kH = 720;
constexpr int kLists = 1000, kStepsPerList = 20;

// The sprites' services over the process's factory and graph, made on first use.
const parts::sprites::SSpriteServices& Prepared() { return testsupport::parts::QuietProcessSpriteServices(); }

ISurface* NewSurface(int w, int h) { return surfacefactory::CSurface::Create(w, h, true, true); }

// A surface of random pixels, the same for the same seed.
ISurface* RandomSurface(int w, int h, uint32_t seed)
{
  ISurface* s = NewSurface(w, h);
  const auto p = testsupport::writers::RandomPicture(w, h, seed);
  for (int y = 0; y < h; ++y) std::memcpy(s->GetPixelAddress(0, y), p.At(0, y), static_cast<size_t>(w) * 4);
  return s;
}

pixman_image_t* Wrap(ISurface* s)
{
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, s->GetWidth(), s->GetHeight(),
                                  reinterpret_cast<uint32_t*>(s->GetPixelAddress(0, 0)), s->GetPitch());
}

// The blended fill's colour and rate; pixman's solid is the premultiplied form, its first
// colour in byte 0 of each pixel (pixman's blue in a8r8g8b8).
constexpr int kFillR = 10, kFillG = 20, kFillB = 30, kFillRate = 100;
pixman_image_t* PixmanSolid()
{
  const auto premultiply = [](int c) { return static_cast<uint16_t>(c * kFillRate / 255 * 257); };
  const pixman_color_t colour = {premultiply(kFillB), premultiply(kFillG), premultiply(kFillR),
                                 static_cast<uint16_t>(kFillRate * 257)};
  return pixman_image_create_solid_fill(&colour);
}

// Pixman's bilinear scale of `part` to twice its size into a new image, sampling where the
// stretch samples (pixman at pixel centres, so a quarter source pixel further).
pixman_image_t* PixmanDoubled(pixman_image_t* part)
{
  pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, nullptr, 0);
  pixman_image_composite32(PIXMAN_OP_SRC, part, nullptr, out, 0, 0, 0, 0, 0, 0, kW, kH);
  return out;
}
void SetHalfScale(pixman_image_t* part)
{
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  t.matrix[0][2] = t.matrix[1][2] = pixman_double_to_fixed(0.25);
  pixman_image_set_transform(part, &t);
  pixman_image_set_filter(part, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(part, PIXMAN_REPEAT_PAD);
}

void Pixels(benchmark::State& state, int64_t pixels = int64_t{kW} * kH)
{
  state.SetItemsProcessed(state.iterations() * pixels);
}

// A run whose working surface is a 1280 x 720 surface with alpha.
struct SRunFixture {
  CStepRun run{Prepared()};
  SRunFixture()
  {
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
  step.SetFillBlend(0, 0, kW, kH, kFillR, kFillG, kFillB, kFillRate);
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
  const parts::sprites::SSpriteServices& services = Prepared();
  auto part = common::CRef<ISurface>::Adopt(NewSurface(kW / 2, kH / 2));
  for (auto _ : state) {
    parts::sprites::CSpriteSurface holder(services);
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

void PixmanFillOver(benchmark::State& state)
{
  auto surface = common::CRef<ISurface>::Adopt(NewSurface(kW, kH));
  pixman_image_t* d = Wrap(surface.Get());
  pixman_image_t* solid = PixmanSolid();
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
  pixman_image_unref(solid);
  pixman_image_unref(d);
  Pixels(state);
}

void PixmanBilinear(benchmark::State& state)
{
  auto part = common::CRef<ISurface>::Adopt(NewSurface(kW / 2, kH / 2));
  pixman_image_t* source = Wrap(part.Get());
  SetHalfScale(source);
  for (auto _ : state) {
    pixman_image_t* out = PixmanDoubled(source);
    benchmark::DoNotOptimize(pixman_image_get_data(out));
    pixman_image_unref(out);
  }
  pixman_image_unref(source);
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
      held.push_back(common::CRef<ISurface>::Adopt(maker.Make(Prepared(), list, failed)));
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
    ISurface* s = c.maker.Make(Prepared(), wanted, failed);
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

// The largest difference between the colour bytes of two pictures of kW x kH pixels.
int ColourDifference(const uint8_t* a, ptrdiff_t pitchA, const uint8_t* b, ptrdiff_t pitchB)
{
  int most = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW * 4; ++x)
      if (x % 4 != 3) most = std::max(most, std::abs(a[y * pitchA + x] - b[y * pitchB + x]));
  return most;
}

void CheckOutputs()
{
  Prepared();
  {
    SRunFixture f;
    auto before = common::CRef<ISurface>::Adopt(RandomSurface(kW, kH, 5));
    ISurface* working = f.run.Surface().PeekSurface();
    for (int y = 0; y < kH; ++y) std::memcpy(working->GetPixelAddress(0, y), before->GetPixelAddress(0, y), kW * 4);
    CConstructionProcess step;
    step.SetFillBlend(0, 0, kW, kH, kFillR, kFillG, kFillB, kFillRate);
    bench::Require(FindStepExecutor(step.command)(f.run, step), "the blended fill step failed");
    pixman_image_t* d = Wrap(before.Get());
    pixman_image_t* solid = PixmanSolid();
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(solid);
    pixman_image_unref(d);
    const int difference = ColourDifference(working->GetPixelAddress(0, 0), working->GetPitch(),
                                            before->GetPixelAddress(0, 0), before->GetPitch());
    bench::Require(difference <= 1, "blended fill step / pixman OVER: colours differ by " + std::to_string(difference));
    bench::Checked("blended fill step / pixman OVER: colours within " + std::to_string(difference));
  }
  {
    SRunFixture f;
    CConstructionProcess step;
    step.SetFill(0, 0, kW, kH, 10, 20, 30);
    bench::Require(FindStepExecutor(step.command)(f.run, step), "the fill step failed");
    ISurface* working = f.run.Surface().PeekSurface();
    int64_t filled = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = working->GetPixelAddress(x, y);
        filled += p[0] == 10 && p[1] == 20 && p[2] == 30;
      }
    bench::RequireSame(filled, int64_t{kW} * kH, "fill step: pixels of the colour");
    bench::Checked("fill step: every pixel of the colour");
  }
  {
    SRunFixture f;
    auto part = common::CRef<ISurface>::Adopt(RandomSurface(kW, kH, 6));
    bench::Require(f.run.Surface().Copy(0, 0, part.Get(), kW, kH), "the copy step failed");
    ISurface* working = f.run.Surface().PeekSurface();
    std::vector<uint8_t> copied(size_t{kW} * kH * 4), ours(copied.size());
    for (int y = 0; y < kH; ++y) {
      std::memcpy(&copied[size_t(y) * kW * 4], part->GetPixelAddress(0, y), kW * 4);
      std::memcpy(&ours[size_t(y) * kW * 4], working->GetPixelAddress(0, y), kW * 4);
    }
    bench::RequireSame(bench::Hash(ours.data(), ours.size()), bench::Hash(copied.data(), copied.size()),
                       "copy step / memcpy");
    bench::Checked("copy step / memcpy: the same bytes");
  }
  {
    auto part = common::CRef<ISurface>::Adopt(RandomSurface(kW / 2, kH / 2, 7));
    parts::sprites::CSpriteSurface holder(Prepared());
    holder.SetSurface(part.Get());
    bench::Require(holder.ResizeBilinear(kW, kH), "the bilinear stretch failed");
    ISurface* ours = holder.PeekSurface();
    bench::Require(ours && ours->GetWidth() == kW && ours->GetHeight() == kH, "the stretch's size");
    pixman_image_t* source = Wrap(part.Get());
    SetHalfScale(source);
    pixman_image_t* peer = PixmanDoubled(source);
    const int difference =
        ColourDifference(ours->GetPixelAddress(0, 0), ours->GetPitch(),
                         reinterpret_cast<const uint8_t*>(pixman_image_get_data(peer)), pixman_image_get_stride(peer));
    pixman_image_unref(peer);
    pixman_image_unref(source);
    bench::Require(difference <= 1, "bilinear step / pixman bilinear: colours differ by " + std::to_string(difference));
    bench::Checked("bilinear step / pixman bilinear: colours within " + std::to_string(difference));
  }
  {
    SCache& c = Cache();
    bool failed = false;
    ISurface* found = c.maker.Make(Prepared(), CachedList(kLists - 1), failed);
    bench::Require(!failed && found == c.held.back().Get(), "cache lookup: not the cached surface of the list");
    found->Release();
    size_t scanned = 0;
    for (size_t i = 0; i < c.bytes.size(); ++i)
      if (c.bytes[i] == c.bytes.back()) {
        scanned = i;
        break;
      }
    bench::RequireSame(scanned, c.bytes.size() - 1, "memcmp scan: the last list");
    bench::Checked("cache lookup / memcmp scan: both find the last list");
  }
}

}  // namespace

BENCHMARK(FillStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillBlendStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanFillOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BilinearStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(CacheLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcmpScan)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nOur time / peer time (fill and copy goal 1.43 or less, i.e. 0.7 of the bandwidth; blended fill and "
      "bilinear 1.0 or less; the cache lookup goal 0.2 or less):\n");
  reporter.PrintRatio("fill step / memset", "FillStep", "Memset");
  reporter.PrintRatio("blended fill step / pixman solid OVER", "FillBlendStep", "PixmanFillOver");
  reporter.PrintRatio("copy (CG paste) / memcpy", "CopyStep", "Memcpy");
  reporter.PrintRatio("bilinear stretch / pixman bilinear", "BilinearStep", "PixmanBilinear");
  reporter.PrintRatio("cache lookup / memcmp scan", "CacheLookup", "MemcmpScan");
  benchmark::Shutdown();
  return 0;
}
