// The HUD sprites' fuzz seeds are the test-side writer's files; the good records load.
#include <gtest/gtest.h>

#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "sprites_fixture.h"
#include "testsupport/parts/hud_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace sprites_test {
namespace {

TEST(HudSpriteSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  // A mismatch prints the strings the check returned.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("hud_sprites", testsupport::parts::HudSpriteSeeds()),
            std::vector<std::string>{});
}

class HudSeedLoads : public SpritesTest {};

TEST_F(HudSeedLoads, TheGoodRecordsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::parts::HudSpriteSeeds()) {
    parts::sprites::CSprite* sprite = nullptr;
    // Byte 0 picks the sprite class; the record proper starts at byte 1, hence the analyser's
    // shifted start and shortened size.
    switch (bytes[0]) {
    case 1: sprite = new parts::sprites::CLoopCGSprite(m_services); break;
    case 2: sprite = new parts::sprites::CHGaugeSprite(m_services); break;
    case 3: sprite = new parts::sprites::CVGaugeSprite(m_services); break;
    case 4: sprite = new parts::sprites::CNumeralSprite(m_services); break;
    // Moves on before a sprite exists, so Release below never meets the null pointer.
    default: continue;  // a pattern
    }
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    // rfind at position 0 is a prefix test, so a seed's name decides its expected result: it must
    // load exactly when the name starts with "good".
    EXPECT_EQ(sprite->Load(18, in), name.rfind("good", 0) == 0) << name;
    sprite->Release();
  }
}

}  // namespace
}  // namespace sprites_test
