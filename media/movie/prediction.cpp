// One routine per plane and half-pel case (template arguments), so inner loops carry no
// per-sample tests. With SSE2 a row of eight samples is one register.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "media/movie/prediction_avx2.h"
#include "media/movie/reconstruction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace movie {
namespace {

struct Plane {
  int16_t* samples;
  int stride;
};
struct ConstPlane {
  const int16_t* samples;
  int stride;
};

#if defined(__SSE2__)

inline __m128i Load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// (a + b + 1) / 2 truncated toward zero, exact for any 16-bit a and b: (a | b) - ((a ^ b) >> 1)
// is the floored form without overflow; odd negative sums then move up by one.
inline __m128i Average2(__m128i a, __m128i b)
{
  const __m128i x = _mm_xor_si128(a, b);
  const __m128i floored = _mm_sub_epi16(_mm_or_si128(a, b), _mm_srai_epi16(x, 1));
  const __m128i evenSum = _mm_andnot_si128(x, _mm_set1_epi16(1));
  return _mm_add_epi16(floored, _mm_and_si128(evenSum, _mm_srli_epi16(floored, 15)));
}

// A horizontal pair of rows a and b (the reference and its right neighbours): the floored
// half of each sum, its dropped bit and the sum itself modulo 2^16.
struct Pair {
  __m128i half, odd, sum;
};
inline Pair MakePair(__m128i a, __m128i b)
{
  const __m128i x = _mm_xor_si128(a, b);
  return {_mm_add_epi16(_mm_and_si128(a, b), _mm_srai_epi16(x, 1)), _mm_and_si128(x, _mm_set1_epi16(1)),
          _mm_add_epi16(a, b)};
}

// (a + b + c + d + 2) / 4 truncated toward zero from the pairs of two rows, exact in 16 bits:
// floor((2 h1 + o1 + 2 h2 + o2 + 2) / 4) = floor((h1 + h2 + 1 + (o1 & o2)) / 2), which is the
// floored half of h1 + h2 plus (its dropped bit | (o1 & o2)). The low two bits of the whole
// sum survive the 16-bit wrap and tell whether a negative quotient moves up by one.
inline __m128i Average4(const Pair& top, const Pair& bottom)
{
  const __m128i one = _mm_set1_epi16(1);
  const __m128i x = _mm_xor_si128(top.half, bottom.half);
  const __m128i half = _mm_add_epi16(_mm_and_si128(top.half, bottom.half), _mm_srai_epi16(x, 1));
  const __m128i floored = _mm_add_epi16(half, _mm_and_si128(_mm_or_si128(x, _mm_and_si128(top.odd, bottom.odd)), one));
  const __m128i low =
      _mm_and_si128(_mm_add_epi16(_mm_add_epi16(top.sum, bottom.sum), _mm_set1_epi16(2)), _mm_set1_epi16(3));
  const __m128i exact = _mm_cmpeq_epi16(low, _mm_setzero_si128());
  return _mm_add_epi16(floored, _mm_andnot_si128(exact, _mm_srli_epi16(floored, 15)));
}

// The rows of one 8-wide prediction, top to bottom; each reference row is read once. The
// reader R reads a row (an R::Row, from Read) and makes a prediction row of it alone (Value)
// or of it and the row below (Combine).
template <class R, int HY>
class CRowWalk : public R {
public:
  CRowWalk(const int16_t* r, int stride) : m_r(r), m_stride(stride)
  {
    if constexpr (HY == 1) m_top = this->Read(m_r);
  }
  __m128i Next()
  {
    if constexpr (HY == 0) {
      const auto row = this->Read(m_r);
      m_r += m_stride;
      return R::Value(row);
    } else {
      m_r += m_stride;
      const auto bottom = this->Read(m_r);
      const __m128i v = R::Combine(m_top, bottom);
      m_top = bottom;
      return v;
    }
  }

private:
  const int16_t* m_r;
  int m_stride;
  typename R::Row m_top{};
};

// Exact rows for any samples.
template <int HX>
class CExactReader {
  struct Plain {
    __m128i v;
  };

protected:
  using Row = std::conditional_t<HX == 1, Pair, Plain>;
  static Row Read(const int16_t* r)
  {
    if constexpr (HX == 1)
      return MakePair(Load(r), Load(r + 1));
    else
      return Plain{Load(r)};
  }
  static __m128i Value(const Row& row)
  {
    if constexpr (HX == 1)
      return Average2FromPair(row);
    else
      return row.v;
  }
  static __m128i Combine(const Row& top, const Row& bottom)
  {
    if constexpr (HX == 1)
      return Average4(top, bottom);
    else
      return Average2(top.v, bottom.v);
  }

private:
  // (a + b + 1) / 2 truncated toward zero from the pair: ceil of the half, then the odd
  // negative sums moved up by one.
  static __m128i Average2FromPair(const Pair& p)
  {
    const __m128i floored = _mm_add_epi16(p.half, p.odd);
    const __m128i evenSum = _mm_xor_si128(p.odd, _mm_set1_epi16(1));
    return _mm_add_epi16(floored, _mm_and_si128(evenSum, _mm_srli_epi16(floored, 15)));
  }
};
template <int HX, int HY>
using CRows = CRowWalk<CExactReader<HX>, HY>;

// The same rows for references whose samples all lie in 0..16383, as pictures' samples do:
// there truncation is flooring and four samples sum without overflow in unsigned 16 bits,
// so the averages are the unsigned ones. Every sample read is gathered for InRange(), which
// says whether the rows hold; if not, the caller takes the exact rows instead.
template <int HX, int HY>
class CFastReader {
public:
  bool InRange() const
  {
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(m_seen, 14), _mm_setzero_si128())) == 0xFFFF;
  }

protected:
  using Row = __m128i;
  // A row's samples, or with HX and HY the sum of each sample and its right neighbour, or
  // with HX alone their average.
  __m128i Read(const int16_t* r)
  {
    const __m128i a = Load(r);
    if constexpr (HX == 0) {
      m_seen = _mm_or_si128(m_seen, a);
      return a;
    } else {
      const __m128i b = Load(r + 1);
      m_seen = _mm_or_si128(m_seen, _mm_or_si128(a, b));
      return HY == 1 ? _mm_add_epi16(a, b) : _mm_avg_epu16(a, b);
    }
  }
  static __m128i Value(__m128i row) { return row; }
  static __m128i Combine(__m128i top, __m128i bottom)
  {
    return HX == 1 ? _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top, bottom), _mm_set1_epi16(2)), 2)
                   : _mm_avg_epu16(top, bottom);
  }

private:
  __m128i m_seen = _mm_setzero_si128();
};
template <int HX, int HY>
using CFastRows = CRowWalk<CFastReader<HX, HY>, HY>;

// Prediction rows plus the residual's rows, or the prediction alone without a residual;
// sums wrap in 16 bits like the plain form.
inline void PutRows(int16_t* dst, int dstStride, const int16_t* residual, int residualStride, const __m128i* rows)
{
  if (residual) {
    for (int j = 0; j < 8; ++j, dst += dstStride, residual += residualStride)
      Store(dst, _mm_add_epi16(Load(residual), rows[j]));
  } else {
    for (int j = 0; j < 8; ++j, dst += dstStride) Store(dst, rows[j]);
  }
}

template <int HX, int HY>
void Put8x8(int16_t* dst, int dstStride, const int16_t* residual, int residualStride, const int16_t* ref, int refStride)
{
  __m128i p[8];
  if constexpr (HX == 0 && HY == 0) {
    for (int j = 0; j < 8; ++j) p[j] = Load(ref + j * refStride);
  } else {
    CFastRows<HX, HY> fast(ref, refStride);
    for (int j = 0; j < 8; ++j) p[j] = fast.Next();
    if (!fast.InRange()) {
      CRows<HX, HY> rows(ref, refStride);
      for (int j = 0; j < 8; ++j) p[j] = rows.Next();
    }
  }
  PutRows(dst, dstStride, residual, residualStride, p);
}

template <int FX, int FY, int BX, int BY>
void PutBidir8x8(int16_t* dst, int dstStride, const int16_t* residual, int residualStride, const int16_t* f,
                 const int16_t* b, int refStride)
{
  __m128i p[8];
  CFastRows<FX, FY> fastForward(f, refStride);
  CFastRows<BX, BY> fastBackward(b, refStride);
  for (int j = 0; j < 8; ++j) p[j] = _mm_avg_epu16(fastForward.Next(), fastBackward.Next());
  if (!fastForward.InRange() || !fastBackward.InRange()) {
    CRows<FX, FY> forward(f, refStride);
    CRows<BX, BY> backward(b, refStride);
    for (int j = 0; j < 8; ++j) p[j] = Average2(forward.Next(), backward.Next());
  }
  PutRows(dst, dstStride, residual, residualStride, p);
}

#else

template <int HX, int HY>
inline int Sample(const int16_t* r, int stride)
{
  if constexpr (HX == 0 && HY == 0) return r[0];
  if constexpr (HX == 1 && HY == 0) return (r[0] + r[1] + 1) / 2;
  if constexpr (HX == 0 && HY == 1) return (r[0] + r[stride] + 1) / 2;
  return (r[0] + r[1] + r[stride] + r[stride + 1] + 2) / 4;
}

// Without a residual the prediction alone.
inline int16_t Put(int predicted, const int16_t* residual, int i)
{
  return static_cast<int16_t>(residual ? residual[i] + predicted : predicted);
}

template <int HX, int HY>
void Put8x8(int16_t* dst, int dstStride, const int16_t* residual, int residualStride, const int16_t* ref, int refStride)
{
  for (int j = 0; j < 8; ++j, dst += dstStride, ref += refStride) {
    for (int i = 0; i < 8; ++i) dst[i] = Put(Sample<HX, HY>(ref + i, refStride), residual, i);
    if (residual) residual += residualStride;
  }
}

template <int FX, int FY, int BX, int BY>
void PutBidir8x8(int16_t* dst, int dstStride, const int16_t* residual, int residualStride, const int16_t* f,
                 const int16_t* b, int refStride)
{
  for (int j = 0; j < 8; ++j, dst += dstStride, f += refStride, b += refStride) {
    for (int i = 0; i < 8; ++i)
      dst[i] = Put((Sample<FX, FY>(f + i, refStride) + Sample<BX, BY>(b + i, refStride) + 1) / 2, residual, i);
    if (residual) residual += residualStride;
  }
}

#endif

using PutFn = void (*)(int16_t*, int, const int16_t*, int, const int16_t*, int);
using BidirFn = void (*)(int16_t*, int, const int16_t*, int, const int16_t*, const int16_t*, int);

constexpr PutFn kSingle[4] = {Put8x8<0, 0>, Put8x8<1, 0>, Put8x8<0, 1>, Put8x8<1, 1>};

template <int N>
constexpr BidirFn Bidir()
{
  return PutBidir8x8<(N >> 2) & 1, (N >> 3) & 1, N & 1, (N >> 1) & 1>;
}
// Index forward hy * 8 + forward hx * 4 + backward hy * 2 + backward hx.
constexpr BidirFn kBidir[16] = {Bidir<0>(),  Bidir<1>(),  Bidir<2>(),  Bidir<3>(), Bidir<4>(),  Bidir<5>(),
                                Bidir<6>(),  Bidir<7>(),  Bidir<8>(),  Bidir<9>(), Bidir<10>(), Bidir<11>(),
                                Bidir<12>(), Bidir<13>(), Bidir<14>(), Bidir<15>()};

// Integer offset and half flag of one vector component in its plane's units.
struct Component {
  int offset;
  int half;
};
inline Component Luma(int v) { return {v >> 1, v & 1}; }
inline Component Chroma(int v)
{
  const int c = v / 2;  // toward zero
  return {c >> 1, c & 1};
}

bool AreaInside(int x, int y, int size, Component cx, Component cy, int width, int height)
{
  const int left = x + cx.offset, top = y + cy.offset;
  return left >= 0 && top >= 0 && left + size + cx.half <= width && top + size + cy.half <= height;
}

void CopyArea(int16_t* dst, const int16_t* src, int stride, int x, int y, int size)
{
  for (int j = 0; j < size; ++j)
    std::memcpy(dst + (y + j) * stride + x, src + (y + j) * stride + x, sizeof(int16_t) * size);
}

}  // namespace

void StoreMacroBlock(CFrame& frame, int x, int y, const MacroBlockSamples& blocks, unsigned coded)
{
  const int w = frame.m_width, cw = w / 2;
  auto put = [coded, &blocks](int16_t* dst, int stride, int b) {
    for (int j = 0; j < 8; ++j) {
      if ((coded >> b) & 1)
        std::memcpy(dst + j * stride, blocks[b] + j * 8, sizeof(int16_t) * 8);
      else
        std::fill_n(dst + j * stride, 8, int16_t{0});
    }
  };
  int16_t* luma = frame.m_y.data() + y * w + x;
  put(luma, w, 0);
  put(luma + 8, w, 1);
  put(luma + 8 * w, w, 2);
  put(luma + 8 * w + 8, w, 3);
  const int chroma = (y / 2) * cw + x / 2;
  put(frame.m_cb.data() + chroma, cw, 4);
  put(frame.m_cr.data() + chroma, cw, 5);
}

void CopyMacroBlock(CFrame& frame, int x, int y, const CFrame& reference)
{
  CopyArea(frame.m_y.data(), reference.m_y.data(), frame.m_width, x, y, 16);
  CopyArea(frame.m_cb.data(), reference.m_cb.data(), frame.m_width / 2, x / 2, y / 2, 8);
  CopyArea(frame.m_cr.data(), reference.m_cr.data(), frame.m_width / 2, x / 2, y / 2, 8);
}

void ClearMacroBlock(CFrame& frame, int x, int y)
{
  const int w = frame.m_width, cw = w / 2;
  for (int j = 0; j < 16; ++j) std::fill_n(frame.m_y.data() + (y + j) * w + x, 16, int16_t{0});
  for (auto* plane : {&frame.m_cb, &frame.m_cr})
    for (int j = 0; j < 8; ++j) std::fill_n(plane->data() + (y / 2 + j) * cw + x / 2, 8, int16_t{0});
}

bool PredictionInside(const CFrame& reference, int x, int y, int vx, int vy)
{
  return AreaInside(x, y, 16, Luma(vx), Luma(vy), reference.m_width, reference.m_height) &&
         AreaInside(x / 2, y / 2, 8, Chroma(vx), Chroma(vy), reference.m_width / 2, reference.m_height / 2);
}

namespace {

// The residual of each of the macroblock's six blocks; null for none.
struct Residuals {
  const int16_t* at[6];
};

Residuals FromBlocks(const MacroBlockSamples& blocks, unsigned coded)
{
  Residuals r{};
  for (int b = 0; b < 6; ++b) r.at[b] = (coded >> b) & 1 ? blocks[b] : nullptr;
  return r;
}

// The frame's own samples of the macroblock as its blocks.
void Gather(const CFrame& frame, int x, int y, MacroBlockSamples& blocks)
{
  const int w = frame.m_width, cw = w / 2;
  auto take = [](const int16_t* from, int stride, int16_t* block) {
    for (int j = 0; j < 8; ++j) std::memcpy(block + j * 8, from + j * stride, sizeof(int16_t) * 8);
  };
  const int16_t* luma = frame.m_y.data() + y * w + x;
  take(luma, w, blocks[0]);
  take(luma + 8, w, blocks[1]);
  take(luma + 8 * w, w, blocks[2]);
  take(luma + 8 * w + 8, w, blocks[3]);
  const int chroma = (y / 2) * cw + x / 2;
  take(frame.m_cb.data() + chroma, cw, blocks[4]);
  take(frame.m_cr.data() + chroma, cw, blocks[5]);
}

// The processor's wide routines, read once.
const SAvx2Prediction kWide = Avx2Prediction();

void Predict(CFrame& frame, int x, int y, const CFrame& reference, int vx, int vy, const Residuals& r, Isa isa)
{
  const int w = frame.m_width, cw = w / 2;
  const Component lx = Luma(vx), ly = Luma(vy);
  const int halves = ly.half * 2 + lx.half;
  int16_t* dst = frame.m_y.data() + y * w + x;
  const int16_t* ref = reference.m_y.data() + (y + ly.offset) * w + x + lx.offset;
  const Avx2LumaFn wide = isa == Isa::Best && kWide.luma ? kWide.luma[halves] : nullptr;
  if (!wide || !wide(dst, w, r.at, ref)) {
    const PutFn luma = kSingle[halves];
    for (int q = 0; q < 4; ++q) {
      const int at = (q >> 1) * 8 * w + (q & 1) * 8;
      luma(dst + at, w, r.at[q], 8, ref + at, w);
    }
  }
  const Component cx = Chroma(vx), cy = Chroma(vy);
  const int chromaHalves = cy.half * 2 + cx.half;
  const int at = (y / 2) * cw + x / 2, from = (y / 2 + cy.offset) * cw + x / 2 + cx.offset;
  int16_t* const planes[2] = {frame.m_cb.data() + at, frame.m_cr.data() + at};
  const int16_t* const refs[2] = {reference.m_cb.data() + from, reference.m_cr.data() + from};
  const Avx2ChromaFn wideChroma = isa == Isa::Best && kWide.chroma ? kWide.chroma[chromaHalves] : nullptr;
  if (wideChroma && wideChroma(planes, cw, r.at + 4, refs)) return;
  const PutFn chroma = kSingle[chromaHalves];
  for (int p = 0; p < 2; ++p) chroma(planes[p], cw, r.at[4 + p], 8, refs[p], cw);
}

void PredictBidir(CFrame& frame, int x, int y, const CFrame& forward, int fx, int fy, const CFrame& backward, int bx,
                  int by, const Residuals& r, Isa isa)
{
  const int w = frame.m_width, cw = w / 2;
  const Component flx = Luma(fx), fly = Luma(fy), blx = Luma(bx), bly = Luma(by);
  const int halves = fly.half * 8 + flx.half * 4 + bly.half * 2 + blx.half;
  int16_t* dst = frame.m_y.data() + y * w + x;
  const int16_t* f = forward.m_y.data() + (y + fly.offset) * w + x + flx.offset;
  const int16_t* b = backward.m_y.data() + (y + bly.offset) * w + x + blx.offset;
  const Avx2LumaBidirFn wide = isa == Isa::Best && kWide.lumaBidir ? kWide.lumaBidir[halves] : nullptr;
  if (!wide || !wide(dst, w, r.at, f, b)) {
    const BidirFn luma = kBidir[halves];
    for (int q = 0; q < 4; ++q) {
      const int at = (q >> 1) * 8 * w + (q & 1) * 8;
      luma(dst + at, w, r.at[q], 8, f + at, b + at, w);
    }
  }
  const Component fcx = Chroma(fx), fcy = Chroma(fy), bcx = Chroma(bx), bcy = Chroma(by);
  const int chromaHalves = fcy.half * 8 + fcx.half * 4 + bcy.half * 2 + bcx.half;
  const int at = (y / 2) * cw + x / 2;
  const int from = (y / 2 + fcy.offset) * cw + x / 2 + fcx.offset;
  const int back = (y / 2 + bcy.offset) * cw + x / 2 + bcx.offset;
  int16_t* const planes[2] = {frame.m_cb.data() + at, frame.m_cr.data() + at};
  const int16_t* const forwards[2] = {forward.m_cb.data() + from, forward.m_cr.data() + from};
  const int16_t* const backwards[2] = {backward.m_cb.data() + back, backward.m_cr.data() + back};
  const Avx2ChromaBidirFn wideChroma =
      isa == Isa::Best && kWide.chromaBidir ? kWide.chromaBidir[chromaHalves] : nullptr;
  if (wideChroma && wideChroma(planes, cw, r.at + 4, forwards, backwards)) return;
  const BidirFn chroma = kBidir[chromaHalves];
  for (int p = 0; p < 2; ++p) chroma(planes[p], cw, r.at[4 + p], 8, forwards[p], backwards[p], cw);
}

}  // namespace

void PredictMacroBlock(CFrame& frame, int x, int y, const CFrame& reference, int vx, int vy)
{
  MacroBlockSamples held;
  Gather(frame, x, y, held);
  Predict(frame, x, y, reference, vx, vy, FromBlocks(held, 0x3F), Isa::Best);
}

void PredictMacroBlock(CFrame& frame, int x, int y, const CFrame& reference, int vx, int vy,
                       const MacroBlockSamples& residual, unsigned coded, Isa isa)
{
  Predict(frame, x, y, reference, vx, vy, FromBlocks(residual, coded), isa);
}

void PredictMacroBlockBidir(CFrame& frame, int x, int y, const CFrame& forward, int fx, int fy, const CFrame& backward,
                            int bx, int by)
{
  MacroBlockSamples held;
  Gather(frame, x, y, held);
  PredictBidir(frame, x, y, forward, fx, fy, backward, bx, by, FromBlocks(held, 0x3F), Isa::Best);
}

void PredictMacroBlockBidir(CFrame& frame, int x, int y, const CFrame& forward, int fx, int fy, const CFrame& backward,
                            int bx, int by, const MacroBlockSamples& residual, unsigned coded, Isa isa)
{
  PredictBidir(frame, x, y, forward, fx, fy, backward, bx, by, FromBlocks(residual, coded), isa);
}

}  // namespace movie
