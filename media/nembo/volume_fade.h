#pragma once
// A volume fade on one output buffer. The fade runs on a thread of its own and samples
// its curve from the timer; a fade of duration 0 is how a channel's volume is set at
// once (it also ends a running fade).
#include <cstdint>

#include "foundation/thread/event.h"
#include "foundation/thread/thread.h"
#include "media/nembo/sound_buffer.h"

namespace nembo {

// The share 0..1 of the way a fade of `curve` has gone at t (0..1), in single precision.
float FadeCurveValue(int32_t curve, float t);

class CVolumeFade {
public:
  // Neither the buffer nor the timer is held; both outlive the fade.
  CVolumeFade(ISoundBuffer* buffer, ITimer* timer);
  CVolumeFade(const CVolumeFade&) = delete;
  CVolumeFade& operator=(const CVolumeFade&) = delete;
  // Ends a running fade where it is.
  ~CVolumeFade();

  // From the buffer's volume to `volume` (clamped to 0..1) over `durationMs`; curves 0-7
  // (others run linear). A running fade ends first.
  bool Start(int32_t durationMs, float volume, bool stopAtEnd, int32_t curve);
  bool IsRunning();
  // Ends a running fade where it is; always true.
  bool Stop();

private:
  static unsigned ThreadMain(void* self);
  void Run();

  ISoundBuffer* m_buffer;
  ITimer* m_timer;
  // Written only by Start, after any running fade has ended.
  bool m_stopAtEnd = false;
  int32_t m_duration = 0;
  float m_target = 0.0f;
  int32_t m_curve = 0;
  thread::CThread m_thread;
  thread::CEvent m_cancel;  // set to end a running fade
  bool m_hasEvent = false;
};

}  // namespace nembo
