#pragma once
// The frame-rate meter: counts frames and, once at least a second has gone by, turns the
// count into frames per second. It reads the pacing clock when it has one, else the
// process-wide monotonic clock.
#include <cstdint>

#include "contracts/machine/host_faces.h"

namespace spriteengine {

class CFPS {
public:
  virtual ~CFPS() = default;

  // Starts measuring on `timer` (null: the monotonic clock): count and rate back to 0.
  void Start(korv43vm::ITimer* timer);
  // One frame; the rate is renewed when the window reaches a second.
  void Step();
  // Frames per second of the last full window; 0 before the first one closed.
  float GetRate() const { return m_rate; }
  uint32_t GetTime();

private:
  int32_t m_frameCount = 0;
  uint32_t m_windowStart = 0;
  float m_rate = 0.0f;
  korv43vm::ITimer* m_timer = nullptr;
};

}  // namespace spriteengine
