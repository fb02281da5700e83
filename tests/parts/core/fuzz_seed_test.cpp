// The fuzz seeds are files made by the test-side writer (written by write-fuzz-seeds).
#include <gtest/gtest.h>

#include "parts/core/part.h"
#include "parts/core/parts_table.h"
#include "parts_fixture.h"
#include "testsupport/parts/part_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

TEST(PartSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("part_record", testsupport::parts::PartRecordSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("part_envelope", testsupport::parts::PartEnvelopeSeeds()),
            std::vector<std::string>{});
}

TEST(PartSeeds, TheGoodSeedsLoadAndTheBentOnesFail)
{
  // The first byte of a seed picks the version, 12 plus its remainder by 7, so 12 to 18: a 9 gives
  // 14. The record starts after it, so a seed needs at least that one byte.
  for (const auto& [name, bytes] : testsupport::parts::PartRecordSeeds()) {
    parts::core::CGUIModel model(1280, 720);
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    EXPECT_EQ(model.Load(in, 12 + bytes[0] % 7), name[0] == 'v') << name;
  }
  parts_test::FakeHost host;
  parts::core::CGUIComponentList table(host);
  for (const auto& [name, bytes] : testsupport::parts::PartEnvelopeSeeds()) {
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    // The name test looks at the start only. Unlike the loop above, which builds a model per seed,
    // this one uses one table and number 1 throughout.
    EXPECT_EQ(table.GetOrCreateComponent(1)->Load(in, 12 + bytes[0] % 7), name.rfind("plain", 0) == 0) << name;
  }
}

}  // namespace
