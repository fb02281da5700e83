/*
 * Measures the frame rate over windows of at least a second; Start opens the first, and the Step
 * that closes one opens the next.
 */
#include "graphics/spriteengine/fps.h"

#include "foundation/thread/millisecond_clock.h"

namespace spriteengine {

void CFPS::Start(korv43vm::ITimer* timer)
{
  m_timer = timer;
  m_frameCount = 0;
  m_rate = 0.0f;
  m_windowStart = GetTime();
}

uint32_t CFPS::GetTime() { return m_timer ? m_timer->Get() : thread::GetMonotonicTime(); }

void CFPS::Step()
{
  ++m_frameCount;
  const uint32_t now = GetTime();
  const uint32_t elapsed = now - m_windowStart;  // wraps with the clock
  if (elapsed < 1000) return;
  // 30 frames over 1500 ms give 20.
  m_rate = static_cast<float>(m_frameCount) * 1000.0f / static_cast<float>(elapsed);
  m_frameCount = 0;
  m_windowStart = now;
}

}  // namespace spriteengine
