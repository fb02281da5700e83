#pragma once
// The images the adventure message engine keeps in the program's int arrays, as the tests
// write them, byte by byte from their layouts and independent of the runtime's writers:
// the message log "ADL" (bytes, padded to whole ints) and the scene list "ADS" (ints,
// given here as their little-endian bytes).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::writers {

using Bytes = std::vector<uint8_t>;

struct LogImageEntry {
  std::vector<std::string> lines;
  std::vector<std::string> seconds;
};

// An "ADL" image; a forced entry count (>= 0) is written in place of the real one.
Bytes LogImage(const std::vector<LogImageEntry>& entries, bool enabled, const std::string& lastName,
               uint32_t version = 1, int64_t forcedCount = -1);

struct SceneImageElement {
  std::array<int32_t, 3> head{};
  std::string text;
  std::array<int32_t, 16> tail{};
};

struct SceneImageScene {
  int32_t first = 0;
  std::string text;
  std::vector<std::vector<SceneImageElement>> messages;
  std::array<int32_t, 5> middle{};
  std::vector<int32_t> listA;
  std::vector<int32_t> listB;
};

// An "ADS" image as ints; a forced scene count (>= 0) is written in place of the real one.
std::vector<int32_t> SceneImageInts(const std::vector<SceneImageScene>& scenes, int32_t version = 3,
                                    int64_t forcedCount = -1);
// The ints as the bytes of the array holding them, the lowest byte first.
Bytes IntBytes(const std::vector<int32_t>& ints);

// Seed corpora of the two images.
testsupport::seeds::SeedFiles LogImageSeeds();
testsupport::seeds::SeedFiles SceneImageSeeds();

}  // namespace testsupport::writers
