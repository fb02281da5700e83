#pragma once
// A renderer with chosen processor flags, random surfaces, and the straightforward
// formulas the operations are checked against.
#include <gtest/gtest.h>

#include <string>

#include "graphics/graph/graph.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/writers/picture.h"

namespace graphics_test {

using testsupport::writers::RandomPicture;

// T[i][j] written out, not looked up.
inline int T(int i, int j) { return (2 * i * j + 1) / 510; }

inline int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Flags {
  const char* name;
  bool mmx, sse, sse2;
};
inline constexpr Flags kFlagSets[] = {
    {"plain", false, false, false}, {"SSE", true, true, false}, {"SSE2", true, true, true}};

// Where an operation runs: surface sizes and the rectangle. Odd and tiny sizes included.
struct Layout {
  int dstW, dstH, srcW, srcH;
  int dx, dy, sx, sy, w, h;
};
inline constexpr Layout kLayouts[] = {
    {1, 1, 1, 1, 0, 0, 0, 0, 1, 1},
    {3, 5, 3, 5, 0, 0, 0, 0, 3, 5},
    {7, 8, 6, 9, 2, 1, 1, 2, 3, 5},
    {40, 6, 37, 3, 1, 2, 0, 0, 37, 3},
};

inline std::string Describe(const Layout& l)
{
  return std::to_string(l.w) + "x" + std::to_string(l.h) + " at (" + std::to_string(l.dx) + ", " +
         std::to_string(l.dy) + ")";
}

inline void ExpectSame(const Picture& actual, const Picture& expected, const std::string& what)
{
  ASSERT_EQ(actual.width, expected.width);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(int{actual.At(x, y)[c]}, int{expected.At(x, y)[c]})
            << what << " at (" << x << ", " << y << ") byte " << c;
}

}  // namespace graphics_test
