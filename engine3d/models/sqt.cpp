/*
 * Blends two bone poses and converts a pose to a matrix or a dual quaternion.
 */
#include "engine3d/models/sqt.h"

namespace engine3d::models {

CSQT CSQT::Interpolate(const CSQT& other, float t) const
{
  CSQT out;
  const math3d::S3D& a = translation;
  const math3d::S3D& b = other.translation;
  // The factor t is not clamped here: 0.25 between 2 and 6 gives 3, and values outside 0..1
  // extrapolate.
  out.translation = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  math3d::QuaternionSlerp(rotation, other.rotation, t, out.rotation);
  return out;
}

void CSQT::ToMatrix(math3d::SMatrix& out) const
{
  rotation.ToMatrix(out);
  out.m[3][0] = translation.x;
  out.m[3][1] = translation.y;
  out.m[3][2] = translation.z;
}

math3d::CDualQuaternion CSQT::ToDualQuaternion() const
{
  const math3d::SQuaternion& r = rotation;
  // Halving first puts the factor 0.5 into every product below. Without rotation, a translation of
  // (2, 0, 0) gives the dual part (1, 0, 0, 0).
  const float tx = translation.x * 0.5f, ty = translation.y * 0.5f, tz = translation.z * 0.5f;
  // (tx, ty, tz, 0) * r, written out.
  const math3d::SQuaternion dual{tx * r.w + ty * r.z - tz * r.y, -tx * r.z + ty * r.w + tz * r.x,
                                 tx * r.y - ty * r.x + tz * r.w, -tx * r.x - ty * r.y - tz * r.z};
  return math3d::CDualQuaternion(r, dual);
}

}  // namespace engine3d::models
