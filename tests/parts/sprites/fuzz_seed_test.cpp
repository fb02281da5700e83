// The sprite holder's fuzz seeds are the test-side writer's files; the good ones load.
#include <gtest/gtest.h>

#include "parts/sprites/sprite_holder.h"
#include "sprites_fixture.h"
#include "testsupport/parts/part_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace sprites_test {
namespace {

TEST(SpriteHolderSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("sprite_holder", testsupport::parts::SpriteHolderSeeds()),
            std::vector<std::string>{});
}

class SpriteHolderSeedLoads : public SpritesTest {};

TEST_F(SpriteHolderSeedLoads, TheGoodSeedsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::parts::SpriteHolderSeeds()) {
    auto* holder = new parts::sprites::CLLParts(1);
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    EXPECT_EQ(holder->Load(12 + bytes[0] % 7, in), name.rfind("good", 0) == 0) << name;
    holder->Release();
  }
}

}  // namespace
}  // namespace sprites_test
