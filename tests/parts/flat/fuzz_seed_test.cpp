// The fuzz seeds of "flat_file" are the writer's files: the good ones load, the bad fail.
#include <gtest/gtest.h>

#include "flat_fixture.h"
#include "testsupport/seeds/seed_corpus.h"

namespace flat_test {
namespace {

TEST(FlatSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("flat_file", tf::FlatSeeds()), std::vector<std::string>{});
}

TEST_F(Decoding, TheGoodSeedsLoadAndTheBadOnesFail)
{
  for (const auto& [name, bytes] : tf::FlatSeeds()) EXPECT_EQ(bool(Read(bytes)), name.rfind("bad", 0) != 0) << name;
}

}  // namespace
}  // namespace flat_test
