// Growing anti-aliased coverage for bold and edged outline glyphs: straight edges move by
// the radius, coverage only ever grows, and the whole area is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graphics/textsurface/coverage_growth.h"

namespace textsurface_test {
namespace {

using textsurface::CCoverageGrowth;

struct Area {
  int w, h;
  std::vector<uint8_t> px;
  Area(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width * height), fill) {}
  uint8_t& At(int x, int y) { return px[size_t(y * w + x)]; }
};

Area Grown(CCoverageGrowth& growth, Area& src, float radius, int margin)
{
  Area out(src.w + 2 * margin, src.h + 2 * margin, 0xAB);  // every byte is to be written
  growth.Grow(src.px.data(), src.w, src.w, src.h, radius, margin, out.px.data(), out.w);
  return out;
}

// A block covering columns [0, e) of every row (or rows [0, e) of every column) grows to
// [0, e + r): the pixels beside the edge get the share of them the moved edge covers.
TEST(CoverageGrowth, StraightEdgesMoveByTheRadius)
{
  CCoverageGrowth growth;
  for (bool across : {false, true})
    for (float e : {3.0f, 3.25f, 3.7f, 0.4f})
      for (float r : {0.0f, 0.5f, 1.0f, 1.5f, 2.3f, 4.0f}) {
        const int margin = int(std::ceil(r)), length = 10, depth = 5;
        Area src(across ? length : depth, across ? depth : length);
        for (int i = 0; i < depth; ++i)
          for (int j = 0; j < length; ++j) {
            const float c = std::clamp(e - float(i), 0.0f, 1.0f);
            (across ? src.At(j, i) : src.At(i, j)) = uint8_t(std::lround(255 * c));
          }
        Area out = Grown(growth, src, r, margin);
        for (int i = margin; i < depth + 2 * margin; ++i)
          for (int j = margin; j < length + margin; ++j) {
            const int expected = int(std::lround(255 * std::clamp(e + r - float(i - margin), 0.0f, 1.0f)));
            const int got = across ? out.At(j, i) : out.At(i, j);
            ASSERT_NEAR(got, expected, 2) << "edge " << e << ", radius " << r << ", " << i << (across ? " down" : " across");
          }
      }
}

// Over a random glyph-like block: radius 0 copies, and each larger radius covers every
// pixel at least as much as the smaller one did. The margin outside the reach stays clear.
TEST(CoverageGrowth, CoverageOnlyGrowsWithTheRadius)
{
  std::mt19937 random(11);
  CCoverageGrowth growth;
  const int margin = 4;
  Area src(23, 17);
  for (int y = 3; y < 14; ++y)
    for (int x = 2; x < 21; ++x) src.At(x, y) = random() % 3 ? uint8_t(random() % 256) : 0;
  Area previous = Grown(growth, src, 0.0f, margin);
  for (int y = 0; y < previous.h; ++y)
    for (int x = 0; x < previous.w; ++x) {
      const bool inside = x >= margin && y >= margin && x < margin + src.w && y < margin + src.h;
      ASSERT_EQ(previous.At(x, y), inside ? src.At(x - margin, y - margin) : 0) << x << "," << y;
    }
  for (float r : {0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.3f, 4.0f}) {
    Area out = Grown(growth, src, r, margin);
    for (size_t i = 0; i < out.px.size(); ++i) ASSERT_GE(out.px[i], previous.px[i]) << r << " at " << i;
    EXPECT_GT(out.px, previous.px) << r;
    EXPECT_EQ(out.At(0, 0), 0);  // the block's corner is more than 4 pixels away
    previous = out;
  }
  // A radius beyond the margin is taken as the margin.
  EXPECT_EQ(Grown(growth, src, 9.0f, margin).px, previous.px);
}

}  // namespace
}  // namespace textsurface_test
