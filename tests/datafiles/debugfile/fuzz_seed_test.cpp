// The fuzz seeds are files made by the test-side writer (written by write-fuzz-seeds).
#include "datafiles/debugfile/debug_file.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/seeds/seed_corpus.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugFileSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  // CheckSeedCorpus returns a list of strings, and an empty list means that the committed files
  // match.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("debug_file", testsupport::debuginfo::SeedFiles()),
            std::vector<std::string>{});
}

TEST(DebugFileSeeds, TheGoodSeedsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::debuginfo::SeedFiles()) {
    debugfile::CDebugFile file;
    // A seed with any other name is expected to fail, so a new good seed must be added to this
    // list.
    const bool good = name == "sample.DebugA" || name == "version3.DebugA" || name == "empty.DebugA";
    EXPECT_EQ(file.LoadBytes(bytes), good) << name;
  }
}

}  // namespace
