#pragma once
// A quadratic curve measured by length, for its points by length index. The curve is
// sampled at 1,024 points (t = i / 1024) and measured in x and y; its length is summed
// once, on the first point asked for, keeping the running sum at every 4th sample. A
// point is then found by walking from the last kept sum below it, or from where the last
// walk stopped when that is nearer. Every point is the one a fresh measurement gives, bit
// for bit: the sums run in the same order over the same values.
#include <cstdint>
#include <limits>

#include "foundation/math3d/math3d.h"

namespace parts::core {

class CBezierLengthWalk {
public:
  static constexpr int32_t kSamples = 1024;

  CBezierLengthWalk() = default;
  CBezierLengthWalk(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2) : m_p{p0, p1, p2} {}

  // The same three control points, bit for bit.
  bool Is(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2) const;
  // The point at index / 1024 of the length; (0, 0, 0) for an index above 1024. A curve
  // measured from its own start (p0 at the origin) and placed at `placedAt` gives the
  // points relative to its start; a point between two samples is interpolated unless the
  // sample before it lies on the origin where the curve is placed.
  math3d::S3D PointAt(int32_t index, const math3d::S3D& placedAt = {});

private:
  static constexpr int32_t kKeepEvery = 4;

  math3d::S3D Sample(int32_t i) const;
  void Measure();

  math3d::S3D m_p[3];
  bool m_measured = false;
  float m_unit = 0.0f;  // the length / 1024
  // m_kept[j]: the sum of the steps before sample j x 4 (the step from sample k to k + 1
  // is step k).
  float m_kept[kSamples / kKeepEvery] = {};
  // Where the last walk stopped: its step, the length summed before that step, and the
  // target it walked to. No step before `m_step` reached that target.
  int32_t m_step = 0;
  float m_before = 0.0f;
  float m_target = -std::numeric_limits<float>::infinity();
};

}  // namespace parts::core
