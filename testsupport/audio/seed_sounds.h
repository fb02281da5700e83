#pragma once
// Seed inputs of the sound fuzz entry points, made by the test-side writers, with
// whether each is meant to open.
#include <cstdint>
#include <string>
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

}  // namespace testsupport::audio
