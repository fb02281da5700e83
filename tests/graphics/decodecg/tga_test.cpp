/*
 * Decodes TGA files from WriteTga, raw (type 2) and run-length packed (type 10), and compares them
 * with the banded picture they were made from. Good files go through the fixture's decoder, which
 * needs the footer to recognise a TGA. The bad files go straight to CDecodeTGA, since several have
 * lost that footer and would otherwise be turned away before the decoder saw them.
 */
#include "graphics/decodecg/decode_tga.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::writers::RandomPicture;
using testsupport::writers::TgaOptions;
using testsupport::writers::WriteTga;

// A picture with runs in it, so that run packets appear.
Picture Banded(int w, int h)
{
  // The left third of each row stays random and the rest is one colour, row 2 being 80, 81, 82,
  // 83. At width 300 the run is 200 pixels long, more than the 128 one packet can hold, so it has
  // to be split.
  Picture p = RandomPicture(w, h, 11);
  for (int y = 0; y < h; ++y)
    for (int x = w / 3; x < w; ++x)
      for (int c = 0; c < 4; ++c) p.At(x, y)[c] = static_cast<uint8_t>(y * 40 + c);
  return p;
}

TEST_F(DecoderTest, TgaTypesDepthsAndSizes)
{
  for (int type : {2, 10})
    for (int depth : {24, 32})
      for (bool topLeft : {false, true})
        for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {300, 2}}) {
          const Picture p = Banded(w, h);
          TgaOptions o;
          o.imageType = type;
          o.depth = depth;
          o.topLeftDescriptor = topLeft;
          auto s = Decode(WriteTga(p, o));
          ASSERT_TRUE(s) << type << "/" << depth << " " << w << "x" << h;
          // The descriptor is not consulted: the rows are bottom-up either way.
          ExpectPixels(s.Get(), depth == 24 ? WithAlpha(p, 255) : p, "tga");
          EXPECT_EQ(s->HasAlpha(), depth == 32);
        }
}

TEST_F(DecoderTest, TgaRefusesBadFilesWithoutMakingASurface)
{
  const Picture p = Banded(6, 4);
  TgaOptions rle;
  rle.imageType = 10;
  TgaOptions crossing = rle;
  crossing.packetsCrossRows = true;
  const auto raw = WriteTga(p);
  // Width and height are two bytes each, low byte first, at 12 and 14, so 0 followed by 0x40 means
  // 16384.
  const auto withByte = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  // Drops the 26 bytes of the footer, so that a cut falls in the pixel data. The raw case keeps 4
  // bytes fewer than the footerless file and then loses 26 more, which leaves its rows 30 bytes
  // short.
  const auto footerless = [](std::vector<uint8_t> b) { return testsupport::writers::Truncated(b, b.size() - 26); };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"17 bytes", testsupport::writers::Truncated(raw, 17)},
      {"type 1", withByte(raw, 2, 1)},
      {"depth 16", withByte(raw, 16, 16)},
      {"width 0", withByte(withByte(raw, 12, 0), 13, 0)},
      {"raw rows cut short", footerless(testsupport::writers::Truncated(footerless(raw), raw.size() - 30))},
      {"packets cross rows", footerless(WriteTga(Picture(40, 3), crossing))},
      {"packets cut short", testsupport::writers::Truncated(footerless(WriteTga(p, rle)), 30)},
      {"16384 x 16384 from a few bytes", withByte(withByte(withByte(withByte(raw, 12, 0), 13, 0x40), 14, 0), 15, 0x40)},
  };
  for (const auto& c : cases) {
    // A new factory for each case keeps the count from carrying over.
    CountingFactory factory;
    decodecg::DecodedPicture out;
    EXPECT_FALSE(decodecg::CDecodeTGA(factory).Decode(c.bytes, out)) << c.name;
    // A packet that crosses a row is found while decoding; everything else before.
    if (std::string(c.name) != "packets cross rows" && std::string(c.name) != "packets cut short") {
      EXPECT_EQ(factory.made, 0) << c.name;
    }
  }
  // Without its footer a TGA is not recognised.
  TgaOptions noFooter;
  noFooter.footer = false;
  EXPECT_FALSE(Decode(WriteTga(p, noFooter)));
}

}  // namespace
}  // namespace graphics_test
