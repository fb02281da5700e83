#pragma once
// A bone pose: a rotation quaternion (x, y, z, w) and a translation, with the pose
// operations the motions and the skeleton share. Row vectors: the rotation applies first,
// then the translation.
#include "foundation/math3d/math3d.h"

namespace engine3d::models {

struct CSQT {
  math3d::SQuaternion rotation;  // 0, 0, 0, 1 until set
  math3d::S3D translation;

  // Translation a + (b - a) t; rotation by the shorter-arc slerp.
  CSQT Interpolate(const CSQT& other, float t) const;
  // The rotation matrix with the translation in the fourth row.
  void ToMatrix(math3d::SMatrix& out) const;
  // The unit dual quaternion of the same rigid transform: real part the rotation, dual
  // part 0.5 (t, 0) * rotation (Hamilton product, translation on the left).
  math3d::CDualQuaternion ToDualQuaternion() const;
};

}  // namespace engine3d::models
