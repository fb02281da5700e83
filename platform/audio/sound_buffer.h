#pragma once
// A sound buffer of the mixer, shaped like the secondary buffers the sound engine was
// written against: a block of PCM in its own format with a play cursor, a write cursor,
// Lock/Unlock for filling, looping or one-shot play, an attenuation in hundredths of a
// decibel and a stop notification.
//
// Cursors: the play cursor is the first byte the mixer has not consumed yet; the write
// cursor is one device callback (kCallbackFrames of output) ahead of it, the first byte
// that is safe to write. Lock hands out a private copy of the region, which Unlock writes
// back under the mixer's lock, so the mixer never reads half-written bytes.
//
// Every method may be called from any thread. The buffer may outlive its Mixer.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/pcm_format.h"

namespace platform::audio {

struct MixerCore;

class SoundBuffer {
public:
  static constexpr uint32_t kStatusPlaying = 1;
  static constexpr uint32_t kStatusLooping = 4;
  static constexpr uint32_t kLockFromWriteCursor = 1;
  static constexpr uint32_t kLockEntireBuffer = 2;

  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;
  // Leaves the mixer; a stop notification of this buffer is never running afterwards.
  ~SoundBuffer();

  uint32_t GetSize() const { return static_cast<uint32_t>(m_data.size()); }
  const PcmFormat& GetFormat() const { return m_format; }

  // Up to two regions (the second when the range wraps past the end), together `bytes`
  // long, starting at `offset` or at the write cursor. False (outputs empty) when a lock
  // is already held or the range is longer than the buffer.
  bool Lock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
            uint32_t* secondBytes, uint32_t flags);
  // Commits the regions handed out by Lock; false when they are not that lock's.
  bool Unlock(uint8_t* first, uint32_t firstBytes, uint8_t* second, uint32_t secondBytes);

  // Plays from the play cursor; a looping buffer wraps to 0 at its end, a one-shot buffer
  // stops there (and notifies).
  bool Play(bool looping);
  // Stops at the current cursor; notifies when it was playing.
  bool Stop();
  bool GetCurrentPosition(uint32_t* play, uint32_t* write);
  // Moves the play cursor to the frame holding the byte; false past the end.
  bool SetCurrentPosition(uint32_t bytes);
  // Attenuation clamped to kSilence..0; kSilence is exact silence.
  bool SetVolume(int32_t attenuation);
  int32_t GetVolume();
  // Never fails: a mixer buffer cannot be lost.
  bool GetStatus(uint32_t* status);
  // Called (on the mixer's or the stopping thread) each time the buffer stops playing.
  void SetStopNotification(std::function<void()> notify);

private:
  friend struct MixerCore;
  friend class Mixer;
  SoundBuffer(std::shared_ptr<MixerCore> core, const PcmFormat& format, uint32_t bytes);
  uint32_t PlayCursorLocked() const;
  uint32_t WriteCursorLocked() const;

  // Everything below is guarded by the core's lock.
  std::shared_ptr<MixerCore> m_core;
  PcmFormat m_format;
  uint32_t m_frames = 0;
  std::vector<uint8_t> m_data;
  uint64_t m_position = 0;  // source frames, 32.32 fixed point
  uint64_t m_step = 0;      // source frames per output frame, 32.32
  int32_t m_attenuation = 0;
  int32_t m_gain = 1 << 16;  // Q16
  bool m_playing = false;
  bool m_looping = false;
  std::function<void()> m_notify;
  // The open lock: where it starts and its private bytes.
  bool m_locked = false;
  uint32_t m_lockOffset = 0;
  std::vector<uint8_t> m_lockBytes;
};

}  // namespace platform::audio
