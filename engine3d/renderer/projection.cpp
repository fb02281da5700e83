/*
 * Builds the camera's matrices and the six planes that bound what it sees. The view matrix and the
 * pyramid take their rotation from the same function, so their axes agree. Vectors are rows
 * multiplied from the left, which puts translation in the matrix's fourth row. Plane normals point
 * into the visible space, and the containment test relies on that sign.
 */
#include "engine3d/renderer/projection.h"

#include <cmath>
#include <numbers>

namespace engine3d::renderer {

using math3d::S3D;
using math3d::SMatrix;

// The rows of the result are the camera's right, up and forward axes in world space; the pyramid
// reads forward from row 2.
void CameraOrientation(const SCameraPose& camera, SMatrix& out)
{
  SMatrix pitch;
  SMatrix yaw;
  math3d::MatrixRotationX(pitch, -camera.pitch);
  math3d::MatrixRotationY(yaw, -camera.yaw);
  math3d::MatrixMultiply(out, pitch, yaw);
}

void CameraViewMatrix(const SCameraPose& camera, SMatrix& out)
{
  SMatrix r;
  CameraOrientation(camera, r);
  // The transpose of the rotation, then the position moved into camera space.
  out.SetIdentity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.m[i][j] = r.m[j][i];
  }
  const S3D& p = camera.position;
  // Each entry is the negated dot product of the position with one camera axis. Unrotated at (0,
  // 0, -5), the last one is 5: the world origin lies 5 in front.
  for (int j = 0; j < 3; ++j) out.m[3][j] = -(p.x * r.m[j][0] + p.y * r.m[j][1] + p.z * r.m[j][2]);
}

void CProjection::Set(float n, int32_t w, int32_t h, float f, float v)
{
  const double t = std::tan(static_cast<double>(v) * 0.5 * std::numbers::pi / 180.0);
  const double depth = static_cast<double>(f) - static_cast<double>(n);
  // The two branches fill different entries, so all are zeroed first and nothing remains from an
  // earlier call.
  matrix = SMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // A positive value is a perspective angle in degrees across the width; otherwise its negative is
  // the scale of a parallel projection. At 90 degrees and 800 by 600, t is 1 and the scales are 1
  // and 1.333. Zero divisors give 0 entries instead of infinities.
  if (v > 0.0f) {
    matrix.m[0][0] = t != 0.0 ? static_cast<float>(1.0 / t) : 0.0f;
    matrix.m[1][1] = t != 0.0 && h != 0 ? static_cast<float>(w / (h * t)) : 0.0f;
    matrix.m[2][2] = depth != 0.0 ? static_cast<float>(f / depth) : 0.0f;
    matrix.m[2][3] = 1.0f;
    // With row 2 this maps near to 0 and far to 1 after the divide by z. For 1 and 101 the entries
    // are 1.01 and -1.01, so z = 101 gives 101 / 101 = 1.
    matrix.m[3][2] = depth != 0.0 ? static_cast<float>(-static_cast<double>(n) * f / depth) : 0.0f;
  } else {
    matrix.m[0][0] = -v;
    matrix.m[1][1] = h != 0 ? static_cast<float>(-static_cast<double>(v) * w / h) : 0.0f;
    matrix.m[2][2] = depth != 0.0 ? static_cast<float>(1.0 / depth) : 0.0f;
    matrix.m[3][2] = depth != 0.0 ? static_cast<float>(-n / depth) : 0.0f;
    matrix.m[3][3] = 1.0f;
  }
  width = w;
  height = h;
  nearZ = n;
  farZ = f;
  fieldOfView = v;
  const double aspect = w != 0 ? static_cast<double>(h) / w : 0.0;
  nearHalfWidth = static_cast<float>(t * n);
  nearHalfHeight = static_cast<float>(t * n * aspect);
  farHalfWidth = static_cast<float>(t * f);
  farHalfHeight = static_cast<float>(t * f * aspect);
}

namespace {

// A camera-space normal turned into a world plane through `through`.
SPlane PlaneFrom(float x, float y, float z, const SMatrix& r, const S3D& through)
{
  S3D n{x * r.m[0][0] + y * r.m[1][0] + z * r.m[2][0], x * r.m[0][1] + y * r.m[1][1] + z * r.m[2][1],
        x * r.m[0][2] + y * r.m[1][2] + z * r.m[2][2]};
  // A zero normal has no direction, so world z stands in to keep the plane usable.
  if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) n.z = 1.0f;
  return SPlane{n.x, n.y, n.z, -(n.x * through.x + n.y * through.y + n.z * through.z)};
}

}  // namespace

CViewPyramid::CViewPyramid(const SCameraPose& camera, const CProjection& projection)
{
  SMatrix r;
  CameraOrientation(camera, r);
  // The factor is pi / 360, which halves the angle and turns degrees into radians.
  const float k = 1.0f / std::tan(projection.fieldOfView * 0.008726646f);
  const float s = std::sqrt(k * k + 1.0f);
  const float q =
      projection.height != 0 ? static_cast<float>(projection.width) / static_cast<float>(projection.height) * k : 0.0f;
  const float sq = std::sqrt(q * q + 1.0f);
  const S3D& p = camera.position;
  // The four side planes pass through the camera position. Dividing by s or sq makes the normals
  // unit length: at 90 degrees and 800 by 600, q is 1.333, sq 1.667 and the third normal (0, -0.8,
  // 0.6).
  planes[0] = PlaneFrom(k / s, 0, 1 / s, r, p);
  planes[1] = PlaneFrom(-k / s, 0, 1 / s, r, p);
  planes[2] = PlaneFrom(0, -q / sq, 1 / sq, r, p);
  planes[3] = PlaneFrom(0, q / sq, 1 / sq, r, p);
  const S3D forward{r.m[2][0], r.m[2][1], r.m[2][2]};
  const S3D nearPoint{p.x + forward.x * projection.nearZ, p.y + forward.y * projection.nearZ,
                      p.z + forward.z * projection.nearZ};
  const S3D farPoint{p.x + forward.x * projection.farZ, p.y + forward.y * projection.farZ,
                     p.z + forward.z * projection.farZ};
  // Near faces forward and far faces back, so a point between them is on the positive side of
  // both.
  planes[4] = PlaneFrom(0, 0, 1, r, nearPoint);
  planes[5] = PlaneFrom(0, 0, -1, r, farPoint);
}

bool CViewPyramid::ContainsPoint(const S3D& point) const
{
  for (const SPlane& plane : planes) {
    // A point exactly on a plane gives 0 and counts as inside.
    if (plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d < 0.0f) return false;
  }
  return true;
}

bool SegmentPlaneIntersect(const SPlane& plane, const S3D& start, const S3D& end, S3D& out)
{
  const S3D delta{end.x - start.x, end.y - start.y, end.z - start.z};
  const float g = plane.a * delta.x + plane.b * delta.y + plane.c * delta.z;
  // A segment parallel to the plane has no single crossing, even when it lies in it; `out` is left
  // untouched.
  if (g == 0.0f) return false;
  // For the plane z = 2 (c = 1, d = -2) and z running from 0 to 4, g is 4 and t is 2 / 4 = 0.5.
  const float t = (-plane.d - (plane.a * start.x + plane.b * start.y + plane.c * start.z)) / g;
  // Both end points count as hits, and the negated form also turns away a NaN.
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  out = S3D{start.x + delta.x * t, start.y + delta.y * t, start.z + delta.z * t};
  return true;
}

}  // namespace engine3d::renderer
