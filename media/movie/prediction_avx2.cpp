// The unsigned fast path of the SSE2 prediction on rows of 16 samples: references whose
// samples all lie in 0..16383 average as unsigned words (truncation is flooring there and
// four samples sum without overflow); every sample read is gathered to tell whether they did.
#include "media/movie/prediction_avx2.h"

#include <cstddef>

#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define MOVIE_AVX2 __attribute__((target("avx2")))
#endif

namespace movie {

#if defined(MOVIE_AVX2)

namespace avx2 {
namespace {

alignas(32) const int16_t kNoResidual[64] = {};

MOVIE_AVX2 inline __m256i Load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The rows of one reference, top to bottom; each reference row is read once.
template <int HX, int HY>
class CRows16 {
public:
  MOVIE_AVX2 CRows16(const int16_t* r, int stride) : m_r(r), m_stride(stride), m_top(), m_seen(_mm256_setzero_si256())
  {
    if constexpr (HY == 1) m_top = Read();
  }
  MOVIE_AVX2 __m256i Next()
  {
    if constexpr (HY == 0) {
      const __m256i row = Read();
      m_r += m_stride;
      return row;
    } else {
      m_r += m_stride;
      const __m256i bottom = Read();
      const __m256i v =
          HX == 1 ? _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(m_top, bottom), _mm256_set1_epi16(2)), 2)
                  : _mm256_avg_epu16(m_top, bottom);
      m_top = bottom;
      return v;
    }
  }
  MOVIE_AVX2 __m256i Seen() const { return m_seen; }

private:
  // A row's samples, or with HX and HY the sum of each sample and its right neighbour, or
  // with HX alone their average.
  MOVIE_AVX2 __m256i Read()
  {
    const __m256i a = Load(m_r);
    if constexpr (HX == 0) {
      m_seen = _mm256_or_si256(m_seen, a);
      return a;
    } else {
      const __m256i b = Load(m_r + 1);
      m_seen = _mm256_or_si256(m_seen, _mm256_or_si256(a, b));
      return HY == 1 ? _mm256_add_epi16(a, b) : _mm256_avg_epu16(a, b);
    }
  }

  const int16_t* m_r;
  int m_stride;
  __m256i m_top;
  __m256i m_seen;
};

template <int FX, int FY, int BX, int BY>
class CBidirRows16 {
public:
  MOVIE_AVX2 CBidirRows16(const int16_t* f, const int16_t* b, int stride) : m_forward(f, stride), m_backward(b, stride)
  {
  }
  MOVIE_AVX2 __m256i Next() { return _mm256_avg_epu16(m_forward.Next(), m_backward.Next()); }
  MOVIE_AVX2 __m256i Seen() const { return _mm256_or_si256(m_forward.Seen(), m_backward.Seen()); }

private:
  CRows16<FX, FY> m_forward;
  CRows16<BX, BY> m_backward;
};

// The rows plus the quarters' residuals; whether every sample read was in range.
template <class Rows>
MOVIE_AVX2 inline bool Write(Rows& rows, int16_t* dst, int stride, const int16_t* const* residual, bool checked)
{
  for (int half = 0; half < 2; ++half) {
    const int16_t* left = residual[2 * half] ? residual[2 * half] : kNoResidual;
    const int16_t* right = residual[2 * half + 1] ? residual[2 * half + 1] : kNoResidual;
    for (int j = 0; j < 8; ++j, dst += stride) {
      const __m256i r = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(left + 8 * j))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + 8 * j)), 1);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_add_epi16(rows.Next(), r));
    }
  }
  return !checked || _mm256_testz_si256(rows.Seen(), _mm256_set1_epi16(static_cast<int16_t>(0xC000)));
}

template <int HX, int HY>
MOVIE_AVX2 bool Luma(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* ref)
{
  CRows16<HX, HY> rows(ref, stride);
  // Whole samples are copied as they are.
  return Write(rows, dst, stride, residual, HX || HY);
}

template <int FX, int FY, int BX, int BY>
MOVIE_AVX2 bool LumaBidir(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* f, const int16_t* b)
{
  CBidirRows16<FX, FY, BX, BY> rows(f, b, stride);
  return Write(rows, dst, stride, residual, true);
}

template <int N>
constexpr Avx2LumaBidirFn Bidir()
{
  return LumaBidir<(N >> 2) & 1, (N >> 3) & 1, N & 1, (N >> 1) & 1>;
}

constexpr Avx2LumaFn kSingle[4] = {Luma<0, 0>, Luma<1, 0>, Luma<0, 1>, Luma<1, 1>};
constexpr Avx2LumaBidirFn kBidir[16] = {Bidir<0>(),  Bidir<1>(),  Bidir<2>(),  Bidir<3>(), Bidir<4>(),  Bidir<5>(),
                                        Bidir<6>(),  Bidir<7>(),  Bidir<8>(),  Bidir<9>(), Bidir<10>(), Bidir<11>(),
                                        Bidir<12>(), Bidir<13>(), Bidir<14>(), Bidir<15>()};

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

}  // namespace
}  // namespace avx2

Avx2LumaFn Avx2Luma(int halves)
{
  static const bool avx2 = avx2::HasAvx2();
  return avx2 ? avx2::kSingle[halves] : nullptr;
}

Avx2LumaBidirFn Avx2LumaBidir(int halves)
{
  static const bool avx2 = avx2::HasAvx2();
  return avx2 ? avx2::kBidir[halves] : nullptr;
}

#else

Avx2LumaFn Avx2Luma(int) { return nullptr; }
Avx2LumaBidirFn Avx2LumaBidir(int) { return nullptr; }

#endif

}  // namespace movie
