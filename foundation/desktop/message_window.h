#pragma once
// A top-level window whose messages go to one callback object. The owner fills the
// parameters (title, styles, size, callback) and calls Create; the callback sees every
// message from kMsgFrameCreate to kMsgDestroy and passes what it does not handle to
// DefaultWindowHandling. kMsgDestroy clears the handle, so destroying the object afterwards does
// nothing more.
#include <memory>
#include <string>

#include "foundation/desktop/types.h"

namespace desktop {

class CWindowCallback {
public:
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual ~CWindowCallback() = default;
};

// The default handling (kMsgFrameCreate succeeds, kMsgClose destroys the window).
LRESULT DefaultWindowHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CWindow {
public:
  struct CImpl {
    HWND window = nullptr;
    std::string className;
    std::string title;  // code page 932
    uint32_t exStyle = 0;
    uint32_t style = WS_OVERLAPPEDWINDOW;
    int32_t x = CW_USEDEFAULT;
    int32_t y = CW_USEDEFAULT;
    int32_t width = CW_USEDEFAULT;
    int32_t height = CW_USEDEFAULT;
    CWindowCallback* callback = nullptr;
    bool opengl = false;  // a renderer draws into it through a GL context
  };

  CWindow();
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;
  virtual ~CWindow();

  CImpl& Params() { return m_impl; }
  // Destroys an earlier window first; false when the window cannot be made.
  bool Create();
  void Destroy();
  HWND GetHandle() const { return m_impl.window; }

private:
  class CBridge;
  CImpl m_impl;
  std::unique_ptr<CBridge> m_bridge;
  platform::window::Window m_window;
};

}  // namespace desktop
