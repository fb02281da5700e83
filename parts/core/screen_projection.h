#pragma once
// Local pixel points of a part to the screen, for drawing (the stack's perspective centre)
// and for queries and hit tests (centre (0, 0)).
#include <cstdint>

#include "foundation/math3d/math3d.h"
#include "parts/core/part_geometry.h"
#include "parts/core/projection.h"

namespace parts::core {

struct SDrawState;

// The screen position of a local point through `composed`, offset by (offsetX, offsetY).
SPoint2 ProjectToScreen(float px, float py, float offsetX, float offsetY, const math3d::SMatrix& composed,
                        const CProjection& projection);
// The same around a perspective centre.
SPoint2 LocalToScreen(float px, float py, float centerX, float centerY, const math3d::SMatrix& composed,
                      const CProjection& projection);
// Four local points to the screen with one matrix, in place.
void QuadToScreen(const math3d::SMatrix& composed, SPoint2 (&points)[4], float centerX, float centerY,
                  const CProjection& projection);

// A homogeneous clip-space vertex for the sprite engine.
struct SClipVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};
void ProjectQuadToClip(const math3d::SMatrix& composed, const SPoint2 (&corners)[4], float centerX, float centerY,
                       const CProjection& projection, SClipVertex (&out)[4]);

// True when the integer point lies in the projected width x height rectangle placed by
// the state's origin mode; never for a rectangle without area.
bool HitTestProjectedRect(int32_t x, int32_t y, const SDrawState& state, int32_t width, int32_t height);

}  // namespace parts::core
