/*
 * Builds the matrix of one transform step and takes a part's pixel points through a composed
 * matrix to the screen; origin offsets, a triangle test and curve sampling stand beside them. In a
 * matrix product the left factor acts first. A part lies in the plane z = 0 of its own space, so
 * MakePartMatrix leaves the eye depth out and ProjectPartPoint adds the camera distance back. No
 * state is kept between calls.
 */
#include "parts/core/geometry/part_geometry.h"

#include <cmath>

#include "parts/core/geometry/bezier_walk.h"

namespace parts::core {

math3d::SMatrix MakeTranslationMatrix(float x, float y, float z)
{
  // Only the move is written: the ones on the diagonal come from SMatrix's default constructor, on
  // which the two functions below rely too.
  math3d::SMatrix m;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

math3d::SMatrix MakeRotationZMatrix(float degrees)
{
  const float radians = degrees * math3d::kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  math3d::SMatrix m;
  m.m[0][0] = c;
  // A row vector (1, 0) turned by 90 degrees becomes (c, s) = (0, 1).
  m.m[0][1] = s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  return m;
}

math3d::SMatrix MakePartMatrix(const CProjection& projection, float x, float y, float scaleX, float scaleY,
                               float rotateX, float rotateY, float rotateZ)
{
  const math3d::S3D eye = projection.PixelToEye(x, y);
  math3d::SMatrix m;
  m.m[0][0] = scaleX;
  m.m[1][1] = scaleY;
  if (rotateY != 0.0f) {
    math3d::SMatrix turn;
    math3d::MatrixRotationY(turn, -rotateY);
    math3d::MatrixMultiply(m, m, turn);
  }
  if (rotateX != 0.0f) {
    math3d::SMatrix turn;
    math3d::MatrixRotationX(turn, -rotateX);
    math3d::MatrixMultiply(m, m, turn);
  }
  if (rotateZ != 0.0f) math3d::MatrixMultiply(m, m, MakeRotationZMatrix(-rotateZ));
  // Set after the turns, so that the step's position is neither scaled nor turned. eye.z stays
  // out: adding it here would count the camera distance twice.
  m.m[3][0] = eye.x;
  m.m[3][1] = eye.y;
  return m;
}

math3d::SMatrix MultiplyTranslation(const math3d::SMatrix& a, const math3d::SMatrix& b)
{
  math3d::SMatrix out;
  math3d::MatrixMultiply(out, a, MakeTranslationMatrix(b.m[3][0], b.m[3][1], b.m[3][2]));
  return out;
}

SProjectedPoint ProjectPartPoint(const CProjection& projection, float x, float y, const math3d::SMatrix& composed)
{
  const math3d::S3D v = TransformEyePoint(projection.PixelToEye(x, y), composed);
  const float g = v.x, h = v.y, f = v.z;
  const auto& p = projection.GetMatrix().m;
  // For a point left in the screen plane of a perspective, u = 0 + 20, w = 20 x 1 + 0 = 20 and
  // depth = (1.5 x 20 - 15) / 20 = 0.75.
  const float u = f + projection.GetCameraDistance();
  const float w = u * p[2][3] + p[3][3];
  SProjectedPoint out;
  out.w = w;
  if (w == 0.0f) {
    out.x = p[0][0] * g * projection.GetHalfWidth();
    out.y = -(p[1][1] * h * projection.GetHalfHeight());
    out.depth = p[2][2] * u + p[3][2];
  } else {
    out.x = p[0][0] * g / w * projection.GetHalfWidth();
    out.y = -(p[1][1] * h / w * projection.GetHalfHeight());
    out.depth = (p[2][2] * u + p[3][2]) / w;
  }
  return out;
}

namespace {

// -v as the machine's two's complement gives it: the smallest int32 stays itself.
int32_t NegatedWrapping(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }

}  // namespace

SOriginOffset GetOriginOffset(int32_t originMode, int32_t width, int32_t height)
{
  SOriginOffset o;
  switch (originMode) {
  case 2:
  case 5:
  // A half always has a positive counterpart in int32, so plain negation does; the full width
  // needs NegatedWrapping. Mode 5 with 101 x 51 gives (-50, -25).
  case 8: o.x = -(width / 2); break;
  case 3:
  case 6:
  case 9: o.x = NegatedWrapping(width); break;
  default: break;
  }
  switch (originMode) {
  case 4:
  case 5:
  case 6: o.y = -(height / 2); break;
  case 7:
  case 8:
  case 9: o.y = NegatedWrapping(height); break;
  default: break;
  }
  return o;
}

bool PointInTriangle(float x, float y, const SPoint2& a, const SPoint2& b, const SPoint2& c)
{
  // With all corners equal every side value is 0, and any point would pass the test below.
  if (a.x == b.x && a.y == b.y && b.x == c.x && b.y == c.y) return false;
  // The centroid marks the inner side of each edge, so the winding of the corners does not matter.
  // For (0, 0), (3, 0), (0, 3) it is (1, 1): on the first edge side(g) = -3, and (1, -1) gives 3,
  // a negative product, so it is outside.
  const SPoint2 g{(a.x + b.x + c.x) * 0.33333334f, (a.y + b.y + c.y) * 0.33333334f};
  const SPoint2 p{x, y};
  const SPoint2* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
  for (const auto& edge : edges) {
    const SPoint2& u = *edge[0];
    const SPoint2& v = *edge[1];
    const auto side = [&](const SPoint2& q) { return (q.y - u.y) * (u.x - v.x) + (u.x - q.x) * (u.y - v.y); };
    if (side(g) * side(p) < 0.0f) return false;
  }
  return true;
}

void SampleQuadraticBezier(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2,
                           std::vector<math3d::S3D>& out)
{
  // The caller's size sets the spacing; an empty vector stays empty.
  const auto n = static_cast<int32_t>(out.size());
  for (int32_t i = 0; i < n; ++i) out[size_t(i)] = QuadraticBezierSample(p0, p1, p2, i, n);
}

math3d::S3D GetBezierPointByLength(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2, int32_t index)
{
  return CBezierLengthWalk(p0, p1, p2).PointAt(index);
}

}  // namespace parts::core
