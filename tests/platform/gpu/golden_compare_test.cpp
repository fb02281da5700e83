/*
 * Compares small pictures in memory to check the tolerance, the failure message and the PNG files
 * written on a mismatch.
 */
#include "testsupport/gpu/golden_compare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

TEST(GoldenCompare, ToleranceFirstPixelAndPicturesOnFailure)
{
  std::vector<uint8_t> expected(3 * 2 * 4, 100);
  std::vector<uint8_t> actual = expected;
  actual[0] = 101;  // within ±1
  testsupport::gpu::PixelView a{actual.data(), 3, 2, 12};
  testsupport::gpu::PixelView e{expected.data(), 3, 2, 12};
  EXPECT_TRUE(testsupport::gpu::ComparePixels("golden_ok", a, e));

  // Byte 21, later in memory than the change below at byte 18. The report must name the earlier
  // pixel, and its difference of 100 - 90 = 10 is also the largest.
  actual[(1 * 3 + 2) * 4 + 1] = 98;  // pixel (2, 1), green off by 2
  actual[(1 * 3 + 1) * 4 + 2] = 90;  // pixel (1, 1) comes first in memory
  ::testing::AssertionResult r = testsupport::gpu::ComparePixels("golden_bad", a, e);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("at (1, 1)"), std::string::npos) << r.message();
  EXPECT_NE(std::string(r.message()).find("largest difference 10"), std::string::npos);
  for (const char* f : {"golden_bad.actual.png", "golden_bad.expected.png", "golden_bad.diff.png"}) {
    // A PNG file starts with one byte outside ASCII and then the letters PNG, hence the skipped
    // first byte.
    std::ifstream in(f, std::ios::binary);
    char sig[4] = {};
    in.read(sig, 4);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << f;
    std::remove(f);
  }

  // The pitch stays 12, so the width alone makes the sizes differ.
  testsupport::gpu::PixelView narrow{actual.data(), 2, 2, 12};
  EXPECT_FALSE(testsupport::gpu::ComparePixels("golden_size", narrow, e));
}

}  // namespace
