// The sprite holder's fuzz seeds are the test-side writer's files; the good ones load.
#include <gtest/gtest.h>

#include "parts/sprites/sprite_holder.h"
#include "parts/sprites/text_sprite.h"
#include "sprites_fixture.h"
#include "testsupport/parts/part_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace sprites_test {
namespace {

// An empty list means the comparison found no differences, so a change in the writer's output
// needs the committed files renewed with it.
TEST(SpriteHolderSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("sprite_holder", testsupport::parts::SpriteHolderSeeds()),
            std::vector<std::string>{});
}

class SpriteHolderSeedLoads : public SpritesTest {};

TEST_F(SpriteHolderSeedLoads, TheGoodSeedsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::parts::SpriteHolderSeeds()) {
    // A fresh holder for each seed keeps a failed load from affecting the next one.
    auto* holder = new parts::sprites::CLLParts(1, &m_services);
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    // The first byte selects the version passed to Load, from 12 to 18: a byte of 20 gives 12 + 6
    // = 18. The record starts after it, so a seed needs at least one byte. The name's prefix
    // decides the expected result.
    EXPECT_EQ(holder->Load(12 + bytes[0] % 7, in), name.rfind("good", 0) == 0) << name;
    holder->Release();
  }
}

TEST(TextSpriteSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("text_sprite", testsupport::parts::TextSpriteSeeds()),
            std::vector<std::string>{});
}

TEST_F(SpriteHolderSeedLoads, TheGoodTextRecordsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::parts::TextSpriteSeeds()) {
    // Only seeds with the lowest bit of the first byte set hold records; these all load with 18.
    if (!(bytes[0] & 1)) continue;  // markup text
    auto* sprite = new parts::sprites::CTextSprite(m_services);
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    EXPECT_EQ(sprite->Load(18, in), name.rfind("good", 0) == 0) << name;
    sprite->Release();
  }
}

}  // namespace
}  // namespace sprites_test
