#include "parts/core/screen_projection.h"

#include "parts/core/draw_state.h"

namespace parts::core {

namespace {

// The composed matrix moved so that the perspective centre lands on the screen origin.
math3d::SMatrix Centered(const math3d::SMatrix& composed, float centerX, float centerY, const CProjection& projection)
{
  if (centerX == 0.0f && centerY == 0.0f) return composed;
  const auto& q = projection.GetInverse().m;
  const float k = 1.0f / (q[2][3] * projection.GetScreenDepth() + q[3][3]);
  math3d::SMatrix out;
  math3d::MatrixMultiply(out, composed,
                         MakeTranslationMatrix(-(projection.GetPixelScaleX() * centerX * k * q[0][0]),
                                               projection.GetPixelScaleY() * centerY * k * q[1][1], 0.0f));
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
  return ProjectToScreen(px, py, centerX, centerY, Centered(composed, centerX, centerY, projection), projection);
}

void QuadToScreen(const math3d::SMatrix& composed, SPoint2 (&points)[4], float centerX, float centerY,
                  const CProjection& projection)
{
  const math3d::SMatrix m = Centered(composed, centerX, centerY, projection);
  for (auto& p : points) p = ProjectToScreen(p.x, p.y, centerX, centerY, m, projection);
}

void ProjectQuadToClip(const math3d::SMatrix& composed, const SPoint2 (&corners)[4], float centerX, float centerY,
                       const CProjection& projection, SClipVertex (&out)[4])
{
  const math3d::SMatrix m = Centered(composed, centerX, centerY, projection);
  const auto& p = projection.GetMatrix().m;
  for (int i = 0; i < 4; ++i) {
    const math3d::S3D eye = projection.PixelToEye(corners[i].x, corners[i].y);
    const math3d::S3D v = TransformEyePoint(eye, m);
    const float z = v.z + projection.GetCameraDistance();
    const float w = p[2][3] * z + p[3][3];
    out[i].x = p[0][0] * v.x + w * projection.GetPixelScaleX() * centerX;
    out[i].y = p[1][1] * v.y - w * projection.GetPixelScaleY() * centerY;
    out[i].z = p[2][2] * z + p[3][2];
    out[i].w = w;
  }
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
  return PointInTriangle(fx, fy, tl, tr, bl) || PointInTriangle(fx, fy, bl, tr, br);
}

}  // namespace parts::core
