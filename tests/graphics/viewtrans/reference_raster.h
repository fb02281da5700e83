/*
 * Gives the rendering tests an expected image worked out without the GPU. `DrawPlan` takes the
 * plan's steps in order over one float target, splits strips and lists into triangles and gets
 * each covered pixel's colour from `Sample`. Values become bytes only once, at the end, so layered
 * blends add no rounding of their own.
 */
#pragma once
// A CPU drawing of a frame plan over the two pictures: pixel centres inside each triangle
// take the picture sampled at the interpolated coordinates, blended by the interpolated
// vertex alpha when the step blends (alpha itself is written as is, as the device does).
// The target starts opaque black.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphics/viewtrans/frame_plan.h"
#include "testsupport/writers/picture.h"

namespace viewtrans_test {

using testsupport::writers::Picture;

// Filter 0 takes the nearest texel and any other value mixes four; coordinates outside the picture
// repeat its edge texels.
inline std::array<float, 4> Sample(const Picture& p, float u, float v, int filter)
{
  auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, p.width - 1), y = std::clamp(y, 0, p.height - 1);
    const uint8_t* t = p.At(x, y);
    return std::array<float, 4>{float(t[0]), float(t[1]), float(t[2]), float(t[3])};
  };
  const float fx = u * float(p.width), fy = v * float(p.height);
  if (filter == 0) return texel(int(std::floor(fx)), int(std::floor(fy)));
  // Texel centres lie at half positions: with width 96 and u = 0.5, sx = 47.5, so texels 47 and 48
  // count half each. The floor matters at the border: sx = -0.5 must give x0 = -1 and weight 0.5,
  // since truncating to 0 would make the weight negative.
  const float sx = fx - 0.5f, sy = fy - 0.5f;
  const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
  const float ax = sx - float(x0), ay = sy - float(y0);
  std::array<float, 4> out{};
  const auto a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
  for (size_t i = 0; i < 4; ++i) out[i] = (a[i] * (1 - ax) + b[i] * ax) * (1 - ay) + (c[i] * (1 - ax) + d[i] * ax) * ay;
  return out;
}

inline Picture DrawPlan(const viewtrans::FramePlan& plan, const Picture& oldPicture, const Picture& newPicture)
{
  using viewtrans::TransitionVertex;
  const int w = oldPicture.width, h = oldPicture.height;
  std::vector<std::array<float, 4>> target(size_t(w * h), {0, 0, 0, 255});
  auto triangle = [&](const TransitionVertex& a, const TransitionVertex& b, const TransitionVertex& c,
                      const viewtrans::DrawStep& step) {
    // Twice the signed area. Dividing by it makes the inside weights positive for either winding,
    // so strips need no vertex swapping; a zero area, as with parked vertices, would divide by
    // zero.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    const Picture& picture = step.picture == viewtrans::Picture::Old ? oldPicture : newPicture;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
        const float wc = 1 - wa - wb;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        const float u = wa * a.u + wb * b.u + wc * c.u, v = wa * a.v + wb * b.v + wc * c.v;
        auto src = Sample(picture, u, v, step.filter);
        std::array<float, 4>& dst = target[size_t(y * w + x)];
        if (!step.blended) {
          src[3] = 255;
          dst = src;
          continue;
        }
        const float alpha = (wa * float(a.color >> 24) + wb * float(b.color >> 24) + wc * float(c.color >> 24)) / 255;
        for (size_t i = 0; i < 3; ++i) dst[i] = src[i] * alpha + dst[i] * (1 - alpha);
        dst[3] = alpha * 255;  // the device writes alpha as is
      }
    }
  };
  for (const viewtrans::DrawStep& step : plan.steps) {
    const auto& vertices = plan.buffers[step.buffer];
    if (step.primitive == viewtrans::Primitive::Strip) {
      // Each vertex from the third on closes a triangle with the two before it, so a 4-vertex quad
      // gives two.
      for (size_t i = 0; i + 2 < vertices.size(); ++i) triangle(vertices[i], vertices[i + 1], vertices[i + 2], step);
    } else {
      for (size_t i = 0; i + 2 < vertices.size(); i += 3) triangle(vertices[i], vertices[i + 1], vertices[i + 2], step);
    }
  }
  Picture out(w, h);
  for (int i = 0; i < w * h; ++i)
    for (size_t c = 0; c < 4; ++c)
      out.rgba[size_t(i) * 4 + c] = uint8_t(std::lround(std::clamp(target[size_t(i)][c], 0.0f, 255.0f)));
  return out;
}

}  // namespace viewtrans_test
