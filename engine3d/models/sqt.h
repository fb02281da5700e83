#pragma once
// A bone pose: a rotation quaternion (x, y, z, w) and a translation.
#include "foundation/math3d/math3d.h"

namespace engine3d::models {

struct CSQT {
  math3d::SQuaternion rotation;  // 0, 0, 0, 1 until set
  math3d::S3D translation;
};

}  // namespace engine3d::models
