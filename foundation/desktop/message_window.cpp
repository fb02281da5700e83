#include "foundation/desktop/message_window.h"

namespace desktop {

// Hands each platform message to the owner's callback in the wrappers' form.
class CWindow::CBridge : public platform::window::IWindowCallback {
public:
  explicit CBridge(CImpl& impl) : m_impl(impl) {}
  intptr_t WindowProc(platform::window::Window& w, const platform::window::Message& m) override
  {
    if (m.id == platform::window::kMsgDestroy) m_impl.window = nullptr;
    if (m_impl.callback) return m_impl.callback->WindowProc(&w, m.id, m.wParam, m.lParam);
    return platform::window::DefaultWindowProc(w, m);
  }

private:
  CImpl& m_impl;
};

LRESULT DefaultWindowHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!window) return 0;
  return platform::window::DefaultWindowProc(*window, platform::window::Message{window, message, wParam, lParam});
}

CWindow::CWindow() : m_bridge(std::make_unique<CBridge>(m_impl)) {}

CWindow::~CWindow() { Destroy(); }

bool CWindow::Create()
{
  Destroy();
  platform::window::Window::Params p;
  p.title = m_impl.title;
  p.width = m_impl.width == CW_USEDEFAULT ? 640 : m_impl.width;
  p.height = m_impl.height == CW_USEDEFAULT ? 480 : m_impl.height;
  p.visible = (m_impl.style & WS_VISIBLE) != 0;
  p.resizable = (m_impl.style & WS_THICKFRAME) != 0;
  p.opengl = m_impl.opengl;
  // The handle is known from the first message on, as the callback may use it at once.
  m_impl.window = &m_window;
  if (!m_window.Create(p, m_bridge.get())) {
    m_impl.window = nullptr;
    return false;
  }
  return true;
}

void CWindow::Destroy()
{
  m_window.Destroy();
  m_impl.window = nullptr;
}

}  // namespace desktop
