// A flat's sound layer heard through the real sound engine, on the silent output of a
// machine without a sound device: the key frame plays the flat's own bytes in set 2.
#include <gtest/gtest.h>

#include "flat_player_fixture.h"
#include "media/nembo/nembo_sound_engine.h"
#include "parts/flat/flat_sprite.h"
#include "parts/sprites/parts_sound.h"
#include "tests/media/nembo/engine_rig.h"

namespace {

using namespace flat_test;

class FlatEngineSound : public FlatPlayer {
protected:
  void SetUp() override
  {
    FlatPlayer::SetUp();
    // The engine's own output device; no sound files.
    ASSERT_TRUE(m_engine.Init(&m_rig.mainSystem, {m_rig.hooks.openFiles, {}}));
    m_services.soundCore = [this] { return m_engine.Core(); };
  }
  nembo::CHighLevelChannelList& Sets() { return m_engine.Core()->Sets(); }
  // The playing channels of the flat set given their sound in memory (no name).
  int PlayingMemoryChannels()
  {
    int count = 0;
    Sets().ForEach([&](int number, nembo::CMultiChannelSet& set) {
      if (number != parts::sprites::kFlatSoundSet) return;
      set.ForEach([&](nembo::CSoundChannel* channel) {
        if (channel->GetName().empty() && channel->Buffer()->IsPlaying()) ++count;
      });
    });
    return count;
  }

  nembo_test::EngineRig m_rig;
  nembo::CNemboSoundEngine m_engine;
  // The sprites' services that play in the engine above, and substitutions made with them.
  parts::sprites::SSpriteServices m_services;
  parts::flat::CFlatProxyData m_soundProxy{m_services};
};

TEST_F(FlatEngineSound, ASoundKeyPlaysTheFlatsBytesInTheFlatSet)
{
  // Two seconds of sound, so that it still plays when looked at.
  testsupport::audio::WavLayout wav;
  wav.channels = 1;
  wav.bits = 8;
  wav.rate = 22050;
  wav.pcm = testsupport::audio::MakePcm(1, 8, 2 * 22050);
  Flat flat = Make(Layers({SoundLayer("se", {2}, 4)}), {tf::SoundEntry("se", testsupport::audio::MakeWav(wav))});
  ASSERT_TRUE(flat);

  auto view = common::CRef<parts::flat::CFlatView>::Adopt(
      new parts::flat::CFlatView({&parts::flat::EngineSoundPlayer(), &m_soundProxy}));
  view->SetFlatData(flat.Get());
  view->SetDrawState(parts::core::SDrawState(1280, 720));
  view->Update();
  view->AddTime(34);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 1);
  EXPECT_FALSE(Sets().IsSetPlaying(parts::sprites::kFlatSoundSet)) << "no key before frame 2";
  EXPECT_EQ(PlayingMemoryChannels(), 0);

  view->AddTime(34);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 2);
  EXPECT_TRUE(Sets().IsSetPlaying(parts::sprites::kFlatSoundSet));
  EXPECT_EQ(PlayingMemoryChannels(), 1) << "the flat's own bytes, from memory";
  EXPECT_FALSE(Sets().IsSetPlaying(parts::sprites::kPartSoundSet));
}

}  // namespace
