/*
 * Tests spheres carried by bones and capsules given directly for overlap. Sphere centres go
 * through their bone's transform before they are compared, while the capsule test reduces to the
 * closest points of the two axes.
 */
#include "engine3d/geometry/collision_shapes.h"
#include "engine3d/geometry/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace engine3d::geometry {

using math3d::S3D;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

S3D AddScaled(const S3D& p, const S3D& d, float s) { return {p.x + d.x * s, p.y + d.y * s, p.z + d.z * s}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

S3D ByBone(const S3D& p, int bone, const std::vector<math3d::CDualQuaternion>& bones)
{
  if (bone < 0 || size_t(bone) >= bones.size()) return p;
  math3d::SMatrix m;
  bones[size_t(bone)].ToMatrix(m);
  S3D out;
  math3d::TransformCoord(p, m, out);
  return out;
}

}  // namespace

bool CBoneCollisionShape::CheckHit(const CBoneCollisionShape& other, const std::vector<math3d::CDualQuaternion>& bones,
                                   S3D& push) const
{
  if (shape.type != CCollisionShape::kSphere || other.shape.type != CCollisionShape::kSphere) return false;
  const S3D a = ByBone(shape.p1, bone, bones);
  const S3D b = ByBone(other.shape.p1, other.bone, bones);
  const S3D ab = Sub(a, b);
  const float d = std::sqrt(Dot(ab, ab));
  const float reach = shape.radius + other.shape.radius;
  if (d > reach) return false;
  S3D direction;
  ab.Normalize(direction);
  // Moving this centre by the push leaves the spheres just touching: radii 1 and 2 at distance 2.5
  // give a push of length 0.5. At a distance equal to the reach it is a hit without depth.
  push = {direction.x * (reach - d), direction.y * (reach - d), direction.z * (reach - d)};
  return true;
}

bool CBoneCollisionShapeList::Remove(int i)
{
  if (i < 0 || size_t(i) >= shapes.size()) return false;
  // Later shapes move down by one, so indices held above i no longer fit.
  shapes.erase(shapes.begin() + i);
  return true;
}

SClosestPoints ClosestPointsOfSegments(const S3D& p1, const S3D& q1, const S3D& p2, const S3D& q2)
{
  const S3D d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  SClosestPoints out;
  if (a <= kEpsilon && e <= kEpsilon) {
    out.c1 = p1;
    out.c2 = p2;
  } else {
    if (a <= kEpsilon) {
      out.s = 0.0f;
      out.t = Clamp01(f / e);
    } else {
      const float c = Dot(d1, r);
      if (e <= kEpsilon) {
        out.t = 0.0f;
        out.s = Clamp01(-c / a);
      } else {
        const float b = Dot(d1, d2);
        const float den = a * e - b * b;
        // Parallel segments have no single answer, so s starts at 0 and the steps below correct
        // it.
        out.s = den != 0.0f ? Clamp01((b * f - c * e) / den) : 0.0f;
        out.t = (b * out.s + f) / e;
        // Once t is clamped, s must be worked out again for that end. For x from 0 to 1 against x
        // from 3 to 5, s = 0 gives t = -1.5; t becomes 0 and s becomes 1, leaving a squared
        // distance of 4.
        if (out.t < 0.0f) {
          out.t = 0.0f;
          out.s = Clamp01(-c / a);
        } else if (out.t > 1.0f) {
          out.t = 1.0f;
          out.s = Clamp01((b - c) / a);
        }
      }
    }
    out.c1 = AddScaled(p1, d1, out.s);
    out.c2 = AddScaled(p2, d2, out.t);
  }
  const S3D gap = Sub(out.c1, out.c2);
  out.squaredDistance = Dot(gap, gap);
  return out;
}

bool CapsulesTouch(const CCapsule& a, const CCapsule& b)
{
  const float reach = a.radius + b.radius;
  // Comparing squares saves the root and relies on the radii not being negative.
  return ClosestPointsOfSegments(a.p1, a.p2, b.p1, b.p2).squaredDistance <= reach * reach;
}

}  // namespace engine3d::geometry
