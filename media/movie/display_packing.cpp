#include <algorithm>
#include <cstddef>

#include "media/movie/reconstruction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace movie {
namespace {

inline uint8_t Clamp(int v, int low, int high) { return static_cast<uint8_t>(std::clamp(v, low, high)); }

#if defined(__SSE2__)
// Eight samples clamped to low..high as bytes (in the low half).
inline __m128i Bytes(const int16_t* v, int low, int high)
{
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
  const __m128i clamped = _mm_min_epi16(_mm_max_epi16(x, _mm_set1_epi16(static_cast<int16_t>(low))),
                                        _mm_set1_epi16(static_cast<int16_t>(high)));
  return _mm_packus_epi16(clamped, clamped);
}

// Sixteen samples as bytes clamped to low..high: saturated to bytes first, which the clamp
// to a range inside 0..255 then gives as from the samples themselves.
inline __m128i Bytes16(const int16_t* v, uint8_t low, uint8_t high)
{
  const __m128i x = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 8)));
  return _mm_min_epu8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(low))), _mm_set1_epi8(static_cast<char>(high)));
}

// Sixteen pixels Y, Cb, Cr, 255 from bytes.
inline void Put16(uint8_t* out, __m128i y, __m128i cb, __m128i cr)
{
  const __m128i ycLow = _mm_unpacklo_epi8(y, cb), ycHigh = _mm_unpackhi_epi8(y, cb);
  const __m128i raLow = _mm_unpacklo_epi8(cr, _mm_set1_epi8(-1)), raHigh = _mm_unpackhi_epi8(cr, _mm_set1_epi8(-1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(ycLow, raLow));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(ycLow, raLow));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(ycHigh, raHigh));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(ycHigh, raHigh));
}

// Eight pixels Y, Cb, Cr, 255 from bytes in the low halves.
inline void Put8(uint8_t* out, __m128i y, __m128i cb, __m128i cr)
{
  const __m128i yc = _mm_unpacklo_epi8(y, cb);
  const __m128i ra = _mm_unpacklo_epi8(cr, _mm_set1_epi8(-1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(yc, ra));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(yc, ra));
}
#endif

}  // namespace

bool FrameToBgra(const CFrame& frame, uint8_t* pixels, int pitch, int width, int height)
{
  const int w = frame.m_width, h = frame.m_height;
  // Nothing to show: say so instead of reporting a drawn frame.
  if (w < 16 || h < 16 || width <= 0 || height <= 0) return false;
  const int cw = w / 2, ch = h / 2;
  const int cols = std::min(w, width), rows = std::min(h, height);
  for (int j = 0; j < rows; ++j) {
    uint8_t* out = pixels + static_cast<std::ptrdiff_t>(j) * pitch;
    const int16_t* luma = frame.m_y.data() + static_cast<size_t>(j) * w;
    // Chroma rows ch and ch + 1 repeat the last chroma row.
    const int cj = j < ch ? j : (j < ch + 2 ? ch - 1 : -1);
    const int16_t* cb = cj >= 0 ? frame.m_cb.data() + static_cast<size_t>(cj) * cw : nullptr;
    const int16_t* cr = cj >= 0 ? frame.m_cr.data() + static_cast<size_t>(cj) * cw : nullptr;
    // Three spans instead of a test per pixel: chroma, its two repeated columns, none.
    const int withChroma = cb ? std::min(cols, cw + 2) : 0;
    const int direct = std::min(withChroma, cw);
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= direct; i += 16, out += 64)
      Put16(out, Bytes16(luma + i, 16, 235), Bytes16(cb + i, 16, 240), Bytes16(cr + i, 16, 240));
    for (; i + 8 <= direct; i += 8, out += 32)
      Put8(out, Bytes(luma + i, 16, 235), Bytes(cb + i, 16, 240), Bytes(cr + i, 16, 240));
#endif
    for (; i < direct; ++i, out += 4) {
      out[0] = Clamp(luma[i], 16, 235);
      out[1] = Clamp(cb[i], 16, 240);
      out[2] = Clamp(cr[i], 16, 240);
      out[3] = 255;
    }
    for (i = direct; i < withChroma; ++i, out += 4) {
      out[0] = Clamp(luma[i], 16, 235);
      out[1] = Clamp(cb[cw - 1], 16, 240);
      out[2] = Clamp(cr[cw - 1], 16, 240);
      out[3] = 255;
    }
    i = withChroma;
#if defined(__SSE2__)
    for (; i + 16 <= cols; i += 16, out += 64)
      Put16(out, Bytes16(luma + i, 16, 235), _mm_setzero_si128(), _mm_setzero_si128());
    for (; i + 8 <= cols; i += 8, out += 32)
      Put8(out, Bytes(luma + i, 16, 235), _mm_setzero_si128(), _mm_setzero_si128());
#endif
    for (; i < cols; ++i, out += 4) {
      out[0] = Clamp(luma[i], 16, 235);
      out[1] = 0;
      out[2] = 0;
      out[3] = 255;
    }
  }
  return true;
}

}  // namespace movie
