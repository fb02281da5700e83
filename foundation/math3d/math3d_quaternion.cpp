/*
 * Converts between quaternions, matrices and Euler angles, and blends and chains rotations. Euler
 * angles pass through a matrix in both directions, so the sign layout in ToMatrix,
 * EulerToQuaternion and QuaternionOfRotation must stay in step. Dual quaternions reuse the same
 * product for their real and dual parts.
 */
#include "foundation/math3d/math3d.h"

#include <cmath>

namespace math3d {

namespace {

// Compared with the dot product of two quaternions; for unit ones 0.95 means about 18 degrees
// between them, or 36 degrees of rotation.
constexpr float kSlerpLinearThreshold = 0.95f;

// The rotation part of m; `one` is the value added to the trace (1, or m33).
void QuaternionOfRotation(const SMatrix& mat, float one, SQuaternion& out)
{
  const auto& m = mat.m;
  // For a pure rotation with one = 1 this sum is 4 * w * w, so the first branch takes |w| of at
  // least 0.5. The identity gives 4, s = 4 and w = 1.
  const float trace = m[0][0] + m[1][1] + m[2][2] + one;
  if (trace >= 1.0f) {
    const float s = 2.0f * std::sqrt(trace);
    const float inv = 1.0f / s;
    out = {(m[1][2] - m[2][1]) * inv, (m[2][0] - m[0][2]) * inv, (m[0][1] - m[1][0]) * inv, s / 4.0f};
  } else if (m[0][0] > m[1][1] && m[0][0] >= m[2][2]) {
    // With w small, the largest diagonal entry picks the component to take the root for, which
    // keeps the divisor away from zero. A half turn about X has the diagonal 1, -1, -1, so s = 4
    // and x = 1.
    const float s = 2.0f * std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f);
    const float inv = 1.0f / s;
    out = {s / 4.0f, (m[1][0] + m[0][1]) * inv, (m[2][0] + m[0][2]) * inv, (m[1][2] - m[2][1]) * inv};
  } else if (m[0][0] <= m[1][1] && m[1][1] >= m[2][2]) {
    const float s = 2.0f * std::sqrt(m[1][1] - m[2][2] - m[0][0] + 1.0f);
    const float inv = 1.0f / s;
    out = {(m[1][0] + m[0][1]) * inv, s / 4.0f, (m[2][1] + m[1][2]) * inv, (m[2][0] - m[0][2]) * inv};
  } else {
    const float s = 2.0f * std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f);
    const float inv = 1.0f / s;
    out = {(m[2][0] + m[0][2]) * inv, (m[2][1] + m[1][2]) * inv, s / 4.0f, (m[0][1] - m[1][0]) * inv};
  }
}

// The product p * q, which depends on the order: it applies q first, then p.
SQuaternion Hamilton(const SQuaternion& p, const SQuaternion& q)
{
  return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
          p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

SQuaternion Sum(const SQuaternion& a, const SQuaternion& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

}  // namespace

void SQuaternion::ToMatrix(SMatrix& out) const
{
  out.Set(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,  //
          2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,  //
          2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,  //
          0, 0, 0, 1);
}

void SQuaternion::ToEuler(S3D& angles) const
{
  SMatrix m;
  ToMatrix(m);
  // Entry [0][2] is minus the sine of the Y angle. The entries read below carry its cosine as a
  // factor, which dividing by c removes.
  const float y = std::asin(-m.m[0][2]);
  float c = std::cos(y);
  if (c == 0.0f) c = 0.0001f;
  const float x = Atan2Float(m.m[1][2] / c, m.m[2][2] / c);
  const float z = Atan2Float(m.m[0][1] / c, m.m[0][0] / c);
  angles = {x * kRadiansToDegrees, y * kRadiansToDegrees, z * kRadiansToDegrees};
}

void RotationToQuaternion(const SMatrix& m, SQuaternion& out) { QuaternionOfRotation(m, 1.0f, out); }

void MatrixToQuaternion(const SMatrix& m, SQuaternion& out) { QuaternionOfRotation(m, m.m[3][3], out); }

void EulerToQuaternion(const S3D& angles, SQuaternion& out)
{
  const float ax = angles.x * kDegreesToRadians;
  const float ay = angles.y * kDegreesToRadians;
  const float az = angles.z * kDegreesToRadians;
  const float cx = std::cos(ax), sx = std::sin(ax);
  const float cy = std::cos(ay), sy = std::sin(ay);
  const float cz = std::cos(az), sz = std::sin(az);
  // RX * RY * RZ written out.
  const SMatrix m(cz * cy, sz * cy, -sy, 0,                                    //
                  cz * sx * sy - sz * cx, sz * sx * sy + cz * cx, sx * cy, 0,  //
                  cz * cx * sy + sz * sx, sz * cx * sy - cz * sx, cx * cy, 0,  //
                  0, 0, 0, 1);
  RotationToQuaternion(m, out);
}

void QuaternionSlerp(const SQuaternion& a, const SQuaternion& bIn, float t, SQuaternion& out)
{
  SQuaternion b = bIn;
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation; flipping b selects the shorter arc.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Written as a negation so that a NaN dot product also goes the linear way. Past this point
  // sin(theta) is at least about 0.31, so the division below is well behaved.
  if (!(d < kSlerpLinearThreshold)) {
    out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return;
  }
  const float theta = std::acos(d);
  const float wa = std::sin((1.0f - t) * theta);
  const float wb = std::sin(t * theta);
  const float inv = 1.0f / std::sin(theta);
  out = {(a.x * wa + b.x * wb) * inv, (a.y * wa + b.y * wb) * inv, (a.z * wa + b.z * wb) * inv,
         (a.w * wa + b.w * wb) * inv};
}

void CDualQuaternion::Multiply(const CDualQuaternion& b, CDualQuaternion& out) const
{
  const SQuaternion real = Hamilton(b.m_real, m_real);
  // The product of the two dual parts drops out, since the dual unit squares to zero.
  const SQuaternion dual = Sum(Hamilton(b.m_real, m_dual), Hamilton(b.m_dual, m_real));
  out.m_real = real;
  out.m_dual = dual;
}

void CDualQuaternion::ToMatrix(SMatrix& out) const
{
  const SQuaternion& r = m_real;
  const SQuaternion& d = m_dual;
  // Must come first, because it overwrites all sixteen entries, including the translation row set
  // next.
  r.ToMatrix(out);
  // The translation is twice the dual part times the conjugate of the real part: with no rotation,
  // a dual x of 5 moves by 10.
  out.m[3][0] = 2 * (d.x * r.w - d.w * r.x + d.z * r.y - d.y * r.z);
  out.m[3][1] = 2 * (d.y * r.w - d.w * r.y + d.x * r.z - d.z * r.x);
  out.m[3][2] = 2 * (d.z * r.w - d.w * r.z + d.y * r.x - d.x * r.y);
  out.m[3][3] = 1;
}

}  // namespace math3d
