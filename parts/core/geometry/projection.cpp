/*
 * Works out the projection constants from the game size and field of view, and hands out shared
 * records of them. Two caches avoid repeated work: SetPerspective copies the constants it computed
 * last, and CSharedProjection keeps the record last made on each thread. Ids tie them together:
 * each SetPerspective draws a new one, while a copy keeps its source's, which is how Of recognises
 * a projection it already holds.
 */
#include "parts/core/geometry/projection.h"

#include <bit>
#include <cmath>

namespace parts::core {

namespace {

// An absolute tolerance: from 2 upward neighbouring floats lie further apart than this, so planes
// such as 10 and 30 match only when equal.
constexpr float kTolerance = 1.1920929e-7f;

bool Near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

}  // namespace

void CProjection::SetPerspective(int32_t width, int32_t height, float fieldOfView)
{
  // Parts live on the main thread. Nearly every part asks for the same game-sized
  // projection, so the last one worked out is copied when the arguments match bit for bit.
  static uint64_t s_lastId = 0;
  static CProjection s_last;
  // Comparing bits lets a NaN match itself and keeps 0 and -0 apart.
  if (s_last.m_id == 0 || width != s_last.m_width || height != s_last.m_height ||
      std::bit_cast<uint32_t>(fieldOfView) != std::bit_cast<uint32_t>(s_last.m_fieldOfView))
    s_last.Compute(width, height, fieldOfView);
  *this = s_last;
  // Replaces the 1 copied from s_last, which only marks that record as filled. Equal arguments
  // still get different ids.
  m_id = ++s_lastId;
}

void CProjection::Compute(int32_t width, int32_t height, float fieldOfView)
{
  m_id = 1;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const double t = std::tan(fieldOfView / 2.0 * 3.14159265358979323846 / 180.0);
  math3d::SMatrix p;
  if (fieldOfView > 0.0f) {
    // The field of view spans the width; the height follows from the aspect. The depth terms map
    // eye z 10 to 0 and 30 to 1, and are literals: they do not follow m_near and m_far.
    p.m[0][0] = static_cast<float>(1.0 / t);
    p.m[1][1] = static_cast<float>(w / (h * t));
    p.m[2][2] = 1.5f;
    p.m[2][3] = 1.0f;
    p.m[3][2] = -15.0f;
    p.m[3][3] = 0.0f;
  } else {
    const float s = -fieldOfView;
    p.m[0][0] = s;
    p.m[1][1] = w * s / h;
    p.m[2][2] = 0.05f;
    p.m[2][3] = 0.0f;
    p.m[3][2] = 0.0f;
    p.m[3][3] = 1.0f;
  }
  const float a = p.m[0][0], b = p.m[1][1], c = p.m[2][2], d = p.m[2][3], e = p.m[3][2], f = p.m[3][3];
  // The determinant of the z/w block, the only part of the matrix that is not diagonal. In
  // perspective it is 1.5 x 0 - 1 x -15 = 15, which makes q[2][3] = -1/15 and q[3][3] = 0.1.
  const float l = c * f - d * e;
  const float k = 1.0f / (a * l * b);
  math3d::SMatrix q(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  q.m[0][0] = l * b * k;
  q.m[1][1] = l * a * k;
  q.m[2][2] = f * a * b * k;
  q.m[2][3] = -(d * a * b) * k;
  q.m[3][2] = -(e * a * b) * k;
  q.m[3][3] = c * a * b * k;
  m_matrix = p;
  m_inverse = q;
  // Needs m_matrix set above, and m_eyeW below needs it: in perspective it is 0.75, so m_eyeW =
  // 0.75 x -1/15 + 0.1 = 0.05, and dividing by that restores the depth of 20.
  m_screenDepth = ProjectPoint(m_eye, m_matrix).z;
  m_width = width;
  m_height = height;
  m_halfWidth = w / 2.0f;
  m_halfHeight = h / 2.0f;
  m_pixelScaleX = 1.0f / m_halfWidth;
  m_pixelScaleY = 1.0f / m_halfHeight;
  m_fieldOfView = fieldOfView;
  m_eyeW = m_screenDepth * q.m[2][3] + q.m[3][3];
  m_inverseEyeW = 1.0f / m_eyeW;
  const float tf = static_cast<float>(t);
  m_nearHalfWidth = tf * m_near;
  m_nearHalfHeight = m_nearHalfWidth * h / w;
  m_farHalfWidth = tf * m_far;
  m_farHalfHeight = m_farHalfWidth * h / w;
}

namespace {

// The record last made on this thread.
common::CRef<CSharedProjection>& LastShared()
{
  thread_local common::CRef<CSharedProjection> last;
  return last;
}

}  // namespace

common::CRef<CSharedProjection> CSharedProjection::Make(int32_t width, int32_t height, float fieldOfView)
{
  common::CRef<CSharedProjection>& last = LastShared();
  if (last) {
    const CProjection& p = last->m_projection;
    if (width == p.GetWidth() && height == p.GetHeight() &&
        std::bit_cast<uint32_t>(fieldOfView) == std::bit_cast<uint32_t>(p.GetFieldOfView()))
      return last;
  }
  // The replaced record lives on while a stack still holds it.
  last = common::CRef<CSharedProjection>::Adopt(new CSharedProjection(CProjection(width, height, fieldOfView)));
  return last;
}

common::CRef<CSharedProjection> CSharedProjection::Of(const CProjection& projection)
{
  common::CRef<CSharedProjection>& last = LastShared();
  // Ids alone decide, so a projection set separately with equal arguments gets its own record,
  // which then becomes the one Make compares with.
  if (!last || last->m_projection.GetId() != projection.GetId())
    last = common::CRef<CSharedProjection>::Adopt(new CSharedProjection(projection));
  return last;
}

bool CProjection::IsSame(const CProjection& other) const
{
  return m_width == other.m_width && m_height == other.m_height && Near(m_near, other.m_near) &&
         Near(m_far, other.m_far) && Near(m_fieldOfView, other.m_fieldOfView);
}

math3d::S3D ProjectPoint(const math3d::S3D& v, const math3d::SMatrix& m)
{
  // Terms outside the six entries are dropped, so a matrix holding a turn or an x/y move does not
  // belong here.
  const float x = v.x * m.m[0][0];
  const float y = v.y * m.m[1][1];
  const float z = v.z * m.m[2][2] + m.m[3][2];
  const float w = v.z * m.m[2][3] + m.m[3][3];
  if (w == 1.0f) return {x, y, z};
  if (w == 0.0f) return v;
  return {x / w, y / w, z / w};
}

}  // namespace parts::core
