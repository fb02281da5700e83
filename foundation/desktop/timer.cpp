/*
 * Runs one window timer, remembering its window and id so that Stop can end it.
 */
#include "foundation/desktop/timer.h"

namespace desktop {

bool CTimer::Start(HWND window, UINT periodMs)
{
  Stop();
  if (platform::window::SetTimer(window, 1, periodMs)) {
    m_id = 1;
    m_window = window;
  }
  return true;
}

void CTimer::Stop()
{
  if (m_id != 0) platform::window::KillTimer(m_window, m_id);
  // With the id at 0, a further Stop skips KillTimer.
  m_id = 0;
  m_window = nullptr;
}

}  // namespace desktop
