// The parts' sounds through the real sound engine (its output recorded): a part's click
// and on-cursor sounds in set 3, a flat's sound in set 2, both sets set up at engine
// start and released when the engine goes.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/opkfactory/opkfactory.h"
#include "media/nembo/nembo_sound_engine.h"
#include "parts/core/tree/part.h"
#include "tests/media/nembo/engine_rig.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/audio/wav_writer.h"

namespace {

using engine_test::EngineTest;

class PartsSound : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    // One loose sound, "click", found in debug mode below the start folder.
    testsupport::audio::WavLayout layout;
    layout.pcm = testsupport::audio::MakePcm(2, 16, 100);
    std::filesystem::create_directories(m_folder / "DebugData" / "01_First" / "Sound");
    ASSERT_TRUE(testsupport::audio::WriteFile((m_folder / "DebugData" / "01_First" / "Sound" / "click.wav").string(),
                                              testsupport::audio::MakeWav(layout)));
    archives = MakeOPKFactory();
    rig.hooks.openFiles = [this](nembo::CSoundFileList& files) { return files.Open("code.wex", true, archives.Get()); };
    ASSERT_TRUE(soundEngine.Init(&rig.mainSystem, rig.hooks));
    m_services.soundCore = [this] { return soundEngine.Core(); };
  }
  nembo::CHighLevelChannelList& Sets() { return soundEngine.Core()->Sets(); }

  common::CRef<IOPKFactory> archives;
  nembo_test::EngineRig rig;
  nembo::CNemboSoundEngine soundEngine;
  uint8_t bytes[64] = {};
};

TEST_F(PartsSound, FlatSoundsPlayInSetTwoAndStopWithTheEngine)
{
  ASSERT_TRUE(Engine().Init(&main));
  parts::sprites::ISound* flat = parts::sprites::CreateFlatMemorySound(m_services, bytes, sizeof bytes);
  EXPECT_TRUE(flat->Play());
  EXPECT_TRUE(Sets().IsSetPlaying(2));
  EXPECT_FALSE(Sets().IsSetPlaying(3));
  // The set allows overlap after 50 ms: a second play at once is refused, the first plays on.
  EXPECT_FALSE(flat->Play());
  Engine().StopFlatSounds();
  EXPECT_FALSE(Sets().IsSetPlaying(2));
  EXPECT_TRUE(flat->Play());
  flat->Release();
  partsEngine.reset();
  EXPECT_FALSE(Sets().IsSetPlaying(2)) << "the sound manager released the set";

  parts::sprites::ISound* named = parts::sprites::CreatePartSound(m_services, "no such sound");
  EXPECT_FALSE(named->Play());
  named->Release();
}

TEST_F(PartsSound, SoundsAndSetsStayWithTheSoundEngineOfTheirServices)
{
  // A second sound engine beside the fixture's, and services that play in it.
  nembo::CNemboSoundEngine other;
  ASSERT_TRUE(other.Init(&rig.mainSystem, rig.hooks));
  parts::sprites::SSpriteServices otherServices;
  otherServices.soundCore = [&] { return other.Core(); };
  parts::sprites::CSoundManager otherSets(&otherServices);
  otherSets.SetChannelSetOptions();

  auto* sound = parts::sprites::CreateFlatMemorySound(otherServices, bytes, sizeof bytes);
  EXPECT_TRUE(sound->Play());
  EXPECT_TRUE(other.Core()->Sets().IsSetPlaying(2));
  EXPECT_FALSE(Sets().IsSetPlaying(2));
  ASSERT_TRUE(Engine().Init(&main));
  Engine().StopFlatSounds();
  EXPECT_TRUE(other.Core()->Sets().IsSetPlaying(2)) << "the engine stops the sounds of its own sound engine only";
  EXPECT_TRUE(otherSets.ReleaseSet(2));
  EXPECT_FALSE(other.Core()->Sets().IsSetPlaying(2));
  sound->Release();
}

TEST_F(PartsSound, APartsSoundsArePlayedOnInput)
{
  ASSERT_TRUE(Engine().Init(&main));
  parts::core::CGUIScene& a = Engine().GetSceneA();
  a.GetControllers().EnableInput();
  parts::core::CGUIComponent& part = CGPart(a, 7, "red", 100, 100);
  part.GetModel().Set(&parts::core::SModelData::click, true);
  part.GetModel().SetSoundName("click", 3);
  Frame(parts_test::Mouse(1000, 700));
  auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(part.GetView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetHolder().GetSoundName(3), "click") << "handed to the holder by the update";
  Frame(parts_test::Mouse(102, 101));
  Frame(parts_test::Mouse(102, 101, {1}));
  EXPECT_FALSE(Sets().IsSetPlaying(3)) << "a press is no click";
  Frame(parts_test::Mouse(102, 101));
  EXPECT_EQ(Engine().GetClickedPartNumber(), 7);
  EXPECT_TRUE(Sets().IsSetPlaying(3));
  EXPECT_FALSE(Sets().IsSetPlaying(2));
  // A name without a sound plays nothing.
  part.GetModel().SetSoundName("none", 3);
  Frame(parts_test::Mouse(1000, 700));
  Engine().GetSoundManager().ReleaseSet(3);
  Frame(parts_test::Mouse(102, 101, {1}));
  Frame(parts_test::Mouse(102, 101));
  EXPECT_FALSE(Sets().IsSetPlaying(3));
}

}  // namespace
