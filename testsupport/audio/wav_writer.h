#pragma once
// Builds RIFF WAVE files for tests, including broken ones: odd-sized chunks (written
// without a pad byte, as the reader expects), stated sizes that differ from the bytes,
// a "smpl" chunk with one loop, other "fmt " sizes. Nothing here checks what it writes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::audio {

using Bytes = std::vector<uint8_t>;

struct WavChunk {
  std::string id;  // four characters
  Bytes body;
  std::optional<uint32_t> statedSize;  // default: the body's size
};

struct WavLayout {
  uint16_t formatTag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  Bytes pcm;
  std::optional<uint32_t> fmtSize;     // default 16; more writes zero bytes after the 16
  std::optional<uint16_t> blockAlign;  // stated block align; default: channels x bits / 8
  std::optional<uint32_t> dataSize;    // stated "data" size; default: the PCM's size
  std::optional<uint32_t> loopStart;   // with loopEnd: a "smpl" chunk with one loop (frames)
  std::optional<uint32_t> loopEnd;
  std::vector<WavChunk> before;  // chunks between "fmt " and "data"
  std::vector<WavChunk> after;   // chunks after the PCM
};

Bytes MakeWav(const WavLayout& layout);

// Deterministic PCM of `frames` frames: a different saw-tooth per channel, so that channel
// order, sample order and conversions all show in the numbers. 8-bit samples are
// unsigned, 16-bit signed little-endian.
Bytes MakePcm(uint16_t channels, uint16_t bits, uint32_t frames, uint32_t seed = 1);

// Writes bytes to a file; false when that fails.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace testsupport::audio
