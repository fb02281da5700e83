// Difference pictures in the CG archive: composed over their base, chains of them, and
// bases that lead back to a picture being composed.
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "tests/graphics/decodecg/decoder_fixture.h"
#include "testsupport/writers/dcf_writer.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::archive::SEntryLayout;
using testsupport::writers::DcfLayout;
using testsupport::writers::RandomPicture;
using testsupport::writers::WriteDcf;
using testsupport::writers::WritePng;
using testsupport::writers::WriteQnt;

// Writes archives in which a difference picture names another entry as its base, and loads them by
// name through the fixture's manager. A base may be a difference itself, so one load follows the
// chain down to a plain picture and composes on the way back. The expected pixels are worked out
// separately by WithTiles. Chains that cannot be completed must give no picture and leave nothing
// in the cache.
std::vector<uint8_t> Difference(const std::string& base, const Picture& picture, std::vector<uint8_t> flags)
{
  DcfLayout layout;
  layout.baseName = base;
  layout.flags = std::move(flags);
  layout.picture = WriteQnt(picture);
  return WriteDcf(layout);
}

// `to` with the tiles of `from` whose flag is set.
Picture WithTiles(Picture to, const Picture& from, const std::vector<uint8_t>& flags)
{
  // Flags run row by row over 16x16 tiles. With a width of 48 there are 3 across, so flag 5 is
  // column 2, row 1, and its pixels start at (32, 16). The width must be at least 16, or `across`
  // is a zero divisor.
  const int across = to.width / 16;
  for (size_t t = 0; t < flags.size(); ++t) {
    if (!flags[t]) continue;
    const int x0 = int(t % size_t(across)) * 16, y0 = int(t / size_t(across)) * 16;
    for (int y = y0; y < y0 + 16; ++y)
      for (int x = x0; x < x0 + 16; ++x)
        for (int c = 0; c < 4; ++c) to.At(x, y)[c] = from.At(x, y)[c];
  }
  return to;
}

class CGDifferenceTest : public CGFolder {};

TEST_F(CGDifferenceTest, ADifferenceOverADifferenceComposesTheInnerOneFirst)
{
  const Picture bg = RandomPicture(48, 32, 1), ev1 = RandomPicture(48, 32, 2), ev2 = RandomPicture(48, 32, 3);
  // The two sets overlap to tell the levels apart: tile 1 is flagged in both and shows bg, tiles 2
  // and 3 only in flags2 and show ev1, and tiles 0, 4 and 5 keep ev2's own pixels.
  const std::vector<uint8_t> flags1 = {1, 1, 0, 0, 0, 1}, flags2 = {0, 1, 1, 1, 0, 0};
  WriteArchive({{"bg", WritePng(bg)}, {"ev1", Difference("bg", ev1, flags1)}, {"ev2", Difference("ev1", ev2, flags2)}});
  ASSERT_TRUE(Init());
  auto out = Load("ev2");
  ASSERT_TRUE(out);
  ExpectPixels(out.Get(), WithTiles(ev2, WithTiles(ev1, bg, flags1), flags2), "ev2");
  // One load caches the bases it went through as well, each under its own name.
  for (const char* name : {"bg", "ev1", "ev2"}) EXPECT_TRUE(Manager().Cache()->Contains(name)) << name;
}

TEST_F(CGDifferenceTest, BasesThatLeadBackOrTooDeepFailAndLeaveTheCacheAsItWas)
{
  const Picture p = RandomPicture(16, 16, 4);
  const std::vector<uint8_t> one = {1};
  DcfLayout broken;
  broken.baseName = "bg";
  broken.flags = one;
  broken.picture = WriteQnt(p);
  // Its base "bg" is sound, so the empty cache below also shows that the damage stops the load
  // before the base is kept.
  broken.droppedFlagBytes = 1;
  std::vector<SEntryLayout> entries = {
      {"bg", WriteQnt(p)},
      {"self", Difference("self", p, one)},
      {"a", Difference("b", p, one)},
      {"b", Difference("a", p, one)},
      {"upper", Difference("UPPER", p, one)},  // the archive's own name for "upper"
      {"broken", WriteDcf(broken)},
  };
  // A chain of difference pictures as deep as allowed, and one level deeper.
  const int depth = cgmanager::kMaxComposeDepth;
  const auto chain = [](int i) {
    std::string name = "c";
    name += std::to_string(i);
    return name;
  };
  // The last link, at i == depth, rests on "bg". From c0 there are depth + 1 differences to
  // compose, from c1 exactly depth.
  for (int i = 0; i <= depth; ++i) entries.push_back({chain(i), Difference(i == depth ? "bg" : chain(i + 1), p, one)});
  WriteArchive(entries);
  ASSERT_TRUE(Init());
  for (const char* name : {"self", "a", "b", "upper", "broken", "c0"}) {
    EXPECT_FALSE(Load(name)) << name;
    // The cache is not emptied between names, so a picture left by one failed load would show up
    // here.
    EXPECT_EQ(Manager().Cache()->Count(), 0u) << name;
  }
  EXPECT_TRUE(Load("c1"));  // kMaxComposeDepth levels
}

}  // namespace
}  // namespace graphics_test
