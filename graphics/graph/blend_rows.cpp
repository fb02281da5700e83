#include "graphics/graph/blend_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graph {
namespace {

inline void BlendPixel(uint8_t* d, const uint8_t* s, AlphaRule alpha)
{
  const int a = s[3];
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + ((a * (s[c] - d[c])) >> 8));
  if (alpha == AlphaRule::Max && s[3] > d[3]) d[3] = s[3];
}

inline void BlendPixelHalved(uint8_t* d, const uint8_t* s)
{
  const int a = s[3] >> 1;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + ((a * (s[c] - d[c])) >> 7));
  d[3] = 0;
}

#if defined(__SSE2__)
// Two pixels widened to 16 bits: the alpha of each copied into its four lanes.
inline __m128i BroadcastAlpha(__m128i pixels16)
{
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// d + floor(a x (s - d) / 256) for two widened pixels, computed as
// (d x (256 - a) + s x a) >> 8: the same number, as d x 256 divides evenly, and the sum
// never exceeds 255 x 256, so it fits unsigned 16-bit lanes.
inline __m128i BlendHalf(__m128i d16, __m128i s16)
{
  const __m128i a = BroadcastAlpha(s16);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, keep), _mm_mullo_epi16(s16, a)), 8);
}

// floor(floor(a / 2) x (s - d) / 128) + d: the product fits 16 bits.
inline __m128i BlendHalfHalved(__m128i d16, __m128i s16)
{
  const __m128i diff = _mm_sub_epi16(s16, d16);
  const __m128i a = _mm_srli_epi16(BroadcastAlpha(s16), 1);
  return _mm_add_epi16(d16, _mm_srai_epi16(_mm_mullo_epi16(diff, a), 7));
}

// Four pixels at d blended with four at s: each half, widened to 16 bits, gets its colour
// from BlendHalf, or from BlendHalfHalved with alpha 0 where Halved; else alpha follows the
// rule.
template <bool Halved>
inline void BlendFour(uint8_t* d, const uint8_t* s, AlphaRule alpha)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const auto half = Halved ? BlendHalfHalved : BlendHalf;
  const __m128i lo = half(_mm_unpacklo_epi8(D, zero), _mm_unpacklo_epi8(S, zero));
  const __m128i hi = half(_mm_unpackhi_epi8(D, zero), _mm_unpackhi_epi8(S, zero));
  const __m128i colour = _mm_andnot_si128(alphaMask, _mm_packus_epi16(lo, hi));
  if constexpr (Halved) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), colour);
  } else {
    const __m128i kept = _mm_and_si128(alpha == AlphaRule::Max ? _mm_max_epu8(D, S) : D, alphaMask);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(colour, kept));
  }
}
#endif

}  // namespace

void BlendRowBySourceAlpha(uint8_t* d, const uint8_t* s, size_t count, AlphaRule alpha)
{
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4, d += 16, s += 16) BlendFour<false>(d, s, alpha);
#endif
  for (; i < count; ++i, d += 4, s += 4) BlendPixel(d, s, alpha);
}

void BlendRowBySourceAlphaHalved(uint8_t* d, const uint8_t* s, size_t count)
{
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4, d += 16, s += 16) BlendFour<true>(d, s, AlphaRule::Keep);
#endif
  for (; i < count; ++i, d += 4, s += 4) BlendPixelHalved(d, s);
}

}  // namespace graph
