#pragma once
// The shape of PCM the mixer accepts and the fixed shape of its output.
#include <cstdint>

namespace platform::audio {

// Output of the mixer and of the audio device: signed 16-bit, interleaved stereo.
inline constexpr uint32_t kOutputRate = 44100;
inline constexpr uint32_t kOutputChannels = 2;
// Frames per device callback; also the distance of the write cursor ahead of the play
// cursor.
inline constexpr uint32_t kCallbackFrames = 512;

struct PcmFormat {
  uint32_t channels = 2;           // 1 or 2
  uint32_t samplesPerSec = 44100;  // 22050 or 44100
  uint32_t bitsPerSample = 16;     // 8 (unsigned) or 16 (signed)

  uint32_t BlockAlign() const { return channels * bitsPerSample / 8; }
  // The formats a buffer can be made with.
  bool IsSupported() const
  {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           (samplesPerSec == 22050 || samplesPerSec == 44100);
  }
};

// Attenuation in hundredths of a decibel, 0 (full) down to kSilence.
inline constexpr int32_t kSilence = -10000;

}  // namespace platform::audio
