#pragma once
// Small single-precision vector, matrix and quaternion types shared by the 3D engine,
// effects and the sprite and parts engines. Row vectors are multiplied on the left
// (v' = v * M), matrices are stored row by row with the translation in the fourth row,
// and rotation matrices are left-handed. Angles given to these functions are degrees.
#include <cstdint>

namespace math3d {

inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.295776f;

struct SMatrix;

// A point or direction; also three Euler angles in degrees (about X, Y and Z).
struct S3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // out = this / length; a zero vector is copied unchanged.
  void Normalize(S3D& out) const;
  // In place: (x, y, z, 1) * M, divided by w' unless w' is 1; unchanged when w' is 0.
  void TransformCoord(const SMatrix& m);
};

struct SMatrix {
  float m[4][4];

  // The identity; values given replace entries in row order. Inline, so that the identity
  // every stack and state starts from is sixteen stores.
  constexpr SMatrix(float m00 = 1, float m01 = 0, float m02 = 0, float m03 = 0, float m10 = 0, float m11 = 1,
                    float m12 = 0, float m13 = 0, float m20 = 0, float m21 = 0, float m22 = 1, float m23 = 0,
                    float m30 = 0, float m31 = 0, float m32 = 0, float m33 = 1)
      : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
  {
  }

  constexpr void SetIdentity() { *this = SMatrix(); }
  void Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20, float m21,
           float m22, float m23, float m30, float m31, float m32, float m33);
  void Copy(const SMatrix& other);
  // this = this * other.
  void Multiply(const SMatrix& other);
  void SetRotationX(float degrees);
  void SetRotationY(float degrees);
  // The inverse by cofactors; the result for a singular matrix is meaningless.
  void Inverse(SMatrix& out) const;
};

struct SQuaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  // The rotation matrix of a unit quaternion.
  void ToMatrix(SMatrix& out) const;
  // Euler angles in degrees; inverts EulerToQuaternion for Y within +-90 degrees.
  void ToEuler(S3D& angles) const;
};

// A rigid transform: the real part is the rotation, the dual part encodes the
// translation.
class CDualQuaternion {
public:
  CDualQuaternion() = default;
  CDualQuaternion(const SQuaternion& real, const SQuaternion& dual) : m_real(real), m_dual(dual) {}
  virtual ~CDualQuaternion() = default;

  // out = this transform followed by b.
  void Multiply(const CDualQuaternion& b, CDualQuaternion& out) const;
  void ToMatrix(SMatrix& out) const;

  SQuaternion m_real{0, 0, 0, 1};
  SQuaternion m_dual{0, 0, 0, 0};
};

// A float colour, channels nominally 0..1.
struct SFloatColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

float Distance(const S3D& a, const S3D& b);
// (x, y, z, 1) * M, divided by w' unless w' is exactly 0 or 1.
void TransformCoord(const S3D& v, const SMatrix& m, S3D& out);

// out = a * b: applies a first, then b. out may be a or b.
void MatrixMultiply(SMatrix& out, const SMatrix& a, const SMatrix& b);
void MatrixRotationX(SMatrix& out, float degrees);
void MatrixRotationY(SMatrix& out, float degrees);

// The quaternion of the rotation part of m.
void RotationToQuaternion(const SMatrix& m, SQuaternion& out);
// The same with m33 in place of 1 in the trace test.
void MatrixToQuaternion(const SMatrix& m, SQuaternion& out);
// Rotation about X, then Y, then Z (angles in degrees).
void EulerToQuaternion(const S3D& angles, SQuaternion& out);
// Spherical interpolation along the shorter arc; linear (not normalised) when the
// two are within a small angle.
void QuaternionSlerp(const SQuaternion& a, const SQuaternion& b, float t, SQuaternion& out);

// 0xAARRGGBB: each channel * 255 truncated, clamped to 0..255.
uint32_t ColorToARGB(const SFloatColor& color);

// atan2 computed in extended precision, rounded to float.
float Atan2Float(float y, float x);

}  // namespace math3d
