#include "graphics/graphengined3d11/mip_chain.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graphengined3d11 {

int MipLevelCount(int width, int height, bool mipmap)
{
  if (!mipmap || width < 2) return 1;
  int levels = 1;
  while (height > 1 && width % 2 == 0 && height % 2 == 0) {
    ++levels;
    if (width <= 3) break;
    width /= 2;
    height /= 2;
  }
  return levels;
}

namespace {

void BoxFilterPixels(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int count)
{
  for (int x = 0; x < count; ++x) {
    const uint8_t* a = top + 8 * x;
    const uint8_t* b = bottom + 8 * x;
    uint8_t* o = out + 4 * x;
    for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4]) >> 2);
  }
}

#if defined(__SSE2__)
// Two destination pixels from one 16-byte load per source row; the sums stay exact in
// 16 bits, so the result is the same truncated average as the plain loop.
inline __m128i SumPairs(__m128i top, __m128i bottom)
{
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
  __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
  lo = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
  hi = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
  return _mm_srli_epi16(_mm_unpacklo_epi64(lo, hi), 2);
}
#endif

}  // namespace

void BoxFilterLevel(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int dstWidth, int dstHeight)
{
  for (int y = 0; y < dstHeight; ++y) {
    const uint8_t* top = src + static_cast<ptrdiff_t>(2 * y) * srcPitch;
    const uint8_t* bottom = top + srcPitch;
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= dstWidth; x += 4) {
      const auto* t = reinterpret_cast<const __m128i*>(top + 8 * x);
      const auto* b = reinterpret_cast<const __m128i*>(bottom + 8 * x);
      __m128i first = SumPairs(_mm_loadu_si128(t), _mm_loadu_si128(b));
      __m128i second = SumPairs(_mm_loadu_si128(t + 1), _mm_loadu_si128(b + 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(first, second));
    }
#endif
    BoxFilterPixels(top + 8 * x, bottom + 8 * x, out + 4 * x, dstWidth - x);
  }
}

}  // namespace graphengined3d11
