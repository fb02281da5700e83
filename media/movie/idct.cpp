#include <cstdint>

#include "media/movie/idct_avx2.h"
#include "media/movie/reconstruction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace movie {
namespace {

// 64-bit steps: hostile coefficients must not overflow; valid ones never leave 32 bits.
inline int64_t Div(int64_t z) { return (z + 128) / 256; }
inline int64_t Shr(int64_t z) { return (z + 128) >> 8; }

template <bool First>
inline void Pass(int64_t x0, int64_t x1, int64_t x2, int64_t x3, int64_t x4, int64_t x5, int64_t x6, int64_t x7,
                 int64_t* y)
{
  const int64_t a = x1 + x7, b = x1 - x7, c = x5 + x3, d = x5 - x3, s = a + c;
  const int64_t t1 = Div(473 * b - 196 * d) - s;
  const int64_t t2 = t1 - (First ? Shr((a - c) * 362) : Div((a - c) * 362));
  const int64_t e = x2 + x6, f = x0 + x4, g = x0 - x4;
  const int64_t t3 = Div((x2 - x6) * 362) - e;
  const int64_t p = f + e, r = f - e, h = t3 + g, k = g - t3;
  const int64_t t4 = -t2 - Div(196 * b + 473 * d);
  y[0] = p + s;
  y[1] = h + t1;
  y[2] = k - t2;
  y[3] = r - t4;
  y[4] = r + t4;
  y[5] = k + t2;
  y[6] = h - t1;
  y[7] = p - s;
}

void PlainIdct(const int32_t* in, int16_t* out)
{
  int64_t m[64];
  int64_t y[8];
  for (int c = 0; c < 8; ++c) {
    Pass<true>(in[c], in[8 + c], in[16 + c], in[24 + c], in[32 + c], in[40 + c], in[48 + c], in[56 + c], y);
    for (int r = 0; r < 8; ++r) m[r * 8 + c] = y[r];
  }
  for (int r = 0; r < 8; ++r) {
    const int64_t* x = m + r * 8;
    Pass<false>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], y);
    for (int c = 0; c < 8; ++c) out[r * 8 + c] = static_cast<int16_t>((y[c] + 128) / 256);
  }
}

#if defined(__SSE2__)

// The same passes on four columns (or rows) at once in 32-bit lanes; inputs too large for the
// lanes take the plain form.
namespace sse2 {

#define MOVIE_LANES
using V = __m128i;
inline V Add(V a, V b) { return _mm_add_epi32(a, b); }
inline V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
inline V And(V a, V b) { return _mm_and_si128(a, b); }
inline V Splat(int k) { return _mm_set1_epi32(k); }
template <int N>
inline V ShiftRight(V a)
{
  return _mm_srai_epi32(a, N);
}

// From the 16-bit halves of a: the low half's full product plus the high half's low product
// moved up by 16 bits.
inline V Mul(V a, int k)
{
  const V factor = _mm_set1_epi16(static_cast<int16_t>(k));
  return Add(_mm_mullo_epi16(a, factor), _mm_slli_epi32(_mm_mulhi_epu16(a, factor), 16));
}

#include "media/movie/idct_lanes.h"
#undef MOVIE_LANES

// Whether all sixteen vectors lie in [-2^20, 2^20).
inline bool Small(const __m128i* v)
{
  const __m128i bias = _mm_set1_epi32(1 << 20);
  __m128i any = _mm_setzero_si128();
  for (int i = 0; i < 16; ++i) any = _mm_or_si128(any, Add(v[i], bias));
  const __m128i high = _mm_srli_epi32(any, 21);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
}

inline void Transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3)
{
  const __m128i a = _mm_unpacklo_epi32(r0, r1), b = _mm_unpacklo_epi32(r2, r3);
  const __m128i c = _mm_unpackhi_epi32(r0, r1), d = _mm_unpackhi_epi32(r2, r3);
  r0 = _mm_unpacklo_epi64(a, b);
  r1 = _mm_unpackhi_epi64(a, b);
  r2 = _mm_unpacklo_epi64(c, d);
  r3 = _mm_unpackhi_epi64(c, d);
}

// An 8 x 8 block held as v[row * 2 + half], half 0 the columns 0..3: transposed in place.
inline void Transpose8(__m128i* v)
{
  Transpose4(v[0], v[2], v[4], v[6]);
  Transpose4(v[9], v[11], v[13], v[15]);
  Transpose4(v[1], v[3], v[5], v[7]);
  Transpose4(v[8], v[10], v[12], v[14]);
  for (int r = 0; r < 4; ++r) {
    const __m128i t = v[r * 2 + 1];
    v[r * 2 + 1] = v[(r + 4) * 2];
    v[(r + 4) * 2] = t;
  }
}

// Runs the pass down the columns of one half of a block held as in Transpose8.
template <bool First>
inline void Columns(const __m128i* in, __m128i* out, int half)
{
  __m128i x[8], y[8];
  for (int r = 0; r < 8; ++r) x[r] = in[r * 2 + half];
  Pass<First>(x, y);
  for (int r = 0; r < 8; ++r) out[r * 2 + half] = y[r];
}

inline bool Zero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF; }

bool VectorIdct(const int32_t* in, int16_t* out)
{
  __m128i v[16], m[16];
  for (int i = 0; i < 16; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + i);
  if (!Small(v)) return false;
  // Sparse blocks, as most coded ones are: a pass over a column or row of zeros gives zeros,
  // and one whose only input is its first gives that input everywhere.
  __m128i below = _mm_setzero_si128(), right = _mm_setzero_si128();
  for (int i = 2; i < 16; ++i) below = _mm_or_si128(below, v[i]);
  for (int i = 1; i < 16; i += 2) right = _mm_or_si128(right, v[i]);
  const bool oneRow = Zero(below);
  if (oneRow) {
    // Every column is its top sample all the way down; so every row is the same.
    for (int r = 0; r < 8; ++r) m[r * 2] = v[0], m[r * 2 + 1] = v[1];
  } else {
    Columns<true>(v, m, 0);
    if (Zero(right))
      for (int r = 0; r < 8; ++r) m[r * 2 + 1] = _mm_setzero_si128();
    else
      Columns<true>(v, m, 1);
    if (!Small(m)) return false;
  }
  Transpose8(m);
  Columns<false>(m, v, 0);
  if (oneRow)
    for (int r = 0; r < 8; ++r) v[r * 2 + 1] = v[r * 2];
  else
    Columns<false>(m, v, 1);
  for (int i = 0; i < 16; ++i) {
    // The stored sample keeps the low 16 bits of the quotient, as the plain form's cast.
    const V q = Div(v[i]);
    v[i] = _mm_srai_epi32(_mm_slli_epi32(q, 16), 16);
  }
  Transpose8(v);
  for (int r = 0; r < 8; ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + r, _mm_packs_epi32(v[r * 2], v[r * 2 + 1]));
  return true;
}

}  // namespace sse2

#endif

}  // namespace

void IdctAanBaseline(const int32_t* in, int16_t* out)
{
#if defined(__SSE2__)
  if (sse2::VectorIdct(in, out)) return;
#endif

  PlainIdct(in, out);
}

void IdctAan(const int32_t* in, int16_t* out)
{
  static const bool avx2 = HasAvx2Idct();
  if (avx2) {
    if (!Avx2Idct(in, out)) PlainIdct(in, out);
    return;
  }
  IdctAanBaseline(in, out);
}

}  // namespace movie
