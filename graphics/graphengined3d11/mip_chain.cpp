/*
 * Decides how many mipmap levels a texture gets and halves one level of 4-byte pixels into the
 * next. BoxFilterLevel averages 2 by 2 source blocks, four results at a time with SSE2 and the
 * rest one by one. Both ways truncate alike, so the bytes do not depend on the path.
 */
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
  // Goes on only while both sides halve exactly: 8x4 gives 8x4, 4x2 and 2x1, so 3 levels, while
  // 6x6 stops at 3x3 with 2.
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
    // Sums in int and drops the remainder: 1, 2, 2, 2 gives 7 >> 2 = 1.
    for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4]) >> 2);
  }
}

#if defined(__SSE2__)
// Four destination pixels in byte lanes. With a' and b' the rounded-down averages of the
// horizontal pairs, the truncated sum / 4 is their rounded-up average when both pairs
// had odd sums and their rounded-down average otherwise; no 16-bit widening is needed.
inline __m128i FourPixels(const uint8_t* top, const uint8_t* bottom)
{
  const __m128i ones = _mm_set1_epi8(1);
  const __m128 t0 = _mm_loadu_ps(reinterpret_cast<const float*>(top));
  const __m128 t1 = _mm_loadu_ps(reinterpret_cast<const float*>(top + 16));
  const __m128 b0 = _mm_loadu_ps(reinterpret_cast<const float*>(bottom));
  const __m128 b1 = _mm_loadu_ps(reinterpret_cast<const float*>(bottom + 16));
  // Even and odd source pixels side by side.
  const __m128i te = _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128i to = _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)));
  const __m128i be = _mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128i bo = _mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)));
  const __m128i oddTop = _mm_and_si128(_mm_xor_si128(te, to), ones);
  const __m128i oddBottom = _mm_and_si128(_mm_xor_si128(be, bo), ones);
  // _mm_avg_epu8 rounds up, so 1 is taken off where the pair's sum was odd.
  const __m128i a = _mm_sub_epi8(_mm_avg_epu8(te, to), oddTop);
  const __m128i b = _mm_sub_epi8(_mm_avg_epu8(be, bo), oddBottom);
  // Marks the bytes where the last average would round up wrongly. Pairs 1+2 and 2+2 give a 1 and
  // b 2, whose average 2 drops to 1; pairs 1+2 and 2+3 sum to 8 and keep 2.
  const __m128i down = _mm_andnot_si128(_mm_and_si128(oddTop, oddBottom), _mm_and_si128(_mm_xor_si128(a, b), ones));
  return _mm_sub_epi8(_mm_avg_epu8(a, b), down);
}
#endif

}  // namespace

void BoxFilterLevel(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int dstWidth, int dstHeight)
{
  for (int y = 0; y < dstHeight; ++y) {
    // Widened before multiplying by the pitch, so a large image does not overflow int.
    const uint8_t* top = src + static_cast<ptrdiff_t>(2 * y) * srcPitch;
    const uint8_t* bottom = top + srcPitch;
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= dstWidth; x += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), FourPixels(top + 8 * x, bottom + 8 * x));
#endif
    // Finishes the last 0 to 3 pixels, or the whole row without SSE2.
    BoxFilterPixels(top + 8 * x, bottom + 8 * x, out + 4 * x, dstWidth - x);
  }
}

}  // namespace graphengined3d11
