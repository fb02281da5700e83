/*
 * Builds translation, scale and Z-rotation matrices and multiplies matrices by writing out just
 * the terms that can differ from 0 or 1. Each builder starts from a default SMatrix, which serves
 * as the identity, and overwrites a few elements. The products trust their arguments to have the
 * stated shape and check nothing.
 */
#include "engine3d/geometry/matrix_functions.h"

#include <cmath>

namespace engine3d::geometry {

using math3d::SMatrix;

SMatrix MakeTranslateMatrix(float x, float y, float z)
{
  SMatrix m;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

SMatrix MakeScaleMatrix(float x, float y, float z)
{
  SMatrix m;
  m.m[0][0] = x;
  m.m[1][1] = y;
  m.m[2][2] = z;
  return m;
}

SMatrix MakeRotationZMatrix(float degrees)
{
  const float radians = degrees * math3d::kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  SMatrix m;
  // At 90 degrees c is about 0 and s is 1, so the row vector (1, 0, 0) turns into (0, 1, 0).
  m.m[0][0] = c;
  m.m[0][1] = s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  return m;
}

SMatrix CombineScaleAndTranslation(const SMatrix& scale, const SMatrix& translation)
{
  SMatrix m = MakeScaleMatrix(scale.m[0][0], scale.m[1][1], scale.m[2][2]);
  m.m[3][0] = translation.m[3][0];
  m.m[3][1] = translation.m[3][1];
  m.m[3][2] = translation.m[3][2];
  return m;
}

SMatrix MultiplyRotationX(const SMatrix& m, const SMatrix& r)
{
  SMatrix out = m;
  for (int i = 0; i < 4; ++i) {
    // Both columns are computed from m, not out, because column 1 is overwritten before column 2
    // needs its old value.
    out.m[i][1] = m.m[i][1] * r.m[1][1] + m.m[i][2] * r.m[2][1];
    out.m[i][2] = m.m[i][1] * r.m[1][2] + m.m[i][2] * r.m[2][2];
  }
  return out;
}

SMatrix MultiplyRotationZ(const SMatrix& m, const SMatrix& r)
{
  SMatrix out = m;
  for (int i = 0; i < 4; ++i) {
    out.m[i][0] = m.m[i][0] * r.m[0][0] + m.m[i][1] * r.m[1][0];
    out.m[i][1] = m.m[i][0] * r.m[0][1] + m.m[i][1] * r.m[1][1];
  }
  return out;
}

SMatrix MultiplyRotationYX(const SMatrix& a, const SMatrix& b)
{
  return SMatrix(a.m[0][0], a.m[0][2] * b.m[2][1], a.m[0][2] * b.m[2][2], 0,  //
                 0, b.m[1][1], b.m[1][2], 0,                                  //
                 a.m[2][0], a.m[2][2] * b.m[2][1], a.m[2][2] * b.m[2][2], 0,  //
                 0, 0, 0, 1);
}

}  // namespace engine3d::geometry
