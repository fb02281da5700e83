#pragma once
// The few vector operations the geometry repeats, beside math3d's types.
#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

inline math3d::S3D Sub(const math3d::S3D& a, const math3d::S3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Dot(const math3d::S3D& a, const math3d::S3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline math3d::S3D Cross(const math3d::S3D& a, const math3d::S3D& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float SquaredDistance(const math3d::S3D& a, const math3d::S3D& b) { return Dot(Sub(a, b), Sub(a, b)); }
// The squared distance of two points on the X-Z plane.
inline float SquaredDistanceXZ(float ax, float az, float bx, float bz)
{
  const float dx = ax - bx, dz = az - bz;
  return dx * dx + dz * dz;
}

}  // namespace engine3d::geometry
