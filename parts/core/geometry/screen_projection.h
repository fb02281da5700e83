#pragma once
// Local pixel points of a part to the screen, for drawing (the stack's perspective centre)
// and for queries and hit tests (centre (0, 0)).
#include <cstdint>
#include <cstring>

#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/float_lanes.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/geometry/projection.h"

namespace parts::core {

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

// ProjectQuadToClip in stages, for callers that keep what depends on the projection
// alone or on the matrix's first rows. First the eye points of the four corners
// (CProjection::PixelToEyeXY4) and the move of the perspective centre to the screen
// origin; then the sums the centred matrix's first two rows give them, and its last row;
// then the clip vertices. Corner i is lane i.
struct SCentreShift {
  float x = 0.0f;
  float y = 0.0f;
  bool centred = false;  // the centre is (0, 0): nothing to move
};
SCentreShift CentreShift(const CProjection& projection, float centerX, float centerY);
// sums[j][i] = ex[i] x c[0][j] + ey[i] x c[1][j] for the centred matrix c.
struct SEyeQuadSums {
  float sums[4][4];
};
// Row i of the centred matrix as lanes: TranslateXYRow's sums, lane by lane in its order.
// Each entry of the row spread over the lanes and times a unit lane is that entry in the
// one lane and its product by zero in the others, the terms TranslateXYRow adds.
inline Lanes CentredRowLanes(const math3d::SMatrix& composed, int i, const SCentreShift& shift)
{
  Lanes q;
  std::memcpy(&q, composed.m[i], sizeof q);
  if (shift.centred) return q;
  const Lanes first = Spread<0>(q) * Lanes{1.0f, 0.0f, 0.0f, 0.0f};   // q0, z0, z0, z0
  const Lanes second = Spread<1>(q) * Lanes{0.0f, 1.0f, 0.0f, 0.0f};  // z1, q1, z1, z1
  const Lanes third = Spread<2>(q) * Lanes{0.0f, 0.0f, 1.0f, 0.0f};   // z2, z2, q2, z2
  const Lanes last = Spread<3>(q) * Lanes{shift.x, shift.y, 0.0f, 1.0f};  // q3 x, q3 y, z3, q3
  return ((first + second) + third) + last;
}
// The sums of the four corners. Inline: a moving quad takes them every frame.
inline void EyeQuadSums(const math3d::SMatrix& composed, const float (&ex)[4], const float (&ey)[4],
                        const SCentreShift& shift, SEyeQuadSums& out)
{
  const Lanes c0 = CentredRowLanes(composed, 0, shift), c1 = CentredRowLanes(composed, 1, shift);
  // One row of sums at a time over the four corners, side by side.
  Lanes x, y;
  std::memcpy(&x, ex, sizeof x);
  std::memcpy(&y, ey, sizeof y);
  const Lanes rows[4] = {x * Spread<0>(c0) + y * Spread<0>(c1), x * Spread<1>(c0) + y * Spread<1>(c1),
                         x * Spread<2>(c0) + y * Spread<2>(c1), x * Spread<3>(c0) + y * Spread<3>(c1)};
  std::memcpy(out.sums, rows, sizeof rows);
}
// Whether every lane is 1.
inline bool AllLanesOne(const Lanes& v) { return EqualLanes(v, Lanes{1.0f, 1.0f, 1.0f, 1.0f}) == 0xFu; }
// Row i of the centred matrix.
inline void CentredRow(const math3d::SMatrix& composed, int i, const SCentreShift& shift, float (&out)[4])
{
  const Lanes row = CentredRowLanes(composed, i, shift);
  std::memcpy(out, &row, sizeof out);
}
// Row 3 of the centred matrix.
inline void CentredLastRow(const math3d::SMatrix& composed, const SCentreShift& shift, float (&out)[4])
{
  CentredRow(composed, 3, shift, out);
}
// The same as values. Inline, and returned by value rather than through an array: a moving
// quad works it out every frame and need not go through memory for it (the moving hand-over
// row of bench/parts_sprites.cpp).
inline SRowValues CentredLastRowValues(const math3d::SMatrix& composed, const SCentreShift& shift)
{
  const auto& q = composed.m[3];
  if (shift.centred) return {q[0], q[1], q[2], q[3]};
  return TranslateXYRow(q, shift.x, shift.y);
}
// The clip vertices of the four corners coordinate by coordinate (corner i is lane i).
struct SClipQuad {
  Lanes x, y, z, w;
  // Each corner's share of the perspective centre, w x the pixel scale x the centre: x
  // adds it, y takes it away.
  Lanes centreX, centreY;
  bool affine;  // every corner's eye w is 1 (see IsAffineEyeQuad)
};
// Divides the eye points by eye w where it is neither 0 nor 1; where it is 0, the point is
// the corner's own eye x and y at depth 0.
void DivideByEyeW(const float (&ex)[4], const float (&ey)[4], const Lanes& eyeW, Lanes& vx, Lanes& vy, Lanes& vz);
// Per corner: TransformEyePoint through the centred matrix, then the clip vertex, the four
// corners side by side. Inline: a quad turned or scaled takes it every frame.
inline SClipQuad EyeQuadClip(const float (&ex)[4], const float (&ey)[4], const SEyeQuadSums& sums,
                             const float (&lastRow)[4], float centerX, float centerY, const CProjection& projection)
{
  Lanes vx, vy, vz, e;
  std::memcpy(&vx, sums.sums[0], sizeof vx);
  std::memcpy(&vy, sums.sums[1], sizeof vy);
  std::memcpy(&vz, sums.sums[2], sizeof vz);
  std::memcpy(&e, sums.sums[3], sizeof e);
  vx = vx + lastRow[0];
  vy = vy + lastRow[1];
  vz = vz + lastRow[2];
  e = e + lastRow[3];
  SClipQuad c;
  // A w of 1 (any affine transform) keeps the sums as they are.
  c.affine = AllLanesOne(e);
  if (!c.affine) DivideByEyeW(ex, ey, e, vx, vy, vz);
  const auto& p = projection.GetMatrix().m;
  const Lanes depth = vz + projection.GetCameraDistance();
  c.w = p[2][3] * depth + p[3][3];
  c.centreX = c.w * projection.GetPixelScaleX() * centerX;
  c.centreY = c.w * projection.GetPixelScaleY() * centerY;
  c.x = p[0][0] * vx + c.centreX;
  c.y = p[1][1] * vy - c.centreY;
  c.z = p[2][2] * depth + p[3][2];
  return c;
}
// The same as vertices.
void ProjectEyeQuadToClip(const float (&ex)[4], const float (&ey)[4], const SEyeQuadSums& sums,
                          const float (&lastRow)[4], float centerX, float centerY, const CProjection& projection,
                          SClipVertex (&out)[4]);
// True when every corner's eye w (sums[3][i] + lastRow[3]) is 1, as under any affine
// matrix: then ProjectEyeQuadToClip divides nothing, and the clip x and y follow the
// sums and the last row's first two entries alone.
inline bool IsAffineEyeQuad(const SEyeQuadSums& sums, const float (&lastRow)[4])
{
  Lanes w;
  std::memcpy(&w, sums.sums[3], sizeof w);
  return AllLanesOne(w + lastRow[3]);
}
// What the x and y of an affine quad take besides the sums and the last row, kept from its
// clip quad while clip w, the centre and the projection stay: the projection's x and y
// scales and each corner's share of the centre.
struct SAffineQuadTerms {
  float scaleX = 0.0f, scaleY = 0.0f;
  float centreX[4] = {}, centreY[4] = {};
};
inline SAffineQuadTerms AffineQuadTerms(const SClipQuad& clip, const CProjection& projection)
{
  SAffineQuadTerms t;
  t.scaleX = projection.GetMatrix().m[0][0];
  t.scaleY = projection.GetMatrix().m[1][1];
  std::memcpy(t.centreX, &clip.centreX, sizeof t.centreX);
  std::memcpy(t.centreY, &clip.centreY, sizeof t.centreY);
  return t;
}
// The x and y ProjectEyeQuadToClip gives an affine quad whose clip w, centre and
// projection `terms` were worked out for (they depend on the sums and the last row's third
// and fourth entries only).
// Inline: a moving quad takes it every frame.
// `c0` and `c1` are the last row's first two entries.
inline void ProjectAffineEyeQuadXY(const SEyeQuadSums& sums, float c0, float c1, const SAffineQuadTerms& terms,
                                   float (&x)[4], float (&y)[4])
{
  // Worked out in locals, so that the four lanes run side by side whatever the outputs alias.
  float sx[4], sy[4], ox[4], oy[4];
  std::memcpy(sx, sums.sums[0], sizeof sx);
  std::memcpy(sy, sums.sums[1], sizeof sy);
  for (int i = 0; i < 4; ++i) {
    ox[i] = terms.scaleX * (sx[i] + c0) + terms.centreX[i];
    oy[i] = terms.scaleY * (sy[i] + c1) - terms.centreY[i];
  }
  std::memcpy(x, ox, sizeof ox);
  std::memcpy(y, oy, sizeof oy);
}

}  // namespace parts::core
