/*
 * Checks how the decoder tells picture kinds apart by their bytes, which input it answers with
 * null, and whose factory makes its surfaces. The detection test runs a table of short byte
 * strings through Detect, while the other tests call Decode. Several signatures contain zero bytes
 * or depend on an exact length, so the strings are built with explicit sizes. The last test gives
 * two decoders a counting factory each and watches which count moves.
 */
#include <string>

#include "contracts/graphics/cg_codec.h"
#include "foundation/common/ref_forms.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

// Copies by the string's length, so zero bytes inside it are kept. A literal passed directly ends
// at its first zero, which is why some callers build the string with a length.
std::vector<uint8_t> Bytes(std::string s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> WithTgaFooter(std::string head, const std::string& signature)
{
  // Pads the signature with zeros to the 18 bytes that end the file. The 17 characters of
  // "TRUEVISION-XFILE." get one zero, and the 16 of "TRUEVISION-TARGA" get two.
  std::string tail = signature;
  tail.resize(18, '\0');
  return Bytes(head + tail);
}

TEST_F(DecoderTest, DetectKindsInTheirOrder)
{
  // Eleven bytes: the length 10 keeps the zero at index 4, and the last zero is part of what is
  // recognised, since the table expects the first ten bytes alone to be unknown.
  const std::string jfif = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + std::string(1, '\0');
  // These are the full eight signature bytes, yet the table expects a PNG only once a ninth byte
  // follows.
  const std::string png = "\x89PNG\r\n\x1A\n";
  struct Case {
    std::vector<uint8_t> bytes;
    int kind;
  } cases[] = {
      {Bytes("PM\x01"), kCGPMS},
      {Bytes("BM"), kCGUnknown},  // fewer than 3 bytes
      {Bytes(std::string("BM\0", 3)), kCGBMP},
      {Bytes("QNT"), kCGQNT},
      {Bytes("OJP"), kCGOJP},
      {Bytes(jfif), kCGJPEG},
      {Bytes(jfif.substr(0, 10)), kCGUnknown},
      {Bytes(png + "x"), kCGPNG},
      {Bytes(png), kCGUnknown},
      {WithTgaFooter("", "TRUEVISION-XFILE."), kCGTGA},
      {WithTgaFooter("head", "TRUEVISION-TARGA"), kCGTGA},
      {WithTgaFooter("head", "TRUEVISION-XFILE"), kCGUnknown},
      // The first test that matches decides.
      {WithTgaFooter("QNT", "TRUEVISION-XFILE."), kCGQNT},
      {Bytes("xyz"), kCGUnknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_decoder->Detect(c.bytes.data(), static_cast<int>(c.bytes.size())), c.kind)
        << std::string(c.bytes.begin(), c.bytes.end());
  // A null pointer has to be caught before the length is believed.
  EXPECT_EQ(m_decoder->Detect(nullptr, 10), kCGUnknown);
}

TEST_F(DecoderTest, UndecodedKindsAndEmptyInputGiveNull)
{
  const std::string jfif = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + std::string(40, '\0');
  for (const auto& bytes : {Bytes(jfif), Bytes("PM" + std::string(60, '\0')), Bytes("OJP" + std::string(60, '\0'))})
    EXPECT_FALSE(Decode(bytes));
  EXPECT_EQ(m_decoder->Decode(nullptr, 10), nullptr);
  // The pointer is good here, so the length of zero alone must lead to null.
  EXPECT_EQ(m_decoder->Decode("BM", 0), nullptr);
}

TEST_F(DecoderTest, WithoutASurfaceFactoryEveryDecodeFails)
{
  decodecg::CDecodeCG bare(nullptr);
  // The file is well formed, so the null result comes from the lack of a factory and not from the
  // bytes.
  const auto bmp = testsupport::writers::WriteBmp(testsupport::writers::RandomPicture(2, 2, 1));
  EXPECT_EQ(bare.Decode(bmp.data(), static_cast<int>(bmp.size())), nullptr);
}

// Counts the surfaces made through it. Counts start at one: the test's own objects are
// never deleted through a release.
class CountingFactory final : public common::CPlainRefCount<ISurfaceFactory> {
public:
  ISurface* CreateColorAlphaSurface(int width, int height, int bits) override
  {
    // Counted before the call is passed on, so a request that fails is counted too.
    ++made;
    return m_real.CreateColorAlphaSurface(width, height, bits);
  }
  ISurface* CreateColorSurface(int width, int height, int bits) override
  {
    ++made;
    return m_real.CreateColorSurface(width, height, bits);
  }
  ISurface* CreateAlphaSurface(int width, int height) override
  {
    ++made;
    return m_real.CreateAlphaSurface(width, height);
  }
  int made = 0;

private:
  surfacefactory::CSurfaceFactory m_real;
};

TEST(DecoderFactories, EachDecoderMakesItsPicturesWithTheFactoryItIsMadeWith)
{
  // Declared before the decoders, so they are destroyed after them. Inside this unnamed namespace
  // the name means the class above and hides the one in the fixture header.
  CountingFactory first, second;
  const auto a = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(&first));
  const auto b = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(&second));
  const auto png = testsupport::writers::WritePng(testsupport::writers::GradientPicture(4, 4));
  const int size = static_cast<int>(png.size());
  common::CRef<ICGSurface> picture = common::CRef<ICGSurface>::Adopt(a->Decode(png.data(), size));
  ASSERT_TRUE(picture);
  EXPECT_EQ(first.made, 1);
  EXPECT_EQ(second.made, 0);
  picture = common::CRef<ICGSurface>::Adopt(b->Decode(png.data(), size));
  ASSERT_TRUE(picture);
  // The first count must stay at 1 while the second goes from 0 to 1; a factory shared between
  // decoders would show up here.
  EXPECT_EQ(first.made, 1);
  EXPECT_EQ(second.made, 1);
  decodecg::CDecodeCG none(nullptr);
  EXPECT_EQ(none.Decode(png.data(), size), nullptr);
}

}  // namespace
}  // namespace graphics_test
