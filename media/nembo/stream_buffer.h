#pragma once
// The streaming buffer: a one-second ring played in a loop while a thread of its own
// refills the half that is not playing from the source, between the loop points and for
// the number of passes asked; it also carries out pause, resume and seek.
//
// Locks nest in one order only: position, refill, buffer (the mixer's own lock is
// innermost). Stop holds the stop lock alone while it waits for the thread.
//
// Without a device the ring is virtual: its play cursor comes from the timer and the
// refills read the source into a scratch block, so passes, the end of the stream,
// positions past one second and seeks behave as with a device. A refill whose read fails
// ends the stream after the bytes it did read, instead of replaying the ring for ever.
#include <optional>
#include <vector>

#include "media/nembo/mixer_buffer.h"
#include "media/nembo/sound_data.h"

namespace nembo {

class CStreamBuffer : public CMixerBuffer {
public:
  explicit CStreamBuffer(const SMixerOutput& output);
  ~CStreamBuffer() override;

  // Loading sets the loop points to the whole sound.
  bool Load(const void* data, uint32_t size) override;
  bool SetLoopPoints(uint32_t start, uint32_t end) override;
  bool SetLoopCount(int32_t count) override;
  bool Unload() override;
  // Pause, resume and seek are handed to the thread.
  bool Play() override;
  bool Pause() override;
  bool Resume() override;
  bool Seek(int32_t ms) override;
  bool Stop() override;
  bool IsPaused() override { return m_paused; }
  bool IsPlaying() override { return !m_paused && IsThreadRunning(); }
  // 0 while stopped.
  int32_t GetLength() override { return IsThreadRunning() ? static_cast<int32_t>(m_lengthMs) : 0; }
  int32_t GetPosition() override;
  bool SetVolume(float volume) override;

private:
  // The ring, with or without a device.
  uint32_t PlayCursor();
  uint32_t WriteCursor();
  // Loop copy of `length` bytes into the ring at `offset` (wrapping); a failed read
  // leaves silence after the bytes read.
  bool FillRing(uint32_t offset, uint32_t length);
  bool LoopCopy(uint8_t* destination, uint32_t length);
  // Whether the last pass has been written or a read failed.
  bool HasEnded() const;
  bool RefillHalf(uint32_t half);
  bool OnPause();
  bool OnSeek();
  uint32_t LoopStartBytes() const { return m_loopStart * m_format.BytesPerFrame(); }
  uint32_t LoopEndBytes() const { return m_loopEnd * m_format.BytesPerFrame(); }

  unsigned RunThread() override;

  uint32_t m_ringSize = 0;
  ISoundData* m_source = nullptr;
  int32_t m_passesWritten = 0;
  std::atomic<uint32_t> m_loopStart{0};
  std::atomic<uint32_t> m_loopEnd{0};
  uint32_t m_position = 0;
  std::optional<uint32_t> m_seekTarget;  // handed to the thread, not yet taken
  uint32_t m_playTime = 0;               // timer at the last Play
  uint32_t m_timerStart = 0;
  uint32_t m_pauseStart = 0;
  uint32_t m_pausedDuration = 0;
  uint32_t m_nextHalf = 0;
  int32_t m_baseOffset = 0;
  std::optional<uint32_t> m_pendingBase;
  std::atomic<bool> m_paused{false};
  // Set once the last pass (or a failed read) was written: the ring then plays out.
  bool m_ending = false;
  bool m_draining = false;  // the half after the last sound holds silence
  uint32_t m_lengthMs = 0;
  std::vector<uint8_t> m_scratch;  // the ring's bytes when there is no device
  thread::CEvent m_pauseEvent;
  thread::CEvent m_seekEvent;
  thread::CCriticalSection m_positionLock;
  thread::CCriticalSection m_refillLock;
  thread::CCriticalSection m_stopLock;
};

}  // namespace nembo
