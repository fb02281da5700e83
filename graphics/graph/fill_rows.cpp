#include "graphics/graph/fill_rows.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BRENVIK_FILL_AVX512 1
#include <immintrin.h>
#else
#define BRENVIK_FILL_AVX512 0
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graph {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

constexpr uint32_t kAlphaMask = 0xFF000000u;

bool RunsEverywhere() { return true; }

void PlainFillRow(uint8_t* d, size_t count, uint32_t colour)
{
  colour &= ~kAlphaMask;
  for (size_t x = 0; x < count; ++x, d += 4) {
    uint32_t pixel;
    std::memcpy(&pixel, d, 4);
    pixel = (pixel & kAlphaMask) | colour;
    std::memcpy(d, &pixel, 4);
  }
}

#if defined(__SSE2__)
// Reads and writes 16 pixels a step: four independent loads ahead of their stores keep
// the row moving at the cache's pace rather than one load's latency at a time.
void Sse2FillRow(uint8_t* d, size_t count, uint32_t colour)
{
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
  const __m128i fill = _mm_set1_epi32(static_cast<int>(colour & ~kAlphaMask));
  size_t x = 0;
  for (; x + 16 <= count; x += 16, d += 64) {
    auto* p = reinterpret_cast<__m128i*>(d);
    const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
    const __m128i c = _mm_loadu_si128(p + 2), e = _mm_loadu_si128(p + 3);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(a, mask), fill));
    _mm_storeu_si128(p + 1, _mm_or_si128(_mm_and_si128(b, mask), fill));
    _mm_storeu_si128(p + 2, _mm_or_si128(_mm_and_si128(c, mask), fill));
    _mm_storeu_si128(p + 3, _mm_or_si128(_mm_and_si128(e, mask), fill));
  }
  for (; x + 4 <= count; x += 4, d += 16) {
    auto* p = reinterpret_cast<__m128i*>(d);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p), mask), fill));
  }
  PlainFillRow(d, count - x, colour);
}
#endif

#if BRENVIK_FILL_AVX512
bool HasAvx512Bw() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }

// Byte-masked stores of the colour bytes alone: the alpha bytes are never read or
// written, so the row costs about what plain stores of its bytes cost. The last partial
// block is a narrower mask (masked-off bytes are not touched, not even for faults).
__attribute__((target("avx512f,avx512bw"))) void Avx512FillRow(uint8_t* d, size_t count, uint32_t colour)
{
  constexpr uint64_t kColourBytes = 0x7777777777777777ull;  // bytes 0-2 of each pixel
  const __m512i fill = _mm512_set1_epi32(static_cast<int>(colour));
  size_t x = 0;
  for (; x + 16 <= count; x += 16, d += 64) _mm512_mask_storeu_epi8(d, kColourBytes, fill);
  const size_t rest = count - x;  // 0..15 pixels
  if (rest) _mm512_mask_storeu_epi8(d, kColourBytes & ((uint64_t{1} << (4 * rest)) - 1), fill);
}
#endif

}  // namespace

const FillColorRowKernel kFillColorRowKernels[] = {
#if BRENVIK_FILL_AVX512
    {"avx512", HasAvx512Bw, Avx512FillRow},
#endif
#if defined(__SSE2__)
    {"sse2", RunsEverywhere, Sse2FillRow},
#endif
    {"plain", RunsEverywhere, PlainFillRow},
};
const size_t kFillColorRowKernelCount = sizeof kFillColorRowKernels / sizeof kFillColorRowKernels[0];

FillColorRowFn ChooseFillColorRow(bool simd)
{
  static const FillColorRowFn best = [] {
    for (const FillColorRowKernel& k : kFillColorRowKernels)
      if (k.supported()) return k.row;
    return &PlainFillRow;
  }();
  return simd ? best : &PlainFillRow;
}

}  // namespace graph
