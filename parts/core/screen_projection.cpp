/*
 * Takes a part's local pixel points through the composed matrix and the projection, to screen
 * positions or clip-space vertices. A perspective centre is handled in two halves that must match:
 * CentreShift supplies the move that brings the centre to the origin, and the centre is added back
 * after projecting, in pixels for the screen or multiplied by w for clip space. The quad functions
 * prepare the matrix or the sums once and share them between the four corners.
 */
#include "parts/core/screen_projection.h"

#include <cstring>

#include "parts/core/draw_state.h"
#include "parts/core/float_lanes.h"

namespace parts::core {

namespace {

// The composed matrix moved so that the perspective centre lands on the screen origin:
// `composed` itself for the centre (0, 0), else the product made in `out`.
const math3d::SMatrix& Centered(const math3d::SMatrix& composed, float centerX, float centerY,
                                const CProjection& projection, math3d::SMatrix& out)
{
  const SCentreShift shift = CentreShift(projection, centerX, centerY);
  if (shift.centred) return composed;
  MultiplyTranslateXY(out, composed, shift.x, shift.y);
  return out;
}

}  // namespace

SPoint2 ProjectToScreen(float px, float py, float offsetX, float offsetY, const math3d::SMatrix& composed,
                        const CProjection& projection)
{
  const SProjectedPoint p = ProjectPartPoint(projection, px, py, composed);
  return {p.x + offsetX, offsetY + p.y};
}

// The centre is used twice: Centered takes it out of the matrix, then ProjectToScreen adds it back
// as a plain pixel offset.
SPoint2 LocalToScreen(float px, float py, float centerX, float centerY, const math3d::SMatrix& composed,
                      const CProjection& projection)
{
  math3d::SMatrix centred;
  return ProjectToScreen(px, py, centerX, centerY, Centered(composed, centerX, centerY, projection, centred),
                         projection);
}

void QuadToScreen(const math3d::SMatrix& composed, SPoint2 (&points)[4], float centerX, float centerY,
                  const CProjection& projection)
{
  math3d::SMatrix centred;
  // `m` may refer to the local `centred`, which must therefore outlive the loop. For the centre
  // (0, 0) `centred` is never filled, so read only `m`.
  const math3d::SMatrix& m = Centered(composed, centerX, centerY, projection, centred);
  for (auto& p : points) p = ProjectToScreen(p.x, p.y, centerX, centerY, m, projection);
}

void ProjectQuadToClip(const math3d::SMatrix& composed, const SPoint2 (&corners)[4], float centerX, float centerY,
                       const CProjection& projection, SClipVertex (&out)[4])
{
  const float px[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
  const float py[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
  float ex[4], ey[4];
  projection.PixelToEyeXY4(px, py, ex, ey);
  // The sums and the last row must come from the same matrix and shift, because
  // ProjectEyeQuadToClip adds them together.
  const SCentreShift shift = CentreShift(projection, centerX, centerY);
  SEyeQuadSums sums;
  EyeQuadSums(composed, ex, ey, shift, sums);
  float lastRow[4];
  CentredLastRow(composed, shift, lastRow);
  ProjectEyeQuadToClip(ex, ey, sums, lastRow, centerX, centerY, projection, out);
}

SCentreShift CentreShift(const CProjection& projection, float centerX, float centerY)
{
  if (centerX == 0.0f && centerY == 0.0f) return {0.0f, 0.0f, true};
  const auto& q = projection.GetInverse().m;
  // Reciprocal of the w that the inverse projection gives at screen depth. If that w is 0.5, k is
  // 2, and a scaled centre x of 0.25 with q[0][0] = 1 gives a shift of -0.5. The y shift has the
  // opposite sign.
  const float k = 1.0f / (q[2][3] * projection.GetScreenDepth() + q[3][3]);
  return {-(projection.GetPixelScaleX() * centerX * k * q[0][0]), projection.GetPixelScaleY() * centerY * k * q[1][1],
          false};
}

void ProjectEyeQuadToClip(const float (&ex)[4], const float (&ey)[4], const SEyeQuadSums& sums,
                          const float (&lastRow)[4], float centerX, float centerY, const CProjection& projection,
                          SClipVertex (&out)[4])
{
  // Per corner: TransformEyePoint through the centred matrix, then the clip vertex;
  // written lane by lane over the four corners (the same operations in the same order)
  // so that they run side by side.
  const float(&c3)[4] = lastRow;
  float vx[4], vy[4], vz[4], e[4];
  for (int i = 0; i < 4; ++i) {
    vx[i] = sums.sums[0][i] + c3[0];
    vy[i] = sums.sums[1][i] + c3[1];
    vz[i] = sums.sums[2][i] + c3[2];
    e[i] = sums.sums[3][i] + c3[3];
  }
  // A w of 1 (any affine transform) keeps the sums as they are.
  Lanes eyeW;
  std::memcpy(&eyeW, e, sizeof eyeW);
  if (!AllLanesOne(eyeW)) {
    for (int i = 0; i < 4; ++i) {
      // A zero w cannot be divided by, so the corner falls back to its untransformed eye point at
      // z 0. Lanes whose w is 1 stay untouched even when their neighbours are divided.
      if (e[i] == 0.0f) {
        vx[i] = ex[i];
        vy[i] = ey[i];
        vz[i] = 0.0f;
      } else if (e[i] != 1.0f) {
        vx[i] /= e[i];
        vy[i] /= e[i];
        vz[i] /= e[i];
      }
    }
  }
  const auto& p = projection.GetMatrix().m;
  const float camera = projection.GetCameraDistance();
  const float scaleX = projection.GetPixelScaleX();
  const float scaleY = projection.GetPixelScaleY();
  float x[4], y[4], z[4], w[4];
  for (int i = 0; i < 4; ++i) {
    const float depth = vz[i] + camera;
    w[i] = p[2][3] * depth + p[3][3];
    // The centre is multiplied by w so that the later divide by w leaves a constant offset: with w
    // = 2 and a scaled centre of 0.25, x gains 0.5, which is 0.25 again after the divide.
    x[i] = p[0][0] * vx[i] + w[i] * scaleX * centerX;
    y[i] = p[1][1] * vy[i] - w[i] * scaleY * centerY;
    z[i] = p[2][2] * depth + p[3][2];
  }
  for (int i = 0; i < 4; ++i) out[i] = {x[i], y[i], z[i], w[i]};
}

SAffineQuadTerms AffineQuadTerms(const float (&w)[4], float centerX, float centerY, const CProjection& projection)
{
  SAffineQuadTerms t;
  // The scales in `t` are the projection matrix's diagonal, not the pixel scales held in the
  // locals of the same name. The centre terms are the products ProjectEyeQuadToClip adds to x and
  // subtracts from y.
  t.scaleX = projection.GetMatrix().m[0][0];
  t.scaleY = projection.GetMatrix().m[1][1];
  const float scaleX = projection.GetPixelScaleX();
  const float scaleY = projection.GetPixelScaleY();
  for (int i = 0; i < 4; ++i) {
    t.centreX[i] = w[i] * scaleX * centerX;
    t.centreY[i] = w[i] * scaleY * centerY;
  }
  return t;
}

bool HitTestProjectedRect(int32_t x, int32_t y, const SDrawState& state, int32_t width, int32_t height)
{
  if (width <= 0 || height <= 0) return false;
  const SOriginOffset o = GetOriginOffset(state.originMode, width, height);
  const STransformStack& stack = state.GetTransform();
  const auto corner = [&](int32_t cx, int32_t cy) {
    const SProjectedPoint p =
        ProjectPartPoint(stack.GetProjection(), static_cast<float>(cx), static_cast<float>(cy), stack.GetComposed());
    return SPoint2{p.x, p.y};
  };
  const int64_t right = int64_t{o.x} + width;
  const int64_t bottom = int64_t{o.y} + height;
  const SPoint2 tl = corner(o.x, o.y);
  const SPoint2 tr = corner(static_cast<int32_t>(right), o.y);
  const SPoint2 bl = corner(o.x, static_cast<int32_t>(bottom));
  const SPoint2 br = corner(static_cast<int32_t>(right), static_cast<int32_t>(bottom));
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  // The two triangles share the diagonal from top right to bottom left, so together they cover the
  // projected quad.
  return PointInTriangle(fx, fy, tl, tr, bl) || PointInTriangle(fx, fy, bl, tr, br);
}

}  // namespace parts::core
