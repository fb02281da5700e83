// links: graphics testsupport
// pkg-config: pixman-1
// The software pixel operations on 1280 x 720 surfaces against pixman doing the same
// operation on the same sizes (and Copy against memcpy). Pixman works on premultiplied
// pixels, so it is given the premultiplied form of the same source: its OVER and bilinear
// scale are the same work and the same colours up to rounding (pixman rounds where the
// blend tables floor), which the checks before timing bound. The blended fill is compared
// with pixman's OVER of a solid colour. The blurs (a box of 2 x 4 + 1 pixels, across or
// down) are compared with a running sum written here with SSE2, the least a box blur does
// (pixman has no running-sum box, and its general convolution does several times the
// work): it gives the same bytes, checked by a hash. Ratios (our time / peer time) are
// printed after the table.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <emmintrin.h>

#include "bench/bench_main.h"
#include "bench/output_check.h"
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

// The premultiplied form of a surface's pixels, for pixman.
ISurface* Premultiplied(ISurface* from)
{
  const int w = from->GetWidth(), h = from->GetHeight();
  ISurface* s = surfacefactory::CSurface::Create(w, h, true, true);
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = from->GetPixelAddress(0, y);
    uint8_t* out = s->GetPixelAddress(0, y);
    for (int x = 0; x < w * 4; x += 4) {
      for (int c = 0; c < 3; ++c) out[x + c] = static_cast<uint8_t>((in[x + c] * in[x + 3] + 127) / 255);
      out[x + 3] = in[x + 3];
    }
  }
  return s;
}

struct Surfaces {
  ISurface* src = MakeSurface(kW, kH, true, 1);
  ISurface* half = MakeSurface(kW / 2, kH / 2, true, 2);
  ISurface* dstAlpha = MakeSurface(kW, kH, true, 3);
  ISurface* dstOpaque = MakeSurface(kW, kH, false, 4);
  ISurface* srcPremultiplied = Premultiplied(src);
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

// The blended fill's colour and rate, and pixman's premultiplied solid of the same.
constexpr int kFillR = 10, kFillG = 200, kFillB = 255, kFillRate = 100;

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
void BlendFillColor(benchmark::State& state)
{
  for (auto _ : state) Graph().BlendFillColor(S().dstAlpha, 0, 0, kW, kH, kFillR, kFillG, kFillB, kFillRate);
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

void HalfScale(pixman_image_t* s)
{
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  // Pixman samples at pixel centres, the stretch at pixel corners: a quarter source pixel
  // further puts pixman's samples where the stretch takes its own.
  t.matrix[0][2] = t.matrix[1][2] = pixman_double_to_fixed(0.25);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
}

pixman_color_t FillColour()
{
  const auto premultiply = [](int c) { return static_cast<uint16_t>(c * kFillRate / 255 * 257); };
  // The fill's first colour goes to byte 0 of each pixel, pixman's blue in a8r8g8b8.
  return {premultiply(kFillB), premultiply(kFillG), premultiply(kFillR), static_cast<uint16_t>(kFillRate * 257)};
}

void PixmanOverOpaque(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_OVER, S().dstOpaque, PIXMAN_x8r8g8b8, S().srcPremultiplied, nullptr);
}
void PixmanOver(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_OVER, S().dstAlpha, PIXMAN_a8r8g8b8, S().srcPremultiplied, nullptr);
}
void PixmanSolidOver(pixman_image_t* d)
{
  const pixman_color_t colour = FillColour();
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
  pixman_image_unref(solid);
}
void PixmanFillOver(benchmark::State& state)
{
  pixman_image_t* d = Wrap(S().dstAlpha, PIXMAN_a8r8g8b8);
  const pixman_color_t colour = FillColour();
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
  pixman_image_unref(solid);
  pixman_image_unref(d);
  Pixels(state);
}
void PixmanSrc(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_SRC, S().dstAlpha, PIXMAN_a8r8g8b8, S().src, nullptr);
}
void PixmanBilinear(benchmark::State& state)
{
  PixmanComposite(state, PIXMAN_OP_SRC, S().dstAlpha, PIXMAN_a8r8g8b8, S().half, HalfScale);
}

// The running sum of 2r + 1 pixels over the colour channels, the edge pixels repeated past
// the ends, floor-divided by 2r + 1 through a 16-bit high multiply (exact for sums up to
// 9 x 255), alpha kept: the least a box blur of the same rectangle does. Across, two pixels
// a step in eight 16-bit lanes: the pair's entering minus leaving pixels, summed into the
// second pixel's lanes, added to the last sum; the row is first copied with its edge
// pixels repeated so every load is plain. Down, row after row over one 16-bit sum per
// column and channel, sixteen bytes a step.
constexpr int kTaps = 2 * kBlurRadius + 1;
static_assert(kTaps == 9 && kW % 2 == 0);
constexpr int kReciprocal = 7282;  // ceil(65,536 / 9)

inline __m128i KeepAlpha(__m128i colours, __m128i old)
{
  const __m128i mask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_or_si128(_mm_andnot_si128(mask, colours), _mm_and_si128(old, mask));
}

void RunningSumAcross(ISurface* dst, ISurface* src, std::vector<uint32_t>& padded)
{
  constexpr int kPad = kBlurRadius + 1;
  padded.resize(kW + 2 * kPad + 2);
  const __m128i zero = _mm_setzero_si128(), reciprocal = _mm_set1_epi16(kReciprocal);
  for (int y = 0; y < kH; ++y) {
    const uint8_t* in = src->GetPixelAddress(0, y);
    uint8_t* out = dst->GetPixelAddress(0, y);
    // padded[i] = pixel i - kPad, clamped to the row.
    std::memcpy(padded.data() + kPad, in, size_t{kW} * 4);
    for (int i = 0; i < kPad; ++i) std::memcpy(&padded[size_t(i)], in, 4);
    for (size_t i = kW + kPad; i < padded.size(); ++i) std::memcpy(&padded[i], in + (kW - 1) * 4, 4);
    const auto pair = [&](size_t i) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&padded[i])), zero);
    };
    // The sum for x = -1 in both halves: pixels -r - 1 .. r - 1.
    __m128i sum = zero;
    for (int k = 0; k < kTaps; ++k)
      sum = _mm_add_epi16(sum, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(padded[size_t(k)])), zero));
    sum = _mm_unpacklo_epi64(sum, sum);
    for (int x = 0; x < kW; x += 2) {
      // Window of x: pixels x - r .. x + r, padded x + 1 .. x + 2r + 1.
      const __m128i step = _mm_sub_epi16(pair(size_t(x) + kTaps), pair(size_t(x)));
      sum = _mm_add_epi16(_mm_unpackhi_epi64(sum, sum), _mm_add_epi16(step, _mm_slli_si128(step, 8)));
      const __m128i q = _mm_packus_epi16(_mm_mulhi_epu16(sum, reciprocal), zero);
      auto* at = reinterpret_cast<__m128i*>(out + 4 * x);
      _mm_storel_epi64(at, KeepAlpha(q, _mm_loadl_epi64(at)));
    }
  }
}

void RunningSumDown(ISurface* dst, ISurface* src, std::vector<uint16_t>& sums)
{
  constexpr int kVectors = kW * 4 / 16;
  const __m128i zero = _mm_setzero_si128();
  sums.assign(size_t{kW} * 4, 0);
  auto* total = reinterpret_cast<__m128i*>(sums.data());
  const auto row = [&](int y) {
    return reinterpret_cast<const __m128i*>(src->GetPixelAddress(0, std::clamp(y, 0, kH - 1)));
  };
  const auto add = [&](const __m128i* r, bool subtract) {
    for (int i = 0; i < kVectors; ++i) {
      const __m128i v = _mm_loadu_si128(r + i);
      const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
      const __m128i a = _mm_loadu_si128(total + 2 * i), b = _mm_loadu_si128(total + 2 * i + 1);
      _mm_storeu_si128(total + 2 * i, subtract ? _mm_sub_epi16(a, lo) : _mm_add_epi16(a, lo));
      _mm_storeu_si128(total + 2 * i + 1, subtract ? _mm_sub_epi16(b, hi) : _mm_add_epi16(b, hi));
    }
  };
  for (int k = -kBlurRadius; k <= kBlurRadius; ++k) add(row(k), false);
  const __m128i reciprocal = _mm_set1_epi16(kReciprocal);
  for (int y = 0; y < kH; ++y) {
    if (y > 0) {
      add(row(y + kBlurRadius), false);
      add(row(y - kBlurRadius - 1), true);
    }
    auto* out = reinterpret_cast<__m128i*>(dst->GetPixelAddress(0, y));
    for (int i = 0; i < kVectors; ++i) {
      const __m128i q = _mm_packus_epi16(_mm_mulhi_epu16(_mm_loadu_si128(total + 2 * i), reciprocal),
                                         _mm_mulhi_epu16(_mm_loadu_si128(total + 2 * i + 1), reciprocal));
      _mm_storeu_si128(out + i, KeepAlpha(q, _mm_loadu_si128(out + i)));
    }
  }
}

void RunningSumX(benchmark::State& state)
{
  std::vector<uint32_t> padded;
  for (auto _ : state) RunningSumAcross(S().dstAlpha, S().src, padded);
  Pixels(state);
}

void RunningSumY(benchmark::State& state)
{
  std::vector<uint16_t> sums;
  for (auto _ : state) RunningSumDown(S().dstAlpha, S().src, sums);
  Pixels(state);
}

// The checks before timing: each row's result and its peer's, from the same destination.
ISurface* Scratch(bool alpha, uint32_t seed) { return MakeSurface(kW, kH, alpha, seed); }

uint64_t SurfaceHash(ISurface* s)
{
  uint64_t h = bench::Hash(nullptr, 0);
  for (int y = 0; y < s->GetHeight(); ++y)
    h = bench::Hash(s->GetPixelAddress(0, y), static_cast<size_t>(s->GetWidth()) * 4, h);
  return h;
}

// The largest difference between the two surfaces' colour bytes (alpha is not compared).
int ColourDifference(ISurface* a, ISurface* b)
{
  int most = 0;
  for (int y = 0; y < a->GetHeight(); ++y) {
    const uint8_t *p = a->GetPixelAddress(0, y), *q = b->GetPixelAddress(0, y);
    for (int x = 0; x < a->GetWidth() * 4; ++x)
      if (x % 4 != 3) most = std::max(most, std::abs(p[x] - q[x]));
  }
  return most;
}

// Whether `changed` differs from the destination it started from in most pixels: the
// operation did its work over the whole rectangle.
bool MostlyChanged(ISurface* changed, ISurface* before)
{
  int64_t count = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      count += std::memcmp(changed->GetPixelAddress(x, y), before->GetPixelAddress(x, y), 3) != 0;
  return count > int64_t{kW} * kH * 9 / 10;
}

void PixmanInto(ISurface* dst, pixman_format_code_t dstFormat, pixman_op_t op, ISurface* src,
                void (*setup)(pixman_image_t*))
{
  pixman_image_t* s = Wrap(src, PIXMAN_a8r8g8b8);
  pixman_image_t* d = Wrap(dst, dstFormat);
  if (setup) setup(s);
  pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, dst->GetWidth(), dst->GetHeight());
  pixman_image_unref(s);
  pixman_image_unref(d);
}

// Ours and the peer's colours within `tolerance` of each other, and the work done.
void RequireClose(const char* what, ISurface* ours, ISurface* peer, ISurface* before, int tolerance)
{
  const int difference = ColourDifference(ours, peer);
  bench::Require(difference <= tolerance, std::string(what) + ": colours differ by " + std::to_string(difference));
  bench::Require(MostlyChanged(ours, before), std::string(what) + ": most pixels left as they were");
  bench::Checked(std::string(what) + ": colours within " + std::to_string(difference) + " of the peer's");
}

void CheckOutputs()
{
  Surfaces& s = S();
  {
    ISurface *ours = Scratch(false, 4), *peer = Scratch(false, 4), *before = Scratch(false, 4);
    Graph().BlendBySourceAlpha(ours, 0, 0, s.src, 0, 0, kW, kH);
    PixmanInto(peer, PIXMAN_x8r8g8b8, PIXMAN_OP_OVER, s.srcPremultiplied, nullptr);
    RequireClose("BlendBySourceAlpha / pixman OVER", ours, peer, before, 4);
  }
  {
    ISurface *ours = Scratch(true, 3), *peer = Scratch(true, 3), *before = Scratch(true, 3);
    Graph().AlphaBlend(ours, 0, 0, s.src, 0, 0, kW, kH);
    PixmanInto(peer, PIXMAN_a8r8g8b8, PIXMAN_OP_OVER, s.srcPremultiplied, nullptr);
    RequireClose("AlphaBlend / pixman OVER", ours, peer, before, 4);
  }
  {
    ISurface *ours = Scratch(true, 3), *peer = Scratch(true, 3), *before = Scratch(true, 3);
    Graph().StretchBilinear(ours, 0, 0, kW, kH, s.half, 0, 0, kW / 2, kH / 2);
    // Interpolating is the same arithmetic on premultiplied pixels or not: both take ours.
    PixmanInto(peer, PIXMAN_a8r8g8b8, PIXMAN_OP_SRC, s.half, HalfScale);
    RequireClose("StretchBilinear / pixman bilinear", ours, peer, before, 2);
  }
  {
    ISurface *ours = Scratch(true, 3), *peer = Scratch(true, 3), *before = Scratch(true, 3);
    Graph().BlendFillColor(ours, 0, 0, kW, kH, kFillR, kFillG, kFillB, kFillRate);
    pixman_image_t* d = Wrap(peer, PIXMAN_a8r8g8b8);
    PixmanSolidOver(d);
    pixman_image_unref(d);
    RequireClose("BlendFillColor / pixman OVER of a solid colour", ours, peer, before, 1);
  }
  for (const bool down : {false, true}) {
    ISurface *ours = Scratch(true, 3), *peer = Scratch(true, 3), *before = Scratch(true, 3);
    if (down) {
      Graph().BlurY(ours, 0, 0, s.src, 0, 0, kW, kH, kBlurRadius);
      std::vector<uint16_t> sums;
      RunningSumDown(peer, s.src, sums);
    } else {
      Graph().BlurX(ours, 0, 0, s.src, 0, 0, kW, kH, kBlurRadius);
      std::vector<uint32_t> padded;
      RunningSumAcross(peer, s.src, padded);
    }
    const char* what = down ? "BlurY / running sum down" : "BlurX / running sum across";
    bench::RequireSame(SurfaceHash(ours), SurfaceHash(peer), what);
    bench::Require(MostlyChanged(ours, before), std::string(what) + ": most pixels left as they were");
    bench::Checked(std::string(what) + ": the same bytes");
  }
  {
    ISurface *ours = Scratch(true, 3), *peer = Scratch(true, 3);
    Graph().Copy(ours, 0, 0, s.src, 0, 0, kW, kH);
    PixmanInto(peer, PIXMAN_a8r8g8b8, PIXMAN_OP_SRC, s.src, nullptr);
    bench::RequireSame(SurfaceHash(ours), SurfaceHash(peer), "Copy / pixman SRC");
    bench::RequireSame(SurfaceHash(ours), SurfaceHash(s.src), "Copy / memcpy");
    bench::Checked("Copy / memcpy and pixman SRC: the source's bytes");
  }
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
BENCHMARK(BlendFillColor)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanFillOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanSrc)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1280 x 720 pixels, our time / peer time (goal 1.5 or less):\n");
  reporter.PrintRatio("BlendBySourceAlpha / pixman OVER", "BlendBySourceAlpha", "PixmanOverOpaque");
  reporter.PrintRatio("AlphaBlend / pixman OVER", "AlphaBlend", "PixmanOver");
  reporter.PrintRatio("StretchBilinear / pixman bilinear", "StretchBilinear", "PixmanBilinear");
  reporter.PrintRatio("BlendFillColor / pixman solid OVER", "BlendFillColor", "PixmanFillOver");
  reporter.PrintRatio("BlurX / SSE2 running sum across", "BlurX", "RunningSumX");
  reporter.PrintRatio("BlurY / SSE2 running sum down", "BlurY", "RunningSumY");
  reporter.PrintRatio("Copy / memcpy", "Copy", "Memcpy");
  reporter.PrintRatio("Copy / pixman SRC", "Copy", "PixmanSrc");
  benchmark::Shutdown();
  return 0;
}
