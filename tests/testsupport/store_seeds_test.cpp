// The committed fuzz seeds of the store files match their writers.
#include <gtest/gtest.h>

#include "testsupport/writers/store_files.h"

TEST(StoreFuzzSeeds, MatchTheWriters)
{
  EXPECT_EQ(testsupport::CheckSeedCorpus("msg_skip_file", storefiles::MskSeeds()), std::vector<std::string>{});
  EXPECT_EQ(testsupport::CheckSeedCorpus("common_save_data", storefiles::CsdSeeds()), std::vector<std::string>{});
  EXPECT_EQ(testsupport::CheckSeedCorpus("pass_register_file", storefiles::PsrSeeds()), std::vector<std::string>{});
  EXPECT_EQ(testsupport::CheckSeedCorpus("value_file", storefiles::VsfSeeds()), std::vector<std::string>{});
}
