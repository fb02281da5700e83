// Client size, position and the switches between window and full screen.
#include <algorithm>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/sjis.h"
#include "platform/system/clock.h"
#include "platform/window/window_frame.h"
#include "services/usernotice/message_boxes.h"
#include "shell/window/main_window.h"
#include "shell/window/service_objects.h"

namespace korv40 {
namespace pw = platform::window;
using desktop::HWND;

// Sizes and places the window, then passes the size really obtained to the updater and the engine.
// With centre set, the saved placement is ignored. Otherwise the saved size is used only if
// restorePosition is on and both saved dimensions are above zero; a first run with 0 x 0 falls
// back to the wanted size.
void CMainWindow::UpdateLayout(bool centre)
{
  HWND w = Handle();
  if (!w) return;
  const int previousWidth = m_actualWidth;
  const int previousHeight = m_actualHeight;
  const bool useWanted =
      centre || !m_setting.restorePosition || m_setting.savedClientWidth <= 0 || m_setting.savedClientHeight <= 0;
  int targetW = m_fullScreen ? m_actualWidth : (useWanted ? m_wantedWidth : m_setting.savedClientWidth);
  int targetH = m_fullScreen ? m_actualHeight : (useWanted ? m_wantedHeight : m_setting.savedClientHeight);
  int screenW = 0, screenH = 0;
  pw::GetScreenSize(screenW, screenH);
  // The window may not take the requested size at once, so the client size is read back and the
  // request repeated up to three times. Full screen only reads the size and stops after one pass.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!m_fullScreen) {
      pw::SetClientSize(*w, targetW, targetH);
      int x, y;
      if (centre || !m_setting.restorePosition) {
        x = (screenW - targetW) / 2;
        // On a 1920 x 1080 screen a 1280 x 720 client goes to 320, 180. A 1200 high one would give
        // -60, and the limit of 0 keeps its top edge on the screen.
        y = std::max(0, (screenH - targetH) / 2);
      } else {
        x = m_setting.savedX;
        y = std::max(0, m_setting.savedY);
      }
      pw::SetWindowPosition(*w, x, y);
    }
    w->GetClientSize(m_actualWidth, m_actualHeight);
    if (m_fullScreen || (m_actualWidth == targetW && m_actualHeight == targetH)) break;
  }
  // LeaveFullScreen clears fullScreenAtStart only after its layout, so returning from a completed
  // full-screen switch does not show this message.
  if (!m_setting.fullScreenAtStart && (m_actualWidth != targetW || m_actualHeight != targetH)) {
    usernotice::ShowMessageBox(common::SJIS(
        "ウィンドウのサイズが画面内に収まりませんでした。\nフルスクリーン化してプレイすることをおすすめします。"));
  }
  pw::RaiseWindow(*w);
  m_updater.SetWindowSize(m_actualWidth, m_actualHeight);
  IGraphEngine* e = m_updater.Engine();
  if (!e) return;
  e->SetBackBufferSize(m_actualWidth, m_actualHeight);
  // The size message that follows finds this size taken already and leaves the device
  // alone, so a device made at the old size is made again here; the full-screen switches
  // have released theirs and restore it themselves.
  if ((m_actualWidth != previousWidth || m_actualHeight != previousHeight) && e->HasDevice()) RebuildRendererDevice();
}

// A minimised window is restored before anything else, and a failure there or in LeaveFullScreen
// ends the reset. The centred layout then uses the wanted size, not the saved placement.
bool CMainWindow::ResetWindow()
{
  HWND w = Handle();
  if (!w) return false;
  if (pw::IsMinimized(*w) && !pw::RestoreWindow(*w)) return false;
  if (!LeaveFullScreen()) return false;
  UpdateLayout(true);
  return true;
}

// Skipped in full screen and while minimised, so the saved values keep describing the last normal
// window.
void CMainWindow::RememberPlacement()
{
  HWND w = Handle();
  if (!w || m_fullScreen || pw::IsMinimized(*w)) return;
  pw::GetWindowPosition(*w, m_setting.savedX, m_setting.savedY);
  m_setting.savedClientWidth = m_actualWidth;
  m_setting.savedClientHeight = m_actualHeight;
}

// Returns whether the window is in full screen when there is nothing to do, so a repeated call
// gives true. Otherwise m_ready is off and the updater marked as switching while the device is
// released; each way out must undo both.
bool CMainWindow::EnterFullScreen()
{
  HWND w = Handle();
  if (!w || m_fullScreen) return m_fullScreen;
  RememberPlacement();
  m_ready = false;
  m_updater.SetSwitching(true);
  m_updater.ReleaseD3DObjects();
  IGraphEngine* engine = m_updater.Engine();
  const bool hadDevice = engine && engine->HasDevice();
  if (hadDevice) engine->ReleaseForReset();

  int width = 0, height = 0;
  // The window changes only if the resolution change worked, and a failure of either step restores
  // the display.
  if (!m_display.ChangeResolution(m_wantedWidth, m_wantedHeight, width, height) ||
      !pw::SetWindowFullScreen(
          *w, m_display.GetMethod() == 2 ? pw::FullScreenKind::Desktop : pw::FullScreenKind::Exclusive)) {
    m_display.Restore();
    usernotice::ShowMessageBox(common::SJIS("フルスクリーンへの切り替えに失敗しました"));
    // The window stays as it was, and so must its presentation.
    if (hadDevice) engine->RestoreAfterReset();
    m_updater.SetSwitching(false);
    m_ready = true;
    return false;
  }
  // The new size must be in place before m_fullScreen is set and UpdateLayout runs, because in
  // full screen the layout takes the actual size as its target.
  m_actualWidth = width;
  m_actualHeight = height;
  m_updater.SetWindowSize(width, height);
  if (engine) engine->SetBackBufferSize(width, height);
  m_fullScreen = true;
  UpdateLayout(false);
  if (hadDevice && !engine->RestoreAfterReset()) {
    usernotice::ShowMessageBox(common::SJIS("Direct3Dの再構築に失敗しました"));
    m_updater.SetSwitching(false);
    m_ready = true;
    return false;
  }
  m_updater.SetSwitching(false);
  m_ready = true;
  m_setting.fullScreenAtStart = true;
  SaveSettingIfChanged();
  return true;
}

// Having no full screen to leave counts as success, which lets ResetWindow and SetFreeSize call
// this without checking first.
bool CMainWindow::LeaveFullScreen()
{
  HWND w = Handle();
  if (!m_fullScreen || !w) return true;
  m_ready = false;
  m_updater.SetSwitching(true);
  m_updater.ReleaseD3DObjects();
  IGraphEngine* engine = m_updater.Engine();
  const bool hadDevice = engine && engine->HasDevice();
  if (hadDevice) engine->ReleaseForReset();
  if (!m_display.Restore()) {
    m_updater.SetSwitching(false);
    m_ready = true;
    return false;
  }
  // Cleared before UpdateLayout, which would otherwise skip sizing and placing the window. The
  // menu is set up before it too, so the client size is set with the menu there.
  m_fullScreen = false;
  pw::SetWindowFullScreen(*w, pw::FullScreenKind::Windowed);
  SetUpMenu();
  UpdateLayout(false);
  // Without a device there is nothing to restore, and the engine pointer, which may be null then,
  // is not touched.
  bool ok = !hadDevice || engine->RestoreAfterReset();
  m_updater.SetSwitching(false);
  m_ready = true;
  m_setting.fullScreenAtStart = false;
  SaveSettingIfChanged();
  return ok;
}

IGraphEngine* CMainWindow::GetGraphEngine()
{
  return m_updater.GetGraphEngine(Handle(), m_instance, m_host.IsDebugMode());
}

bool CMainWindow::PresentFrame()
{
  return m_updater.Present(Handle(), m_instance, m_setting.presentationMode, m_host.IsDebugMode());
}

bool CMainWindow::GetCursorGamePos(int* x, int* y)
{
  HWND w = Handle();
  if (!m_active || !w) return false;
  int cx = 0, cy = 0;
  if (!pw::GetCursorClientPos(*w, cx, cy)) return false;
  // While the mouse is captured, positions outside the client area are pulled to its edge: with a
  // width of 800, -15 becomes 0 and 820 becomes 799. The inner max keeps the upper bound from
  // falling below the lower one when the size is 0.
  if (m_captureCount > 0) {
    cx = std::clamp(cx, 0, std::max(0, m_actualWidth - 1));
    cy = std::clamp(cy, 0, std::max(0, m_actualHeight - 1));
  }
  return m_updater.ClientToGame(cx, cy, x, y);
}

bool CMainWindow::SetCursorGamePos(int x, int y)
{
  HWND w = Handle();
  if (!m_active || !w) return false;
  int cx = 0, cy = 0;
  if (!m_updater.GameToClient(x, y, &cx, &cy)) return false;
  if (pw::IsMinimized(*w)) return false;
  // Unlike the reading side, a point outside the client area is refused, not clamped: with a width
  // of 800, 799 is accepted and 800 is not.
  if (cx < 0 || cy < 0 || cx >= m_actualWidth || cy >= m_actualHeight) return false;
  return pw::SetCursorClientPos(*w, cx, cy);
}

}  // namespace korv40
