// The sound fuzz seeds (written by write-fuzz-seeds) each open as meant.
#include <gtest/gtest.h>

#include "media/nembo/sound_data_ogg.h"
#include "media/nembo/sound_data_wav.h"
#include "media/nembo/volume_save.h"
#include "testsupport/audio/seed_sounds.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

// Each seed carries its expected result, so one meant to be refused passes when OpenMemory returns
// false. A new source per seed keeps the state of one file away from the next.
TEST(SoundSeeds, OpenAsMeant)
{
  const auto wavs = testsupport::audio::SeedWavFiles();
  const auto oggs = testsupport::audio::SeedOggFiles();
  for (const auto& s : wavs) {
    nembo::CSoundDataWav source;
    EXPECT_EQ(source.OpenMemory(s.bytes.data(), static_cast<uint32_t>(s.bytes.size())), s.opens) << s.name;
  }
  for (const auto& s : oggs) {
    nembo::CSoundDataOgg source;
    EXPECT_EQ(source.OpenMemory(s.bytes.data(), static_cast<uint32_t>(s.bytes.size())), s.opens) << s.name;
  }
}

TEST(SoundSeeds, WavSeedsAreTheLoopPointCorpus)
{
  testsupport::seeds::SeedFiles files;
  for (const auto& s : testsupport::audio::SeedWavFiles()) files.emplace_back(s.name, s.bytes);
  // The check returns a list of strings and an empty one means agreement; comparing with an empty
  // vector makes a failure print the entries themselves.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("wav_loop_points", files), std::vector<std::string>{});
}

TEST(SoundSeeds, VolumeSavesReadAsMeantAndMatchTheCorpus)
{
  const auto seeds = testsupport::audio::SeedVolumeSaves();
  testsupport::seeds::SeedFiles files;
  for (const auto& s : seeds) {
    nembo::VolumeRecords records;
    EXPECT_EQ(nembo::ReadVolumeSave(s.bytes, records), s.opens) << s.name;
    // Seeds are added whether or not they read successfully, so the refused ones are compared with
    // the stored corpus too.
    files.emplace_back(s.name, s.bytes);
  }
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("volume_save", files), std::vector<std::string>{});
}

}  // namespace
