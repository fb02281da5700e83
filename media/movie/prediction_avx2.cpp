// The unsigned fast path of the SSE2 prediction on rows of 16 samples: references whose
// samples all lie in 0..16383 average as unsigned words (truncation is flooring there and
// four samples sum without overflow); every sample read is gathered to tell whether they did.
#include "media/movie/prediction_avx2.h"

#include <array>

#include "media/movie/avx2_target.h"

namespace movie {

#if defined(MOVIE_AVX2)

namespace avx2 {
namespace {

alignas(32) const int16_t kNoResidual[64] = {};

MOVIE_AVX2 inline __m128i Load8(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
MOVIE_AVX2 inline __m256i Join(__m128i low, __m128i high)
{
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Where rows of 16 come from: one plane's 16 samples, or eight of each of two planes (the two
// chrominance planes, which share their vectors and their layout).
struct SWide {
  const int16_t* p;
  MOVIE_AVX2 __m256i At(int k) const { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)); }
  void Advance(int stride) { p += stride; }
};
struct SPair {
  const int16_t* p;
  const int16_t* q;
  MOVIE_AVX2 __m256i At(int k) const { return Join(Load8(p + k), Load8(q + k)); }
  void Advance(int stride) { p += stride, q += stride; }
};

// The rows of one reference, top to bottom; each reference row is read once.
template <int HX, int HY, class Source>
class CRows16 {
public:
  MOVIE_AVX2 CRows16(Source r, int stride) : m_r(r), m_stride(stride), m_top(), m_seen(_mm256_setzero_si256())
  {
    if constexpr (HY == 1) m_top = Read();
  }
  MOVIE_AVX2 __m256i Next()
  {
    if constexpr (HY == 0) {
      const __m256i row = Read();
      m_r.Advance(m_stride);
      return row;
    } else {
      m_r.Advance(m_stride);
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
    const __m256i a = m_r.At(0);
    if constexpr (HX == 0) {
      m_seen = _mm256_or_si256(m_seen, a);
      return a;
    } else {
      const __m256i b = m_r.At(1);
      m_seen = _mm256_or_si256(m_seen, _mm256_or_si256(a, b));
      return HY == 1 ? _mm256_add_epi16(a, b) : _mm256_avg_epu16(a, b);
    }
  }

  Source m_r;
  int m_stride;
  __m256i m_top;
  __m256i m_seen;
};

template <int FX, int FY, int BX, int BY, class Source>
class CBidirRows16 {
public:
  MOVIE_AVX2 CBidirRows16(Source f, Source b, int stride) : m_forward(f, stride), m_backward(b, stride) {}
  MOVIE_AVX2 __m256i Next() { return _mm256_avg_epu16(m_forward.Next(), m_backward.Next()); }
  MOVIE_AVX2 __m256i Seen() const { return _mm256_or_si256(m_forward.Seen(), m_backward.Seen()); }

private:
  CRows16<FX, FY, Source> m_forward;
  CRows16<BX, BY, Source> m_backward;
};

MOVIE_AVX2 inline bool InRange(__m256i seen)
{
  return _mm256_testz_si256(seen, _mm256_set1_epi16(static_cast<int16_t>(0xC000)));
}

// The luminance rows plus the quarters' residuals; whether every sample read was in range.
template <class Rows>
MOVIE_AVX2 inline bool WriteLuma(Rows& rows, int16_t* dst, int stride, const int16_t* const* residual, bool checked)
{
  for (int half = 0; half < 2; ++half) {
    const int16_t* left = residual[2 * half] ? residual[2 * half] : kNoResidual;
    const int16_t* right = residual[2 * half + 1] ? residual[2 * half + 1] : kNoResidual;
    for (int j = 0; j < 8; ++j, dst += stride)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                          _mm256_add_epi16(rows.Next(), Join(Load8(left + 8 * j), Load8(right + 8 * j))));
  }
  return !checked || InRange(rows.Seen());
}

// The chrominance rows (Cb low, Cr high) plus the two blocks' residuals.
template <class Rows>
MOVIE_AVX2 inline bool WriteChroma(Rows& rows, int16_t* cb, int16_t* cr, int stride, const int16_t* const* residual,
                                   bool checked)
{
  const int16_t* rb = residual[0] ? residual[0] : kNoResidual;
  const int16_t* rr = residual[1] ? residual[1] : kNoResidual;
  for (int j = 0; j < 8; ++j, cb += stride, cr += stride) {
    const __m256i v = _mm256_add_epi16(rows.Next(), Join(Load8(rb + 8 * j), Load8(rr + 8 * j)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr), _mm256_extracti128_si256(v, 1));
  }
  return !checked || InRange(rows.Seen());
}

template <int HX, int HY>
MOVIE_AVX2 bool Luma(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* ref)
{
  CRows16<HX, HY, SWide> rows({ref}, stride);
  // Whole samples are copied as they are.
  return WriteLuma(rows, dst, stride, residual, HX || HY);
}

template <int FX, int FY, int BX, int BY>
MOVIE_AVX2 bool LumaBidir(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* f, const int16_t* b)
{
  CBidirRows16<FX, FY, BX, BY, SWide> rows({f}, {b}, stride);
  return WriteLuma(rows, dst, stride, residual, true);
}

template <int HX, int HY>
MOVIE_AVX2 bool Chroma(int16_t* const* dst, int stride, const int16_t* const* residual, const int16_t* const* ref)
{
  CRows16<HX, HY, SPair> rows({ref[0], ref[1]}, stride);
  return WriteChroma(rows, dst[0], dst[1], stride, residual, HX || HY);
}

template <int FX, int FY, int BX, int BY>
MOVIE_AVX2 bool ChromaBidir(int16_t* const* dst, int stride, const int16_t* const* residual, const int16_t* const* f,
                            const int16_t* const* b)
{
  CBidirRows16<FX, FY, BX, BY, SPair> rows({f[0], f[1]}, {b[0], b[1]}, stride);
  return WriteChroma(rows, dst[0], dst[1], stride, residual, true);
}

template <class Fn, template <int, int, int, int> class Pick>
constexpr std::array<Fn, 16> BidirTable()
{
  return {Pick<0, 0, 0, 0>::kFn, Pick<0, 0, 1, 0>::kFn, Pick<0, 0, 0, 1>::kFn, Pick<0, 0, 1, 1>::kFn,
          Pick<1, 0, 0, 0>::kFn, Pick<1, 0, 1, 0>::kFn, Pick<1, 0, 0, 1>::kFn, Pick<1, 0, 1, 1>::kFn,
          Pick<0, 1, 0, 0>::kFn, Pick<0, 1, 1, 0>::kFn, Pick<0, 1, 0, 1>::kFn, Pick<0, 1, 1, 1>::kFn,
          Pick<1, 1, 0, 0>::kFn, Pick<1, 1, 1, 0>::kFn, Pick<1, 1, 0, 1>::kFn, Pick<1, 1, 1, 1>::kFn};
}
template <int FX, int FY, int BX, int BY>
struct SLumaBidir {
  static constexpr Avx2LumaBidirFn kFn = LumaBidir<FX, FY, BX, BY>;
};
template <int FX, int FY, int BX, int BY>
struct SChromaBidir {
  static constexpr Avx2ChromaBidirFn kFn = ChromaBidir<FX, FY, BX, BY>;
};

constexpr Avx2LumaFn kLuma[4] = {Luma<0, 0>, Luma<1, 0>, Luma<0, 1>, Luma<1, 1>};
constexpr Avx2ChromaFn kChroma[4] = {Chroma<0, 0>, Chroma<1, 0>, Chroma<0, 1>, Chroma<1, 1>};
constexpr auto kLumaBidir = BidirTable<Avx2LumaBidirFn, SLumaBidir>();
constexpr auto kChromaBidir = BidirTable<Avx2ChromaBidirFn, SChromaBidir>();

// Also from static initialisers, which may run before the processor's model is read.
bool HasAvx2()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace
}  // namespace avx2

SAvx2Prediction Avx2Prediction()
{
  if (!avx2::HasAvx2()) return {};
  return {avx2::kLuma, avx2::kLumaBidir.data(), avx2::kChroma, avx2::kChromaBidir.data()};
}

#else

SAvx2Prediction Avx2Prediction() { return {}; }

#endif

}  // namespace movie
