// Frame names, name checksums and the area-average reduction against hand-worked and
// reference pictures.
#include "engine3d/data/texture_helpers.h"

#include <gtest/gtest.h>

#include "graphics/graph/graph.h"
#include "tests/engine3d/data/data_fixtures.h"
#include "testsupport/gpu/golden_compare.h"

namespace {

using namespace engine3d::data;
using graphics_test::FromPicture;
using graphics_test::NewSurface;
using graphics_test::Picture;
using graphics_test::ToPicture;

// Checks the helpers that number texture file names, checksum names, test sizes for powers of two
// and shrink a surface by area averaging. The shrink is held against a hand-worked row, then
// against ReferenceShrink on a random picture, and last against a white source too large for
// 32-bit sums. FromPicture and ToPicture convert between the surfaces the tested code works on and
// the plain pixel arrays the reference works on.
TEST(TextureHelpers, NumberedNamesAndChecksums)
{
  // The number goes in brackets before the extension, which comes out in lower case. A name
  // without an extension still gets the dot, a dot in a folder name does not count as one, and an
  // empty name stays empty.
  struct Case {
    int n;
    const char* name;
    const char* expected;
  } cases[] = {
      {2, "tex.PNG", "tex[2].png"},
      {1, "tex", "tex[1]."},
      {3, "", ""},
      {12, "models\\a.b\\c.Tga", "models\\a.b\\c[12].tga"},
      {1, "dir.x\\noext", "dir.x\\noext[1]."},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeNumberedTextureName(c.n, c.name), c.expected) << c.name;

  // The standard check value of CRC-32, so a change of polynomial, bit order or final inversion
  // shows here.
  EXPECT_EQ(TextureNameCrc("123456789"), 0xCBF43926u);
  EXPECT_EQ(TextureNameCrc(""), 0u);
}

TEST(TextureHelpers, PowerOfTwoSizes)
{
  EXPECT_TRUE(IsPowerOfTwoSize(NewSurface(256, 1).Get()));
  EXPECT_TRUE(IsPowerOfTwoSize(NewSurface(1, 1).Get()));
  EXPECT_FALSE(IsPowerOfTwoSize(NewSurface(300, 200).Get()));
  // Both sides have to be powers of two: 256 passes, but 96 alone makes the size fail.
  EXPECT_FALSE(IsPowerOfTwoSize(NewSurface(256, 96).Get()));
  EXPECT_FALSE(IsPowerOfTwoSize(nullptr));
}

// The reduction from its definition: exact overlaps on one integer axis, 64-bit sums.
Picture ReferenceShrink(const Picture& in, int dw, int dh)
{
  Picture out(dw, dh);
  const int64_t sw = in.width, sh = in.height;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      int64_t sums[4] = {0, 0, 0, 0};
      for (int j = 0; j < in.height; ++j)
        for (int i = 0; i < in.width; ++i) {
          // Both grids are scaled to one axis of sw * dw units: source pixel i covers i * dw to (i
          // + 1) * dw, target pixel x covers x * sw to (x + 1) * sw. For 3 into 2, source pixel 1
          // covers 2 to 4 and target 0 covers 0 to 3, an overlap of 1. The outer max turns
          // disjoint ranges into 0.
          const int64_t ox =
              std::max<int64_t>(0, std::min<int64_t>((i + 1) * dw, (x + 1) * sw) - std::max<int64_t>(i * dw, x * sw));
          const int64_t oy =
              std::max<int64_t>(0, std::min<int64_t>((j + 1) * dh, (y + 1) * sh) - std::max<int64_t>(j * dh, y * sh));
          for (int c = 0; c < 4; ++c) sums[c] += ox * oy * in.At(i, j)[c];
        }
      // The overlaps of one target pixel add up to sw * sh, so this is the weighted mean, rounded
      // down.
      for (int c = 0; c < 4; ++c) out.At(x, y)[c] = static_cast<uint8_t>(sums[c] / (sw * sh));
    }
  return out;
}

TEST(TextureHelpers, AreaAverageGoldens)
{
  graph::CGraph graph;
  // 3 x 1 into 2 x 1: the middle pixel is split half and half; all four bytes averaged.
  Picture row(3, 1);
  const uint8_t bytes[3][4] = {{0, 30, 255, 255}, {100, 60, 0, 0}, {200, 90, 255, 51}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) row.At(i, 0)[c] = bytes[i][c];
  auto source = FromPicture(row);
  auto half = NewSurface(2, 1);
  ASSERT_TRUE(ShrinkAreaAverage(&graph, half.Get(), 2, 1, source.Get(), 0, 0, 3, 1));
  // Left: (2*p0 + 1*p1) / 3, right: (1*p1 + 2*p2) / 3, truncated.
  const uint8_t expected[2][4] = {{33, 40, 170, 170}, {166, 80, 170, 34}};
  // First byte: (2 * 0 + 100) / 3 = 33 and (100 + 2 * 200) / 3 = 166.
  for (int x = 0; x < 2; ++x)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(half->GetPixelAddress(x, 0)[c], expected[x][c]) << x << "," << c;

  // Odd ratios on a random picture match the definition exactly.
  const Picture random = testsupport::writers::RandomPicture(37, 23, 7);
  auto big = FromPicture(random);
  for (auto [dw, dh] : {std::pair{18, 11}, {5, 7}, {1, 1}, {36, 1}}) {
    auto small = NewSurface(dw, dh);
    ASSERT_TRUE(ShrinkAreaAverage(&graph, small.Get(), dw, dh, big.Get(), 0, 0, 37, 23));
    const Picture actual = ToPicture(small.Get());
    const Picture golden = ReferenceShrink(random, dw, dh);
    EXPECT_TRUE(testsupport::gpu::ComparePixels("area_average_" + std::to_string(dw) + "x" + std::to_string(dh),
                                                {actual.rgba.data(), dw, dh, dw * 4},
                                                {golden.rgba.data(), dw, dh, dw * 4}, 0));
  }
}

TEST(TextureHelpers, AreaAverageOfALargeSourceNeedsWideSums)
{
  // 4200 x 4100 into 1 x 1: 255 * 4200 * 4100 overflows 32 bits; a white source stays white.
  graph::CGraph graph;
  auto source = engine3d_data_test::Filled(4200, 4100, true, true, 255, 255, 255, 255);
  auto one = NewSurface(1, 1);
  ASSERT_TRUE(ShrinkAreaAverage(&graph, one.Get(), 1, 1, source.Get(), 0, 0, 4200, 4100));
  // The full sum is 4,391,100,000; wrapped to 32 bits it would be 96,132,704 and divide down to 5.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(one->GetPixelAddress(0, 0)[c], 255);
}

}  // namespace
