// The window settings interface and the GUID table of the window's services.
#include <algorithm>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/sjis.h"
#include "platform/system/clock.h"
#include "platform/window/window_frame.h"
#include "services/usernotice/message_boxes.h"
#include "shell/ostrel/joystick.h"
#include "shell/window/main_window.h"
#include "shell/window/service_objects.h"

namespace korv40 {
namespace pw = platform::window;
using desktop::HWND;

// Saves only after ApplyWindowSetting accepts the change, so an unknown kind or a refused renderer
// option leaves without a save.
bool CMainWindow::WindowSettingSet(int kind, int value)
{
  if (!ApplyWindowSetting(kind, value)) return false;
  SaveSettingIfChanged();
  return true;
}

// The kind numbers 0 to 6 are shared with WindowSettingGet, so a new kind needs the same number in
// both. Kinds 0 to 2 act only when the value differs from the stored one, which spares a needless
// mode switch or redraw; 3 to 6 are just stored.
bool CMainWindow::ApplyWindowSetting(int kind, int value)
{
  const bool flag = value != 0;
  switch (kind) {
  case 0:
    if (flag != m_setting.keepDesktopResolution) {
      m_setting.keepDesktopResolution = flag;
      m_display.SetMethod(flag ? 2 : 0);
      // EnterFullScreen reads the display method only on entry, where 2 gives the Desktop kind and
      // anything else Exclusive. A window already in full screen must therefore leave and enter
      // again to take the new method.
      if (m_fullScreen) {
        LeaveFullScreen();
        platform::system::SleepMilliseconds(200);
        EnterFullScreen();
      }
    }
    return true;
  case 1:
    if (value != m_setting.presentationMode) {
      m_setting.presentationMode = value;
      // PresentFrame passes the stored mode on to the updater, so the mode must be assigned before
      // this call.
      PresentFrame();
    }
    return true;
  case 2:
    if (flag != m_setting.rendererOption1) {
      // The renderer option is set before the stored flag. If it is refused, the flag keeps its
      // old value and a later call with the same value tries again.
      if (!m_updater.Options().Set(1, flag ? 1 : 0)) return false;
      m_setting.rendererOption1 = flag;
      PresentFrame();
    }
    return true;
  case 3: m_setting.restorePosition = flag; return true;
  case 4: m_setting.minimiseWhenDeactivated = flag; return true;
  case 5: m_setting.confirmReturnToTitle = flag; return true;
  case 6: m_setting.confirmExit = flag; return true;
  default: return false;
  }
}

// Flags come back as 0 or 1. A null pointer or an unknown kind returns false and writes nothing.
bool CMainWindow::WindowSettingGet(int kind, int* value)
{
  if (!value) return false;
  switch (kind) {
  case 0: *value = m_setting.keepDesktopResolution; return true;
  case 1: *value = m_setting.presentationMode; return true;
  case 2: *value = m_setting.rendererOption1; return true;
  case 3: *value = m_setting.restorePosition; return true;
  case 4: *value = m_setting.minimiseWhenDeactivated; return true;
  case 5: *value = m_setting.confirmReturnToTitle; return true;
  case 6: *value = m_setting.confirmExit; return true;
  default: return false;
  }
}

// The result is a bare void*, so each branch first casts to the exact interface asked for; the
// receiver must cast back to that same type, since no base adjustment can happen afterwards. An
// unknown identifier gives null.
void* CMainWindow::GetInterface(const GUID& g)
{
  Services& s = *m_services;
  if (g == guids::IWindow || g == guids::IMainWindow || g == guids::IMainWindow2 || g == guids::IMainWindow3) {
    return static_cast<IMainWindow*>(&s.proxy);
  }
  if (g == guids::IWinMsg) return static_cast<IWinMsg*>(&s.winMsg);
  if (g == guids::IWindowActiveState) return static_cast<IWindowActiveState*>(&s.active);
  if (g == guids::IWindowSetting) return static_cast<IWindowSetting*>(&s.setting);
  if (g == guids::IOpenWeb) return static_cast<IOpenWeb*>(&s.openWeb);
  if (g == guids::IReset) return static_cast<IReset*>(&s.reset);
  // One reset object serves both identifiers, each through its own base.
  if (g == guids::IReset2) return static_cast<IReset2*>(&s.reset);
  if (g == guids::IShutdown) return static_cast<IShutdown*>(this);
  if (g == guids::ITimer) return static_cast<ITimer*>(&m_timer);
  if (g == guids::IMouseWheel) return static_cast<IMouseWheel*>(&s.wheel);
  if (g == guids::IMouseCursorPos) return static_cast<IMouseCursorPos*>(&s.cursorPos);
  if (g == guids::IInputDevice) return static_cast<IInputDevice*>(&s.inputDevice);
  if (g == guids::IFullScreen) return static_cast<IFullScreen*>(&s.fullScreen);
  if (g == guids::IDXOption) return static_cast<IDXOption*>(&m_updater.Options());
  if (g == guids::IDisableScreensaver) return static_cast<IDisableScreensaver*>(&m_screensaver);
  if (g == guids::IMouseCursorConfig) return static_cast<IMouseCursorConfig*>(&s.cursorConfig);
  if (g == guids::IHideMouseCursorByGame) return static_cast<IHideMouseCursorByGame*>(&s.hideCursor);
  if (g == guids::IJoystick) {
    // Handed out with a reference for the receiver.
    m_joystick->AddRef();
    return static_cast<IJoystick*>(m_joystick);
  }
  if (g == guids::IGraphEngine) return GetGraphEngine();
  if (g == guids::CInputString) return &m_inputString;
  return nullptr;
}

// ---- proxy slots that need more than a field ----

void CMainWindow::Services::CMainWindowProxy::SetClientSize(int width, int height)
{
  // The wanted size must be stored before UpdateLayout, which reads it. In full screen the layout
  // keeps the current size, and the wanted one counts once the window is windowed again.
  m.m_wantedWidth = width;
  m.m_wantedHeight = height;
  m.m_updater.SetViewSize(width, height);
  m.UpdateLayout(false);
}

void CMainWindow::Services::CMainWindowProxy::SetPosition(int x, int y)
{
  if (!m.m_fullScreen && m.Handle()) pw::SetWindowPosition(*m.Handle(), x, y);
}

// Returns 0 both for a window at the left edge and when there is no window or its position cannot
// be read.
int CMainWindow::Services::CMainWindowProxy::GetPositionX()
{
  int x = 0, y = 0;
  return m.Handle() && pw::GetWindowPosition(*m.Handle(), x, y) ? x : 0;
}

int CMainWindow::Services::CMainWindowProxy::GetPositionY()
{
  int x = 0, y = 0;
  return m.Handle() && pw::GetWindowPosition(*m.Handle(), x, y) ? y : 0;
}

void CMainWindow::Services::CMainWindowProxy::SetFreeSize(bool on)
{
  if (on == m.m_freeSize) return;
  m.m_freeSize = on;
  if (!on) {
    // Full screen is left first, since UpdateLayout ignores the wanted size while it is on. The
    // base size set next is then applied by the last UpdateLayout.
    m.LeaveFullScreen();
    m.m_wantedWidth = m.m_baseWidth;
    m.m_wantedHeight = m.m_baseHeight;
    m.m_updater.SetViewSize(m.m_baseWidth, m.m_baseHeight);
  }
  m.UpdateLayout(false);
}

}  // namespace korv40
