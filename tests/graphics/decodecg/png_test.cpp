#include "graphics/decodecg/decode_png.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::writers::PngOptions;
using testsupport::writers::RandomPicture;
using testsupport::writers::WritePng;

TEST_F(DecoderTest, PngAcceptedTypes)
{
  struct Case {
    int colorType, depth;
    bool color, alpha;
  } cases[] = {{0, 8, false, true}, {0, 16, false, true}, {3, 8, false, true},
               {2, 8, true, false}, {2, 16, true, false}, {6, 8, true, true}};
  for (const auto& c : cases)
    for (bool interlaced : {false, true})
      for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {33, 17}}) {
        const Picture p = RandomPicture(w, h, static_cast<uint32_t>(c.colorType * 100 + c.depth + w));
        PngOptions o{c.colorType, c.depth, interlaced};
        auto s = Decode(WritePng(p, o));
        ASSERT_TRUE(s) << c.colorType << "/" << c.depth << " " << w << "x" << h;
        // Grey and palette samples (the index, not the palette colour) become a mask's alpha.
        const Picture expected = !c.color ? WithColor(p, 255, 255, 255) : !c.alpha ? WithAlpha(p, 255) : p;
        ExpectPixels(s.Get(), expected, "png");
        EXPECT_EQ(s->HasColor(), c.color);
        EXPECT_EQ(s->HasAlpha(), c.alpha);
      }
}

TEST_F(DecoderTest, PngRefusedTypesAndDamage)
{
  const Picture p = RandomPicture(9, 7, 3);
  const auto good = WritePng(p);
  auto flipped = good;
  flipped[good.size() / 2] ^= 0x40;  // inside the image data: the CRC no longer matches
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"grey with alpha", WritePng(p, {4, 8})},
      {"palette of depth 4", WritePng(p, {3, 4})},
      {"grey of depth 1", WritePng(p, {0, 1})},
      {"RGBA of depth 16", WritePng(p, {6, 16})},
      {"cut short", testsupport::writers::Truncated(good, good.size() - 20)},
      {"signature only", testsupport::writers::Truncated(good, 9)},
      {"damaged data", flipped},
      {"16385 wide", WritePng(Picture(16385, 1), {0, 8})},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    EXPECT_FALSE(Decode(c.bytes)) << c.name;
  }
}

TEST_F(DecoderTest, PngHeaderAloneMakesNoSurface)
{
  // A real 16384 x 16384 header over a stream that cannot fill it: refused before the
  // rows are allocated.
  auto bytes = WritePng(Picture(1, 1), {0, 8});
  const auto put32be = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put32be(16, 16384);
  put32be(20, 16384);
  // Fix the header's CRC so that libpng reads on to our size check.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < 29; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  put32be(29, ~crc);
  CountingFactory factory;
  decodecg::DecodedPicture out;
  EXPECT_FALSE(decodecg::CDecodePNG(factory).Decode(bytes, out));
  EXPECT_EQ(factory.made, 0);
}

}  // namespace
}  // namespace graphics_test
