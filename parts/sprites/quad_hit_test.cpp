/*
 * Decides whether a screen point falls on a projected picture and which texel lies under it.
 * ProjectHitCorners leaves u and v alone, so a caller that wants a texel sets them before
 * HitTestQuad. The test drops quads by facing, then points outside the truncated bounding box,
 * then points beyond a slanted edge. The weights found on the way in triangle (0, 1, 2) also
 * interpolate the texel.
 */
#include "parts/sprites/quad_hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parts/core/geometry/part_geometry.h"

namespace parts::sprites {
namespace {

constexpr float kMinArea = 0.0001f;
constexpr float kMinDepthStep = 0.0001f;

// Truncation toward zero that saturates (and maps NaN to the lowest value), since points
// behind the eye can project to infinities.
int32_t TruncSat(float v)
{
  // The negated comparison also catches NaN; casting that or an out-of-range float to an integer
  // is undefined.
  if (!(v > static_cast<float>(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
  if (v >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

}  // namespace

void ProjectHitCorners(const core::SDrawState& state, const float (&x)[4], const float (&y)[4], SQuadCorner (&out)[4])
{
  const core::STransformStack& stack = state.GetTransform();
  for (int i = 0; i < 4; ++i) {
    const core::SProjectedPoint p = core::ProjectPartPoint(stack.GetProjection(), x[i], y[i], stack.GetComposed());
    out[i].x = p.x;
    out[i].y = p.y;
    out[i].depth = p.depth;
    out[i].w = p.w;
  }
}

bool HitTestQuad(const SQuadCorner (&c)[4], int32_t x, int32_t y, int32_t width, int32_t height, STexel* texel)
{
  // Both halves must face the viewer.
  const float e1x = c[1].x - c[0].x, e1y = c[1].y - c[0].y;
  const float e2x = c[2].x - c[0].x, e2y = c[2].y - c[0].y;
  const float areaA = Cross(e1x, e1y, e2x, e2y);
  const float f1x = c[3].x - c[1].x, f1y = c[3].y - c[1].y;
  const float f2x = c[2].x - c[1].x, f2y = c[2].y - c[1].y;
  const float areaB = Cross(f1x, f1y, f2x, f2y);
  // With y down, corners (0,0), (10,0), (0,10), (10,10) give 100 twice; a mirrored quad gives
  // negatives. The negated form rejects NaN too.
  if (!(areaA >= kMinArea) || !(areaB >= kMinArea)) return false;

  int32_t minX = TruncSat(c[0].x), maxX = minX, minY = TruncSat(c[0].y), maxY = minY;
  int32_t tx[4], ty[4];
  for (int i = 0; i < 4; ++i) {
    tx[i] = TruncSat(c[i].x);
    ty[i] = TruncSat(c[i].y);
    minX = std::min(minX, tx[i]);
    maxX = std::max(maxX, tx[i]);
    minY = std::min(minY, ty[i]);
    maxY = std::max(maxY, ty[i]);
  }
  // Right and bottom are exclusive: bounds 0 and 10 accept 0 to 9.
  if (x < minX || x >= maxX || y < minY || y >= maxY) return false;

  const float px = static_cast<float>(x), py = static_cast<float>(y);
  // Weights of corners 1 and 2 in triangle (0, 1, 2).
  const float b1 = Cross(px - c[0].x, py - c[0].y, e2x, e2y) / areaA;
  const float b2 = Cross(e1x, e1y, px - c[0].x, py - c[0].y) / areaA;
  const bool aligned = tx[0] == tx[2] && tx[1] == tx[3] && ty[0] == ty[1] && ty[2] == ty[3];
  // The pixel box alone decides an upright quad; weights would reject x = 10 for a left edge at
  // 10.6.
  if (!aligned) {
    // Weights of corners 1 and 2 in triangle (1, 3, 2): the two far edges.
    const float g3 = Cross(px - c[1].x, py - c[1].y, f2x, f2y) / areaB;
    const float g2 = Cross(f1x, f1y, px - c[1].x, py - c[1].y) / areaB;
    const float g1 = 1.0f - g3 - g2;
    // In turn: beyond the left, top, bottom and right edge.
    if (b1 < 0.0f || b2 < 0.0f || g1 < 0.0f || g2 < 0.0f) return false;
  }
  if (!texel) return true;

  const bool perspective = std::fabs(c[1].depth - c[0].depth) >= kMinDepthStep ||
                           std::fabs(c[2].depth - c[0].depth) >= kMinDepthStep ||
                           std::fabs(c[3].depth - c[0].depth) >= kMinDepthStep;
  float u = 0.0f, v = 0.0f;
  if (perspective && c[0].w != 0.0f && c[1].w != 0.0f && c[2].w != 0.0f) {
    // 1/w and u/w are linear on screen, u is not. With w 1 and 2 and u 0 and 100, halfway gives q
    // 0.75 and uq 25, so u is 33, not 50.
    const float q0 = 1.0f / c[0].w, q1 = 1.0f / c[1].w, q2 = 1.0f / c[2].w;
    const float q = q0 + b1 * (q1 - q0) + b2 * (q2 - q0);
    const float uq = c[0].u * q0 + b1 * (c[1].u * q1 - c[0].u * q0) + b2 * (c[2].u * q2 - c[0].u * q0);
    const float vq = c[0].v * q0 + b1 * (c[1].v * q1 - c[0].v * q0) + b2 * (c[2].v * q2 - c[0].v * q0);
    u = q != 0.0f ? uq / q : 0.0f;
    v = q != 0.0f ? vq / q : 0.0f;
  } else {
    u = c[0].u + b1 * (c[1].u - c[0].u) + b2 * (c[2].u - c[0].u);
    v = c[0].v + b1 * (c[1].v - c[0].v) + b2 * (c[2].v - c[0].v);
  }
  // The inner max keeps the clamp's bounds in order when a size is 0.
  texel->u = std::clamp(TruncSat(u), 0, std::max(width - 1, 0));
  texel->v = std::clamp(TruncSat(v), 0, std::max(height - 1, 0));
  return true;
}

}  // namespace parts::sprites
