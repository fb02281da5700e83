#pragma once
// The output buffers a channel plays through, and the factory that makes them. Two
// kinds, both on the platform mixer: static (the whole sound decoded into one buffer)
// and streaming (a one-second ring refilled from the source by a thread of its own).
#include <cstdint>

#include "foundation/common/interface.h"

namespace nembo {

// The millisecond clock the buffers measure positions and time-outs by (the main
// system's timer, or a fake in tests).
class ITimer {
public:
  // Milliseconds since the timer's start (wraps at 32 bits).
  virtual unsigned Get() = 0;
  virtual ~ITimer() = default;
};

class ISoundBuffer : public IInterface {
public:
  // The sound's bytes (WAV or Ogg) are borrowed for the call only.
  virtual bool Load(const void* data, uint32_t size) = 0;
  virtual bool Unload() = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  // 0.0 .. 1.0.
  virtual bool SetVolume(float volume) = 0;
  virtual float GetVolume() = 0;
  // Milliseconds.
  virtual int32_t GetPosition() = 0;
  virtual int32_t GetLength() = 0;
  // Passes through the sound: 1 once, n times, 0 until stopped.
  virtual bool SetLoopCount(int32_t count) = 0;
  virtual int32_t GetLoopCount() = 0;
  // Sample frames.
  virtual bool SetLoopPoints(uint32_t start, uint32_t end) = 0;
  virtual bool Pause() = 0;
  virtual bool Resume() = 0;
  virtual bool IsPaused() = 0;
  virtual bool Seek(int32_t ms) = 0;
  // Whether the buffer's own thread is at work (playing, or ending a sound).
  virtual bool IsThreadRunning() = 0;
  virtual ~ISoundBuffer() = default;
};

class ISoundBufferFactory : public IInterface {
public:
  // A new empty buffer (owned by the caller): streaming or static.
  virtual ISoundBuffer* CreateBuffer(bool streaming) = 0;
  virtual ~ISoundBufferFactory() = default;
};

// The attenuation in hundredths of a decibel for a volume 0..1: -10000 at 0 and below,
// 0 at 1 and above, else trunc(2000 x log10(volume) - 0.5) in single precision.
int32_t VolumeToAttenuation(float volume);

}  // namespace nembo
