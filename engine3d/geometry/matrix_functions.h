#pragma once
// Matrix builders and products specialised for the rotations the 3D engine combines.
// Row-vector convention of math3d (v' = v * M, translation in row 3); angles in degrees.
#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

// The identity with the translation row (x, y, z).
math3d::SMatrix MakeTranslateMatrix(float x, float y, float z);
// The diagonal (x, y, z, 1).
math3d::SMatrix MakeScaleMatrix(float x, float y, float z);
// Rotation about Z: rows (c, s, 0), (-s, c, 0), (0, 0, 1).
math3d::SMatrix MakeRotationZMatrix(float degrees);
// The diagonal of `scale` with the translation row of `translation`: S * T for a pure scale
// and a pure translation.
math3d::SMatrix CombineScaleAndTranslation(const math3d::SMatrix& scale, const math3d::SMatrix& translation);
// m * r where r is a rotation about X (only r's elements 11, 12, 21, 22 are read).
math3d::SMatrix MultiplyRotationX(const math3d::SMatrix& m, const math3d::SMatrix& r);
// m * r where r is a rotation about Z (only r's elements 00, 01, 10, 11 are read).
math3d::SMatrix MultiplyRotationZ(const math3d::SMatrix& m, const math3d::SMatrix& r);
// a * b for a a rotation about Y and b a rotation about X, from their non-trivial elements.
math3d::SMatrix MultiplyRotationYX(const math3d::SMatrix& a, const math3d::SMatrix& b);

}  // namespace engine3d::geometry
