// Writes the sound fuzz seeds when BRENVIK_WRITE_SOUND_CORPUS names a folder (with
// "sound_wav" and "sound_ogg" below it); otherwise checks that each opens as meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/nembo/sound_data_ogg.h"
#include "media/nembo/sound_data_wav.h"
#include "testsupport/audio/seed_sounds.h"

namespace {

void WriteAll(const char* sub, const std::vector<testsupport::audio::SeedSound>& seeds)
{
  const char* dir = std::getenv("BRENVIK_WRITE_SOUND_CORPUS");
  if (!dir) return;
  const auto folder = std::filesystem::path(dir) / sub;
  std::filesystem::create_directories(folder);
  for (const auto& s : seeds)
    std::ofstream(folder / s.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
}

TEST(SoundSeeds, OpenAsMeant)
{
  const auto wavs = testsupport::audio::SeedWavFiles();
  const auto oggs = testsupport::audio::SeedOggFiles();
  WriteAll("sound_wav", wavs);
  WriteAll("sound_ogg", oggs);
  for (const auto& s : wavs) {
    nembo::CSoundDataWav source;
    EXPECT_EQ(source.OpenMemory(s.bytes.data(), static_cast<uint32_t>(s.bytes.size())), s.opens) << s.name;
  }
  for (const auto& s : oggs) {
    decodeogg::CSoundDataOgg source;
    EXPECT_EQ(source.OpenMemory(s.bytes.data(), static_cast<uint32_t>(s.bytes.size())), s.opens) << s.name;
  }
}

}  // namespace
