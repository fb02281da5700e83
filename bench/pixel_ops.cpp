// links: graphics testsupport
// pkg-config: pixman-1
// The software pixel operations on 1280 x 720 surfaces against pixman doing the same
// operation on the same sizes (and Copy against memcpy). Pixman works on premultiplied
// pixels, so its OVER is the same amount of work, not the same bytes. The blurs (a box of
// 2 x 4 + 1 pixels, across or down) are compared with a plain running sum of all four
// channels over the same rectangle, written here: pixman has no running-sum box, and its
// general convolution does several times the work. Ratios (our time / peer time) are
// printed after the table.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_main.h"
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

// A plain running sum of 2r + 1 pixels over all four channels, the edge pixels repeated
// past the ends, divided by a reciprocal: the least a box blur of the same rectangle does.
// Across, it runs along each row; down, row after row over one sum per column and channel,
// reading and writing memory in order.
constexpr int kTaps = 2 * kBlurRadius + 1;
constexpr uint32_t kReciprocal = (1u << 16) / kTaps + 1;

void RunningSumX(benchmark::State& state)
{
  for (auto _ : state)
    for (int y = 0; y < kH; ++y) {
      const uint8_t* in = S().src->GetPixelAddress(0, y);
      uint8_t* out = S().dstAlpha->GetPixelAddress(0, y);
      uint32_t sum[4];
      for (int c = 0; c < 4; ++c) sum[c] = uint32_t(kBlurRadius + 1) * in[c];
      for (int k = 1; k <= kBlurRadius; ++k)
        for (int c = 0; c < 4; ++c) sum[c] += in[k * 4 + c];
      for (int x = 0; x < kW; ++x) {
        const int enter = std::min(x + kBlurRadius, kW - 1), leave = std::max(x - kBlurRadius - 1, 0);
        for (int c = 0; c < 4; ++c) {
          if (x > 0) sum[c] += uint32_t(in[enter * 4 + c]) - in[leave * 4 + c];
          out[x * 4 + c] = uint8_t(sum[c] * kReciprocal >> 16);
        }
      }
    }
  Pixels(state);
}

void RunningSumY(benchmark::State& state)
{
  std::vector<uint32_t> sum(size_t(kW) * 4);
  const auto row = [](int y) { return S().src->GetPixelAddress(0, std::clamp(y, 0, kH - 1)); };
  for (auto _ : state) {
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = uint32_t(kBlurRadius + 1) * row(0)[i];
    for (int k = 1; k <= kBlurRadius; ++k)
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += row(k)[i];
    for (int y = 0; y < kH; ++y) {
      if (y > 0) {
        const uint8_t *enter = row(y + kBlurRadius), *leave = row(y - kBlurRadius - 1);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += uint32_t(enter[i]) - leave[i];
      }
      uint8_t* out = S().dstAlpha->GetPixelAddress(0, y);
      for (size_t i = 0; i < sum.size(); ++i) out[i] = uint8_t(sum[i] * kReciprocal >> 16);
    }
  }
  Pixels(state);
}

}  // namespace

BENCHMARK(BlendBySourceAlpha)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanOverOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlurX)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunningSumX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlurY)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunningSumY)->Unit(benchmark::kMicrosecond);
BENCHMARK(Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanSrc)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1280 x 720 pixels, our time / peer time (goal 1.5 or less):\n");
  reporter.PrintRatio("BlendBySourceAlpha / pixman OVER", "BlendBySourceAlpha", "PixmanOverOpaque");
  reporter.PrintRatio("AlphaBlend / pixman OVER", "AlphaBlend", "PixmanOver");
  reporter.PrintRatio("StretchBilinear / pixman bilinear", "StretchBilinear", "PixmanBilinear");
  reporter.PrintRatio("BlurX / running sum across", "BlurX", "RunningSumX");
  reporter.PrintRatio("BlurY / running sum down", "BlurY", "RunningSumY");
  reporter.PrintRatio("Copy / memcpy", "Copy", "Memcpy");
  reporter.PrintRatio("Copy / pixman SRC", "Copy", "PixmanSrc");
  benchmark::Shutdown();
  return 0;
}
