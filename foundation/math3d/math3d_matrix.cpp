/*
 * Implements the matrix operations, point transforms and the colour and angle helpers. The SMatrix
 * members for products and rotations forward to the free functions, and both TransformCoord forms
 * share one multiplication and differ in how they treat w'. Products and inverses are built in a
 * local matrix before being stored, so the output may be one of the inputs.
 */
#include "foundation/math3d/math3d.h"

#include <cmath>

namespace math3d {

void SMatrix::Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                  float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
  const float v[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
  for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
}

void SMatrix::Copy(const SMatrix& other) { *this = other; }

void SMatrix::Multiply(const SMatrix& other) { MatrixMultiply(*this, *this, other); }

void SMatrix::SetRotationX(float degrees) { MatrixRotationX(*this, degrees); }

void SMatrix::SetRotationY(float degrees) { MatrixRotationY(*this, degrees); }

namespace {

// The determinant of the 3 x 3 matrix left when row r and column c are struck out.
float Minor(const float (&a)[4][4], int r, int c)
{
  float s[3][3];
  for (int i = 0, si = 0; i < 4; ++i) {
    if (i == r) continue;
    for (int j = 0, sj = 0; j < 4; ++j) {
      if (j == c) continue;
      // sj restarts for each kept row and si moves on only after one, which packs the nine
      // remaining entries without gaps.
      s[si][sj++] = a[i][j];
    }
    ++si;
  }
  return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
         s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

}  // namespace

// Divides the transposed cofactor matrix by the determinant, which is expanded along row 0 from
// cofactors already computed.
void SMatrix::Inverse(SMatrix& out) const
{
  float cofactor[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cofactor[r][c] = ((r + c) % 2 ? -1.0f : 1.0f) * Minor(m, r, c);
  float det = 0.0f;
  for (int c = 0; c < 4; ++c) det += m[0][c] * cofactor[0][c];
  SMatrix result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result.m[r][c] = cofactor[c][r] / det;
  out = result;
}

void MatrixMultiply(SMatrix& out, const SMatrix& a, const SMatrix& b)
{
  // Multiply passes its own matrix as both out and a, so writing straight into out would spoil
  // entries still to be read.
  SMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  out = r;
}

void MatrixRotationX(SMatrix& out, float degrees)
{
  const float radians = degrees * kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  out.SetIdentity();
  // At 90 degrees row 1 becomes (0, 0, 1), so the row vector (0, 1, 0) turns into (0, 0, 1).
  out.m[1][1] = c;
  out.m[1][2] = s;
  out.m[2][1] = -s;
  out.m[2][2] = c;
}

void MatrixRotationY(SMatrix& out, float degrees)
{
  const float radians = degrees * kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  out.SetIdentity();
  // The signs are mirrored against the X rotation: at 90 degrees (0, 0, 1) turns into (1, 0, 0).
  out.m[0][0] = c;
  out.m[0][2] = -s;
  out.m[2][0] = s;
  out.m[2][2] = c;
}

float Distance(const S3D& a, const S3D& b)
{
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void S3D::Normalize(S3D& out) const
{
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0f) {
    out = *this;
    return;
  }
  const float inverse = 1.0f / length;
  out = {x * inverse, y * inverse, z * inverse};
}

namespace {

// Takes v as having w = 1, so the fourth row is added in full; r[3] receives w'.
void Transform(const S3D& v, const SMatrix& m, float (&r)[4])
{
  for (int j = 0; j < 4; ++j) r[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j];
}

}  // namespace

void TransformCoord(const S3D& v, const SMatrix& m, S3D& out)
{
  float r[4];
  Transform(v, m, r);
  // A w' of 0 gives the undivided x, y and z here, whereas the member form leaves its point as it
  // was.
  if (r[3] == 0.0f || r[3] == 1.0f) {
    out = {r[0], r[1], r[2]};
    return;
  }
  out = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

void S3D::TransformCoord(const SMatrix& m)
{
  float r[4];
  Transform(*this, m, r);
  if (r[3] == 0.0f) return;
  if (r[3] == 1.0f) {
    *this = {r[0], r[1], r[2]};
    return;
  }
  *this = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

uint32_t ColorToARGB(const SFloatColor& color)
{
  const auto channel = [](float v) -> uint32_t {
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // negative or NaN
    // Values from 255 up to 256 truncate to 255 anyway; larger ones would spill into the
    // neighbouring channel. An input of 0.5 scales to 127.5 and gives 127.
    if (scaled >= 256.0f) return 255;
    return static_cast<uint32_t>(scaled);
  };
  return (channel(color.a) << 24) + (channel(color.r) << 16) + (channel(color.g) << 8) + channel(color.b);
}

// The result is in radians, unlike the degrees that the rotation functions take.
float Atan2Float(float y, float x)
{
  return static_cast<float>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
}

}  // namespace math3d
