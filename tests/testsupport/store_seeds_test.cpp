// The committed fuzz seeds of the store files match their writers.
#include <gtest/gtest.h>

#include "testsupport/writers/store_files.h"

// Each call sets one named corpus against seeds freshly made by its writer. CheckSeedCorpus
// answers with a list of texts, and an empty one means a match; comparing lists makes a failure
// print the entries.
TEST(StoreFuzzSeeds, MatchTheWriters)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("msg_skip_file", testsupport::writers::MskSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("common_save_data", testsupport::writers::CsdSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("pass_register_file", testsupport::writers::PsrSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("value_file", testsupport::writers::VsfSeeds()),
            std::vector<std::string>{});
}
