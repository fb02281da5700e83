#pragma once
// The free functions of the parts' 2D-in-3D geometry: the matrix of one transform step,
// the projection of a local pixel point to the screen, origin-mode offsets, the
// triangle test, and quadratic Bezier curves sampled by arc length. Matrices are
// row-vector form (translation in the last row); all arithmetic stays in float.
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/projection.h"

namespace parts::core {

math3d::SMatrix MakeTranslationMatrix(float x, float y, float z);
// Rotation about Z (left-handed, as math3d's X and Y rotations).
math3d::SMatrix MakeRotationZMatrix(float degrees);
// The matrix of one step: scale, then turns about Y, X and Z (by minus each angle), then
// the move to the step's pixel position.
math3d::SMatrix MakePartMatrix(const CProjection& projection, float x, float y, float scaleX, float scaleY,
                               float rotateX, float rotateY, float rotateZ);
// A times the translation held in B's last row.
math3d::SMatrix MultiplyTranslation(const math3d::SMatrix& a, const math3d::SMatrix& b);

// Two products with a matrix of known zeros and ones, as math3d::MatrixMultiply works them
// out bit for bit: every entry the same sum in the same order, the zero entries still
// multiplied (so signed zeros, infinities and NaNs come out as there); only the products
// by one, which are exact, are left out.
//
// out = S x b for the step S of an unturned step: scale (sx, sy), then the move (tx, ty).
inline void MultiplyScaleMove(math3d::SMatrix& out, float sx, float sy, float tx, float ty, const math3d::SMatrix& b)
{
  const auto& p = b.m;
  float r[4][4];  // not an SMatrix: its constructor is not inline
  for (int j = 0; j < 4; ++j) {
    const float z0 = 0.0f * p[0][j], z1 = 0.0f * p[1][j], z2 = 0.0f * p[2][j], z3 = 0.0f * p[3][j];
    r[0][j] = ((sx * p[0][j] + z1) + z2) + z3;
    r[1][j] = ((z0 + sy * p[1][j]) + z2) + z3;
    r[2][j] = ((z0 + z1) + p[2][j]) + z3;
    r[3][j] = ((tx * p[0][j] + ty * p[1][j]) + z2) + p[3][j];
  }
  std::memcpy(out.m, r, sizeof r);
}
// Four values of a row, returned by value: callers need not go through memory for them.
struct SRowValues {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};
// The row q times MakeTranslationMatrix(tx, ty, 0).
inline SRowValues TranslateXYRow(const float (&q)[4], float tx, float ty)
{
  const float z0 = q[0] * 0.0f, z1 = q[1] * 0.0f, z2 = q[2] * 0.0f, z3 = q[3] * 0.0f;
  return {((q[0] + z1) + z2) + q[3] * tx, ((z0 + q[1]) + z2) + q[3] * ty, ((z0 + z1) + q[2]) + z3,
          ((z0 + z1) + z2) + q[3]};
}
// Row i of a x MakeTranslationMatrix(tx, ty, 0), which reads row i of a alone.
inline void MultiplyTranslateXYRow(float (&out)[4], const math3d::SMatrix& a, int i, float tx, float ty)
{
  const SRowValues r = TranslateXYRow(a.m[i], tx, ty);
  out[0] = r.x;
  out[1] = r.y;
  out[2] = r.z;
  out[3] = r.w;
}
// out = a x MakeTranslationMatrix(tx, ty, 0); out may be a.
inline void MultiplyTranslateXY(float (&out)[4][4], const math3d::SMatrix& a, float tx, float ty)
{
  float r[4][4];
  for (int i = 0; i < 4; ++i) MultiplyTranslateXYRow(r[i], a, i, tx, ty);
  std::memcpy(out, r, sizeof r);
}
inline void MultiplyTranslateXY(math3d::SMatrix& out, const math3d::SMatrix& a, float tx, float ty)
{
  MultiplyTranslateXY(out.m, a, tx, ty);
}

struct SProjectedPoint {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  float w = 0.0f;
};

// An eye-space point of the screen plane through a composed matrix, divided by w unless w
// is 1; a w of 0 gives the point itself (at depth 0). Only the point's x and y are read.
inline math3d::S3D TransformEyePoint(const math3d::S3D& eye, const math3d::SMatrix& composed)
{
  const auto& c = composed.m;
  const float g = eye.x * c[0][0] + eye.y * c[1][0] + c[3][0];
  const float h = eye.x * c[0][1] + eye.y * c[1][1] + c[3][1];
  const float f = eye.x * c[0][2] + eye.y * c[1][2] + c[3][2];
  const float e = eye.x * c[0][3] + eye.y * c[1][3] + c[3][3];
  if (e == 0.0f) return {eye.x, eye.y, 0.0f};
  if (e == 1.0f) return {g, h, f};
  return {g / e, h / e, f / e};
}

// A local pixel point of a part through its composed matrix to the screen, the centre of
// projection at (0, 0).
SProjectedPoint ProjectPartPoint(const CProjection& projection, float x, float y, const math3d::SMatrix& composed);

// Where the top-left corner of a width x height picture lies for an origin mode (1..9;
// other modes act as 1); halves truncate toward zero.
struct SOriginOffset {
  int32_t x = 0;
  int32_t y = 0;
};
SOriginOffset GetOriginOffset(int32_t originMode, int32_t width, int32_t height);

struct SPoint2 {
  float x = 0.0f;
  float y = 0.0f;
};
// Inside or on an edge of the triangle; false for a triangle whose corners coincide.
bool PointInTriangle(float x, float y, const SPoint2& a, const SPoint2& b, const SPoint2& c);

// The point at t = i / n of the curve (t as (1 / n) x i, all in float).
inline math3d::S3D QuadraticBezierSample(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2, int32_t i,
                                         int32_t n)
{
  const float t = (1.0f / static_cast<float>(n)) * static_cast<float>(i);
  const float s = 1.0f - t;
  const float a = s * s;
  const float b = 2.0f * t * s;
  const float c = t * t;
  return {p0.x * a + p1.x * b + p2.x * c, p0.y * a + p1.y * b + p2.y * c, p0.z * a + p1.z * b + p2.z * c};
}
// Fills every point of `out`: t = i / n, so the last point falls short of p2.
void SampleQuadraticBezier(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2,
                           std::vector<math3d::S3D>& out);
// The point at index / 1024 of the curve's length (measured in x and y); (0, 0, 0) for an
// index above 1024. CBezierLengthWalk gives the points of one curve one after another.
math3d::S3D GetBezierPointByLength(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2, int32_t index);

}  // namespace parts::core
