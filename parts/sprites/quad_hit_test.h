#pragma once
// The test of a screen point against a projected picture quad, shared by the sprite
// surface and the CG hit area. Corners run 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right of the picture as seen unflipped; a quad seen from behind or collapsed
// (either half's doubled area below 0.0001) is never hit.
#include <cstdint>

#include "parts/core/geometry/draw_state.h"

namespace parts::sprites {

struct SQuadCorner {
  float x = 0.0f;  // screen pixels
  float y = 0.0f;
  float depth = 0.0f;
  float w = 1.0f;
  float u = 0.0f;  // texels
  float v = 0.0f;
};

// Projects local picture corners (pixels, before the part's transform) through the
// state's stack with the perspective centre at the screen origin, as hit tests use it.
void ProjectHitCorners(const core::SDrawState& state, const float (&x)[4], const float (&y)[4], SQuadCorner (&out)[4]);

// True when (x, y) lies in the quad. With `texel` the texture coordinate under the point
// is interpolated (perspective-correct when the corners' depths differ), truncated and
// limited to 0..width-1 and 0..height-1.
struct STexel {
  int32_t u = 0;
  int32_t v = 0;
};
bool HitTestQuad(const SQuadCorner (&c)[4], int32_t x, int32_t y, int32_t width, int32_t height, STexel* texel);

}  // namespace parts::sprites
