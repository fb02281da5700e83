#include "parts/core/bezier_walk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parts/core/part_geometry.h"

namespace parts::core {
namespace {

bool SameBits(const math3d::S3D& a, const math3d::S3D& b)
{
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

bool IsOrigin(const math3d::S3D& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

bool CBezierLengthWalk::Is(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2) const
{
  return SameBits(m_p[0], p0) && SameBits(m_p[1], p1) && SameBits(m_p[2], p2);
}

math3d::S3D CBezierLengthWalk::Sample(int32_t i) const
{
  return QuadraticBezierSample(m_p[0], m_p[1], m_p[2], i, kSamples);
}

void CBezierLengthWalk::Measure()
{
  // The samples' x and y and the steps between them first (independent of each other,
  // four at a time where the processor has the lanes), then their sum in order.
  alignas(16) float xs[kSamples], ys[kSamples], steps[kSamples];
  const math3d::S3D& p0 = m_p[0];
  const math3d::S3D& p1 = m_p[1];
  const math3d::S3D& p2 = m_p[2];
#if defined(__SSE2__)
  // QuadraticBezierSample's operations, in its order, lane by lane.
  const __m128 unit = _mm_set1_ps(1.0f / static_cast<float>(kSamples));
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
  const __m128 x0 = _mm_set1_ps(p0.x), x1 = _mm_set1_ps(p1.x), x2 = _mm_set1_ps(p2.x);
  const __m128 y0 = _mm_set1_ps(p0.y), y1 = _mm_set1_ps(p1.y), y2 = _mm_set1_ps(p2.y);
  __m128i index = _mm_setr_epi32(0, 1, 2, 3);
  for (int32_t i = 0; i < kSamples; i += 4) {
    const __m128 t = _mm_mul_ps(unit, _mm_cvtepi32_ps(index));
    const __m128 s = _mm_sub_ps(one, t);
    const __m128 a = _mm_mul_ps(s, s);
    const __m128 b = _mm_mul_ps(_mm_mul_ps(two, t), s);
    const __m128 c = _mm_mul_ps(t, t);
    _mm_store_ps(xs + i, _mm_add_ps(_mm_add_ps(_mm_mul_ps(x0, a), _mm_mul_ps(x1, b)), _mm_mul_ps(x2, c)));
    _mm_store_ps(ys + i, _mm_add_ps(_mm_add_ps(_mm_mul_ps(y0, a), _mm_mul_ps(y1, b)), _mm_mul_ps(y2, c)));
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
    const math3d::S3D p = Sample(i);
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
  // Whole groups of kept steps, then the last group, short of the step past the end.
  float length = 0.0f;
  for (k = 0; k + kKeepEvery < kSamples; k += kKeepEvery) {
    m_kept[k / kKeepEvery] = length;
    for (int32_t i = 0; i < kKeepEvery; ++i) length += steps[k + i];
  }
  m_kept[k / kKeepEvery] = length;
  for (; k + 1 < kSamples; ++k) length += steps[k];
  m_unit = length / static_cast<float>(kSamples);
  m_measured = true;
}

math3d::S3D CBezierLengthWalk::PointAt(int32_t index, const math3d::S3D& placedAt)
{
  if (index > kSamples) return {};
  if (!m_measured) Measure();
  const float target = static_cast<float>(index) * m_unit;
  // A walk starts after steps that all stay below the target: the sums only grow (a sum
  // that is not a number compares false and never reaches any target), so a kept sum
  // below it, or the last walk's stop for a target not smaller, is such a start.
  const float* below =
      std::partition_point(std::begin(m_kept) + 1, std::end(m_kept), [target](float kept) { return kept < target; }) -
      1;
  auto k = static_cast<int32_t>(below - std::begin(m_kept)) * kKeepEvery;
  float acc = k > 0 ? *below : 0.0f;
  if (target >= m_target && m_step > k) {
    k = m_step;
    acc = m_before;
  }
  m_target = target;
  math3d::S3D before = Sample(k);
  for (; k + 1 < kSamples; ++k) {
    m_step = k;
    m_before = acc;
    const math3d::S3D next = Sample(k + 1);
    const float dx = next.x - before.x;
    const float dy = next.y - before.y;
    acc += std::sqrt(dx * dx + dy * dy);
    if (acc == target) return next;
    if (acc > target) {
      const bool lastSegment = k + 2 == kSamples;
      const math3d::S3D placed{placedAt.x + before.x, placedAt.y + before.y, placedAt.z + before.z};
      if (IsOrigin(placed) || lastSegment) return next;
      const float r = (target - acc) / m_unit;
      return {next.x + (before.x - next.x) * r, next.y + (before.y - next.y) * r, next.z + (before.z - next.z) * r};
    }
    before = next;
  }
  m_step = k;
  m_before = acc;
  return {};
}

}  // namespace parts::core
