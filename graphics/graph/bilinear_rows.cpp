#include "graphics/graph/bilinear_rows.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graph {

// Every product and sum below is at most 255 x 256 = 65,280, so 16-bit lanes hold it.
void BilinearRowAcross(uint8_t* out, const uint8_t* row, const BilinearTap* taps, int count)
{
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
  for (; i + 4 <= count; i += 4) {
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
      const BilinearTap& a = taps[i + 2 * h];
      const BilinearTap& b = taps[i + 2 * h + 1];
      // Two pixels' bytes widened to 16 bits, and their weights in four lanes each.
      uint32_t a0, a1, b0, b1;
      std::memcpy(&a0, row + 4 * a.index, 4);
      std::memcpy(&a1, row + 4 * a.next, 4);
      std::memcpy(&b0, row + 4 * b.index, 4);
      std::memcpy(&b1, row + 4 * b.next, 4);
      const __m128i p0 =
          _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a0)), _mm_cvtsi32_si128(int(b0))), zero);
      const __m128i p1 =
          _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a1)), _mm_cvtsi32_si128(int(b1))), zero);
      const __m128i weight = _mm_unpacklo_epi64(_mm_set1_epi16(short(a.weight)), _mm_set1_epi16(short(b.weight)));
      const __m128i keep = _mm_sub_epi16(whole, weight);
      halves[h] = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p0, keep), _mm_mullo_epi16(p1, weight)), 8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packus_epi16(halves[0], halves[1]));
  }
#endif
  for (; i < count; ++i) {
    const BilinearTap& t = taps[i];
    const uint8_t* p0 = row + 4 * t.index;
    const uint8_t* p1 = row + 4 * t.next;
    const int keep = 256 - t.weight;
    for (int c = 0; c < 4; ++c) out[4 * i + c] = static_cast<uint8_t>((p0[c] * keep + p1[c] * t.weight) >> 8);
  }
}

// a + floor((b - a) x f / 256) written as (a x (256 - f) + b x f) >> 8, the same number
// (a x 256 divides evenly). Every product and sum fits 16 bits, which lets the loop run on
// 16-bit lanes (the StretchBilinear row of bench/pixel_ops.cpp).
void BilinearRowsDown(uint8_t* out, const uint8_t* top, const uint8_t* bottom, size_t bytes, int weight)
{
  const uint16_t f = static_cast<uint16_t>(weight), keep = static_cast<uint16_t>(256 - weight);
  for (size_t k = 0; k < bytes; ++k)
    out[k] = static_cast<uint8_t>(static_cast<uint16_t>(top[k] * keep + bottom[k] * f) >> 8);
}

}  // namespace graph
