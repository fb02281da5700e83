/*
 * Checks the error that a refused file leaves behind, first as fields of DecodedPicture and then
 * as the line written to stderr. The first test calls the decoder classes directly through a
 * common function type, so one table can cover BMP, TGA and QNT. The second takes the error of a
 * direct decode as its model and expects the fixture's decoder to print the same text. Both also
 * check that a good file reports nothing.
 */
#include <functional>
#include <string>

#include "graphics/decodecg/decode_bmp.h"
#include "graphics/decodecg/decode_qnt.h"
#include "graphics/decodecg/decode_tga.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::writers::RandomPicture;
using testsupport::writers::Truncated;

using Decoder = std::function<bool(ISurfaceFactory&, const std::vector<uint8_t>&, decodecg::DecodedPicture&)>;
// Wraps a decoder class in a function, because the class takes its factory when it is made and the
// table needs one type for all of them. The decoder lives for a single call.
template <class T>
Decoder With()
{
  return [](ISurfaceFactory& f, const std::vector<uint8_t>& b, decodecg::DecodedPicture& out) {
    return T(f).Decode(b, out);
  };
}

// A refused file comes back with where the reader stopped and what it was reading.
TEST_F(DecoderTest, RefusedFilesCarryTheReadersError)
{
  const auto p = RandomPicture(5, 3, 11);
  const auto qnt = testsupport::writers::WriteQnt(p);
  auto notQnt = qnt;
  notQnt[1] = 'X';
  testsupport::writers::BmpOptions compressed;
  compressed.compression = 1;
  const auto bmp = testsupport::writers::WriteBmp(p);
  // The offset is where the reader had got to, not where the field lies: a BMP keeps its
  // compression at byte 30, but the error carries 50. The cut rows give 54, just after the 14 + 40
  // bytes of headers, and the count 3 is the picture's height.
  struct Case {
    const char* name;
    Decoder decode;
    std::vector<uint8_t> bytes;
    size_t offset;  // 0: not checked
    std::string field;
    std::string what;  // the start of the reason
  } cases[] = {
      {"BMP compressed", With<decodecg::CDecodeBMP>(), testsupport::writers::WriteBmp(p, compressed), 50, "compression",
       "not supported"},
      {"BMP rows cut short", With<decodecg::CDecodeBMP>(), Truncated(bmp, bmp.size() - 1), 54, "pixel rows",
       "count 3 does not fit"},
      {"TGA header cut", With<decodecg::CDecodeTGA>(), Truncated(testsupport::writers::WriteTga(p), 10), 0, "header",
       "truncated"},
      {"QNT signature", With<decodecg::CDecodeQNT>(), notQnt, 4, "signature", "not QNT"},
      {"QNT alpha cut", With<decodecg::CDecodeQNT>(), Truncated(qnt, qnt.size() - 3), 0, "alpha data", "truncated"},
  };
  for (const auto& c : cases) {
    CountingFactory factory;
    decodecg::DecodedPicture out;
    EXPECT_FALSE(c.decode(factory, c.bytes, out)) << c.name;
    EXPECT_EQ(out.error.field, c.field) << c.name;
    // rfind with position 0 can match just at the start, so this asks whether the reason begins
    // with the given text and leaves the rest of it free.
    EXPECT_EQ(out.error.what.rfind(c.what, 0), 0u) << c.name << ": " << out.error.what;
    if (c.offset) {
      EXPECT_EQ(out.error.offset, c.offset) << c.name;
    }
  }
  // A good file leaves the error empty.
  CountingFactory factory;
  decodecg::DecodedPicture out;
  EXPECT_TRUE(decodecg::CDecodeQNT(factory).Decode(qnt, out));
  EXPECT_TRUE(out.error.field.empty());
}

// The process's decoder writes a refused file's error as one debugger line; a decoded
// file and one of no known kind write nothing.
TEST_F(DecoderTest, RefusedFileWritesOneDebugLine)
{
  const auto p = RandomPicture(4, 4, 3);
  const auto qnt = testsupport::writers::WriteQnt(p);
  const auto cut = Truncated(qnt, qnt.size() - 3);
  decodecg::DecodedPicture expected;
  CountingFactory factory;
  // Done before the capture starts, so that the captured text comes from the three decodes below
  // alone.
  ASSERT_FALSE(decodecg::CDecodeQNT(factory).Decode(cut, expected));

  testing::internal::CaptureStderr();
  EXPECT_FALSE(Decode(cut));
  EXPECT_TRUE(Decode(qnt));
  // 64 bytes of value 7 match no kind, so no decoder gets to report an error.
  EXPECT_FALSE(Decode(std::vector<uint8_t>(64, 7)));
  const std::string err = testing::internal::GetCapturedStderr();
  // Comparing the whole output also proves that the other two decodes wrote nothing.
  EXPECT_EQ(err, "[debug] " + expected.error.Describe() + "\n");
  EXPECT_EQ(err.rfind("[debug] QNT: offset ", 0), 0u) << err;
  EXPECT_NE(err.find(", alpha data: truncated"), std::string::npos) << err;
}

}  // namespace
}  // namespace graphics_test
