/*
 * Takes local pixel points either to screen positions, point by point, or to clip vertices, four
 * corners at a time. Both paths move the perspective centre to the origin in eye space, by
 * CentreShift, and add the centre back after projecting, so that depth draws points towards that
 * centre. The clip path leaves the division by w to whoever takes the vertices.
 */
#include "parts/core/geometry/screen_projection.h"

#include <cstring>

#include "parts/core/geometry/float_lanes.h"

namespace parts::core {

namespace {

// The composed matrix moved so that the perspective centre lands on the screen origin:
// `composed` itself for the centre (0, 0), else the product made in `out`.
const math3d::SMatrix& Centered(const math3d::SMatrix& composed, float centerX, float centerY,
                                const CProjection& projection, math3d::SMatrix& out)
{
  const SCentreShift shift = CentreShift(projection, centerX, centerY);
  // The result refers to one of the two arguments, so both must outlive its use.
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

SPoint2 LocalToScreen(float px, float py, float centerX, float centerY, const math3d::SMatrix& composed,
                      const CProjection& projection)
{
  math3d::SMatrix centred;
  // With the centre at x = 100, a point at x = 200 pushed 20 units behind the screen plane has its
  // w doubled from 20 to 40: (200 - 100) / 2 + 100 = 150.
  return ProjectToScreen(px, py, centerX, centerY, Centered(composed, centerX, centerY, projection, centred),
                         projection);
}

void QuadToScreen(const math3d::SMatrix& composed, SPoint2 (&points)[4], float centerX, float centerY,
                  const CProjection& projection)
{
  math3d::SMatrix centred;
  // Centred once for all four corners.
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
  // The same shift must feed the sums and the last row, which are parts of one centred matrix. Row
  // 2 is not needed, as the corners have z = 0.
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
  float x = 0.0f;
  float y = 0.0f;
  projection.PixelOffsetToEye(centerX, centerY, x, y);
  // The signs differ because eye y runs against pixel y: a centre at pixel (100, 50) lies at
  // positive eye x and negative eye y, and the shift cancels both.
  return {-x, y, false};
}

void DivideByEyeW(const float (&ex)[4], const float (&ey)[4], const Lanes& eyeW, Lanes& vx, Lanes& vy, Lanes& vz)
{
  for (int i = 0; i < 4; ++i) {
    // Each lane is decided alone: eye w values of 1, 2, 0 and 4 keep the first corner, halve the
    // second, reset the third to its eye point and quarter the fourth.
    if (eyeW[i] == 0.0f) {
      vx[i] = ex[i];
      vy[i] = ey[i];
      vz[i] = 0.0f;
    } else if (eyeW[i] != 1.0f) {
      vx[i] /= eyeW[i];
      vy[i] /= eyeW[i];
      vz[i] /= eyeW[i];
    }
  }
}

void ProjectEyeQuadToClip(const float (&ex)[4], const float (&ey)[4], const SEyeQuadSums& sums,
                          const float (&lastRow)[4], float centerX, float centerY, const CProjection& projection,
                          SClipVertex (&out)[4])
{
  const SClipQuad c = EyeQuadClip(ex, ey, sums, lastRow, centerX, centerY, projection);
  // Turns the lanes, one per coordinate, into one vertex per corner.
  for (int i = 0; i < 4; ++i) out[i] = {c.x[i], c.y[i], c.z[i], c.w[i]};
}

}  // namespace parts::core
