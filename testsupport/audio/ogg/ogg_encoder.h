#pragma once
// Encodes 16-bit PCM into an Ogg Vorbis stream in memory, for fixtures made at test time.
#include <cstdint>
#include <vector>

namespace testsupport::audio {

// `pcm` is interleaved signed 16-bit; `quality` is the encoder's VBR quality (-0.1..1).
// Empty on an encoder failure.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, int channels, long rate, float quality = 0.3f);

}  // namespace testsupport::audio
