// The archive fuzz seeds are archives made by the test-side writer.
#include "testsupport/archive/opk_writer.h"
#include "testsupport/seeds/seed_corpus.h"

#include <gtest/gtest.h>

namespace {

using testsupport::archive::SArchiveLayout;
using testsupport::archive::SEntryLayout;

std::vector<uint8_t> Bytes(std::string_view s)
{
  return {s.begin(), s.end()};
}

// Each layout is paired with the name that later becomes its seed file's stem. "empty" is a
// default-built layout with no entries set here, and the last three names each stand for one
// irregular shape.
std::vector<std::pair<std::string, SArchiveLayout>> SeedLayouts()
{
  SArchiveLayout basic({{"bg\\room01.png", Bytes("room one"), 1, 2},
                      {"BG/Room010.qnt", Bytes("ten")},
                      {"\x95\x5C\\sys.bmp", Bytes("sjis")},
                      {"se/click.ogg", Bytes("")}});
  // The two names agree only when both case and extension are left out of the comparison.
  SArchiveLayout duplicates({{"a.qnt", Bytes("1")}, {"A.png", Bytes("2")}}, 0);
  SArchiveLayout pastEnd({{"pad", Bytes("0123456789")}, {"late", {}, 0, 0, 8, 50}});
  SArchiveLayout badCount({{"x", Bytes("1")}});
  // The count is overwritten after construction, so the layout claims 1000 entries while listing
  // one.
  badCount.entryCount = 1000;
  return {{"basic", basic}, {"empty", SArchiveLayout()}, {"duplicates", duplicates},
          {"past_end", pastEnd}, {"bad_count", badCount}};
}

// The writer comes in as a function pointer so that one set of layouts serves both format
// versions; "basic" becomes "basic.opk".
testsupport::SeedFiles Written(std::vector<uint8_t> (*write)(const SArchiveLayout&))
{
  testsupport::SeedFiles files;
  for (const auto& [seed, layout] : SeedLayouts()) files.emplace_back(seed + ".opk", write(layout));
  return files;
}

// The entry-read seeds hold archives of both versions.
testsupport::SeedFiles EntrySeeds()
{
  testsupport::SeedFiles files;
  // Both writers yield the same file names, so the prefix keeps "v2_basic.opk" and "v3_basic.opk"
  // apart.
  for (auto& [name, bytes] : Written(testsupport::archive::WriteArchiveV2)) files.emplace_back("v2_" + name, bytes);
  for (auto& [name, bytes] : Written(testsupport::archive::WriteArchiveV3)) files.emplace_back("v3_" + name, bytes);
  return files;
}

TEST(FuzzSeeds, MatchTheWriter)
{
  EXPECT_EQ(testsupport::CheckSeedCorpus("archive_entries", EntrySeeds()), std::vector<std::string>{});
  EXPECT_EQ(testsupport::CheckSeedCorpus("archive_v2", Written(testsupport::archive::WriteArchiveV2)),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::CheckSeedCorpus("archive_v3", Written(testsupport::archive::WriteArchiveV3)),
            std::vector<std::string>{});
}

}  // namespace
