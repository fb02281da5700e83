#include "parts/core/geometry/bezier_walk.h"

#include <array>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parts/core/geometry/part_geometry.h"

namespace parts::core {
namespace {

bool SameBits(const math3d::S3D& a, const math3d::S3D& b)
{
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// The halves a search over the sums after the first drops, one after another, down to one
// sum: a fixed run of steps, unrolled.
constexpr int kHalvings = 10;
constexpr std::array<size_t, kHalvings> kHalves = [] {
  std::array<size_t, kHalvings> halves{};
  size_t count = CBezierLengthWalk::kSamples - 1;
  for (size_t& half : halves) {
    half = count / 2;
    count -= half;
  }
  return halves;
}();
static_assert([] {
  size_t dropped = 0;
  for (const size_t half : kHalves) dropped += half;
  return dropped == CBezierLengthWalk::kSamples - 2;
}(), "the halvings end on one sum");

#if defined(__SSE2__)
// A curve measured from the origin in x and y: the start's share of a sample there is a
// zero (of either sign) added to the others' shares, which changes at most the sign of a
// zero sample, and so no step between samples (each step squares its differences).
bool StartsAtOrigin(const math3d::S3D& p0) { return p0.x == 0.0f && p0.y == 0.0f; }

// p0 * a + p1 * b + p2 * c, lane by lane, as QuadraticBezierSample adds them up; p1 * b +
// p2 * c where the curve starts at the origin.
template <bool kFromOrigin>
__m128 Sum(__m128 p0, __m128 p1, __m128 p2, __m128 a, __m128 b, __m128 c)
{
  const __m128 later = _mm_mul_ps(p1, b);
  const __m128 start = kFromOrigin ? later : _mm_add_ps(_mm_mul_ps(p0, a), later);
  return _mm_add_ps(start, _mm_mul_ps(p2, c));
}

// The shares of p0, p1 and p2 in samples index[0] to index[3], as QuadraticBezierSample
// works them out, lane by lane.
struct SShares {
  __m128 a, b, c;
};
SShares SharesOf(__m128i index)
{
  const __m128 unit = _mm_set1_ps(1.0f / static_cast<float>(CBezierLengthWalk::kSamples));
  const __m128 t = _mm_mul_ps(unit, _mm_cvtepi32_ps(index));
  const __m128 s = _mm_sub_ps(_mm_set1_ps(1.0f), t);
  return {_mm_mul_ps(s, s), _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.0f), t), s), _mm_mul_ps(t, t)};
}

// The shares of p1 and p2 in every sample, each spread over the four lanes: what curves
// measured side by side from the origin take, worked out once instead of for every four
// curves (SharesOf's values, bit for bit).
struct SSpreadShares {
  __m128 b, c;
};
using SpreadShareTable = std::array<SSpreadShares, CBezierLengthWalk::kSamples>;
const SpreadShareTable& SpreadShares()
{
  static const SpreadShareTable table = [] {
    SpreadShareTable t;
    for (int32_t i = 0; i < CBezierLengthWalk::kSamples; i += 4) {
      const auto [a, b, c] = SharesOf(_mm_setr_epi32(i, i + 1, i + 2, i + 3));
      t[size_t(i)] = {Spread<0>(b), Spread<0>(c)};
      t[size_t(i) + 1] = {Spread<1>(b), Spread<1>(c)};
      t[size_t(i) + 2] = {Spread<2>(b), Spread<2>(c)};
      t[size_t(i) + 3] = {Spread<3>(b), Spread<3>(c)};
    }
    return t;
  }();
  return table;
}

#endif

}  // namespace

void CBezierLengthWalk::Reset(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2)
{
  m_p[0] = p0;
  m_p[1] = p1;
  m_p[2] = p2;
  m_measured = false;
}

bool CBezierLengthWalk::Is(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2) const
{
  return SameBits(m_p[0], p0) && SameBits(m_p[1], p1) && SameBits(m_p[2], p2);
}

void CBezierLengthWalk::Measure()
{
#if defined(__SSE2__)
  if (StartsAtOrigin(m_p[0])) {
    MeasureFrom<true>();
    return;
  }
#endif
  MeasureFrom<false>();
}

template <bool kFromOrigin>
void CBezierLengthWalk::MeasureFrom()
{
  // The samples' x and y and the steps between them first (independent of each other,
  // four at a time where the processor has the lanes), then their sum in order.
  alignas(16) float xs[kSamples], ys[kSamples], steps[kSamples];
  const math3d::S3D& p0 = m_p[0];
  const math3d::S3D& p1 = m_p[1];
  const math3d::S3D& p2 = m_p[2];
#if defined(__SSE2__)
  // QuadraticBezierSample's operations, in its order, lane by lane.
  const __m128 x0 = _mm_set1_ps(p0.x), x1 = _mm_set1_ps(p1.x), x2 = _mm_set1_ps(p2.x);
  const __m128 y0 = _mm_set1_ps(p0.y), y1 = _mm_set1_ps(p1.y), y2 = _mm_set1_ps(p2.y);
  __m128i index = _mm_setr_epi32(0, 1, 2, 3);
  for (int32_t i = 0; i < kSamples; i += 4) {
    const auto [a, b, c] = SharesOf(index);
    _mm_store_ps(xs + i, Sum<kFromOrigin>(x0, x1, x2, a, b, c));
    _mm_store_ps(ys + i, Sum<kFromOrigin>(y0, y1, y2, a, b, c));
    index = _mm_add_epi32(index, _mm_set1_epi32(4));
  }
  // The steps four at a time while the fourth's far sample exists; the last few one by one.
  int32_t k = 0;
  for (; k + 4 < kSamples; k += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + k + 1), _mm_load_ps(xs + k));
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(ys + k + 1), _mm_load_ps(ys + k));
    _mm_store_ps(steps + k, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy))));
  }
#else
  for (int32_t i = 0; i < kSamples; ++i) {
    const math3d::S3D p = QuadraticBezierSample(p0, p1, p2, i, kSamples);
    xs[i] = p.x;
    ys[i] = p.y;
  }
  int32_t k = 0;
#endif
  for (; k + 1 < kSamples; ++k) {
    const float dx = xs[k + 1] - xs[k];
    const float dy = ys[k + 1] - ys[k];
    steps[k] = std::sqrt(dx * dx + dy * dy);
  }
  // The running sums in order, each kept: four a turn, then the last few.
  float length = 0.0f;
  m_sums[0] = length;
  for (k = 0; k + 4 < kSamples; k += 4) {
    m_sums[k + 1] = length += steps[k];
    m_sums[k + 2] = length += steps[k + 1];
    m_sums[k + 3] = length += steps[k + 2];
    m_sums[k + 4] = length += steps[k + 3];
  }
  for (; k + 1 < kSamples; ++k) m_sums[k + 1] = length += steps[k];
  m_unit = length / static_cast<float>(kSamples);
  m_measured = true;
}

#if defined(__SSE2__)
template <bool kFromOrigin>
void CBezierLengthWalk::MeasureLanes(CBezierLengthWalk* const (&lanes)[4])
{
  // Measure's operations, in its order, one curve a lane: lane j is lanes[j]'s.
  const auto across = [&lanes](int point, float math3d::S3D::*axis) {
    return _mm_setr_ps(lanes[0]->m_p[point].*axis, lanes[1]->m_p[point].*axis, lanes[2]->m_p[point].*axis,
                       lanes[3]->m_p[point].*axis);
  };
  const __m128 x0 = across(0, &math3d::S3D::x), x1 = across(1, &math3d::S3D::x), x2 = across(2, &math3d::S3D::x);
  const __m128 y0 = across(0, &math3d::S3D::y), y1 = across(1, &math3d::S3D::y), y2 = across(2, &math3d::S3D::y);
  __m128 length = _mm_setzero_ps();
  __m128 lastX = length, lastY = length;
  // The sample of the coefficients (each spread over the lanes) in every lane, and the
  // step to it added to the length.
  const auto sample = [&](__m128 a, __m128 b, __m128 c, __m128& x, __m128& y) {
    x = Sum<kFromOrigin>(x0, x1, x2, a, b, c);
    y = Sum<kFromOrigin>(y0, y1, y2, a, b, c);
  };
  const auto step = [&](__m128 a, __m128 b, __m128 c) {
    __m128 x, y;
    sample(a, b, c, x, y);
    const __m128 dx = _mm_sub_ps(x, lastX), dy = _mm_sub_ps(y, lastY);
    length = _mm_add_ps(length, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy))));
    lastX = x;
    lastY = y;
    return length;
  };
  const SpreadShareTable* table = kFromOrigin ? &SpreadShares() : nullptr;
  __m128i index = _mm_setr_epi32(0, 1, 2, 3);
  for (int32_t i = 0; i < kSamples; i += 4) {
    // Sample i + j's shares, each spread over the lanes: from the table where p0 takes none.
    __m128 a[4], b[4], c[4];
    if constexpr (kFromOrigin) {
      for (size_t j = 0; j < 4; ++j) {
        const SSpreadShares& shares = (*table)[size_t(i) + j];
        a[j] = _mm_setzero_ps();  // left out by Sum
        b[j] = shares.b;
        c[j] = shares.c;
      }
    } else {
      const auto [a4, b4, c4] = SharesOf(index);
      a[0] = Spread<0>(a4), a[1] = Spread<1>(a4), a[2] = Spread<2>(a4), a[3] = Spread<3>(a4);
      b[0] = Spread<0>(b4), b[1] = Spread<1>(b4), b[2] = Spread<2>(b4), b[3] = Spread<3>(b4);
      c[0] = Spread<0>(c4), c[1] = Spread<1>(c4), c[2] = Spread<2>(c4), c[3] = Spread<3>(c4);
    }
    __m128 sums0;
    if (i == 0) {
      sample(a[0], b[0], c[0], lastX, lastY);  // no step before the first
      sums0 = length;
    } else {
      sums0 = step(a[0], b[0], c[0]);
    }
    __m128 sums1 = step(a[1], b[1], c[1]);
    __m128 sums2 = step(a[2], b[2], c[2]);
    __m128 sums3 = step(a[3], b[3], c[3]);
    // Sample by lane to curve by lane: row j becomes curve j's sums i to i + 3.
    _MM_TRANSPOSE4_PS(sums0, sums1, sums2, sums3);
    _mm_storeu_ps(lanes[0]->m_sums + i, sums0);
    _mm_storeu_ps(lanes[1]->m_sums + i, sums1);
    _mm_storeu_ps(lanes[2]->m_sums + i, sums2);
    _mm_storeu_ps(lanes[3]->m_sums + i, sums3);
    index = _mm_add_epi32(index, _mm_set1_epi32(4));
  }
  alignas(16) float units[4];
  _mm_store_ps(units, _mm_div_ps(length, _mm_set1_ps(static_cast<float>(kSamples))));
  for (int j = 0; j < 4; ++j) {
    lanes[j]->m_unit = units[j];
    lanes[j]->m_measured = true;
  }
}

void CBezierLengthWalk::MeasureLanes(CBezierLengthWalk* const (&lanes)[4])
{
  bool fromOrigin = true;
  for (const CBezierLengthWalk* lane : lanes) fromOrigin = fromOrigin && StartsAtOrigin(lane->m_p[0]);
  if (fromOrigin)
    MeasureLanes<true>(lanes);
  else
    MeasureLanes<false>(lanes);
}
#endif

void CBezierLengthWalk::MeasureTogether(std::span<CBezierLengthWalk* const> curves)
{
#if defined(__SSE2__)
  CBezierLengthWalk* lanes[4];
  int n = 0;
  for (CBezierLengthWalk* curve : curves) {
    if (curve->m_measured) continue;
    lanes[n++] = curve;
    if (n == 4) {
      MeasureLanes(lanes);
      n = 0;
    }
  }
  if (n == 1) {
    lanes[0]->Measure();  // alone, one curve's lanes are the cheaper
  } else if (n > 1) {
    for (int j = n; j < 4; ++j) lanes[j] = lanes[n - 1];  // measured twice over: the same sums
    MeasureLanes(lanes);
  }
#else
  for (CBezierLengthWalk* curve : curves)
    if (!curve->m_measured) curve->Measure();
#endif
}

SLengthStop CBezierLengthWalk::StopAt(const float* reached, float target) const
{
  if (reached == m_sums + kSamples) return {};
  const float acc = *reached;
  const auto k = static_cast<int16_t>(reached - m_sums - 1);
  if (acc == target || k + 2 == kSamples) return {SLengthStop::kSample, k, 0.0f};
  return {SLengthStop::kBetween, k, (target - acc) / m_unit};
}

SLengthStop CBezierLengthWalk::Locate(int32_t index)
{
  if (index > kSamples) return {};
  if (!m_measured) Measure();
  const float target = static_cast<float>(index) * m_unit;
  // The first sum reaching the target ends the step k that leads to it. The sums only grow
  // until one is not a number; then the length and so every target is not a number too, no
  // sum reaches it, and the search runs to the end. Halved without branches: where the
  // first sum reaching it lies is not foreseeable.
  const float* first = m_sums + 1;
  for (const size_t half : kHalves) first += !(first[half - 1] >= target) ? half : 0;
  first += !(*first >= target) ? 1 : 0;
  return StopAt(first, target);
}

void CBezierLengthWalk::LocateEach(std::span<const int32_t> indices, std::span<SLengthStop> out)
{
  if (!m_measured) Measure();
  // No sum before the first one reaching a target reaches a greater one: the walk for a
  // greater target goes on from there, for a smaller one (or one not a number) from the
  // start. Each step forward is foreseeable, where a halving's is not.
  const float* const end = m_sums + kSamples;
  const float* reached = m_sums + 1;
  float last = 0.0f;
  for (size_t i = 0; i < indices.size() && i < out.size(); ++i) {
    if (indices[i] > kSamples) {
      out[i] = {};
      continue;
    }
    const float target = static_cast<float>(indices[i]) * m_unit;
    if (!(target >= last)) reached = m_sums + 1;
#if defined(__SSE2__)
    // Eight sums a step while eight are left, then four; bit i of a mask is set where the
    // sum i past `from` reaches the target.
    const __m128 targets = _mm_set1_ps(target);
    const auto reaching = [&targets](const float* from) {
      return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(_mm_loadu_ps(from), targets)));
    };
    unsigned found = 0;
    for (; end - reached >= 8; reached += 8) {
      found = reaching(reached) | reaching(reached + 4) << 4;
      if (found != 0) break;
    }
    for (; found == 0 && end - reached >= 4; reached += 4) {
      found = reaching(reached);
      if (found != 0) break;
    }
    if (found != 0) reached += std::countr_zero(found);
#endif
    // The last few one by one (where a sum in the lanes reaches the target, it is the first).
    while (reached != end && !(*reached >= target)) ++reached;
    out[i] = StopAt(reached, target);
    last = target;
  }
}

math3d::S3D CBezierLengthWalk::PointAt(int32_t index, const math3d::S3D& placedAt)
{
  return PointAt(m_p[0], m_p[1], m_p[2], Locate(index), placedAt);
}

}  // namespace parts::core
