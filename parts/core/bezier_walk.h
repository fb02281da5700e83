#pragma once
// A quadratic curve measured by length, for its points by length index. The curve is
// sampled at 1,024 points (t = i / 1024) and measured in x and y; its length is summed
// once, on the first point asked for, keeping the running sum at every sample. A point is
// then one search for the first sum reaching it and one interpolation. Every point is the
// one a fresh measurement gives, bit for bit: the sums run in the same order over the same
// values.
#include <cstdint>

#include "foundation/math3d/math3d.h"

namespace parts::core {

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

private:
  math3d::S3D Sample(int32_t i) const;
  void Measure();

  math3d::S3D m_p[3];
  bool m_measured = false;
  float m_unit = 0.0f;  // the length / 1024
  // m_sums[j]: the sum of the steps before sample j (the step from sample k to k + 1 is
  // step k), so m_sums[kSamples - 1] is the length. Written by Measure before any read.
  float m_sums[kSamples];
};

}  // namespace parts::core
