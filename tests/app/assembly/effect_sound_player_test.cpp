// The particle effects' sound player: an effect's sound request reaches the sound engine's
// channel sets, and nothing plays while there is no engine core.
#include <gtest/gtest.h>

#include "app/assembly/effect_sound_player.h"
#include "media/nembo/sound_core.h"
#include "media/nembo/volume_changer.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/media/nembo/recording_buffer.h"

namespace {

namespace particles = engine3d::particles;

struct EffectCoreRig {
  nembo_test::FakeTimer timer;
  nembo_test::RecordingFactory factory;
  nembo::CVolumeChanger changer{nullptr, true, true};
  nembo::CMerritSound core{&changer};
  nembo::CMerritSound* current = &core;
  assembly::CEffectSoundPlayer player{[this] { return current; }};
  uint8_t wav[64] = {};
  EffectCoreRig()
  {
    EXPECT_TRUE(core.Init(&factory, &timer, [](nembo::CSoundFileList&) { return true; }));
  }
  // The request the effect view makes when its sound starts at `startMs`.
  bool Start(int startMs)
  {
    particles::IEffectSoundPlayer& sound = player;
    if (!sound.SetChannelSetOptions(particles::kEffectSoundSet, particles::kEffectSoundRetriggerMs, true)) return false;
    return sound.HasSetManager() &&
           sound.PlaySetMemorySound(particles::kEffectSoundSet, wav, static_cast<int>(sizeof wav), startMs);
  }
};

TEST(EffectSoundPlayer, PlaysInTheEffectSetFromTheStartTimeUnderItsRetriggerRule)
{
  EffectCoreRig rig;
  ASSERT_TRUE(rig.Start(316));
  ASSERT_EQ(rig.factory.made.size(), 1u);
  EXPECT_EQ(rig.factory.made[0]->lastSeek, 316);
  EXPECT_TRUE(rig.factory.made[0]->playing);
  EXPECT_TRUE(rig.core.Sets().IsSetPlaying(particles::kEffectSoundSet));

  // The set's options are the effect's: a restart younger than 200 ms is refused, an older
  // one overlaps in a channel of its own.
  rig.factory.made[0]->position = particles::kEffectSoundRetriggerMs - 1;
  EXPECT_FALSE(rig.Start(0));
  EXPECT_EQ(rig.factory.made.size(), 1u);
  rig.factory.made[0]->position = particles::kEffectSoundRetriggerMs + 1;
  ASSERT_TRUE(rig.Start(0));
  ASSERT_EQ(rig.factory.made.size(), 2u);
  EXPECT_EQ(rig.factory.made[1]->lastSeek, 0);
  EXPECT_TRUE(rig.factory.made[0]->playing);
  EXPECT_TRUE(rig.factory.made[1]->playing);

  // Empty data is refused by the engine and reported as such.
  particles::IEffectSoundPlayer& sound = rig.player;
  EXPECT_FALSE(sound.PlaySetMemorySound(particles::kEffectSoundSet, rig.wav, 0, 0));
  EXPECT_FALSE(sound.PlaySetMemorySound(particles::kEffectSoundSet, nullptr, 10, 0));
}

TEST(EffectSoundPlayer, WithoutAnEngineCoreNothingPlays)
{
  EffectCoreRig rig;
  rig.current = nullptr;
  particles::IEffectSoundPlayer& sound = rig.player;
  EXPECT_FALSE(sound.SetChannelSetOptions(particles::kEffectSoundSet, particles::kEffectSoundRetriggerMs, true));
  EXPECT_FALSE(sound.HasSetManager());
  EXPECT_FALSE(sound.PlaySetMemorySound(particles::kEffectSoundSet, rig.wav, static_cast<int>(sizeof rig.wav), 0));
  EXPECT_TRUE(rig.factory.made.empty());
  EXPECT_FALSE(rig.core.Sets().HasSet(particles::kEffectSoundSet));

  // The engine made again later is the one the player reaches.
  rig.current = &rig.core;
  EXPECT_TRUE(rig.Start(0));
  EXPECT_EQ(rig.factory.made.size(), 1u);

  // The process's player follows the sound row, which this program never creates.
  EXPECT_FALSE(assembly::ProcessEffectSoundPlayer()->HasSetManager());
}

}  // namespace
