// The SSE2 transform's passes on eight columns (or rows) at once: one register holds a
// whole row of 32-bit values, and the multiplications are single instructions.
#include "media/movie/idct_avx2.h"

#include "media/movie/avx2_target.h"

namespace movie {

#if defined(MOVIE_AVX2)

// Apart from the SSE2 form's helpers of the same names, which a unity build puts beside them.
namespace avx2 {
namespace {

#define MOVIE_LANES MOVIE_AVX2
using V = __m256i;
MOVIE_AVX2 inline V Add(V a, V b) { return _mm256_add_epi32(a, b); }
MOVIE_AVX2 inline V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
MOVIE_AVX2 inline V And(V a, V b) { return _mm256_and_si256(a, b); }
MOVIE_AVX2 inline V Mul(V a, int k) { return _mm256_mullo_epi32(a, _mm256_set1_epi32(k)); }
MOVIE_AVX2 inline V Splat(int k) { return _mm256_set1_epi32(k); }
template <int N>
MOVIE_AVX2 inline V ShiftRight(V a)
{
  return _mm256_srai_epi32(a, N);
}

#include "media/movie/idct_lanes.h"
#undef MOVIE_LANES

// Whether all eight rows lie in [-2^20, 2^20), the bound of the SSE2 form.
MOVIE_AVX2 inline bool Small(const __m256i* v)
{
  const __m256i bias = _mm256_set1_epi32(1 << 20);
  __m256i any = _mm256_setzero_si256();
  for (int i = 0; i < 8; ++i) any = _mm256_or_si256(any, Add(v[i], bias));
  return _mm256_testz_si256(any, _mm256_set1_epi32(~((1 << 21) - 1))) != 0;
}

MOVIE_AVX2 inline void Transpose(__m256i* r)
{
  __m256i t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
    t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
    u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
    u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
    u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
  }
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
  }
}

// For a block with coefficients in its first column only, from the rows of the first pass:
// that pass keeps columns 1..7 zero, and a second pass over a row whose only input is its
// first gives that input in every column, so each row of samples is its first value
// rounded. False when that value leaves the range of the full path.
MOVIE_AVX2 inline bool StoreFirstColumn(const __m256i* m, int16_t* out)
{
  __m128i low = _mm256_castsi256_si128(m[0]), high = _mm256_castsi256_si128(m[4]);
  low = _mm_or_si128(low, _mm_bslli_si128(_mm256_castsi256_si128(m[1]), 4));
  high = _mm_or_si128(high, _mm_bslli_si128(_mm256_castsi256_si128(m[5]), 4));
  low = _mm_or_si128(low, _mm_bslli_si128(_mm256_castsi256_si128(m[2]), 8));
  high = _mm_or_si128(high, _mm_bslli_si128(_mm256_castsi256_si128(m[6]), 8));
  low = _mm_or_si128(low, _mm_bslli_si128(_mm256_castsi256_si128(m[3]), 12));
  high = _mm_or_si128(high, _mm_bslli_si128(_mm256_castsi256_si128(m[7]), 12));
  __m256i rows = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  const __m256i biased = Add(rows, _mm256_set1_epi32(1 << 20));
  if (!_mm256_testz_si256(biased, _mm256_set1_epi32(~((1 << 21) - 1)))) return false;
  // The stored sample keeps the low 16 bits of the quotient, as the plain form's cast.
  rows = _mm256_srai_epi32(_mm256_slli_epi32(Div(rows), 16), 16);
  const __m128i samples = _mm_packs_epi32(_mm256_castsi256_si128(rows), _mm256_extracti128_si256(rows, 1));
  const __m128i pairs[2] = {_mm_unpacklo_epi16(samples, samples), _mm_unpackhi_epi16(samples, samples)};
  auto* to = reinterpret_cast<__m128i*>(out);
  for (int h = 0; h < 2; ++h) {
    _mm_storeu_si128(to + 4 * h, _mm_shuffle_epi32(pairs[h], 0x00));
    _mm_storeu_si128(to + 4 * h + 1, _mm_shuffle_epi32(pairs[h], 0x55));
    _mm_storeu_si128(to + 4 * h + 2, _mm_shuffle_epi32(pairs[h], 0xAA));
    _mm_storeu_si128(to + 4 * h + 3, _mm_shuffle_epi32(pairs[h], 0xFF));
  }
  return true;
}

// For a block with coefficients in its first row only: every column is its top value all
// the way down after the first pass, so every row of the second pass is the same. That row
// goes through the pass once, each of its values broadcast to a register (every lane then
// alike), and is stored eight times.
MOVIE_AVX2 inline void StoreFirstRow(__m256i top, int16_t* out)
{
  __m256i x[8], y[8];
  for (int c = 0; c < 8; ++c) x[c] = _mm256_permutevar8x32_epi32(top, _mm256_set1_epi32(c));
  Pass<false>(x, y);
  // Lane k from y[k]: the row's values in order.
  __m256i row = y[0];
  row = _mm256_blend_epi32(row, y[1], 1 << 1);
  row = _mm256_blend_epi32(row, y[2], 1 << 2);
  row = _mm256_blend_epi32(row, y[3], 1 << 3);
  row = _mm256_blend_epi32(row, y[4], 1 << 4);
  row = _mm256_blend_epi32(row, y[5], 1 << 5);
  row = _mm256_blend_epi32(row, y[6], 1 << 6);
  row = _mm256_blend_epi32(row, y[7], 1 << 7);
  // The stored sample keeps the low 16 bits of the quotient, as the plain form's cast.
  row = _mm256_srai_epi32(_mm256_slli_epi32(Div(row), 16), 16);
  const __m128i samples = _mm_packs_epi32(_mm256_castsi256_si128(row), _mm256_extracti128_si256(row, 1));
  for (int r = 0; r < 8; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + r, samples);
}

}  // namespace
}  // namespace avx2

bool HasAvx2Idct() { return __builtin_cpu_supports("avx2"); }

MOVIE_AVX2 bool Avx2Idct(const int32_t* in, int16_t* out)
{
  using namespace avx2;
  __m256i v[8], m[8];
  // Loaded and checked in one loop: a loop of loads alone is turned into a copy through
  // the stack in 16-byte halves, which the whole-register reads after it then wait on.
  const __m256i bias = _mm256_set1_epi32(1 << 20);
  __m256i any = _mm256_setzero_si256();
  for (int i = 0; i < 8; ++i) {
    v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in) + i);
    any = _mm256_or_si256(any, Add(v[i], bias));
  }
  if (!_mm256_testz_si256(any, _mm256_set1_epi32(~((1 << 21) - 1)))) return false;
  __m256i below = _mm256_setzero_si256();
  for (int i = 1; i < 8; ++i) below = _mm256_or_si256(below, v[i]);
  if (_mm256_testz_si256(_mm256_or_si256(v[0], below), _mm256_set_epi32(-1, -1, -1, -1, -1, -1, -1, 0))) {
    Pass<true>(v, m);
    return StoreFirstColumn(m, out);
  }
  if (_mm256_testz_si256(below, below)) {
    StoreFirstRow(v[0], out);
    return true;
  }
  Pass<true>(v, m);
  if (!Small(m)) return false;
  Transpose(m);
  Pass<false>(m, v);
  // The stored sample keeps the low 16 bits of the quotient, as the plain form's cast.
  for (int i = 0; i < 8; ++i) v[i] = _mm256_srai_epi32(_mm256_slli_epi32(Div(v[i]), 16), 16);
  Transpose(v);
  for (int r = 0; r < 8; ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + r,
                     _mm_packs_epi32(_mm256_castsi256_si128(v[r]), _mm256_extracti128_si256(v[r], 1)));
  return true;
}

#else

bool HasAvx2Idct() { return false; }
bool Avx2Idct(const int32_t*, int16_t*) { return false; }

#endif

}  // namespace movie
