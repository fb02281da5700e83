// The SSE2 transform's passes on eight columns (or rows) at once: one register holds a
// whole row of 32-bit values, and the multiplications are single instructions.
#include "media/movie/idct_avx2.h"

#include "media/movie/avx2_target.h"

namespace movie {

#if defined(MOVIE_AVX2)

// Apart from the SSE2 form's helpers of the same names, which a unity build puts beside them.
namespace avx2 {
namespace {

MOVIE_AVX2 inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
MOVIE_AVX2 inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
MOVIE_AVX2 inline __m256i Mul(__m256i a, int k) { return _mm256_mullo_epi32(a, _mm256_set1_epi32(k)); }

// (z + 128) / 256 truncated toward zero, and (z + 128) >> 8.
MOVIE_AVX2 inline __m256i Div(__m256i z)
{
  z = Add(z, _mm256_set1_epi32(128));
  return _mm256_srai_epi32(Add(z, _mm256_and_si256(_mm256_srai_epi32(z, 31), _mm256_set1_epi32(255))), 8);
}
MOVIE_AVX2 inline __m256i Shr(__m256i z) { return _mm256_srai_epi32(Add(z, _mm256_set1_epi32(128)), 8); }

template <bool First>
MOVIE_AVX2 inline void Pass(const __m256i* x, __m256i* y)
{
  const __m256i a = Add(x[1], x[7]), b = Sub(x[1], x[7]), c = Add(x[5], x[3]), d = Sub(x[5], x[3]), s = Add(a, c);
  const __m256i t1 = Sub(Div(Sub(Mul(b, 473), Mul(d, 196))), s);
  const __m256i ac = Mul(Sub(a, c), 362);
  const __m256i t2 = Sub(t1, First ? Shr(ac) : Div(ac));
  const __m256i e = Add(x[2], x[6]), f = Add(x[0], x[4]), g = Sub(x[0], x[4]);
  const __m256i t3 = Sub(Div(Mul(Sub(x[2], x[6]), 362)), e);
  const __m256i p = Add(f, e), r = Sub(f, e), h = Add(t3, g), k = Sub(g, t3);
  const __m256i t4 = Sub(_mm256_setzero_si256(), Add(t2, Div(Add(Mul(b, 196), Mul(d, 473)))));
  y[0] = Add(p, s);
  y[1] = Add(h, t1);
  y[2] = Sub(k, t2);
  y[3] = Sub(r, t4);
  y[4] = Add(r, t4);
  y[5] = Add(k, t2);
  y[6] = Sub(h, t1);
  y[7] = Sub(p, s);
}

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

}  // namespace
}  // namespace avx2

bool HasAvx2Idct() { return __builtin_cpu_supports("avx2"); }

MOVIE_AVX2 bool Avx2Idct(const int32_t* in, int16_t* out)
{
  using namespace avx2;
  __m256i v[8], m[8];
  for (int i = 0; i < 8; ++i) v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in) + i);
  if (!Small(v)) return false;
  // A block with coefficients in its first row only: every column is its top sample all
  // the way down.
  __m256i below = _mm256_setzero_si256();
  for (int i = 1; i < 8; ++i) below = _mm256_or_si256(below, v[i]);
  if (_mm256_testz_si256(below, below)) {
    for (int i = 0; i < 8; ++i) m[i] = v[0];
  } else {
    Pass<true>(v, m);
    if (!Small(m)) return false;
  }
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
