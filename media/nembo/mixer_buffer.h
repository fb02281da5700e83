#pragma once
// What the static and the streaming buffer share: a sound buffer on the platform mixer
// (or, without a device, none: the buffer then runs silently on the timer), the volume
// it was last given, its pass count, its format and the thread of its own that plays it.
#include <atomic>
#include <memory>

#include "foundation/common/ref_forms.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/event.h"
#include "foundation/thread/thread.h"
#include "media/nembo/sound_buffer.h"
#include "media/nembo/wave_format.h"
#include "platform/audio/mixer.h"

namespace nembo {

// What an output device gives each buffer it makes.
struct SMixerOutput {
  // Null without an audio device.
  std::shared_ptr<platform::audio::Mixer> device;
  ITimer* timer = nullptr;
  // Shared by every buffer of one output device, which shows a lost device once.
  std::shared_ptr<std::atomic<bool>> deviceLostShown;
};

class CMixerBuffer : public common::CLockedRefCount<ISoundBuffer> {
public:
  CMixerBuffer(const CMixerBuffer&) = delete;
  CMixerBuffer& operator=(const CMixerBuffer&) = delete;

  float GetVolume() override { return m_volume; }
  int32_t GetLoopCount() override { return m_passCount; }
  // A buffer that cannot pause or take loop points answers false.
  bool SetLoopPoints(uint32_t, uint32_t) override { return false; }
  bool Pause() override { return false; }
  bool Resume() override { return false; }
  bool IsPaused() override { return false; }

  bool IsThreadRunning() override { return m_thread.IsRunning(); }

protected:
  CMixerBuffer(const SMixerOutput& output, int32_t passCount);

  // Starts the buffer's thread, which runs RunThread.
  bool StartThread();
  virtual unsigned RunThread() = 0;
  // The one-time message box for a mixer that gives no buffer.
  void ShowDeviceLost();
  // The mixer's format of the loaded sound.
  platform::audio::PcmFormat MixerFormat()
  {
    return {m_format.GetChannels(), m_format.GetSamplesPerSec(), m_format.GetBitsPerSample()};
  }

  std::atomic<float> m_volume{0.0f};
  std::atomic<int32_t> m_passCount;
  ITimer* m_timer;
  std::shared_ptr<platform::audio::Mixer> m_device;
  // Touched under m_bufferLock (the mixer's own lock is inside it).
  std::unique_ptr<platform::audio::SoundBuffer> m_buffer;
  thread::CCriticalSection m_bufferLock;
  CWaveFormat m_format;
  thread::CThread m_thread;
  thread::CEvent m_stopEvent;

private:
  static unsigned ThreadMain(void* self);

  std::shared_ptr<std::atomic<bool>> m_deviceLostShown;
};

}  // namespace nembo
