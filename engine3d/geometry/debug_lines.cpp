/*
 * Builds coloured line segments and approximates a sphere's outline by three circles, one in each
 * coordinate plane, appended after whatever the list already holds.
 */
#include "engine3d/geometry/debug_lines.h"

#include <cmath>

namespace engine3d::geometry {

using math3d::S3D;

CLine MakeLine(const S3D& a, uint32_t colorA, const S3D& b, uint32_t colorB)
{
  return {{a.x, a.y, a.z, colorA}, {b.x, b.y, b.z, colorB}};
}

void AppendDebugSphere(std::vector<CLine>& lines, float r, const S3D& c, uint32_t color)
{
  constexpr int kSegments = 20;
  // One twentieth of a full turn in radians, so the two constants must change together or the
  // circles no longer close.
  constexpr float kStep = 0.31415927f;
  const auto circle = [&](auto point) {
    for (int k = 0; k < kSegments; ++k) {
      const float a0 = float(k) * kStep, a1 = float(k + 1) * kStep;
      lines.push_back(MakeLine(point(std::cos(a0), std::sin(a0)), color, point(std::cos(a1), std::sin(a1)), color));
    }
  };
  circle([&](float cs, float sn) { return S3D{c.x + r * cs, c.y, c.z - r * sn}; });
  circle([&](float cs, float sn) { return S3D{c.x, c.y + r * cs, c.z + r * sn}; });
  circle([&](float cs, float sn) { return S3D{c.x + r * cs, c.y + r * sn, c.z}; });
}

}  // namespace engine3d::geometry
