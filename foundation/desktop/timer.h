#pragma once
// A window timer with id 1: kMsgTimer reaches the window every period until Stop or the
// object's end.
#include "foundation/desktop/types.h"

namespace desktop {

class CTimer {
public:
  CTimer() = default;
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;
  virtual ~CTimer() { Stop(); }

  // Stops an earlier timer, then starts one on the window; always true.
  bool Start(HWND window, UINT periodMs);
  void Stop();

private:
  uintptr_t m_id = 0;
  HWND m_window = nullptr;
};

}  // namespace desktop
