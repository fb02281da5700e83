/*
 * Writes QNT files with WriteQnt, decodes them and compares pixels, offsets and the colour and
 * alpha flags with what was written. QntOptions drives all of it: some members choose a valid form
 * of the file, others overwrite a header field or change the length of a stream so that the file
 * contradicts itself. Good files go through the fixture's decoder. Bad ones go there and also
 * straight to CDecodeQNT, where a counting factory shows that no surface was requested.
 */
#include "graphics/decodecg/decode_qnt.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::writers::QntOptions;
using testsupport::writers::RandomPicture;
using testsupport::writers::WriteQnt;

TEST_F(DecoderTest, QntVersionsKindsAndSizes)
{
  // The fourth combination, neither colour nor alpha, decodes to a picture of another kind and has
  // its own checks in the next test.
  struct Kind {
    bool color, alpha;
  } kinds[] = {{true, true}, {true, false}, {false, true}};
  for (int version : {0, 1, 2})
    for (const auto& k : kinds)
      for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {3, 3}, {4, 2}, {17, 9}}) {
        // The seed follows from version and size, so a failure can be repeated: version 2 at 17 x
        // 9 uses 2000 + 170 + 9 = 2179.
        const Picture p = RandomPicture(w, h, static_cast<uint32_t>(version * 1000 + w * 10 + h));
        QntOptions o;
        o.version = version;
        o.color = k.color;
        o.alpha = k.alpha;
        o.headerSize = version == 1 ? 52 : 68;
        auto s = Decode(WriteQnt(p, o));
        ASSERT_TRUE(s) << "version " << version << " " << w << "x" << h;
        // Alpha-only pictures carry no colour: those bytes stay as the new surface had them.
        const Picture expected = !k.color ? WithColor(p, 0, 0, 0) : !k.alpha ? WithAlpha(p, 255) : p;
        ExpectPixels(s.Get(), expected, "qnt");
        EXPECT_EQ(s->HasColor(), k.color);
        EXPECT_EQ(s->HasAlpha(), k.alpha);
      }
}

TEST_F(DecoderTest, QntOffsetsAndTheTwoEmptyForms)
{
  QntOptions o;
  // A negative offset shows that the field is read as signed.
  o.offsetX = -12;
  o.offsetY = 345;
  auto s = Decode(WriteQnt(RandomPicture(2, 2, 5), o));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetOffsetX(), -12);
  EXPECT_EQ(s->GetOffsetY(), 345);

  // Alpha only with 8 bits per pixel: the depth is not checked.
  QntOptions alphaOnly;
  alphaOnly.color = false;
  alphaOnly.bitsPerPixel = 8;
  const Picture p = RandomPicture(3, 2, 6);
  auto a = Decode(WriteQnt(p, alphaOnly));
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->HasColor());
  ExpectPixels(a.Get(), WithColor(p, 0, 0, 0), "alpha only");

  // Neither colour nor alpha: a colour-only picture of zeros, at any allowed size.
  QntOptions none;
  none.color = none.alpha = false;
  // The header claims 8192 x 8192 although the picture handed to the writer is 1 x 1. That is
  // accepted because this form has no pixel stream that would have to fill the size.
  none.widthField = 8192;
  none.heightField = 8192;
  auto z = Decode(WriteQnt(Picture(1, 1), none));
  ASSERT_TRUE(z);
  EXPECT_TRUE(z->HasColor());
  EXPECT_FALSE(z->HasAlpha());
  EXPECT_EQ(z->GetWidth(), 8192);
  // The last pixel of the picture, so the surface must really reach the claimed size and be zero
  // there.
  EXPECT_EQ(z->GetPixelAddress(8191, 8191)[0], 0);
}

TEST_F(DecoderTest, QntRefusesBadFilesWithoutMakingASurface)
{
  const Picture p = RandomPicture(5, 3, 7);
  const auto good = WriteQnt(p);
  // Each call starts from fresh options, so a case differs from a good file just by what its
  // lambda changes.
  const auto with = [&](auto change) {
    QntOptions o;
    change(o);
    return WriteQnt(p, o);
  };
  // A colour stream must inflate to exactly the expected length, as one byte too few and one too
  // many are both refused. On size, 16384 x 16384 is exactly 2^28 = 268435456 pixels and 16384 x
  // 16386 is 32768 more, so the last case is about the small stream and not about the pixel limit.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"version 3", with([](QntOptions& o) { o.version = 3; })},
      {"colour at 8 bits", with([](QntOptions& o) { o.bitsPerPixel = 8; })},
      {"neither, at 32 bits", with([](QntOptions& o) { o.color = o.alpha = false, o.bitsPerPixel = 32; })},
      {"colour stream ends early", with([](QntOptions& o) { o.missingInflated = 1; })},
      {"colour stream runs on", with([](QntOptions& o) { o.extraInflated = 1; })},
      {"alpha stream ends early", with([](QntOptions& o) { o.color = false, o.missingInflated = 1; })},
      {"file cut inside the alpha data", testsupport::writers::Truncated(good, good.size() - 3)},
      {"header only", testsupport::writers::Truncated(good, 40)},
      {"colour size past the end", with([](QntOptions& o) { o.colorSizeField = 1 << 30; })},
      {"negative alpha size", with([](QntOptions& o) { o.alphaSizeField = -5; })},
      {"header size inside the fields", with([](QntOptions& o) { o.headerSize = 20; })},
      {"header size negative", with([](QntOptions& o) { o.headerSize = -68; })},
      {"width 0", with([](QntOptions& o) { o.widthField = 0; })},
      {"height -3", with([](QntOptions& o) { o.heightField = -3; })},
      {"16385 wide", with([](QntOptions& o) { o.widthField = 16385; })},
      {"more than 2^28 pixels", with([](QntOptions& o) { o.widthField = 16384, o.heightField = 16386; })},
      {"16384 x 16384 from a small stream", with([](QntOptions& o) { o.widthField = o.heightField = 16384; })},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Decode(c.bytes)) << c.name;
    CountingFactory factory;
    decodecg::DecodedPicture out;
    EXPECT_FALSE(decodecg::CDecodeQNT(factory).Decode(c.bytes, out)) << c.name;
    // This holds for the streams that end early or run on as well, so the inflated data has to be
    // checked before a surface is requested. Moving the allocation forward would break these
    // cases.
    EXPECT_EQ(factory.made, 0) << c.name;
  }
}

}  // namespace
}  // namespace graphics_test
