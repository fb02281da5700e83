#pragma once
// Whether a rectangle lies inside a 32-bit surface: the guard every operation passes
// before it touches a pixel.
#include <cstdint>

#include "contracts/graphics/surface.h"

namespace graph {

inline bool IsInside(ISurface* s, int64_t x, int64_t y, int64_t w, int64_t h)
{
  return s && s->GetBitsPerPixel() == 32 && x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= s->GetWidth() &&
         y + h <= s->GetHeight();
}

inline uint8_t ClampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Calls row(d, s) for each of the h rows of a two-surface operation.
template <class Row>
void ForEachRow(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int h, Row row)
{
  for (int y = 0; y < h; ++y) row(dst->GetPixelAddress(dx, dy + y), src->GetPixelAddress(sx, sy + y));
}

}  // namespace graph

namespace graph {

enum class Area { Empty, Refused, Inside };

inline Area CheckArea(ISurface* dst, int dx, int dy, int w, int h)
{
  if (w <= 0 || h <= 0) return Area::Empty;
  return IsInside(dst, dx, dy, w, h) ? Area::Inside : Area::Refused;
}

inline Area CheckAreas(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  if (w <= 0 || h <= 0) return Area::Empty;
  return IsInside(dst, dx, dy, w, h) && IsInside(src, sx, sy, w, h) ? Area::Inside : Area::Refused;
}

}  // namespace graph

// Opens an operation: an empty rectangle answers true, one outside a surface false.
#define BRENVIK_GRAPH_GUARD(check)                     \
  do {                                                 \
    const ::graph::Area area_ = (check);               \
    if (area_ == ::graph::Area::Empty) return true;    \
    if (area_ == ::graph::Area::Refused) return false; \
  } while (0)
