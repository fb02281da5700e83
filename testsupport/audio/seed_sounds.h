#pragma once
// Seed inputs of the sound fuzz entry points, made by the test-side writers, with
// whether each is meant to open.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::audio {

struct SeedSound {
  std::string name;
  std::vector<uint8_t> bytes;
  bool opens = false;
};

std::vector<SeedSound> SeedWavFiles();
// In testsupport_ogg (needs the encoder).
std::vector<SeedSound> SeedOggFiles();

// "Volume.sav" images: 0, a group count, then volume, mute and 0 per group. `opens`:
// whether the file reads in full.
std::vector<uint8_t> VolumeSaveBytes(const std::vector<std::pair<uint8_t, uint8_t>>& groups);
std::vector<SeedSound> SeedVolumeSaves();

}  // namespace testsupport::audio
