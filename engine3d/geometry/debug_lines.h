#pragma once
// Coloured line segments the renderer's line drawable shows: detection-map edges, debug
// spheres and the outlines of collision shapes.
#include <cstdint>
#include <vector>

#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

struct CPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  uint32_t color = 0xffffffff;  // 0xAARRGGBB
};

struct CLine {
  CPoint start;
  CPoint end;
};

CLine MakeLine(const math3d::S3D& a, uint32_t colorA, const math3d::S3D& b, uint32_t colorB);

// Appends three circles of 20 segments (60 lines) of the given colour around `center`:
// in the X-Z, Y-Z and X-Y planes.
void AppendDebugSphere(std::vector<CLine>& lines, float radius, const math3d::S3D& center, uint32_t color);

}  // namespace engine3d::geometry
