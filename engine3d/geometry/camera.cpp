/*
 * Turns a camera pose and a projection into matrices and into the planes that bound what is seen.
 * The view matrix and the axes come from the same two angles, so their rotations stay inverse to
 * one another. CViewPyramid reads the field of view, size and depth range that Set stored, not the
 * matrix. The segment test stands apart and works on any plane.
 */
#include "engine3d/geometry/camera.h"
#include "engine3d/geometry/vector_ops.h"

#include <cmath>

#include "engine3d/geometry/matrix_functions.h"

namespace engine3d::geometry {

using math3d::S3D;
using math3d::SMatrix;

SMatrix CCamera::GetViewMatrix() const
{
  // The translation comes first because both turns are about the origin, and with row vectors the
  // leftmost factor acts first.
  SMatrix view = MakeTranslateMatrix(-position.x, -position.y, -position.z);
  SMatrix r;
  math3d::MatrixRotationY(r, yaw);
  view.Multiply(r);
  math3d::MatrixRotationX(r, pitch);
  view.Multiply(r);
  return view;
}

math3d::SQuaternion CCamera::GetRotation() const
{
  SMatrix ry, rx;
  math3d::MatrixRotationY(ry, yaw);
  math3d::MatrixRotationX(rx, pitch);
  math3d::SQuaternion q;
  math3d::RotationToQuaternion(MultiplyRotationYX(ry, rx), q);
  return q;
}

SMatrix CCamera::GetAxes() const
{
  SMatrix axes, ry;
  math3d::MatrixRotationX(axes, -pitch);
  math3d::MatrixRotationY(ry, -yaw);
  // Inverting a product reverses its order, so pitch is undone before yaw.
  axes.Multiply(ry);
  return axes;
}

void CProjection::Set(float n, int w, int h, float f, float v)
{
  const double t = std::tan(double(v) * 0.5 * 3.14159265358979323846 / 180.0);
  const double range = double(f) - double(n);
  matrix = SMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (v > 0) {
    // t is the tangent of half the horizontal angle. The default 45 degrees at 800 x 600 give t =
    // 0.414, so the scales are 2.414 across and 3.219 upwards.
    matrix.m[0][0] = t != 0 ? float(1.0 / t) : 0.0f;
    matrix.m[1][1] = t != 0 && h != 0 ? float(double(w) / (double(h) * t)) : 0.0f;
    matrix.m[2][2] = range != 0 ? float(double(f) / range) : 0.0f;
    matrix.m[2][3] = 1.0f;
    // With near 10 and far 70 the depth terms are 1.1667 and -11.667: z = 10 gives 0, and z = 70
    // gives 70, which the divide by w = z turns into 1.
    matrix.m[3][2] = range != 0 ? float(-double(n) * double(f) / range) : 0.0f;
  } else {
    matrix.m[0][0] = -v;
    matrix.m[1][1] = h != 0 ? float(-double(v) * double(w) / double(h)) : 0.0f;
    matrix.m[2][2] = range != 0 ? float(1.0 / range) : 0.0f;
    matrix.m[3][2] = range != 0 ? float(-double(n) / range) : 0.0f;
    matrix.m[3][3] = 1.0f;
  }
  width = w;
  height = h;
  nearZ = n;
  farZ = f;
  fieldOfView = v;
  nearHalfWidth = float(t * n);
  farHalfWidth = float(t * f);
  nearHalfHeight = w != 0 ? float(t * n * h / w) : 0.0f;
  farHalfHeight = w != 0 ? float(t * f * h / w) : 0.0f;
}

namespace {

// A camera-space direction in world space: the row vector times the axes.
S3D ToWorld(const S3D& v, const SMatrix& axes)
{
  S3D out{v.x * axes.m[0][0] + v.y * axes.m[1][0] + v.z * axes.m[2][0],
          v.x * axes.m[0][1] + v.y * axes.m[1][1] + v.z * axes.m[2][1],
          v.x * axes.m[0][2] + v.y * axes.m[1][2] + v.z * axes.m[2][2]};
  const float length = std::sqrt(Dot(out, out));
  if (length == 0.0f) return {0, 0, 1};
  return {out.x / length, out.y / length, out.z / length};
}

SPlane PlaneThrough(const S3D& normal, const S3D& point) { return {normal.x, normal.y, normal.z, -Dot(normal, point)}; }

}  // namespace

CViewPyramid::CViewPyramid(const CCamera& camera, const CProjection& projection)
{
  const SMatrix axes = camera.GetAxes();
  const S3D& p = camera.position;
  // The factor is pi / 360, which halves the angle and converts it to radians in one step. k and q
  // equal the two perspective scales of the matrix.
  const float k = 1.0f / std::tan(projection.fieldOfView * 0.008726646f);
  const float s = std::sqrt(k * k + 1.0f);
  const float q = projection.height != 0 ? float(projection.width) / float(projection.height) * k : 0.0f;
  const float sq = std::sqrt(q * q + 1.0f);
  // The normals point into the volume: (k, 0, 1) / s keeps points with x >= -z / k. All four
  // planes pass through the camera position.
  const S3D sides[4] = {{k / s, 0, 1 / s}, {-k / s, 0, 1 / s}, {0, -q / sq, 1 / sq}, {0, q / sq, 1 / sq}};
  for (int i = 0; i < 4; ++i) planes[i] = PlaneThrough(ToWorld(sides[i], axes), p);
  const S3D forward{axes.m[2][0], axes.m[2][1], axes.m[2][2]};
  const S3D nearPoint{p.x + forward.x * projection.nearZ, p.y + forward.y * projection.nearZ,
                      p.z + forward.z * projection.nearZ};
  const S3D farPoint{p.x + forward.x * projection.farZ, p.y + forward.y * projection.farZ,
                     p.z + forward.z * projection.farZ};
  planes[4] = PlaneThrough(forward, nearPoint);
  planes[5] = PlaneThrough({-forward.x, -forward.y, -forward.z}, farPoint);
}

bool CViewPyramid::ContainsPoint(const S3D& p) const
{
  // The negated comparison makes a point with a NaN coordinate count as outside.
  for (const SPlane& plane : planes)
    if (!(plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d >= 0)) return false;
  return true;
}

bool SegmentPlaneIntersect(const SPlane& plane, const S3D& start, const S3D& end, S3D& out)
{
  const S3D delta{end.x - start.x, end.y - start.y, end.z - start.z};
  const float g = plane.a * delta.x + plane.b * delta.y + plane.c * delta.z;
  if (g == 0.0f) return false;
  // From y = 2 to y = -2 against the plane y = 0, g is -4 and t = -2 / -4 = 0.5, the midpoint.
  const float t = (-plane.d - (plane.a * start.x + plane.b * start.y + plane.c * start.z)) / g;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  out = S3D{start.x + delta.x * t, start.y + delta.y * t, start.z + delta.z * t};
  return true;
}

}  // namespace engine3d::geometry
