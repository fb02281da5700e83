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

math3d::S3D CBezierLengthWalk::PointAt(int32_t index, const math3d::S3D& placedAt)
{
  if (index > kSamples) return {};
  if (!m_measured) Measure();
  const float target = static_cast<float>(index) * m_unit;
  // The first sum reaching the target ends the step k that leads to it. The sums only grow
  // until one is not a number; then the length and so every target is not a number too, no
  // sum reaches it, and the search runs to the end.
  const float* reached = std::partition_point(std::begin(m_sums) + 1, std::end(m_sums),
                                              [target](float sum) { return !(sum >= target); });
  if (reached == std::end(m_sums)) return {};
  const float acc = *reached;
  const auto k = static_cast<int32_t>(reached - std::begin(m_sums)) - 1;
  const math3d::S3D next = Sample(k + 1);
  if (acc == target) return next;
  const math3d::S3D before = Sample(k);
  const bool lastSegment = k + 2 == kSamples;
  const math3d::S3D placed{placedAt.x + before.x, placedAt.y + before.y, placedAt.z + before.z};
  if (IsOrigin(placed) || lastSegment) return next;
  const float r = (target - acc) / m_unit;
  return {next.x + (before.x - next.x) * r, next.y + (before.y - next.y) * r, next.z + (before.z - next.z) * r};
}

}  // namespace parts::core
