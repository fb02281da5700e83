/*
 * Encodes small random surfaces and checks the bytes in two ways: decoded again and compared pixel
 * by pixel, and held directly against the header fields and the output of a separate writer. The
 * fixture keeps one encoder and one decoder, and gtest builds a new fixture object for each test,
 * so no state passes between tests. Encode turns the encoder's result into a plain vector, with an
 * empty one standing for a null result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/encodecg/encode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/graphics/decodecg/test_decoder.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::writers::RandomPicture;

class EncoderTest : public ::testing::Test {
protected:
  void SetUp() override { m_encoder = CreateEncodeCG(); }
  // The encoder is a raw pointer, so its reference is given back by hand; the decoder sits in a
  // CRef and needs no such call.
  void TearDown() override { m_encoder->Release(); }
  std::vector<uint8_t> Encode(ISurface* s)
  {
    IMemory* m = m_encoder->Encode(s, 0);
    if (!m) return {};
    const auto* p = static_cast<const uint8_t*>(m->GetData());
    // Copied before the release below, because the data belongs to m.
    std::vector<uint8_t> bytes(p, p + m->GetSize());
    m->Release();
    return bytes;
  }
  common::CRef<ICGSurface> Decode(const std::vector<uint8_t>& b)
  {
    return common::CRef<ICGSurface>::Adopt(m_decoder->Decode(b.data(), static_cast<int>(b.size())));
  }
  common::CRef<IDecodeCG2> m_decoder = graphics_test::NewDecoder();
  IEncodeCG* m_encoder = nullptr;
};

// Reads four bytes in the machine's own order without a range check, so the caller must know that
// at + 4 bytes exist. The memcpy allows any alignment.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at)
{
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(EncoderTest, RoundTripOfEveryKindIsExact)
{
  struct Kind {
    bool color, alpha;
  } kinds[] = {{true, true}, {true, false}, {false, true}};
  for (const auto& k : kinds)
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {3, 5}, {64, 33}}) {
      // The seed follows the size, 38 for 5x3 and 26 for 3x5, so the three kinds share one picture
      // per size.
      const Picture p = RandomPicture(w, h, static_cast<uint32_t>(w * 7 + h));
      auto source = FromPicture(p, k.color, k.alpha);
      const auto bytes = Encode(source.Get());
      ASSERT_FALSE(bytes.empty());
      auto decoded = Decode(bytes);
      ASSERT_TRUE(decoded) << w << "x" << h;
      EXPECT_EQ(decoded->HasColor(), k.color);
      EXPECT_EQ(decoded->HasAlpha(), k.alpha);
      EXPECT_EQ(decoded->GetOffsetX(), 0);
      EXPECT_EQ(decoded->GetOffsetY(), 0);
      const Picture back = ToPicture(decoded.Get());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 4; ++c) {
            // Colour-only pictures come back opaque; alpha-only ones without colour.
            const uint8_t want = c == 3 ? (k.alpha ? p.At(x, y)[3] : 255) : (k.color ? p.At(x, y)[c] : 0);
            ASSERT_EQ(back.At(x, y)[c], want) << w << "x" << h << " (" << x << ", " << y << ") " << c;
          }
    }
}

// The header of version 2 and a stream packed at level 9 with the default window and
// memory: byte for byte what an independent writer of the format produces.
TEST_F(EncoderTest, FileMatchesTheFormatByteForByte)
{
  const Picture p = RandomPicture(7, 4, 99);
  auto surface = FromPicture(p);
  const auto bytes = Encode(surface.Get());
  ASSERT_GE(bytes.size(), 68u);
  EXPECT_EQ(std::memcmp(bytes.data(), "QNT\0", 4), 0);
  // Entry i sits at byte 4 + 4 * i, behind the four-byte magic: the width 7 is entry 4 at byte 20.
  // The last entry is at byte 32, so the two stream sizes follow at 36 and 40.
  const int32_t expected[] = {2, 68, 0, 0, 7, 4, 24, 1};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Int32At(bytes, 4 + 4 * i), expected[i]) << i;
  const int32_t colorSize = Int32At(bytes, 36), alphaSize = Int32At(bytes, 40);
  EXPECT_EQ(bytes.size(), 68u + colorSize + alphaSize);
  for (size_t i = 44; i < 68; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[68], 0x78);
  EXPECT_EQ(bytes[69], 0xDA);  // level 9, window 32 KiB
  EXPECT_EQ(bytes, testsupport::writers::WriteQnt(p));

  auto colourOnly = FromPicture(p, true, false);
  const auto c = Encode(colourOnly.Get());
  EXPECT_EQ(Int32At(c, 40), 0);
  auto alphaOnly = FromPicture(p, false, true);
  const auto a = Encode(alphaOnly.Get());
  EXPECT_EQ(Int32At(a, 36), 0);
  // The field at byte 28 holds 24 even when no colour is stored.
  EXPECT_EQ(Int32At(a, 28), 24);
}

// A surface of another depth (here an 8-bit glyph buffer) is refused.
class EightBitSurface final : public ISurface {
public:
  int AddRef() override { return 1; }
  // The object lives on the test's stack, so counting is a constant and nothing is destroyed.
  int Release() override { return 0; }
  // Matches the pitch of 4: the last pixel (3, 3) is byte 15 of 16.
  uint8_t* GetPixelAddress(int x, int y) override { return m_bytes + x + 4 * y; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return 4; }
  int GetHeight() override { return 4; }
  int GetBitsPerPixel() override { return 8; }
  int GetPitch() override { return 4; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return false; }
  bool HasAlpha() override { return true; }

private:
  uint8_t m_bytes[16] = {};
};

TEST_F(EncoderTest, RefusesOtherDepthsAndNoSurface)
{
  EightBitSurface glyph;
  EXPECT_EQ(m_encoder->Encode(&glyph, 0), nullptr);
  EXPECT_EQ(m_encoder->Encode(nullptr, 0), nullptr);
}

}  // namespace
}  // namespace graphics_test
