#pragma once
// The player every channel plays through: one output buffer plus volume fades. Fades run
// on a thread of their own and sample their curve from the timer; a fade of duration 0
// is how a volume is set at once (the player has no other volume setter).
#include <cstdint>

#include "foundation/common/interface.h"
#include "foundation/thread/event.h"
#include "foundation/thread/thread.h"
#include "media/nembo/sound_buffer.h"

class ISoundPlayer : public IInterface {
public:
  // The sound's bytes are borrowed for the call only.
  virtual bool Load(const void* data, uint32_t size) = 0;
  virtual bool Unload() = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  // The volume last set on the buffer.
  virtual float GetVolume() = 0;
  virtual int32_t GetPosition() = 0;
  virtual int32_t GetLength() = 0;
  virtual bool SetLoopCount(int32_t count) = 0;
  virtual int32_t GetLoopCount() = 0;
  virtual bool SetLoopPoints(uint32_t start, uint32_t end) = 0;
  virtual bool Pause() = 0;
  virtual bool Resume() = 0;
  virtual bool IsPaused() = 0;
  virtual bool Seek(int32_t ms) = 0;
  // Volume clamped to 0..1; curves 0-7 (others run linear).
  virtual bool Fade(int32_t durationMs, float volume, bool stopAtEnd, int32_t curve) = 0;
  virtual bool IsFading() = 0;
  // Ends a running fade where it is; always true.
  virtual bool StopFade() = 0;
  virtual bool StartFadeThread() = 0;
  virtual ~ISoundPlayer() = default;
};

namespace nembo {

// The share 0..1 of the way a fade of `curve` has gone at t (0..1), in single precision.
float FadeCurveValue(int32_t curve, float t);

class CSoundPlayer : public ISoundPlayer {
public:
  // Takes over the caller's reference to the buffer; the timer is not held.
  CSoundPlayer(ISoundBuffer* buffer, ITimer* timer);
  CSoundPlayer(const CSoundPlayer&) = delete;
  CSoundPlayer& operator=(const CSoundPlayer&) = delete;
  ~CSoundPlayer() override;

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  bool Load(const void* data, uint32_t size) override;
  bool Unload() override;
  bool Play() override { return m_buffer->Play(); }
  bool Stop() override { return m_buffer->Stop(); }
  bool IsPlaying() override { return m_buffer->IsPlaying(); }
  float GetVolume() override { return m_buffer->GetVolume(); }
  int32_t GetPosition() override { return m_buffer->GetPosition(); }
  int32_t GetLength() override { return m_buffer->GetLength(); }
  bool SetLoopCount(int32_t count) override { return m_buffer->SetLoopCount(count); }
  int32_t GetLoopCount() override { return m_buffer->GetLoopCount(); }
  bool SetLoopPoints(uint32_t start, uint32_t end) override { return m_buffer->SetLoopPoints(start, end); }
  bool Pause() override { return m_buffer->Pause(); }
  bool Resume() override { return m_buffer->Resume(); }
  bool IsPaused() override { return m_buffer->IsPaused(); }
  bool Seek(int32_t ms) override { return m_buffer->Seek(ms); }
  bool Fade(int32_t durationMs, float volume, bool stopAtEnd, int32_t curve) override;
  bool IsFading() override;
  bool StopFade() override;
  bool StartFadeThread() override;

private:
  static unsigned FadeProcedure(void* argument);
  void RunFade();

  int m_refCount = 1;
  ITimer* m_timer;
  // Written only by Fade, after any running fade has ended.
  bool m_stopAtEnd = false;
  int32_t m_fadeDuration = 0;
  float m_fadeTarget = 0.0f;
  int32_t m_fadeCurve = 0;
  thread::CThread m_fadeThread;
  thread::CEvent m_fadeEvent;  // set to cancel a running fade
  bool m_hasEvent = false;
  ISoundBuffer* m_buffer;
};

}  // namespace nembo
