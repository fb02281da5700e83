#pragma once
// The buffer factory: owns the audio device (or runs without one) and makes static and
// streaming buffers on it. Without a device every buffer still works, silently, on the
// timer; the failure to open one is shown once per factory.
#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/common/ref_forms.h"
#include "media/nembo/sound_buffer.h"

namespace platform::audio {
class AudioDevice;
class Mixer;
}  // namespace platform::audio

namespace nembo {

class COutputDevice : public common::CPlainRefCount<ISoundBufferFactory> {
public:
  COutputDevice() = default;
  COutputDevice(const COutputDevice&) = delete;
  COutputDevice& operator=(const COutputDevice&) = delete;
  ~COutputDevice() override;

  // Opens the device for the game window (0: no window, so no device) and keeps the
  // timer. Always true: without a device the buffers run silently.
  bool Init(uintptr_t window, ITimer* timer);
  // The same over a mixer the caller steps by hand (tests), or over none (silent mode),
  // without touching SDL.
  bool InitWithMixer(std::shared_ptr<platform::audio::Mixer> mixer, ITimer* timer);
  // False (and the one-time message) when SDL gives no audio device.
  bool CreateDevice(uintptr_t window);

  ISoundBuffer* CreateBuffer(bool streaming) override;

  // The mixer the buffers play on; null without a device.
  platform::audio::Mixer* GetMixer() const { return m_mixer.get(); }

private:
  void ReleaseDevice();

  bool m_initFailureShown = false;
  // Shared with every buffer made here, which may outlive the factory.
  std::shared_ptr<std::atomic<bool>> m_deviceLostShown = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<platform::audio::Mixer> m_mixer;
  ITimer* m_timer = nullptr;
};

// A factory for the game window with the main system's timer; null without a timer.
ISoundBufferFactory* CreateOutputDevice(uintptr_t window, ITimer* timer);

}  // namespace nembo
