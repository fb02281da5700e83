// The archive fuzz seeds are archives made by the test-side writer.
#include "testsupport/archive/seed_archives.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzSeeds, MatchTheWriter)
{
  using namespace testsupport::archive;
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("archive_entries", ArchiveEntrySeeds()), std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("archive_v2", ArchiveSeeds(2)), std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("archive_v3", ArchiveSeeds(3)), std::vector<std::string>{});
}

}  // namespace
