#pragma once
// The audio device: an SDL2 output at 44,100 Hz, signed 16-bit, stereo, whose callback
// pulls every frame from one Mixer. Headless runs get SDL's `dummy` driver (the
// callback runs, nothing is heard) or `disk` (the output is written to the file named by
// SDL_DISKAUDIOFILE).
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace platform::audio {

class AudioDevice {
public:
  // Opens and starts the device; null when SDL has no audio device to give (the reason
  // goes to the report function).
  static std::unique_ptr<AudioDevice> Open();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  // Stops the callback before the mixer goes.
  ~AudioDevice();

  Mixer& GetMixer() { return m_mixer; }

private:
  AudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int length);

  Mixer m_mixer;
  unsigned m_device = 0;
};

}  // namespace platform::audio
