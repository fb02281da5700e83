// Difference pictures read and composed over a base handed in by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/feldor/compressor.h"
#include "graphics/cgmanager/dcf_decoder.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/writers/dcf_writer.h"
#include "testsupport/writers/picture_files.h"
#include "testsupport/writers/seed_dcf.h"

namespace graphics_test {
namespace {

using testsupport::writers::DcfLayout;
using testsupport::writers::GradientPicture;
using testsupport::writers::RandomPicture;
using testsupport::writers::TileFlags;
using testsupport::writers::WriteDcf;
using testsupport::writers::WriteQnt;

// Hands out one base picture and records the names asked for.
class BaseSource final : public cgmanager::IBasePictureSource {
public:
  // Share followed by Detach gives the caller a reference of its own to release, while `base`
  // keeps its own for the next call.
  ISurface* LoadBase(const std::string& name) override
  {
    asked.push_back(name);
    return common::CRef<ISurface>::Share(base.Get()).Detach();
  }
  common::CRef<ISurface> base;
  // Grows over several decodes until a test clears it. If it is empty after a decode, the decoder
  // gave up before it turned to the base.
  std::vector<std::string> asked;
};

class DcfTest : public DecoderTest {
protected:
  // Makes a new inflater and decoder for each call, so only m_source carries anything from one
  // decode to the next. The inflater is declared first and so outlives the decoder that was given
  // its pointer.
  common::CRef<ISurface> Decode(const std::vector<uint8_t>& bytes)
  {
    auto inflater = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
    cgmanager::CDCFDecoder decoder(inflater.Get());
    return common::CRef<ISurface>::Adopt(decoder.Decode(m_source, bytes, *m_decoder.Get()));
  }
  // A well-formed file with one flag per whole tile, all set or all clear. Tests start from this
  // and change the field they are about.
  DcfLayout Layout(const Picture& picture, bool all)
  {
    DcfLayout layout;
    layout.baseName = "base";
    layout.flags = TileFlags(picture.width, picture.height, all);
    layout.picture = WriteQnt(picture);
    return layout;
  }
  BaseSource m_source;
};

TEST_F(DcfTest, FlaggedWholeTilesComeFromTheBaseAndTheRemaindersFromThePicture)
{
  // 100 / 16 leaves 6 whole tiles each way and 4 pixels over, which no flag covers. Different
  // seeds make the two pictures differ, so a pixel from the wrong one is noticed.
  const Picture base = RandomPicture(100, 100, 1), diff = RandomPicture(100, 100, 2);
  m_source.base = FromPicture(base);
  // With every flag set, pixels 0..95 both ways come from the base; with none set, the result is
  // the difference's own picture.
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "every flag set" : "no flag set");
    auto out = Decode(WriteDcf(Layout(diff, all)));
    ASSERT_TRUE(out);
    Picture expected = diff;
    // 36 whole tiles: columns and rows 96..99 are outside every tile.
    for (int y = 0; all && y < 96; ++y)
      for (int x = 0; x < 96; ++x)
        for (int c = 0; c < 4; ++c) expected.At(x, y)[c] = base.At(x, y)[c];
    ExpectPixels(out.Get(), expected, "composed");
  }
  // The base is asked for once per decode, even when no flag is set and none of its pixels are
  // used.
  EXPECT_EQ(m_source.asked, (std::vector<std::string>{"base", "base"}));
}

TEST_F(DcfTest, OnlyTheFlaggedTilesAreCopied)
{
  const Picture base = RandomPicture(48, 32, 3), diff = RandomPicture(48, 32, 4);
  m_source.base = FromPicture(base);
  DcfLayout layout = Layout(diff, false);
  layout.flags = {0, 1, 0, 1, 0, 0};  // tiles (1, 0) and (0, 1)
  auto out = Decode(WriteDcf(layout));
  ASSERT_TRUE(out);
  Picture expected = diff;
  // Three tiles make a row here, so flag 1 covers x 16..31, y 0..15 and flag 3 covers x 0..15, y
  // 16..31.
  for (auto [tx, ty] : {std::pair{1, 0}, std::pair{0, 1}})
    for (int y = ty * 16; y < ty * 16 + 16; ++y)
      for (int x = tx * 16; x < tx * 16 + 16; ++x)
        for (int c = 0; c < 4; ++c) expected.At(x, y)[c] = base.At(x, y)[c];
  ExpectPixels(out.Get(), expected, "composed");
}

TEST_F(DcfTest, TheFlagCountMustBeOnePerWholeTile)
{
  // 640 / 16 = 40 tiles across and 480 / 16 = 30 down make 1200 flags; one fewer or one more must
  // fail.
  const Picture diff = GradientPicture(640, 480);
  m_source.base = FromPicture(diff);
  for (auto [count, ok] : {std::pair{1199, false}, {1200, true}, {1201, false}}) {
    DcfLayout layout = Layout(diff, false);
    layout.flags.assign(size_t(count), 0);
    EXPECT_EQ(bool(Decode(WriteDcf(layout))), ok) << count << " flags";
  }
}

TEST_F(DcfTest, ABaseOfAnotherSizeOrKindFails)
{
  const Picture diff = GradientPicture(32, 32);
  testsupport::writers::QntOptions colourOnly;
  colourOnly.alpha = false;
  // Base and picture must agree in size and in which planes they have. The alpha mismatch is tried
  // both ways round, so it is not enough for the base to have at least what the picture has.
  struct Case {
    const char* name;
    common::CRef<ISurface> base;
    std::vector<uint8_t> picture;
  } cases[] = {
      {"wider base", FromPicture(GradientPicture(48, 32)), WriteQnt(diff)},
      {"base with alpha, picture without", FromPicture(diff), WriteQnt(diff, colourOnly)},
      {"colour-only base, picture with alpha", FromPicture(diff, true, false), WriteQnt(diff)},
      {"no base", {}, WriteQnt(diff)},
  };
  for (Case& c : cases) {
    m_source.base = c.base;
    // All flags are set, so each case would need pixels from the base.
    DcfLayout layout = Layout(diff, true);
    layout.picture = c.picture;
    EXPECT_FALSE(Decode(WriteDcf(layout))) << c.name;
  }
}

TEST_F(DcfTest, DamagedFilesFailBeforeTheBaseIsAskedFor)
{
  const Picture diff = GradientPicture(32, 32);
  m_source.base = FromPicture(diff);
  // 32x32 gives four whole tiles and so four flags, which the altered counts below contradict.
  const DcfLayout good = Layout(diff, true);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Copies the good layout and changes one thing, so each case fails for a single reason. `change`
  // is a template parameter because each lambda has a type of its own.
  const auto with = [&](const char* name, auto change) {
    DcfLayout layout = good;
    change(layout);
    cases.push_back({name, WriteDcf(layout)});
  };
  with("version 2", [](DcfLayout& l) { l.version = 2; });
  with("empty base name", [](DcfLayout& l) { l.baseName.clear(); });
  with("base name longer than the header", [](DcfLayout& l) { l.nameLength = 5; });
  with("flag stream shorter than its size", [](DcfLayout& l) { l.droppedFlagBytes = 1; });
  with("flag stream longer than its size", [](DcfLayout& l) { l.unpackedSize = 7; });
  with("unpacked size 0", [](DcfLayout& l) { l.unpackedSize = 0; });
  with("unpacked size with the top bit set", [](DcfLayout& l) { l.unpackedSize = 0x80000008u; });
  with("flag count beyond the inflated bytes", [](DcfLayout& l) { l.flagCount = 5; });
  with("flag count 0", [](DcfLayout& l) { l.flagCount = 0, l.flags.clear(); });
  with("wrong picture tag", [](DcfLayout& l) { l.pictureTag = "dcgx"; });
  with("undecodable picture", [](DcfLayout& l) { l.picture = {'x', 'y', 'z', 'w'}; });
  // 15 / 16 gives no whole tile across, so not even a single flag can match the picture, however
  // tall it is.
  with("picture narrower than a tile",
       [](DcfLayout& l) { l.picture = WriteQnt(GradientPicture(15, 200)), l.flags.clear(), l.flags.push_back(1); });
  const std::vector<uint8_t> whole = WriteDcf(good);
  // Cuts within the first bytes, further in, and just before the last byte.
  for (size_t cut : {size_t{3}, size_t{8}, size_t{30}, whole.size() - 1})
    cases.push_back({"cut", testsupport::writers::Truncated(whole, cut)});
  for (const Case& c : cases) {
    // Emptied for each case, so that a name asked for by one is not blamed on the next.
    m_source.asked.clear();
    EXPECT_FALSE(Decode(c.bytes)) << c.name;
    EXPECT_TRUE(m_source.asked.empty()) << c.name;
  }
  // The unchanged file decodes with the same base, which shows that the failures above come from
  // the changes and not from the setup.
  EXPECT_TRUE(Decode(whole));
}

TEST_F(DcfTest, TheBaseNameIsStoredRotatedByItsLength)
{
  const Picture diff = GradientPicture(16, 16);
  m_source.base = FromPicture(diff);
  // Every byte value once, and names of lengths that give each rotation amount.
  std::vector<std::string> names;
  std::string all;
  // Starts at 1, so the name has 255 bytes and no zero byte.
  for (int b = 1; b < 256; ++b) all.push_back(char(b));
  names.push_back(all);
  // 0x83 is 10000011 in binary, which no rotation by 1 to 7 bits maps onto itself, so even the
  // one-byte name is stored as something else.
  for (size_t length = 1; length <= 7; ++length) names.push_back(std::string(length, '\x83'));
  for (const std::string& name : names) {
    DcfLayout layout = Layout(diff, true);
    layout.baseName = name;
    const std::vector<uint8_t> bytes = WriteDcf(layout);
    // Stored rotated: the plain name does not appear (each name has a byte that changes).
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());
    m_source.asked.clear();
    EXPECT_TRUE(Decode(bytes));
    // The base is asked for under the exact original bytes, so reading must undo the rotation for
    // bytes above 0x7F too.
    EXPECT_EQ(m_source.asked, std::vector<std::string>{name});
  }
}

TEST(DcfSeeds, CommittedCorpusMatchesTheWriterAndEachSeedReadsAsMeant)
{
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  const common::CRef<IDecodeCG2> decoder = graphics_test::NewDecoder();
  for (const auto& seed : testsupport::writers::DcfSeeds()) {
    // Gathered for the comparison after the loop; a failed EXPECT does not end the loop, so the
    // whole set is still compared.
    files.emplace_back(seed.name, seed.bytes);
    auto inflater = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
    cgmanager::DCFContents contents;
    // Read takes the file apart without asking for a base, so no picture source is needed.
    // `seed.reads` says whether the seed is meant to be accepted.
    EXPECT_EQ(cgmanager::CDCFDecoder(inflater.Get()).Read(seed.bytes, *decoder.Get(), contents), seed.reads)
        << seed.name;
  }
  // An empty list means no differences. A change to the seeds the writer makes must therefore go
  // together with the committed corpus.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("decode_dcf", files), std::vector<std::string>{});
}

}  // namespace
}  // namespace graphics_test
