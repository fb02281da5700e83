#pragma once
// The static buffer: the whole sound decoded once into one mixer buffer. A thread of its
// own counts passes (1 once, n times, 0 until stopped) by the buffer's stop
// notifications and ends the sound; the position is measured by the timer. Without a
// device the sound ends by the timer instead.
#include <atomic>
#include <memory>
#include <string>

#include "foundation/thread/critical_section.h"
#include "foundation/thread/event.h"
#include "foundation/thread/thread.h"
#include "media/nembo/sound_buffer.h"
#include "media/nembo/wave_format.h"
#include "platform/audio/mixer.h"

namespace nembo {

class CStaticBuffer : public ISoundBuffer {
public:
  CStaticBuffer(std::shared_ptr<platform::audio::Mixer> device, ITimer* timer,
                std::shared_ptr<std::atomic<bool>> deviceLostShown);
  CStaticBuffer(const CStaticBuffer&) = delete;
  CStaticBuffer& operator=(const CStaticBuffer&) = delete;
  ~CStaticBuffer() override;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Load(const void* data, uint32_t size) override;
  bool Unload() override;
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override { return IsThreadRunning(); }
  bool SetVolume(float volume) override;
  float GetVolume() override { return m_volume; }
  int32_t GetPosition() override;
  int32_t GetLength() override { return static_cast<int32_t>(m_lengthMs); }
  bool SetLoopCount(int32_t count) override;
  int32_t GetLoopCount() override { return m_passCount; }
  bool SetLoopPoints(uint32_t, uint32_t) override { return false; }
  bool Pause() override { return false; }
  bool Resume() override { return false; }
  bool IsPaused() override { return false; }
  bool Seek(int32_t ms) override;
  bool StartThread() override;
  bool IsThreadRunning() override { return m_thread.IsRunning(); }

private:
  static unsigned ThreadMain(void* self);
  unsigned RunNotify();
  // True when the buffer's state could not be read (time then does not count).
  bool PollStatus();

  std::atomic<int> m_refCount{1};
  std::atomic<float> m_volume{0.0f};
  std::shared_ptr<std::atomic<bool>> m_deviceLostShown;
  ITimer* m_timer;
  std::shared_ptr<platform::audio::Mixer> m_device;
  std::unique_ptr<platform::audio::SoundBuffer> m_buffer;
  std::atomic<int32_t> m_passCount{1};
  std::atomic<uint32_t> m_passStart{0xFFFFFFFFu};
  uint32_t m_interruptionStart = 0xFFFFFFFFu;
  uint32_t m_lengthMs = 0;
  uint32_t m_dataSize = 0;
  thread::CThread m_thread;
  thread::CEvent m_stopEvent;
  thread::CEvent m_notifyEvent;
  thread::CCriticalSection m_lock;
  std::string m_pendingReport;
  CWaveFormat m_format;
};

}  // namespace nembo
