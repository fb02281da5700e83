/*
 * Keeps a block of PCM and its playing state for a mixer that reaches both through the shared
 * core. Lock copies a region out and Unlock copies it back, with one region open at a time. Play
 * and Stop only flip flags; both cursors are derived from one 32.32 frame position. State changes
 * happen under the core's lock, while Stop runs its notification under the separate notifyLock,
 * which the destructor takes to wait for it.
 */
#include "platform/audio/sound_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer_core.h"

namespace platform::audio {

SoundBuffer::SoundBuffer(std::shared_ptr<MixerCore> core, const PcmFormat& format, uint32_t bytes)
    : m_core(std::move(core)), m_format(format)
{
  // The division drops a partial frame: with a block of 4 bytes, a request for 10 bytes gives 2
  // frames and 8 bytes of data.
  m_frames = bytes / format.BlockAlign();
  // Whole frames only; the 8-bit silence is the mid value.
  m_data.assign(static_cast<size_t>(m_frames) * format.BlockAlign(), format.bitsPerSample == 8 ? 0x80 : 0);
  // Widened to 64 bits before the shift so the rate is not lost. A source at half of kOutputRate
  // gets 0x80000000, half a source frame per output frame.
  m_step = (static_cast<uint64_t>(format.samplesPerSec) << 32) / kOutputRate;
}

SoundBuffer::~SoundBuffer()
{
  {
    // The inner scope gives this lock back before the wait below. A running notification that
    // calls a method such as GetStatus needs it, so waiting while holding it would deadlock.
    std::lock_guard hold(m_core->lock);
    auto& v = m_core->voices;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // A notification of ours taken out by the mixer may still be running.
  std::lock_guard wait(m_core->notifyLock);
}

uint32_t SoundBuffer::PlayCursorLocked() const
{
  // The upper 32 bits are the whole frame; the fraction is dropped, so the cursor always falls on
  // a frame boundary.
  return static_cast<uint32_t>(m_position >> 32) * m_format.BlockAlign();
}

uint32_t SoundBuffer::WriteCursorLocked() const
{
  // One device callback of output, in whole source frames.
  const uint64_t ahead = (uint64_t{kCallbackFrames} * m_format.samplesPerSec + kOutputRate - 1) / kOutputRate;
  // The frame count was rounded up, so a fractional rate ratio never places this cursor short of
  // what one callback consumes. The modulo wraps it to the start of the buffer.
  return static_cast<uint32_t>((PlayCursorLocked() + ahead * m_format.BlockAlign()) % GetSize());
}

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                       uint32_t* secondBytes, uint32_t flags)
{
  *first = nullptr;
  *firstBytes = 0;
  if (second) *second = nullptr;
  if (secondBytes) *secondBytes = 0;
  std::lock_guard hold(m_core->lock);
  const uint32_t size = GetSize();
  if (m_locked) return false;
  // Tested first, so this flag wins when both are given, and the caller's offset and length are
  // ignored.
  if (flags & kLockEntireBuffer) {
    offset = 0;
    bytes = size;
  } else if (flags & kLockFromWriteCursor) {
    offset = WriteCursorLocked();
  }
  if (bytes == 0 || bytes > size || offset >= size) return false;
  const uint32_t head = std::min(bytes, size - offset);
  // The two parts lie back to back in the copy. With a size of 100, offset 80 and 30 bytes, head
  // is 20 and the other 10 come from the start of the buffer.
  m_lockBytes.assign(m_data.begin() + offset, m_data.begin() + offset + head);
  m_lockBytes.insert(m_lockBytes.end(), m_data.begin(), m_data.begin() + (bytes - head));
  // A wrapped range needs somewhere to report its second part. Refusing before m_locked is set
  // leaves the buffer free for another Lock.
  if (bytes > head && !second) return false;
  m_locked = true;
  m_lockOffset = offset;
  *first = m_lockBytes.data();
  *firstBytes = head;
  if (bytes > head) {
    *second = m_lockBytes.data() + head;
    *secondBytes = bytes - head;
  }
  return true;
}

bool SoundBuffer::Unlock(uint8_t* first, uint32_t firstBytes, uint8_t* second, uint32_t secondBytes)
{
  std::lock_guard hold(m_core->lock);
  if (!m_locked || first != m_lockBytes.data() || static_cast<size_t>(firstBytes) + secondBytes > m_lockBytes.size())
    return false;
  // Only the counts passed in are written back, so a caller that filled less than it locked leaves
  // the rest of the buffer as it was.
  std::memcpy(m_data.data() + m_lockOffset, first, firstBytes);
  if (second && secondBytes > 0) std::memcpy(m_data.data(), second, secondBytes);
  m_locked = false;
  ++m_core->unlocks;
  m_lockBytes.clear();
  m_lockBytes.shrink_to_fit();
  return true;
}

bool SoundBuffer::Play(bool looping)
{
  std::lock_guard hold(m_core->lock);
  // The position is not touched, so playing after Stop resumes where the cursor stood.
  m_playing = true;
  m_looping = looping;
  return true;
}

bool SoundBuffer::Stop()
{
  std::function<void()> notify;
  {
    std::lock_guard hold(m_core->lock);
    // Copied under the lock, so SetStopNotification can replace the member while the copy runs. A
    // buffer that was already stopped does not notify again.
    if (m_playing && m_notify) notify = m_notify;
    m_playing = false;
  }
  if (notify) {
    // The core's lock is already released here, so the notification can call methods that take it,
    // such as GetStatus.
    std::lock_guard running(m_core->notifyLock);
    notify();
  }
  return true;
}

bool SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write)
{
  std::lock_guard hold(m_core->lock);
  if (play) *play = PlayCursorLocked();
  if (write) *write = WriteCursorLocked();
  return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t bytes)
{
  std::lock_guard hold(m_core->lock);
  if (bytes >= GetSize()) return false;
  // Rounds down to a frame and clears the fraction: with a block of 4, byte 10 becomes frame 2 and
  // the cursor then reads 8.
  m_position = static_cast<uint64_t>(bytes / m_format.BlockAlign()) << 32;
  return true;
}

bool SoundBuffer::SetVolume(int32_t attenuation)
{
  attenuation = std::clamp(attenuation, kSilence, 0);
  std::lock_guard hold(m_core->lock);
  m_attenuation = attenuation;
  // Stored together with the attenuation under one lock, so the two never disagree for another
  // holder of it.
  m_gain = GainForAttenuation(attenuation);
  return true;
}

int32_t SoundBuffer::GetVolume()
{
  std::lock_guard hold(m_core->lock);
  return m_attenuation;
}

bool SoundBuffer::GetStatus(uint32_t* status)
{
  // Looping is reported only while playing: a playing loop gives 1 | 4 = 5, and the same buffer
  // once stopped gives 0.
  std::lock_guard hold(m_core->lock);
  *status = (m_playing ? kStatusPlaying : 0) | (m_playing && m_looping ? kStatusLooping : 0);
  return true;
}

void SoundBuffer::SetStopNotification(std::function<void()> notify)
{
  std::lock_guard hold(m_core->lock);
  m_notify = std::move(notify);
}

}  // namespace platform::audio
