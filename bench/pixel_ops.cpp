// links: graphics testsupport
// pkg-config: pixman-1
// The software pixel operations on 1280 x 720 surfaces against pixman doing the same
// operation on the same sizes (and Copy against memcpy). Pixman works on premultiplied
// pixels, so its OVER is the same amount of work, not the same bytes. Ratios (our time /
// peer time) are printed after the table.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "bench/ratio_reporter.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "testsupport/writers/picture.h"

namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kBlurRadius = 4;

ISurface* MakeSurface(int w, int h, bool alpha, uint32_t seed)
{
  ISurface* s = surfacefactory::CSurface::Create(w, h, true, alpha);
  const auto p = testsupport::writers::RandomPicture(w, h, seed);
  for (int y = 0; y < h; ++y) std::memcpy(s->GetPixelAddress(0, y), p.At(0, y), static_cast<size_t>(w) * 4);
  return s;
}

struct Surfaces {
  ISurface* src = MakeSurface(kW, kH, true, 1);
  ISurface* half = MakeSurface(kW / 2, kH / 2, true, 2);
  ISurface* dstAlpha = MakeSurface(kW, kH, true, 3);
  ISurface* dstOpaque = MakeSurface(kW, kH, false, 4);
};
Surfaces& S()
{
  static Surfaces s;
  return s;
}

graph::CGraph& Graph()
{
  static graph::CGraph g;  // EnableSIMD(true): the paths real runs take
  return g;
}

pixman_image_t* Wrap(ISurface* s, pixman_format_code_t format)
{
  return pixman_image_create_bits(format, s->GetWidth(), s->GetHeight(),
                                  reinterpret_cast<uint32_t*>(s->GetPixelAddress(0, 0)), s->GetPitch());
}

void Pixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kW * kH); }

// Ours.
void BlendBySourceAlpha(benchmark::State& state)
{
  for (auto _ : state) Graph().BlendBySourceAlpha(S().dstOpaque, 0, 0, S().src, 0, 0, kW, kH);
  Pixels(state);
}
void AlphaBlend(benchmark::State& state)
{
  for (auto _ : state) Graph().AlphaBlend(S().dstAlpha, 0, 0, S().src, 0, 0, kW, kH);
  Pixels(state);
}
void StretchBilinear(benchmark::State& state)
{
  for (auto _ : state) Graph().StretchBilinear(S().dstAlpha, 0, 0, kW, kH, S().half, 0, 0, kW / 2, kH / 2);
  Pixels(state);
}
void BlurX(benchmark::State& state)
{
  for (auto _ : state) Graph().BlurX(S().dstAlpha, 0, 0, S().src, 0, 0, kW, kH, kBlurRadius);
  Pixels(state);
}
void BlurY(benchmark::State& state)
{
  for (auto _ : state) Graph().BlurY(S().dstAlpha, 0, 0, S().src, 0, 0, kW, kH, kBlurRadius);
  Pixels(state);
}
void Copy(benchmark::State& state)
{
  for (auto _ : state) Graph().Copy(S().dstAlpha, 0, 0, S().src, 0, 0, kW, kH);
  Pixels(state);
}

// Peers.
void Memcpy(benchmark::State& state)
{
  const size_t bytes = static_cast<size_t>(S().src->GetPitch()) * kH;
  for (auto _ : state) {
    std::memcpy(S().dstAlpha->GetPixelAddress(0, 0), S().src->GetPixelAddress(0, 0), bytes);
    benchmark::ClobberMemory();
  }
  Pixels(state);
}

void PixmanComposite(benchmark::State& state, pixman_op_t op, ISurface* dst, pixman_format_code_t dstFormat,
                     ISurface* src, void (*setup)(pixman_image_t*))
{
  pixman_image_t* s = Wrap(src, PIXMAN_a8r8g8b8);
  pixman_image_t* d = Wrap(dst, dstFormat);
  if (setup) setup(s);
  for (auto _ : state) pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
  pixman_image_unref(s);
  pixman_image_unref(d);
  Pixels(state);
}

void PixmanOverOpaque(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_OVER, S().dstOpaque, PIXMAN_x8r8g8b8, S().src, nullptr);
}
void PixmanOver(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_OVER, S().dstAlpha, PIXMAN_a8r8g8b8, S().src, nullptr);
}
void PixmanSrc(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_SRC, S().dstAlpha, PIXMAN_a8r8g8b8, S().src, nullptr);
}
void PixmanBilinear(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_SRC, S().dstAlpha, PIXMAN_a8r8g8b8, S().half, [](pixman_image_t* s) {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  });
}

// A 1 x (2r + 1) or (2r + 1) x 1 box as a convolution filter.
void SetBox(pixman_image_t* s, bool down)
{
  const int taps = 2 * kBlurRadius + 1;
  std::vector<pixman_fixed_t> params{pixman_int_to_fixed(down ? 1 : taps), pixman_int_to_fixed(down ? taps : 1)};
  for (int i = 0; i < taps; ++i) params.push_back(pixman_double_to_fixed(1.0 / taps));
  pixman_image_set_filter(s, PIXMAN_FILTER_CONVOLUTION, params.data(), static_cast<int>(params.size()));
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
}
void PixmanBoxX(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_SRC, S().dstAlpha, PIXMAN_a8r8g8b8, S().src,
                  [](pixman_image_t* s) { SetBox(s, false); });
}
void PixmanBoxY(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_SRC, S().dstAlpha, PIXMAN_a8r8g8b8, S().src,
                  [](pixman_image_t* s) { SetBox(s, true); });
}

}  // namespace

BENCHMARK(BlendBySourceAlpha)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PixmanOverOpaque)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(AlphaBlend)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PixmanOver)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(StretchBilinear)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PixmanBilinear)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BlurX)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PixmanBoxX)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BlurY)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PixmanBoxY)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Copy)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PixmanSrc)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1280 x 720 pixels, our time / peer time (goal 1.5 or less):\n");
  reporter.PrintRatio("BlendBySourceAlpha / pixman OVER", "BlendBySourceAlpha", "PixmanOverOpaque");
  reporter.PrintRatio("AlphaBlend / pixman OVER", "AlphaBlend", "PixmanOver");
  reporter.PrintRatio("StretchBilinear / pixman bilinear", "StretchBilinear", "PixmanBilinear");
  reporter.PrintRatio("BlurX / pixman box", "BlurX", "PixmanBoxX");
  reporter.PrintRatio("BlurY / pixman box", "BlurY", "PixmanBoxY");
  reporter.PrintRatio("Copy / memcpy", "Copy", "Memcpy");
  reporter.PrintRatio("Copy / pixman SRC", "Copy", "PixmanSrc");
  benchmark::Shutdown();
  return 0;
}
