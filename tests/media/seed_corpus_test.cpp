// The sound fuzz seeds (written by write-fuzz-seeds) each open as meant.
#include <gtest/gtest.h>

#include "media/nembo/sound_data_ogg.h"
#include "media/nembo/sound_data_wav.h"
#include "testsupport/audio/seed_sounds.h"

namespace {

TEST(SoundSeeds, OpenAsMeant)
{
  const auto wavs = testsupport::audio::SeedWavFiles();
  const auto oggs = testsupport::audio::SeedOggFiles();
  // Each seed carries the answer OpenMemory must give, so seeds meant to be refused are tested
  // too, and the name identifies the one that failed.
  for (const auto& s : wavs) {
    nembo::CSoundDataWav source;
    EXPECT_EQ(source.OpenMemory(s.bytes.data(), static_cast<uint32_t>(s.bytes.size())), s.opens) << s.name;
  }
  for (const auto& s : oggs) {
    // A new source per seed keeps one open from affecting the next.
    decodeogg::CSoundDataOgg source;
    EXPECT_EQ(source.OpenMemory(s.bytes.data(), static_cast<uint32_t>(s.bytes.size())), s.opens) << s.name;
  }
}

}  // namespace
