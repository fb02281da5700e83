// Alpha maps merged into images and normal maps: which byte of the map becomes the alpha.
#include "engine3d/data/surface_merge.h"

#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/engine3d/data/data_fixtures.h"

namespace {

using namespace engine3d::data;
using engine3d_data_test::CPackedSurface;
using engine3d_data_test::Filled;

class SurfaceMerge : public ::testing::Test {
protected:
  graph::CGraph graph;
  common::CRef<ISurfaceFactory> factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);

  // The map as a packed surface of 3 or 1 bytes per pixel with these bytes.
  static common::CRef<ISurface> Packed(int bits, uint8_t first)
  {
    auto s = common::CRef<ISurface>::Adopt(new CPackedSurface(2, 2, bits));
    // Byte c of a pixel holds first + c, so a test can tell which byte was used: 24 bits from 90
    // give 90, 91, 92, and 8 bits from 40 give 40 alone.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        for (int c = 0; c < bits / 8; ++c) s->GetPixelAddress(x, y)[c] = static_cast<uint8_t>(first + c);
    return s;
  }
};

TEST_F(SurfaceMerge, AlphaFromEveryKindOfMap)
{
  // The image's alpha of 77 is not an expected result in the table, so it would show if the map's
  // value failed to replace it.
  auto image = Filled(2, 2, true, true, 10, 20, 30, 77);
  struct Case {
    const char* what;
    common::CRef<ISurface> map;
    int alpha;          // CopyAlphaFromMap
    int invertedAlpha;  // CopyInvertedAlphaFromMap
  } cases[] = {
      // A map with alpha gives its alpha, not the image's own; inverted, colour comes first.
      {"32-bit colour and alpha", Filled(2, 2, true, true, 200, 1, 2, 60), 60, 255 - 200},
      {"32-bit colour only", Filled(2, 2, true, false, 200, 1, 2, 60), 200, 255 - 200},
      {"alpha only", Filled(2, 2, false, true, 200, 1, 2, 60), 60, 255 - 60},
      {"neither", Filled(2, 2, false, false, 200, 1, 2, 60), 255, 0},
      {"24-bit", Packed(24, 90), 90, 255 - 90},
      {"8-bit", Packed(8, 40), 40, 255 - 40},
  };
  // The plain merge prefers the map's alpha, then its red byte, then 255. The normal merge prefers
  // 255 minus red, then 255 minus alpha, then 0. A map with red 200 and alpha 60 therefore gives
  // 60 in the first and 55 in the second.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto merged =
        common::CRef<ISurface>::Adopt(MergeAlphaMap(factory.Get(), &graph, image.Get(), c.map.Get(), nullptr));
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->HasAlpha());
    const uint8_t* p = merged->GetPixelAddress(1, 1);
    // The colour stays the image's; the map supplies nothing but the alpha.
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[3], c.alpha);
    auto normal = common::CRef<ISurface>::Adopt(MergeNormalAlphaMap(factory.Get(), &graph, image.Get(), c.map.Get()));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->GetPixelAddress(0, 1)[3], c.invertedAlpha);
  }
}

TEST_F(SurfaceMerge, ColourFromEveryKindOfSource)
{
  // Reused by the copies below, so each one starts from what the copy before it left.
  auto destination = Filled(2, 2, true, true, 0, 0, 0, 33);
  ASSERT_TRUE(CopyColorChannels(&graph, destination.Get(), Packed(24, 90).Get()));
  // The third byte of 90, 91, 92, so the channels are copied in order.
  EXPECT_EQ(destination->GetPixelAddress(1, 0)[2], 92);
  EXPECT_EQ(destination->GetPixelAddress(1, 0)[3], 33);  // alpha untouched
  // The one byte of an 8-bit source is repeated for the colour channels, as grey.
  ASSERT_TRUE(CopyColorChannels(&graph, destination.Get(), Packed(8, 40).Get()));
  EXPECT_EQ(destination->GetPixelAddress(0, 1)[0], 40);
  EXPECT_EQ(destination->GetPixelAddress(0, 1)[2], 40);
  // Unlike the copies above, this one also overwrites the alpha, from 33 to 255.
  ASSERT_TRUE(CopyColorChannels(&graph, destination.Get(), Filled(2, 2, false, true, 1, 2, 3, 4).Get()));
  EXPECT_EQ(destination->GetPixelAddress(0, 0)[1], 255);  // no colour: opaque white
  EXPECT_EQ(destination->GetPixelAddress(0, 0)[3], 255);
  // A difference in width alone is enough to refuse the copy, and below a difference in height
  // alone is enough to refuse the alpha.
  EXPECT_FALSE(CopyColorChannels(&graph, destination.Get(), Filled(3, 2, true, true, 1, 2, 3, 4).Get()));
  EXPECT_FALSE(CopyAlphaFromMap(destination.Get(), Filled(2, 3, true, true, 1, 2, 3, 4).Get()));
}

TEST_F(SurfaceMerge, NormalMapsAndSizeMismatches)
{
  // A normal map without its own alpha ends with alpha 0; a 32-bit one with alpha with
  // 255 minus its red byte.
  auto plain = common::CRef<ISurface>::Adopt(
      MakeNormalSurface(factory.Get(), &graph, Filled(2, 2, true, false, 100, 5, 6, 222).Get()));
  ASSERT_TRUE(plain);
  // The fill value 222 does not count, since the surface was made without alpha.
  EXPECT_EQ(plain->GetPixelAddress(1, 1)[3], 0);
  EXPECT_EQ(plain->GetPixelAddress(1, 1)[0], 100);
  auto withAlpha = common::CRef<ISurface>::Adopt(
      MakeNormalSurface(factory.Get(), &graph, Filled(2, 2, true, true, 100, 5, 6, 222).Get()));
  ASSERT_TRUE(withAlpha);
  // 255 - 100 = 155; the surface's own alpha of 222 is not used.
  EXPECT_EQ(withAlpha->GetPixelAddress(0, 0)[3], 155);
  // Without colour there is no normal map to make, so the result is null.
  EXPECT_EQ(MakeNormalSurface(factory.Get(), &graph, Filled(2, 2, false, true, 1, 1, 1, 1).Get()), nullptr);

  std::string error;
  auto image = Filled(4, 2, true, false, 1, 2, 3, 4);
  auto map = Filled(2, 3, true, false, 1, 2, 3, 4);
  EXPECT_EQ(MergeAlphaMap(factory.Get(), &graph, image.Get(), map.Get(), &error), nullptr);
  // The message gives the image's size first and the map's second. It is converted to UTF-8 to
  // match the literal.
  EXPECT_EQ(common::ToUtf8(error), "統合されるテクスチャのサイズが一致しません。4 x 2 != 2 x 3");
  EXPECT_EQ(MergeNormalAlphaMap(factory.Get(), &graph, image.Get(), map.Get()), nullptr);
  // Emptied so that the check at the end proves the next call wrote nothing. Its image is 2 x 3
  // like the map, so a size mismatch cannot be the reason for the refusal.
  error.clear();
  // An image without colour is refused without a message.
  EXPECT_EQ(MergeAlphaMap(factory.Get(), &graph, Filled(2, 3, false, true, 0, 0, 0, 0).Get(), map.Get(), &error),
            nullptr);
  EXPECT_TRUE(error.empty());
}

}  // namespace
