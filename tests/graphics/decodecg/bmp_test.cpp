/*
 * Feeds BMP files that WriteBmp builds in memory to the decoder and compares each surface with the
 * picture that was written. The tests of good files go through the fixture's Decode, and Expected
 * turns the written picture into what its depth can carry. The refusal test gives each bad file to
 * that general decoder and then straight to CDecodeBMP over a CountingFactory, so that it also
 * shows that no surface was asked for.
 */
#include "graphics/decodecg/decode_bmp.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::writers::BmpOptions;
using testsupport::writers::RandomPicture;
using testsupport::writers::WriteBmp;

// What a BMP of this depth decodes to: 8 bits a white mask, else colour with alpha 255.
Picture Expected(const Picture& p, int bits) { return bits == 8 ? WithColor(p, 255, 255, 255) : WithAlpha(p, 255); }

TEST_F(DecoderTest, BmpDepthsAndSizes)
{
  // The widths vary the row padding, as BMP rows are filled up to a multiple of four bytes: at 24
  // bits, widths 1, 3, 4 and 7 take 3, 9, 12 and 21 bytes and need 1, 3, 0 and 3 more.
  for (int bits : {8, 24, 32})
    for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {4, 2}, {7, 3}}) {
      const Picture p = RandomPicture(w, h, static_cast<uint32_t>(bits * 100 + w));
      BmpOptions o;
      o.bitsPerPixel = bits;
      auto s = Decode(WriteBmp(p, o));
      ASSERT_TRUE(s) << bits << " bits " << w << "x" << h;
      ExpectPixels(s.Get(), Expected(p, bits), "bmp");
      EXPECT_EQ(s->HasColor(), bits != 8);
      EXPECT_EQ(s->HasAlpha(), bits != 24);
      EXPECT_EQ(s->GetOffsetX(), 0);
      EXPECT_EQ(s->GetOffsetY(), 0);
    }
}

TEST_F(DecoderTest, BmpEightBitIndexIsTheAlphaOfAWhiteMask)
{
  Picture p(16, 16);
  // 16 x 16 gives one pixel for each index from 0 to 255, so every value of the mask is met once;
  // pixel (1, 1) is number 17 and gets alpha 17.
  for (int i = 0; i < 256; ++i) p.rgba[static_cast<size_t>(i) * 4 + 3] = static_cast<uint8_t>(i);
  BmpOptions o;
  o.bitsPerPixel = 8;
  auto s = Decode(WriteBmp(p, o));
  ASSERT_TRUE(s);
  ExpectPixels(s.Get(), WithColor(p, 255, 255, 255), "mask");
}

// Where the rows start: the header's offset when it is plausible, else after the palette.
TEST_F(DecoderTest, BmpRowStart)
{
  const Picture p = RandomPicture(5, 3, 9);
  // The options are filled in by position, so the order of the members of BmpOptions matters here.
  // With a 40-byte info header, 16 palette entries put the rows at 14 + 40 + 16 * 4 = 118, and 256
  // entries put them at 1078.
  struct Case {
    const char* name;
    BmpOptions options;
  } cases[] = {
      {"larger info header", {24, 124, 0, 0, false, std::nullopt}},
      {"8 bits, 16 colours", {8, 40, 0, 16, false, std::nullopt}},
      {"8 bits, 16 colours, no offset", {8, 40, 0, 16, false, 0u}},
      {"8 bits, 256 colours, offset past the end", {8, 40, 0, 0, false, 0x7FFFFFF0u}},
      {"24 bits, offset field 0", {24, 40, 0, 0, false, 0u}},
  };
  for (const auto& c : cases) {
    auto s = Decode(WriteBmp(p, c.options));
    ASSERT_TRUE(s) << c.name;
    ExpectPixels(s.Get(), Expected(p, c.options.bitsPerPixel), c.name);
  }
}

TEST_F(DecoderTest, BmpRefusesBadFilesWithoutMakingASurface)
{
  const Picture p = RandomPicture(6, 4, 3);
  const auto good = WriteBmp(p);
  // Changes a copy, low byte first as BMP stores it: 16385 becomes 01 40 00 00. The cast to
  // unsigned lets negative values be shifted as plain bits. In the table, 18 is the width, 22 the
  // height, 28 the depth and 46 the number of colours used.
  auto withInt32 = [](std::vector<uint8_t> b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    return b;
  };
  BmpOptions compressed;
  compressed.compression = 1;
  BmpOptions topDown;
  topDown.topDown = true;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"53 bytes", testsupport::writers::Truncated(good, 53)},
      {"rows cut short", testsupport::writers::Truncated(good, good.size() - 1)},
      {"compressed", WriteBmp(p, compressed)},
      {"top-down", WriteBmp(p, topDown)},
      {"16 bits", withInt32(good, 28, 16)},
      {"width 0", withInt32(good, 18, 0)},
      {"width 16385", withInt32(good, 18, 16385)},
      {"16384 x 16384 from a few bytes", withInt32(withInt32(good, 18, 16384), 22, 16384)},
      {"negative colours used",
       [&] {
         BmpOptions o;
         o.bitsPerPixel = 8;
         // With no offset in the header the row start has to come from the palette size, which
         // brings the negative count into play.
         o.dataOffsetField = 0;
         return withInt32(WriteBmp(p, o), 46, -100);
       }()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Decode(c.bytes)) << c.name;
    CountingFactory factory;
    decodecg::DecodedPicture out;
    EXPECT_FALSE(decodecg::CDecodeBMP(factory).Decode(c.bytes, out)) << c.name;
    EXPECT_EQ(factory.made, 0) << c.name;
  }
  // The 53 bytes, one short of the 54 of both headers, are still detected as a BMP, so it is the
  // decoder that refuses them. This relies on that case staying first in the table.
  EXPECT_EQ(m_decoder->Detect(cases[0].bytes.data(), 53), kCGBMP);
}

}  // namespace
}  // namespace graphics_test
