#pragma once
// An integer rectangle: x, y, width, height. The right and bottom edges are outside.
#include <cstdint>

namespace common {

class CRect {
public:
  CRect() = default;
  CRect(int32_t x_, int32_t y_, int32_t width_, int32_t height_) : x(x_), y(y_), width(width_), height(height_) {}
  virtual ~CRect() = default;

  bool IsEqual(const CRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
  // x <= px < x + width and y <= py < y + height (computed without overflow).
  bool Contains(int32_t px, int32_t py) const
  {
    return x <= px && static_cast<int64_t>(px) < static_cast<int64_t>(x) + width && y <= py &&
           static_cast<int64_t>(py) < static_cast<int64_t>(y) + height;
  }

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// A four-component colour key, compared lexicographically as signed values.
struct SColorKey {
  int32_t c[4] = {0, 0, 0, 0};
};

inline bool CompareColorLess(const SColorKey& a, const SColorKey& b)
{
  for (int i = 0; i < 4; ++i) {
    if (a.c[i] != b.c[i]) return a.c[i] < b.c[i];
  }
  return false;
}

inline bool CompareColorGreater(const SColorKey& a, const SColorKey& b) { return CompareColorLess(b, a); }

}  // namespace common
