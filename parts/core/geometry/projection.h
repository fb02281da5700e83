#pragma once
// The projection every part is drawn through: a left-handed perspective (near 10, far 30)
// or, for a field of view of 0 or less, an orthographic form, kept with its sparse inverse
// and the screen scales derived from the game size. Eye depth 20 is the screen plane,
// where one unit of eye space is one pixel.
#include <cstdint>

#include "foundation/common/ref_forms.h"
#include "foundation/math3d/math3d.h"

namespace parts::core {

class CProjection {
public:
  CProjection() = default;
  CProjection(int32_t width, int32_t height, float fieldOfView) { SetPerspective(width, height, fieldOfView); }
  virtual ~CProjection() = default;

  void SetPerspective(int32_t width, int32_t height, float fieldOfView);

  // An eye-space point of the screen plane for a local pixel point: ProjectPoint of
  // (2/w px, -(2/h) py, depth) through the inverse, with the w of the plane worked out once.
  math3d::S3D PixelToEye(float px, float py) const
  {
    math3d::S3D eye;
    PixelToEyeXY(px, py, eye.x, eye.y);
    if (m_eyeW == 0.0f) {
      eye.z = m_screenDepth;
    } else {
      eye.z = m_screenDepth * m_inverse.m[2][2] + m_inverse.m[3][2];
      if (m_eyeW != 1.0f) eye.z /= m_eyeW;
    }
    return eye;
  }
  // The x and y of PixelToEye alone.
  void PixelToEyeXY(float px, float py, float& ex, float& ey) const
  {
    ex = m_pixelScaleX * px;
    ey = -(m_pixelScaleY * py);
    if (m_eyeW == 0.0f) return;
    ex *= m_inverse.m[0][0];
    ey *= m_inverse.m[1][1];
    if (m_eyeW == 1.0f) return;
    ex /= m_eyeW;
    ey /= m_eyeW;
  }

  // A pixel offset on the screen plane in eye x and y, unsigned: the scale the perspective
  // centre and a part's origin are moved by (the w of the plane divided out once, when the
  // projection is set).
  void PixelOffsetToEye(float px, float py, float& ex, float& ey) const
  {
    ex = m_pixelScaleX * px * m_inverseEyeW * m_inverse.m[0][0];
    ey = m_pixelScaleY * py * m_inverseEyeW * m_inverse.m[1][1];
  }

  // PixelToEyeXY for four points, side by side.
  void PixelToEyeXY4(const float (&px)[4], const float (&py)[4], float (&ex)[4], float (&ey)[4]) const
  {
    for (int i = 0; i < 4; ++i) {
      ex[i] = m_pixelScaleX * px[i];
      ey[i] = -(m_pixelScaleY * py[i]);
    }
    if (m_eyeW == 0.0f) return;
    for (int i = 0; i < 4; ++i) {
      ex[i] *= m_inverse.m[0][0];
      ey[i] *= m_inverse.m[1][1];
    }
    if (m_eyeW == 1.0f) return;
    for (int i = 0; i < 4; ++i) {
      ex[i] /= m_eyeW;
      ey[i] /= m_eyeW;
    }
  }

  const math3d::SMatrix& GetMatrix() const { return m_matrix; }
  const math3d::SMatrix& GetInverse() const { return m_inverse; }
  float GetScreenDepth() const { return m_screenDepth; }
  float GetCameraDistance() const { return m_eye.z; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  float GetHalfWidth() const { return m_halfWidth; }
  float GetHalfHeight() const { return m_halfHeight; }
  float GetPixelScaleX() const { return m_pixelScaleX; }
  float GetPixelScaleY() const { return m_pixelScaleY; }
  float GetNear() const { return m_near; }
  float GetFar() const { return m_far; }
  float GetFieldOfView() const { return m_fieldOfView; }
  float GetNearHalfWidth() const { return m_nearHalfWidth; }
  float GetNearHalfHeight() const { return m_nearHalfHeight; }
  float GetFarHalfWidth() const { return m_farHalfWidth; }
  float GetFarHalfHeight() const { return m_farHalfHeight; }
  // Equal ids mean equal contents: every SetPerspective takes a new id, copies keep it.
  uint64_t GetId() const { return m_id; }
  // Same size, planes and field of view within 2^-23.
  bool IsSame(const CProjection& other) const;

private:
  // Works out every member but the id for the arguments (the id is just made nonzero).
  void Compute(int32_t width, int32_t height, float fieldOfView);

  uint64_t m_id = 0;
  math3d::SMatrix m_matrix;
  math3d::SMatrix m_inverse;
  math3d::S3D m_eye{0.0f, 0.0f, 20.0f};
  float m_screenDepth = 0.0f;
  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_halfWidth = 0.0f;
  float m_halfHeight = 0.0f;
  float m_pixelScaleX = 0.0f;  // 2 / width
  float m_pixelScaleY = 0.0f;  // 2 / height
  float m_eyeW = 1.0f;         // the w of the screen plane through the inverse
  float m_inverseEyeW = 1.0f;  // 1 / that w
  float m_near = 10.0f;
  float m_far = 30.0f;
  float m_fieldOfView = 0.0f;
  float m_nearHalfWidth = 0.0f;
  float m_nearHalfHeight = 0.0f;
  float m_farHalfWidth = 0.0f;
  float m_farHalfHeight = 0.0f;
};

// One projection held by every transform stack that draws through it, so that copying a
// stack copies a pointer and every part reads the same constants. Not synchronised: the
// holders of one record live on one thread at a time.
class CSharedProjection final : public common::CPlainRefCount<IInterface> {
public:
  const CProjection& Get() const { return m_projection; }
  // A reference to the projection SetPerspective makes for these arguments: the one last
  // made on this thread when they match bit for bit (so their ids are equal), else a new one.
  static common::CRef<CSharedProjection> Make(int32_t width, int32_t height, float fieldOfView);
  // A reference to a record holding `projection`: the one last made on this thread when
  // the ids match, else a new one holding a copy.
  static common::CRef<CSharedProjection> Of(const CProjection& projection);

private:
  explicit CSharedProjection(const CProjection& projection) : m_projection(projection) {}

  CProjection m_projection;
};

// The sparse projection of a point: only m00, m11, m22, m23, m32 and m33 are used; a w of 0
// gives the point back unchanged.
math3d::S3D ProjectPoint(const math3d::S3D& v, const math3d::SMatrix& m);

}  // namespace parts::core
