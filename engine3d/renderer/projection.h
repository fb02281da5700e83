#pragma once
// The projection of a scene and the planes of its viewing volume. Matrices are row-major
// for row vectors (math3d's convention); depth runs 0..1 after the projection.
#include <cstdint>

#include "foundation/math3d/math3d.h"

namespace engine3d::renderer {

// Where the camera stands and looks: yaw about Y, pitch about X, both in degrees.
struct SCameraPose {
  math3d::S3D position;
  float yaw = 0.0f;
  float pitch = 0.0f;
};

// The camera's orientation: its rows are the camera's right, up and forward axes.
void CameraOrientation(const SCameraPose& camera, math3d::SMatrix& out);
// World to camera space: the inverse of the orientation placed at the camera's position.
void CameraViewMatrix(const SCameraPose& camera, math3d::SMatrix& out);

class CProjection {
public:
  CProjection() { Set(10.0f, 800, 600, 70.0f, 45.0f); }

  // A horizontal field of view in degrees, worked out in double precision; a field of
  // view of 0 or below selects an orthographic projection scaled by its magnitude. A zero
  // height (or a zero depth range) gives zero terms instead of dividing by it.
  void Set(float nearZ, int32_t width, int32_t height, float farZ, float fieldOfView);

  math3d::SMatrix matrix;
  int32_t width = 0;
  int32_t height = 0;
  float nearZ = 0.0f;
  float farZ = 0.0f;
  float fieldOfView = 0.0f;
  float nearHalfWidth = 0.0f;
  float nearHalfHeight = 0.0f;
  float farHalfWidth = 0.0f;
  float farHalfHeight = 0.0f;
};

struct SPlane {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
};

// The six planes of the viewing volume (left, right, bottom, top, near, far); a point is
// inside a plane when a·x + b·y + c·z + d ≥ 0.
class CViewPyramid {
public:
  CViewPyramid(const SCameraPose& camera, const CProjection& projection);
  bool ContainsPoint(const math3d::S3D& point) const;

  SPlane planes[6];
};

// The point where the segment start → end meets the plane; false when it is parallel or
// the meeting lies outside the segment.
bool SegmentPlaneIntersect(const SPlane& plane, const math3d::S3D& start, const math3d::S3D& end, math3d::S3D& out);

}  // namespace engine3d::renderer
