#pragma once
// Collision shapes attached to bones (spheres and capsules in the bone's space), the
// closest points of two segments and the capsule the path straightening tests with.
#include <vector>

#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

struct CCollisionShape {
  enum Type { kSphere = 0, kCapsule = 1 };
  int type = kSphere;
  math3d::S3D p1;  // sphere centre or first capsule end
  math3d::S3D p2;  // second capsule end
  float radius = 0.0f;
};

struct CCapsule {
  math3d::S3D p1;
  math3d::S3D p2;
  float radius = 0.0f;
};

class CBoneCollisionShape {
public:
  // Spheres only: whether this shape and `other`, each moved by its bone's current
  // transform (identity for a bone index outside `bones`), overlap; on a hit `push` is the
  // vector of length (sum of radii - distance) along this centre minus the other's.
  bool CheckHit(const CBoneCollisionShape& other, const std::vector<math3d::CDualQuaternion>& bones,
                math3d::S3D& push) const;

  CCollisionShape shape;
  int bone = -1;
  std::vector<int> indices;  // sorted, distinct; kept with the shape in the bone file
};

class CBoneCollisionShapeList {
public:
  void Clear() { shapes.clear(); }
  void Add(const CBoneCollisionShape& shape) { shapes.push_back(shape); }
  // False, changing nothing, when i is not an index of the list.
  bool Remove(int i);

  std::vector<CBoneCollisionShape> shapes;
};

struct SClosestPoints {
  float s = 0.0f;  // parameter along the first segment, 0..1
  float t = 0.0f;  // parameter along the second segment, 0..1
  math3d::S3D c1;
  math3d::S3D c2;
  float squaredDistance = 0.0f;
};

// The closest points of the segments p1 -> q1 and p2 -> q2; segments shorter than
// epsilon (squared length at most 1.1920929e-7) count as points.
SClosestPoints ClosestPointsOfSegments(const math3d::S3D& p1, const math3d::S3D& q1, const math3d::S3D& p2,
                                       const math3d::S3D& q2);

// Whether two capsules touch: closest distance of their axes at most the sum of the radii.
bool CapsulesTouch(const CCapsule& a, const CCapsule& b);

}  // namespace engine3d::geometry
