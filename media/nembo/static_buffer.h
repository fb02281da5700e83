#pragma once
// The static buffer: the whole sound decoded once into one mixer buffer. A thread of its
// own counts passes (1 once, n times, 0 until stopped) by the buffer's stop
// notifications and ends the sound; the position is measured by the timer. Without a
// device the sound ends by the timer instead. It neither pauses nor takes loop points.
#include <string>

#include "media/nembo/mixer_buffer.h"

namespace nembo {

class CStaticBuffer : public CMixerBuffer {
public:
  explicit CStaticBuffer(const SMixerOutput& output);
  ~CStaticBuffer() override;

  // Playing is the thread's run: it counts the passes.
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override { return IsThreadRunning(); }
  bool Load(const void* data, uint32_t size) override;
  bool Unload() override;
  bool SetVolume(float volume) override;
  int32_t GetPosition() override;
  int32_t GetLength() override { return static_cast<int32_t>(m_lengthMs); }
  bool SetLoopCount(int32_t count) override;
  bool Seek(int32_t ms) override;

private:
  unsigned RunThread() override;
  // True when the buffer's state could not be read (time then does not count).
  bool PollStatus();

  std::atomic<uint32_t> m_passStart{0xFFFFFFFFu};
  uint32_t m_interruptionStart = 0xFFFFFFFFu;
  uint32_t m_lengthMs = 0;
  uint32_t m_dataSize = 0;
  thread::CEvent m_notifyEvent;
  std::string m_pendingReport;
};

}  // namespace nembo
