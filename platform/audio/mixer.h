#pragma once
// The pull-based mixer: every call to Mix produces the next frames of output (44,100 Hz,
// signed 16-bit, stereo) from the buffers that are playing. The audio device calls it
// from its callback; tests call it directly and so step the output by hand.
//
// Conversion: 8-bit unsigned samples become 16-bit ((x - 128) << 8), mono is copied to
// both channels, and 22,050 Hz sources are resampled to 44,100 Hz by linear
// interpolation between neighbouring frames (at the exact 1:2 ratio every other output
// frame is an original frame and the ones between are midpoints). A looping buffer
// interpolates across its end into its start; a one-shot buffer holds its last frame.
// Each voice is scaled by 10^(attenuation / 2000) in Q16, voices are summed in 32 bits
// and the sum is saturated to 16 bits.
#include <cstdint>
#include <memory>

#include "platform/audio/pcm_format.h"
#include "platform/audio/sound_buffer.h"

namespace platform::audio {

class Mixer {
public:
  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  ~Mixer();

  // A stopped buffer of `bytes` bytes of silence in a supported format; null for any
  // other format or an empty size. The caller owns it.
  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes);

  // Writes `frames` stereo frames (2 x frames samples) and advances every playing buffer.
  void Mix(int16_t* out, uint32_t frames);

  // Buffers that exist on this mixer, and those of them playing.
  size_t BufferCount() const;
  size_t PlayingCount() const;
  // The bytes those buffers hold together.
  uint64_t BufferBytes() const;
  // Successful Unlocks on this mixer's buffers so far: lets a test see that a refill
  // has landed before it mixes on.
  uint64_t UnlockCount() const;

private:
  std::shared_ptr<MixerCore> m_core;
};

// Gain in Q16 for an attenuation in hundredths of a decibel.
int32_t GainForAttenuation(int32_t attenuation);

}  // namespace platform::audio
