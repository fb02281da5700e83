#pragma once
// The scene camera, the projection and the six planes of the viewing volume. Row-vector
// matrices (v' = v * M), left-handed: a camera with yaw and pitch 0 looks along +Z.
#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

class CCamera {
public:
  // T(-position) * Ry(yaw) * Rx(pitch).
  math3d::SMatrix GetViewMatrix() const;
  // The rotation of the view matrix, Ry(yaw) * Rx(pitch), as a quaternion.
  math3d::SQuaternion GetRotation() const;
  // The camera's orientation: rows right, up and forward in world space
  // (Rx(-pitch) * Ry(-yaw), the inverse of the view's rotation).
  math3d::SMatrix GetAxes() const;

  math3d::S3D position;
  float yaw = 0.0f;    // degrees, about Y
  float pitch = 0.0f;  // degrees, about X
};

// The projection matrix and the values it was made from; depth runs 0..1 after it. A fresh
// projection is the default one: near 10, 800 x 600, far 70, 45 degrees.
class CProjection {
public:
  CProjection() { Set(10.0f, 800, 600, 70.0f, 45.0f); }

  // Perspective for a field of view above 0 (horizontal, degrees), else orthographic with
  // -fieldOfView as the horizontal scale; the terms are worked out in double precision.
  // Zero depth range or height give zero terms, never a division by zero.
  void Set(float nearZ, int width, int height, float farZ, float fieldOfView);

  math3d::SMatrix matrix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int width = 0;
  int height = 0;
  float nearZ = 0.0f;
  float farZ = 0.0f;
  float fieldOfView = 0.0f;
  float nearHalfWidth = 0.0f;
  float nearHalfHeight = 0.0f;
  float farHalfWidth = 0.0f;
  float farHalfHeight = 0.0f;
};

struct SPlane {
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

// The six planes of what a camera sees, in the order left, right, bottom, top, near, far;
// a point is inside a plane when a*x + b*y + c*z + d >= 0.
class CViewPyramid {
public:
  CViewPyramid(const CCamera& camera, const CProjection& projection);

  bool ContainsPoint(const math3d::S3D& p) const;

  SPlane planes[6];
};

// The point where the segment start -> end meets the plane; false when it is parallel to
// the plane or the meeting lies outside the segment.
bool SegmentPlaneIntersect(const SPlane& plane, const math3d::S3D& start, const math3d::S3D& end, math3d::S3D& out);

}  // namespace engine3d::geometry
