/*
 * Turns the playing buffers into interleaved stereo output. Mix works block by block under the
 * core's lock: it clears the accumulator, adds each playing voice with the MixVoice variant for
 * its format and step, stores the new position and saturates the sum. Callbacks of voices that
 * reached their end are collected and run once the lock is free. The core is shared with the
 * buffers, which it lists by plain pointer without owning them.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/mixer_core.h"

namespace platform::audio {

namespace {

// The accumulator is sized once for this many frames, so Mix must split longer requests: 1500
// frames become 1024 and 476.
constexpr uint32_t kBlockFrames = 1024;

// Widens one frame to 16-bit range: an 8-bit 0 becomes -32768, 128 becomes 0 and 255 becomes
// 32512.
template <uint32_t Bits, uint32_t Channels>
inline void LoadFrame(const uint8_t* p, int32_t& left, int32_t& right)
{
  if constexpr (Bits == 8) {
    left = (static_cast<int32_t>(p[0]) - 128) * 256;
    right = Channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : left;
  } else {
    int16_t s[2];
    // Copies just the channels present, so a mono buffer is not read past its last sample; memcpy
    // also avoids any alignment demand on the bytes.
    std::memcpy(s, p, Channels * 2);
    left = s[0];
    right = Channels == 2 ? s[1] : left;
  }
}

// A working copy of a voice's state; Mix writes back the position and the stop. position and step
// are 32.32 fixed point: the high half is the frame index, the low half the fraction.
struct VoiceView {
  const uint8_t* data;
  uint32_t frames;
  uint64_t position;
  uint64_t step;
  int32_t gain;
  bool looping;
  bool playing;
};

// Adds `frames` output frames of one voice into the accumulator; stops a one-shot voice
// at its end.
template <uint32_t Bits, uint32_t Channels, bool Resample>
void MixVoice(VoiceView& v, int32_t* acc, uint32_t frames)
{
  constexpr uint32_t kFrameBytes = Bits / 8 * Channels;
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t index = static_cast<uint32_t>(v.position >> 32);
    int32_t left, right;
    LoadFrame<Bits, Channels>(v.data + static_cast<size_t>(index) * kFrameBytes, left, right);
    if constexpr (Resample) {
      const uint32_t next = index + 1 < v.frames ? index + 1 : (v.looping ? 0 : index);
      int32_t left2, right2;
      LoadFrame<Bits, Channels>(v.data + static_cast<size_t>(next) * kFrameBytes, left2, right2);
      // Fifteen bits keep the product within int32_t: 65535 * 32767 still fits. Halfway between
      // 100 and 200, f is 16384 and the result is 150.
      const int32_t f = static_cast<int32_t>((v.position >> 17) & 0x7FFF);  // Q15
      left += ((left2 - left) * f) >> 15;
      right += ((right2 - right) * f) >> 15;
    }
    acc[2 * i] += (left * v.gain) >> 16;
    acc[2 * i + 1] += (right * v.gain) >> 16;
    v.position += v.step;
    if (v.position >= end) {
      // A one-shot voice rewinds and leaves the rest of the block as it was, so it adds silence
      // there.
      if (!v.looping) {
        v.playing = false;
        v.position = 0;
        return;
      }
      // The remainder keeps the overshoot, fraction included, so a loop doesn't drift in pitch or
      // time.
      v.position %= end;
    }
  }
}

using MixFunction = void (*)(VoiceView&, int32_t*, uint32_t);

// [bits 8/16][channels 1/2][resample]
constexpr MixFunction kMixers[2][2][2] = {
    {{MixVoice<8, 1, false>, MixVoice<8, 1, true>}, {MixVoice<8, 2, false>, MixVoice<8, 2, true>}},
    {{MixVoice<16, 1, false>, MixVoice<16, 1, true>}, {MixVoice<16, 2, false>, MixVoice<16, 2, true>}},
};

}  // namespace

int32_t GainForAttenuation(int32_t attenuation)
{
  // The silence limit gives exactly 0, and positive values can't amplify. In between, -2000 gives
  // a tenth of full gain, 6554.
  if (attenuation <= kSilence) return 0;
  if (attenuation >= 0) return 1 << 16;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, attenuation / 2000.0)));
}

// Must be called without core.lock held: a notification may call something like PlayingCount,
// which takes that non-recursive mutex.
void MixerCore::RunNotifications(MixerCore& core, std::vector<std::function<void()>>& notifications)
{
  if (notifications.empty()) return;
  std::lock_guard hold(core.notifyLock);
  for (auto& notify : notifications) notify();
  notifications.clear();
}

Mixer::Mixer() : m_core(std::make_shared<MixerCore>()) { m_core->accumulator.resize(kBlockFrames * kOutputChannels); }

Mixer::~Mixer() = default;

std::unique_ptr<SoundBuffer> Mixer::CreateBuffer(const PcmFormat& format, uint32_t bytes)
{
  // Less than one whole frame is refused, as MixVoice reads a frame before it checks for the end.
  if (!format.IsSupported() || bytes < format.BlockAlign()) return nullptr;
  auto buffer = std::unique_ptr<SoundBuffer>(new SoundBuffer(m_core, format, bytes));
  std::lock_guard hold(m_core->lock);
  m_core->voices.push_back(buffer.get());
  return buffer;
}

size_t Mixer::BufferCount() const
{
  std::lock_guard hold(m_core->lock);
  return m_core->voices.size();
}

size_t Mixer::PlayingCount() const
{
  std::lock_guard hold(m_core->lock);
  size_t n = 0;
  for (const SoundBuffer* b : m_core->voices) n += b->m_playing ? 1 : 0;
  return n;
}

uint64_t Mixer::BufferBytes() const
{
  std::lock_guard hold(m_core->lock);
  uint64_t n = 0;
  for (const SoundBuffer* b : m_core->voices) n += b->GetSize();
  return n;
}

uint64_t Mixer::UnlockCount() const
{
  std::lock_guard hold(m_core->lock);
  return m_core->unlocks;
}

void Mixer::Mix(int16_t* out, uint32_t frames)
{
  std::vector<std::function<void()>> notifications;
  while (frames > 0) {
    const uint32_t n = std::min(frames, kBlockFrames);
    {
      std::lock_guard hold(m_core->lock);
      int32_t* acc = m_core->accumulator.data();
      std::fill_n(acc, n * kOutputChannels, 0);
      for (SoundBuffer* b : m_core->voices) {
        if (!b->m_playing) continue;
        VoiceView v{b->m_data.data(), b->m_frames, b->m_position, b->m_step, b->m_gain, b->m_looping, true};
        // A step of exactly one source frame per output frame never lands between frames, so
        // interpolation is skipped.
        const bool resample = v.step != (uint64_t{1} << 32);
        kMixers[b->m_format.bitsPerSample == 16][b->m_format.channels == 2][resample](v, acc, n);
        b->m_position = v.position;
        if (!v.playing) {
          b->m_playing = false;
          if (b->m_notify) notifications.push_back(b->m_notify);
        }
      }
      for (uint32_t i = 0; i < n * kOutputChannels; ++i)
        out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
    }
    out += n * kOutputChannels;
    frames -= n;
  }
  MixerCore::RunNotifications(*m_core, notifications);
}

}  // namespace platform::audio
