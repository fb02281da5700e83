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

void PlainBlendFillRow(uint8_t* d, size_t count, uint32_t added, uint8_t keep)
{
  const unsigned a[3] = {added & 0xFF, added >> 8 & 0xFF, added >> 16 & 0xFF};
  for (size_t x = 0; x < count; ++x, d += 4)
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(a[c] + unsigned{keep} * d[c] / 255);
}

// floor(x / 255) for every x up to 255 x 255 is (x x 0x8081) >> 23: the high half of the
// 16-bit product, shifted by 7. Each half of a widened pixel gets keep in its three colour
// lanes and 0 in its alpha lane, so the alpha lane comes out 0 and is put back from the row.
#if defined(__SSE2__)
inline __m128i BlendFillHalf(__m128i d16, __m128i keep, __m128i added)
{
  const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(d16, keep), _mm_set1_epi16(-32639)), 7);
  return _mm_add_epi16(quotient, added);
}

inline __m128i BlendFillFour(__m128i pixels, __m128i keep, __m128i added, __m128i alphaMask)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = BlendFillHalf(_mm_unpacklo_epi8(pixels, zero), keep, added);
  const __m128i hi = BlendFillHalf(_mm_unpackhi_epi8(pixels, zero), keep, added);
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_and_si128(pixels, alphaMask));
}

// Widened lanes of one pixel pair: bytes 0-2 of `bytes` in lanes 0-2 and 4-6, 0 in 3 and 7.
inline __m128i ColourLanes(uint32_t bytes)
{
  const __m128i one = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes & 0xFFFFFF)), _mm_setzero_si128());
  return _mm_unpacklo_epi64(one, one);
}

void Sse2BlendFillRow(uint8_t* d, size_t count, uint32_t added, uint8_t keep)
{
  const __m128i k = ColourLanes(0x010101u * keep), a = ColourLanes(added);
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
  size_t x = 0;
  for (; x + 8 <= count; x += 8, d += 32) {
    auto* p = reinterpret_cast<__m128i*>(d);
    const __m128i first = _mm_loadu_si128(p), second = _mm_loadu_si128(p + 1);
    _mm_storeu_si128(p, BlendFillFour(first, k, a, mask));
    _mm_storeu_si128(p + 1, BlendFillFour(second, k, a, mask));
  }
  for (; x + 4 <= count; x += 4, d += 16) {
    auto* p = reinterpret_cast<__m128i*>(d);
    _mm_storeu_si128(p, BlendFillFour(_mm_loadu_si128(p), k, a, mask));
  }
  PlainBlendFillRow(d, count - x, added, keep);
}
#endif

#if BRENVIK_FILL_AVX512
bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

__attribute__((target("avx2"))) inline __m256i BlendFillEight(__m256i pixels, __m256i keep, __m256i added,
                                                              __m256i alphaMask)
{
  const __m256i magic = _mm256_set1_epi16(-32639), zero = _mm256_setzero_si256();
  const __m256i lo = _mm256_unpacklo_epi8(pixels, zero), hi = _mm256_unpackhi_epi8(pixels, zero);
  const __m256i qlo = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(lo, keep), magic), 7);
  const __m256i qhi = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(hi, keep), magic), 7);
  const __m256i packed = _mm256_packus_epi16(_mm256_add_epi16(qlo, added), _mm256_add_epi16(qhi, added));
  return _mm256_or_si256(packed, _mm256_and_si256(pixels, alphaMask));
}

// The SSE2 row eight pixels a step; the unpacks and the pack work within each 128-bit
// lane, so the pixels come back in their order.
__attribute__((target("avx2"))) void Avx2BlendFillRow(uint8_t* d, size_t count, uint32_t added, uint8_t keep)
{
  const __m256i k = _mm256_broadcastsi128_si256(ColourLanes(0x010101u * keep));
  const __m256i a = _mm256_broadcastsi128_si256(ColourLanes(added));
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
  size_t x = 0;
  for (; x + 16 <= count; x += 16, d += 64) {
    auto* p = reinterpret_cast<__m256i*>(d);
    const __m256i first = _mm256_loadu_si256(p), second = _mm256_loadu_si256(p + 1);
    _mm256_storeu_si256(p, BlendFillEight(first, k, a, mask));
    _mm256_storeu_si256(p + 1, BlendFillEight(second, k, a, mask));
  }
  for (; x + 8 <= count; x += 8, d += 32) {
    auto* p = reinterpret_cast<__m256i*>(d);
    _mm256_storeu_si256(p, BlendFillEight(_mm256_loadu_si256(p), k, a, mask));
  }
  Sse2BlendFillRow(d, count - x, added, keep);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i BlendFillSixteen(__m512i pixels, __m512i keep, __m512i added)
{
  const __m512i magic = _mm512_set1_epi16(-32639), zero = _mm512_setzero_si512();
  const __m512i lo = _mm512_unpacklo_epi8(pixels, zero), hi = _mm512_unpackhi_epi8(pixels, zero);
  const __m512i qlo = _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_mullo_epi16(lo, keep), magic), 7);
  const __m512i qhi = _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_mullo_epi16(hi, keep), magic), 7);
  return _mm512_packus_epi16(_mm512_add_epi16(qlo, added), _mm512_add_epi16(qhi, added));
}

// Sixteen pixels a step, the colour bytes alone stored (a byte-masked store, so the alpha
// bytes are never written); the row's last partial block is a narrower mask on both the
// load and the store (masked-off bytes are not touched, not even for faults).
__attribute__((target("avx512f,avx512bw"))) void Avx512BlendFillRow(uint8_t* d, size_t count, uint32_t added,
                                                                    uint8_t keep)
{
  constexpr uint64_t kColourBytes = 0x7777777777777777ull;
  // One pixel's widened lanes in every 64 bits (set1 rather than a broadcast, which GCC 12
  // warns of as reading an undefined register).
  const auto lanes = [](uint32_t bytes) {
    return static_cast<long long>((bytes & 0xFF) | uint64_t{bytes >> 8 & 0xFF} << 16 |
                                  uint64_t{bytes >> 16 & 0xFF} << 32);
  };
  const __m512i k = _mm512_set1_epi64(lanes(0x010101u * keep));
  const __m512i a = _mm512_set1_epi64(lanes(added));
  size_t x = 0;
  for (; x + 16 <= count; x += 16, d += 64)
    _mm512_mask_storeu_epi8(d, kColourBytes, BlendFillSixteen(_mm512_loadu_si512(d), k, a));
  const size_t rest = count - x;  // 0..15 pixels
  if (rest) {
    const uint64_t bytes = (uint64_t{1} << (4 * rest)) - 1;
    _mm512_mask_storeu_epi8(d, kColourBytes & bytes, BlendFillSixteen(_mm512_maskz_loadu_epi8(bytes, d), k, a));
  }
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

namespace {

// The first row of a kernel table (fastest first) that this processor runs; the plain row
// when none does.
template <class Kernel, size_t N>
auto FirstSupportedRow(const Kernel (&kernels)[N], decltype(Kernel::row) plain)
{
  for (const Kernel& k : kernels)
    if (k.supported()) return k.row;
  return plain;
}

}  // namespace

FillColorRowFn ChooseFillColorRow(bool simd)
{
  static const FillColorRowFn best = FirstSupportedRow(kFillColorRowKernels, &PlainFillRow);
  return simd ? best : &PlainFillRow;
}

const BlendFillRowKernel kBlendFillRowKernels[] = {
#if BRENVIK_FILL_AVX512
    {"avx512", HasAvx512Bw, Avx512BlendFillRow},
    {"avx2", HasAvx2, Avx2BlendFillRow},
#endif
#if defined(__SSE2__)
    {"sse2", RunsEverywhere, Sse2BlendFillRow},
#endif
    {"plain", RunsEverywhere, PlainBlendFillRow},
};
const size_t kBlendFillRowKernelCount = sizeof kBlendFillRowKernels / sizeof kBlendFillRowKernels[0];

BlendFillRowFn ChooseBlendFillRow(bool simd)
{
  static const BlendFillRowFn best = FirstSupportedRow(kBlendFillRowKernels, &PlainBlendFillRow);
  return simd ? best : &PlainBlendFillRow;
}

}  // namespace graph
