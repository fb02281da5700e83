// The engine core: free numbers, channel sets and their re-trigger rules, low-level
// channels and their volumes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <filesystem>
#include <map>
#include <string>

#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/audio/wav_writer.h"
#include "testsupport/definitions/definition_writer.h"

#include "media/nembo/sound_core.h"
#include "media/nembo/volume_changer.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/media/nembo/recording_buffer.h"

namespace {

using nembo_test::RecordingBuffer;

// The end of the range is not searched: with 1 and 2 taken, 1..4 gives 3, but with 3 taken as well
// it gives 0, for none, although 4 is free. An empty range such as 5..5 also gives 0.
TEST(FindFreeNumber, HalfOpenAndBoundedByIntMax)
{
  struct Row {
    std::vector<int> keys;
    int from, to, expected;
  };
  std::vector<int> top;
  // Stops short of INT_MAX, which is added separately, because a loop with k <= INT_MAX would
  // overflow k. The map then holds the six keys from INT_MAX - 5 to INT_MAX.
  for (int k = INT_MAX - 5; k < INT_MAX; ++k) top.push_back(k);
  top.push_back(INT_MAX);
  const Row rows[] = {
      {{}, 5, 5, 0},         {{1, 2}, 1, 4, 3}, {{1, 2, 3}, 1, 4, 0},
      {{}, 7, 9, 7},         {{5}, 5, 3, 6},    {top, INT_MAX - 5, 3, 0},  // reversed and full up to INT_MAX: no wrap
      {{-2, -1}, -2, 10, 0},                                               // 0 is free, and also means none
  };
  for (const Row& row : rows) {
    std::map<int, int> map;
    for (int k : row.keys) map[k] = 0;
    EXPECT_EQ(nembo::FindFreeKey(map, row.from, row.to), row.expected) << row.from << ".." << row.to;
  }
}

// The core is declared after the timer, factory and volume changer it is given, so it is destroyed
// before them. Moving it up would leave it with pointers to objects already gone.
struct CoreRig {
  nembo_test::FakeTimer timer;
  nembo_test::RecordingFactory factory;
  nembo::CVolumeChanger changer{nullptr, true, true};
  nembo::CMerritSound core{&changer};
  uint8_t sound[64] = {};
  CoreRig()
  {
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(core.Init(&factory, &timer, [](nembo::CSoundFileList&) { return true; }));
  }
  // Buffers are numbered in the order the factory made them; at() throws if a test asks for one
  // that was never created.
  RecordingBuffer& Buffer(size_t i) { return *factory.made.at(i); }
  bool Play(int set) { return core.PlaySetMemorySound(set, sound, sizeof sound, 0); }
};

TEST(ChannelSets, ThresholdRefusesYoungInstancesAndOverlapAddsChannels)
{
  CoreRig rig;
  // Set 2 gets a threshold of 50 and allows overlap. The positions written into the buffers below
  // stand for the age of each instance.
  ASSERT_TRUE(rig.core.Sets().SetOptions(2, 50, true));
  ASSERT_TRUE(rig.Play(2));
  ASSERT_EQ(rig.factory.made.size(), 1u);
  EXPECT_TRUE(rig.Buffer(0).playing);

  // 20 is below the threshold of 50, so the request is refused and no second buffer is made.
  rig.Buffer(0).position = 20;
  EXPECT_FALSE(rig.Play(2));
  EXPECT_EQ(rig.factory.made.size(), 1u);

  // 60 is past the threshold, so the request succeeds, and with overlap on it adds a channel while
  // the first one keeps playing.
  rig.Buffer(0).position = 60;
  ASSERT_TRUE(rig.Play(2));
  ASSERT_EQ(rig.factory.made.size(), 2u);
  EXPECT_TRUE(rig.Buffer(0).playing);
  EXPECT_TRUE(rig.Buffer(1).playing);
  EXPECT_TRUE(rig.core.Sets().IsSetPlaying(2));

  // A finished instance is collected by the next request.
  rig.Buffer(0).playing = false;
  // The instance still playing must be past the threshold too, or the request would be refused.
  rig.Buffer(1).position = 100;
  ASSERT_TRUE(rig.Play(2));
  // Reading a released buffer is valid here because the factory owns the recording buffers and
  // keeps them until it is destroyed.
  EXPECT_EQ(rig.Buffer(0).releases, 1);

  // Releasing the set keeps its options: a young instance still refuses.
  EXPECT_TRUE(rig.core.Sets().ReleaseSet(2));
  EXPECT_FALSE(rig.core.Sets().IsSetPlaying(2));
  ASSERT_TRUE(rig.Play(2));
  // The buffer made last belongs to the instance just started; at 10 it is younger than the 50 set
  // before the release.
  rig.factory.made.back()->position = 10;
  EXPECT_FALSE(rig.Play(2));
  EXPECT_FALSE(rig.core.Sets().ReleaseSet(9));
}

TEST(ChannelSets, WithoutOverlapTheSameChannelRestarts)
{
  CoreRig rig;
  ASSERT_TRUE(rig.core.Sets().SetOptions(3, 0, false));
  ASSERT_TRUE(rig.Play(3));
  rig.Buffer(0).position = 5000;  // no threshold: age does not matter
  // Taken as a plain number before the second request. Only an increase is checked, so the channel
  // may stop its buffer more than once on a restart.
  const int stops = rig.Buffer(0).stops;
  ASSERT_TRUE(rig.Play(3));
  EXPECT_EQ(rig.factory.made.size(), 1u);
  EXPECT_GT(rig.Buffer(0).stops, stops);
  EXPECT_TRUE(rig.Buffer(0).playing);
  EXPECT_FALSE(rig.core.PlaySetMemorySound(3, nullptr, 4, 0));
  EXPECT_FALSE(rig.core.PlaySetMemorySound(3, rig.sound, 0, 0));
}

TEST(LowLevelChannels, GroupsVolumesAndMissingChannels)
{
  CoreRig rig;
  // A group of -1 gives the channel its own number as group, here 1; channel 2 below keeps the 4
  // it is given.
  ASSERT_TRUE(rig.core.LoadChannelMemory(1, rig.sound, sizeof rig.sound, -1));
  EXPECT_EQ(rig.core.GetChannelGroup(1), 1);
  ASSERT_TRUE(rig.core.LoadChannelMemory(2, rig.sound, sizeof rig.sound, 4));
  EXPECT_EQ(rig.core.GetChannelGroup(2), 4);
  EXPECT_EQ(rig.core.LowLevel().FindFreeNumber(1, 10), 3);

  // A running fade keeps its volume when the channel starts playing.
  RecordingBuffer& buffer = rig.Buffer(0);
  buffer.volume = 0.0f;
  // Nothing moves the rig's timer, so the fade stays at its starting volume of 0 while its thread
  // keeps writing to the buffer.
  ASSERT_TRUE(rig.core.FadeChannel(1, 1000, 0.5f, false, 0));
  // Waits for more than one volume write, so the fade thread is known to be running before the
  // channel is played.
  EXPECT_TRUE(nembo_test::WaitUntil([&] { return buffer.volumeSets > 1; }));
  ASSERT_TRUE(rig.core.PlayChannel(1));
  // The channel's own volume is already 0.5 from the fade call; playing must not apply it while
  // the fade is running.
  EXPECT_EQ(buffer.volume.load(), 0.0f);
  EXPECT_TRUE(rig.core.StopChannelFade(1));
  // Without a fade, playing applies the channel's volume (kept from the fade call).
  ASSERT_TRUE(rig.core.PlayChannel(1));
  EXPECT_EQ(buffer.volume.load(), 0.5f);

  EXPECT_TRUE(rig.core.LowLevel().ReleaseChannel(1));
  EXPECT_FALSE(rig.core.ChannelExists(1));
  EXPECT_FALSE(rig.core.PlayChannel(1));
  // For a channel that no longer exists the position and group read as 0, and a second release
  // reports false.
  EXPECT_EQ(rig.core.GetChannelPosition(1), 0);
  EXPECT_EQ(rig.core.GetChannelGroup(1), 0);
  EXPECT_FALSE(rig.core.LowLevel().ReleaseChannel(1));
  // The rig's constructor has already initialised this core, and a second Init is refused.
  EXPECT_FALSE(rig.core.Init(&rig.factory, &rig.timer, [](nembo::CSoundFileList&) { return true; }));
}

// Named sounds take their group and loop points from the sound files.
TEST(LowLevelChannels, NamedSoundsTakeTheirInformation)
{
  namespace defs = testsupport::definitions;
  std::string folder = "sound_core_named.";
  folder += std::to_string(getpid());
  const auto dir = std::filesystem::temp_directory_path() / folder;
  // Clears what an earlier run with the same process id may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "DebugData" / "01_First" / "Sound");
  // Done before the sound files are opened, since Open below receives only the bare name code.wex
  // and no folder.
  filesystem::CFilePath::InitStartDirectory(filesystem::FromNative(dir.string()));
  const common::CRef<IOPKFactory> archives = MakeOPKFactory();
  testsupport::audio::WavLayout layout;
  layout.pcm = testsupport::audio::MakePcm(2, 16, 100);
  const auto wav = testsupport::audio::MakeWav(layout);
  const defs::Column name{3, "name"};
  const defs::Column group{1, "group"};
  const defs::Column start{1, "start"};
  const defs::Column end{1, "end"};
  const auto looped = defs::BuildDefinitionFile(
      {{"SoundInfo",
        defs::Table({name, group, start, end}, {{defs::Str("se1"), defs::Int(6), defs::Int(5), defs::Int(9)}})}});
  // This table has no start and end columns, so se2 gets a group but no loop points.
  const auto plain =
      defs::BuildDefinitionFile({{"SoundInfo", defs::Table({name, group}, {{defs::Str("se2"), defs::Int(7)}})}});
  // The two SoundInfo tables sit in separate timemap entries; se1 and se2 both have to be found,
  // so both entries must be read.
  ASSERT_TRUE(testsupport::archive::WriteBytes(
      (dir / "codeSound.opk").string(),
      testsupport::archive::WriteArchiveV3(
          {{{"se1.wav", wav}, {"se2.wav", wav}, {"timemap_1", looped}, {"timemap_2", plain}}})));
  // Outside the archive and in neither table, so this sound shows the defaults. Its 100 frames
  // give the loop 0 to 100 expected below.
  ASSERT_TRUE(testsupport::audio::WriteFile((dir / "DebugData" / "01_First" / "Sound" / "loose.wav").string(), wav));

  CoreRig rig;
  // A second core is needed because the rig's own is already initialised, with a callback that
  // opens no sound files.
  nembo::CMerritSound core{&rig.changer};
  ASSERT_TRUE(core.Init(&rig.factory, &rig.timer,
                        [&](nembo::CSoundFileList& files) { return files.Open("code.wex", true, archives.Get()); }));
  struct Row {
    const char* name;
    int group;
    std::vector<std::pair<uint32_t, uint32_t>> loops;
  };
  const Row rows[] = {{"se1", 6, {{5, 9}}},
                      {"se2", 7, {}},
                      {"loose", 1, {{0, 100}}}};  // loose: no group (streaming default), loop over its data
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nembo::CSoundChannel* channel = core.LowLevel().GetOrCreateChannel(10, true);
    // Creating the channel has just made its buffer, so the newest index is the one to inspect.
    const size_t made = rig.factory.made.size() - 1;
    ASSERT_TRUE(core.PrepareChannel(channel, row.name));
    EXPECT_EQ(channel->GetGroup(), row.group);
    EXPECT_EQ(channel->GetName(), row.name);
    EXPECT_EQ(rig.Buffer(made).loopPoints, row.loops);
    // Releasing channel 10 makes the next row start with a new channel and buffer; recorded loop
    // points add up within a buffer and would otherwise mix between rows.
    ASSERT_TRUE(core.LowLevel().ReleaseChannel(10));
  }
  EXPECT_FALSE(core.PrepareChannel(core.LowLevel().GetOrCreateChannel(11, false), "missing"));
  EXPECT_FALSE(core.PlaySetSound(2, "missing"));
  EXPECT_TRUE(core.PlaySetSound(2, "se1"));
  std::filesystem::remove_all(dir);
}

}  // namespace
