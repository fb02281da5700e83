/*
 * Supplies the vertex and number helpers the effects use to fill a frame plan. The quad functions
 * append four vertices in strip order to whatever the vector already holds, so the caller starts
 * from cleared buffers. ParkRest then pads a list to its fixed size, and ApplyHalfPixel runs last,
 * just before upload.
 */
#include "graphics/viewtrans/frame_plan.h"

#include <algorithm>

namespace viewtrans {

int Truncate(float value)
{
  constexpr float kLimit = 1073741824.0f;
  // NaN is the one value unequal to itself; clamp would let it through, and converting it to int
  // is undefined.
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

int AlphaOf(float progress) { return std::clamp(Truncate(255.0f * progress), 0, 255); }

TransitionVertex ScreenVertex(float x, float y, int width, int height, uint32_t color)
{
  TransitionVertex v;
  v.x = x, v.y = y, v.color = color;
  v.u = x / static_cast<float>(width);
  v.v = y / static_cast<float>(height);
  return v;
}

TransitionVertex ParkedVertex()
{
  TransitionVertex v;
  // Parked vertices share one point, so triangles made of them have no area.
  v.x = v.y = kParkedPosition;
  return v;
}

void FullScreenQuad(int width, int height, uint32_t color, std::vector<TransitionVertex>* out)
{
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {0, h, 0, 1}, {w, h, 1, 1}};
  for (const auto& c : corners) {
    TransitionVertex v;
    v.x = c[0], v.y = c[1], v.u = c[2], v.v = c[3], v.color = color;
    out->push_back(v);
  }
}

void StretchedQuad(float x0, float y0, float x1, float y1, std::vector<TransitionVertex>* out)
{
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}};
  for (const auto& c : corners) {
    TransitionVertex v;
    v.x = c[0], v.y = c[1], v.u = c[2], v.v = c[3];
    out->push_back(v);
  }
}

void ParkRest(std::size_t count, std::vector<TransitionVertex>* out)
{
  // A list already longer than count is left as it is, not cut.
  if (out->size() < count) out->resize(count, ParkedVertex());
}

DrawStep ScreenQuadStep(Picture picture) { return {picture, 1, 0, false, Primitive::Strip}; }

void ApplyHalfPixel(std::vector<TransitionVertex>* vertices)
{
  for (TransitionVertex& v : *vertices) v.x -= 0.5f, v.y -= 0.5f;
}

}  // namespace viewtrans
