/*
 * Opens SDL's default output device and feeds it from the mixer: SDL calls Callback on its own
 * thread, which turns the byte length into frames and lets Mix fill the stream.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include "platform/fs/path.h"
#include "platform/window/sdl_init.h"

namespace platform::audio {

std::unique_ptr<AudioDevice> AudioDevice::Open()
{
  if (!window::InitAudio()) return nullptr;
  auto device = std::unique_ptr<AudioDevice>(new AudioDevice());
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kOutputRate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(kOutputChannels);
  want.samples = static_cast<Uint16>(kCallbackFrames);
  want.callback = &AudioDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  device->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // m_device is 0 here, so the destructor will skip its cleanup and the audio start has to be
  // undone by hand.
  if (device->m_device == 0) {
    fs::Report(std::string("audio device open failed: ") + SDL_GetError());
    window::ShutdownAudio();
    return nullptr;
  }
  // SDL opens devices paused; callbacks begin with this call.
  SDL_PauseAudioDevice(device->m_device, 0);
  return device;
}

AudioDevice::~AudioDevice()
{
  if (m_device != 0) {
    SDL_CloseAudioDevice(m_device);
    window::ShutdownAudio();
  }
}

void AudioDevice::Callback(void* self, unsigned char* stream, int length)
{
  auto* device = static_cast<AudioDevice*>(self);
  // A stereo frame takes 4 bytes, so 2048 bytes are 512 frames.
  const uint32_t frames = static_cast<uint32_t>(length) / (kOutputChannels * sizeof(int16_t));
  device->m_mixer.Mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace platform::audio
