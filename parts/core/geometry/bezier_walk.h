#pragma once
// A quadratic curve measured by length, for its points by length index. The curve is
// sampled at 1,024 points (t = i / 1024) and measured in x and y; its length is summed
// once, on the first point asked for, keeping the running sum at every sample. A point is
// then one search for the first sum reaching it and one interpolation. Every point is the
// one a fresh measurement gives, bit for bit: the sums run in the same order over the same
// values.
#include <cstdint>
#include <span>

#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/float_lanes.h"

namespace parts::core {

// Where a point by length lies on a measured curve, whatever place the curve is put at:
// what is left of finding it is two samples and an interpolation, from the curve's
// control points alone (see CBezierLengthWalk::PointAt).
struct SLengthStop {
  enum EKind : int16_t {
    kNone,     // no point: (0, 0, 0)
    kSample,   // sample step + 1 itself
    kBetween,  // between samples step and step + 1, r of the way back from step + 1 (none
               // the less sample step + 1 where sample step lies on the curve's placed origin)
  };
  int16_t kind = kNone;
  int16_t step = 0;
  float r = 0.0f;
};

class CBezierLengthWalk {
public:
  static constexpr int32_t kSamples = 1024;

  // Not clearing the kept sums (a new particle's curve is made in place, often).
  CBezierLengthWalk() {}  // NOLINT(modernize-use-equals-default): "= default" would clear them
  CBezierLengthWalk(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2) : m_p{p0, p1, p2} {}

  // Made the curve through these three points, unmeasured (the kept sums are not cleared:
  // they are written before they are read).
  void Reset(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2);
  // The same three control points, bit for bit.
  bool Is(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2) const;
  // The point at index / 1024 of the length; (0, 0, 0) for an index above 1024. A curve
  // measured from its own start (p0 at the origin) and placed at `placedAt` gives the
  // points relative to its start; a point between two samples is interpolated unless the
  // sample before it lies on the origin where the curve is placed.
  math3d::S3D PointAt(int32_t index, const math3d::S3D& placedAt = {});
  // Where PointAt(index, ...) lies, measuring the curve first when it is not.
  SLengthStop Locate(int32_t index);
  // Locate for each index, out[i] for indices[i] (out as long): one pass over the sums
  // while the indices rise, as they do for a particle growing older.
  void LocateEach(std::span<const int32_t> indices, std::span<SLengthStop> out);
  // The point at the stop of the curve through these control points, placed at
  // `placedAt`: PointAt's, bit for bit, without the curve's kept sums. Inline: a particle
  // takes it every frame.
  static math3d::S3D PointAt(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2,
                             const SLengthStop& stop, const math3d::S3D& placedAt = {});
  // Measures the curves not yet measured, several side by side where the processor has
  // the lanes: the same sums, bit for bit, as measuring each alone.
  static void MeasureTogether(std::span<CBezierLengthWalk* const> curves);

private:
  void Measure();
  // Measure's work, leaving out the start's shares of the samples where the curve starts
  // at the origin in x and y (the same sums either way).
  template <bool kFromOrigin>
  void MeasureFrom();
  // The stop of the first sum reaching the target (the first sum itself being m_sums + 1).
  SLengthStop StopAt(const float* reached, float target) const;
  // Four curves measured side by side, one a lane (a curve may fill several lanes).
  static void MeasureLanes(CBezierLengthWalk* const (&lanes)[4]);
  template <bool kFromOrigin>
  static void MeasureLanes(CBezierLengthWalk* const (&lanes)[4]);

  math3d::S3D m_p[3];
  bool m_measured = false;
  float m_unit = 0.0f;  // the length / 1024
  // m_sums[j]: the sum of the steps before sample j (the step from sample k to k + 1 is
  // step k), so m_sums[kSamples - 1] is the length. Written by Measure before any read.
  float m_sums[kSamples];
};

inline math3d::S3D CBezierLengthWalk::PointAt(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2,
                                              const SLengthStop& stop, const math3d::S3D& placedAt)
{
  if (stop.kind == SLengthStop::kNone) return {};
  // QuadraticBezierSample's operations, x, y and z side by side: the shares of the samples
  // after and before the stop in lanes 0 and 1, then each sample's coordinates in lanes 0
  // to 2.
  const Lanes t = (1.0f / static_cast<float>(kSamples)) *
                  Lanes{static_cast<float>(stop.step + 1), static_cast<float>(stop.step), 0.0f, 0.0f};
  const Lanes s = 1.0f - t;
  const Lanes a = s * s, b = 2.0f * t * s, c = t * t;
  const Lanes q0 = LanesOf(p0), q1 = LanesOf(p1), q2 = LanesOf(p2);
  const Lanes next = q0 * Spread<0>(a) + q1 * Spread<0>(b) + q2 * Spread<0>(c);
  if (stop.kind == SLengthStop::kSample) return PointOf(next);
  const Lanes before = q0 * Spread<1>(a) + q1 * Spread<1>(b) + q2 * Spread<1>(c);
  // Where the sample before lies on the origin the curve is placed at, the sample after.
  if ((EqualLanes(LanesOf(placedAt) + before, Lanes{}) & 7u) == 7u) return PointOf(next);
  return PointOf(next + (before - next) * stop.r);
}

}  // namespace parts::core
