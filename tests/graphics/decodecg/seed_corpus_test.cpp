// Every decoder fuzz seed (written by write-fuzz-seeds) still decodes, or fails, as meant.
#include "graphics/decodecg/decode_bmp.h"
#include "graphics/decodecg/decode_png.h"
#include "graphics/decodecg/decode_qnt.h"
#include "graphics/decodecg/decode_tga.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/seed_pictures.h"

namespace graphics_test {
namespace {

// Runs one decoder class directly, without detecting the kind first, so a seed reaches the decoder
// it was written for whatever its first bytes are.
template <class Decoder>
bool DecodeWith(const std::vector<uint8_t>& bytes)
{
  surfacefactory::CSurfaceFactory factory;
  decodecg::DecodedPicture out;
  return Decoder(factory).Decode(bytes, out);
}

TEST(PictureSeeds, EachSeedDecodesAsMeant)
{
  const auto seeds = testsupport::writers::PictureSeeds();
  for (const auto& seed : seeds) {
    ASSERT_FALSE(seed.bytes.empty()) << seed.name;
    // Exactly 65536 bytes is still allowed. The two assertions end the test at the first bad seed,
    // while the comparison below carries on with the rest.
    ASSERT_LE(seed.bytes.size(), 65536u) << seed.name;
    // Stays false when no folder name matches, so seeds for a further decoder need a line of their
    // own here.
    bool ok = false;
    if (seed.folder == "decode_qnt") ok = DecodeWith<decodecg::CDecodeQNT>(seed.bytes);
    if (seed.folder == "decode_png") ok = DecodeWith<decodecg::CDecodePNG>(seed.bytes);
    if (seed.folder == "decode_bmp") ok = DecodeWith<decodecg::CDecodeBMP>(seed.bytes);
    if (seed.folder == "decode_tga") ok = DecodeWith<decodecg::CDecodeTGA>(seed.bytes);
    EXPECT_EQ(ok, seed.decodes) << seed.folder << "/" << seed.name;
  }
}

}  // namespace
}  // namespace graphics_test
