#include "shell/window/main_window.h"

#include <algorithm>
#include <cstdlib>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/sjis.h"
#include "foundation/desktop/message_box.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/report/report.h"
#include "foundation/thread/millisecond_clock.h"
#include "platform/input/input_state.h"
#include "platform/system/clock.h"
#include "platform/system/termination_signals.h"
#include "platform/window/sdl_init.h"
#include "platform/window/window_frame.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/shell_components.h"
#include "shell/components/stand_ins.h"
#include "shell/ostrel/input_engine.h"
#include "shell/ostrel/joystick.h"
#include "shell/window/proportional_sizing.h"
#include "shell/window/service_objects.h"

namespace korv40 {
namespace pw = platform::window;
using desktop::HWND;
using desktop::LPARAM;
using desktop::LRESULT;
using desktop::UINT;
using desktop::WPARAM;

namespace {

constexpr uint32_t kMainWindowStyle = 0x020F0000;  // clip children, system menu, frame, boxes
constexpr uintptr_t kTimerId = 1;
constexpr uint32_t kTimerPeriodMs = 200;
constexpr uint32_t kTopEdgeDelayMs = 300;

int LowWord(uintptr_t v) { return static_cast<int>(v & 0xFFFF); }
int HighWord(uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
int SignedLow(intptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int SignedHigh(intptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

// The renderer's device objects live in the window's GL context, so they go while the
// window is still there; deleting them after it would reach for a context that is gone.
void ReleaseRendererDevice(CSurfaceUpdater& updater)
{
  updater.ReleaseD3DObjects();
  if (IGraphEngine* engine = updater.Engine()) {
    engine->ReleasePluginObjects();
    engine->ReleaseDevice();
  }
}

}  // namespace

CMainWindow::CMainWindow(IWindowHost& host, pw::IDisplayModes& display)
    : m_host(host), m_display(display), m_joystick(new ostrel::CJoystick), m_services(new Services(*this))
{
  m_joystick->SetScreensaver(&m_screensaver);
  m_joystick->SetInputListener([this] {
    if (ostrel::CMouseCursor* cursor = MouseCursor()) cursor->OnJoystickInput();
  });
}

CMainWindow::~CMainWindow()
{
  m_window.Params().callback = nullptr;
  ReleaseRenderer();
  m_window.Destroy();
  if (usernotice::GetOwnerWindow() == m_window.GetHandle()) usernotice::SetOwnerWindow(nullptr);
  delete m_services;
  // The input engine may still hold the pads; they must not call back into this window.
  m_joystick->SetInputListener(nullptr);
  m_joystick->SetScreensaver(nullptr);
  m_joystick->Shutdown();
  m_joystick->Release();
  if (m_videoStarted) pw::ShutdownVideo();
}

std::unique_ptr<IShellWindow> CreateMainWindow(IWindowHost& host) { return std::make_unique<CMainWindow>(host); }

bool CMainWindow::Create(uintptr_t instance, int baseWidth, int baseHeight, const std::string& title,
                         const std::string& settingsFolder)
{
  m_instance = instance;
  if (!m_videoStarted) m_videoStarted = pw::InitVideo();
  if (!m_videoStarted) return false;

  m_settingsFolder = settingsFolder;
  m_setting.Load(settingsFolder);
  m_settingOnDisk = m_setting.ToBytes();
  m_display.SetMethod(m_setting.keepDesktopResolution ? 2 : 0);

  m_baseWidth = m_wantedWidth = baseWidth;
  m_baseHeight = m_wantedHeight = baseHeight;
  m_updater.SetViewSize(baseWidth, baseHeight);

  m_title = title;
  auto& p = m_window.Params();
  p.className = "ZorozerOviWindowClass";
  p.title = title;
  p.style = kMainWindowStyle;
  p.x = 0;
  p.y = 0;
  p.width = baseWidth;
  p.height = baseHeight;
  p.callback = this;
  p.opengl = korv40::GraphEngineDrawsWithOpenGL();
  if (!m_window.Create()) return false;
  m_ended = false;
  m_alive = true;
  usernotice::SetOwnerWindow(Handle());

  m_joystick->SetEnabled(m_host.UseJoypad());
  // Without pads the game still runs; the reason is in the report.
  if (!m_joystick->Init()) DebugPrintLine("game pads cannot be read");
  pw::SetTimer(Handle(), kTimerId, kTimerPeriodMs);
  m_accelerators.Load({
      {desktop::FVIRTKEY | desktop::FALT, pw::VK_RETURN, kCmdToggleFullScreen},
      {desktop::FVIRTKEY | desktop::FALT, 'R', kCmdAccelReturnToTitle},
      {desktop::FVIRTKEY | desktop::FALT, 'S', kCmdAccelScreenshot},
      {desktop::FVIRTKEY, static_cast<uint16_t>(pw::VK_F1 + 10), kCmdToggleFullScreenF11},
  });
  pw::StartTextInput();

  UpdateLayout(false);
  Handle()->Show(true);
  m_ready = true;
  m_updater.Options().Set(1, m_setting.rendererOption1 ? 1 : 0);
  m_active = true;
  return true;
}

void CMainWindow::SetTitle(const std::string& title)
{
  m_title = title;
  if (Handle()) Handle()->SetTitle(title);
}

// ---- the pump ----

bool CMainWindow::PumpMessages()
{
  if (m_ended || m_host.IsResetRequested() || (m_resetQuery && m_resetQuery())) return false;
  // A termination signal closes the game without the confirmation a player's close gets:
  // whoever sent it has already decided.
  if (m_alive && platform::system::TakeTerminationRequest()) Shutdown();
  // The viewers' requests are answered as the window's own messages are.
  m_host.PumpDebugTools();
  pw::Message m;
  while (pw::PeekMessage(m)) {
    if (m.id == pw::kMsgQuit) {
      m_ended = true;
      m_exitCode = static_cast<int>(static_cast<intptr_t>(m.wParam));
      return false;
    }
    if (!Handle() || !m_accelerators.Translate(Handle(), m, pw::GetKeyModifiers())) {
      pw::DispatchMessage(m);
    }
    // After a key or button the program reads the state it left before the next one
    // changes it: a quick click or tap is a press in one frame and a release in the next.
    switch (m.id) {
    case pw::kMsgKeyDown:
    case pw::kMsgKeyUp:
    case pw::kMsgSystemKeyDown:
    case pw::kMsgSystemKeyUp:
    case pw::kMsgLeftButtonDown:
    case pw::kMsgLeftButtonUp:
    case pw::kMsgRightButtonDown:
    case pw::kMsgRightButtonUp:
    case pw::kMsgMiddleButtonDown:
    case pw::kMsgMiddleButtonUp: return true;
    default: break;
    }
  }
  return true;
}

void CMainWindow::Shutdown()
{
  m_alive = false;
  if (Handle()) pw::PostMessage(Handle(), kEndOfGameMessage);
}

// ---- the window procedure ----

LRESULT CMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case pw::kMsgCreate: BuildMenus(); return 0;
  case pw::kMsgDestroy: OnDestroy(); return 0;
  case pw::kMsgSize: OnSize(SignedLow(lParam), SignedHigh(lParam)); return 0;
  case pw::kMsgActivate: OnActivate(wParam); return 0;
  case pw::kMsgPaint:
    // The last frame the program built is drawn again.
    if (!m_updater.IsSwitching() && !m_updater.IsBroken() && m_updater.Engine() && m_updater.Engine()->HasDevice()) {
      const uint64_t before = GetFrameCounts().presented;
      PresentFrame();
      if (GetFrameCounts().presented != before) CountRepaintedFrame();
    }
    return 0;
  case pw::kMsgNativeGone:
    // Destroyed from outside: the close path, without the question, which would have no
    // window to belong to.
    Shutdown();
    return 0;
  case pw::kMsgClose:
    if (m_setting.confirmExit &&
        desktop::RunMessageBox(window, common::SJIS("ゲームを終了しますか？\n\n※セーブされていないデータは失われます"),
                               m_title, desktop::kBoxQuestionIcon | desktop::kBoxYesNo) != desktop::IDYES) {
      return 0;
    }
    Shutdown();
    return 0;
  case pw::kMsgKeyDown: OnKeyDown(wParam); return 0;
  case pw::kMsgSystemKeyDown:
    // F10 opens the menu, as the menu bar's key does.
    if (wParam == pw::VK_F1 + 9) ShowMenuPopup();
    return 0;
  case pw::kMsgKeyUp: OnKeyUp(wParam); return 0;
  case pw::kMsgChar: m_inputString.OnChar(static_cast<uint8_t>(wParam)); return 0;
  case pw::kMsgCompositionStart: m_inputString.OnStartComposition(); return 0;
  case pw::kMsgCompositionEnd: m_inputString.OnEndComposition(); return 0;
  case pw::kMsgComposition: return desktop::DefaultWindowHandling(window, message, wParam, lParam);
  case pw::kMsgCommand:
    if (HighWord(wParam) == 1) {
      OnAccelerator(LowWord(wParam));
    } else if (HighWord(wParam) == 0) {
      OnCommand(LowWord(wParam));
    }
    return 0;
  case pw::kMsgSystemCommand: return OnSysCommand(window, message, wParam, lParam);
  case pw::kMsgTimer: OnTimer(); return 0;
  case pw::kMsgMouseMove:
    UpdateMouseCursor();
    TrackTopEdge(SignedHigh(lParam));
    return 0;
  case pw::kMsgLeftButtonDown:
  case pw::kMsgRightButtonDown:
  case pw::kMsgMiddleButtonDown: ++m_captureCount; return 0;
  case pw::kMsgLeftButtonUp:
  case pw::kMsgRightButtonUp:
  case pw::kMsgMiddleButtonUp:
    if (m_captureCount > 0) --m_captureCount;
    return 0;
  case pw::kMsgMouseWheel: OnWheel(static_cast<int16_t>(HighWord(wParam))); return 0;
  case kEndOfGameMessage: EndOfGame(); return 0;
  default:
    if (message >= kFirstPrivateMessage) {
      m_host.DispatchDebugMessage(reinterpret_cast<uintptr_t>(window), message, static_cast<uintptr_t>(wParam),
                                  static_cast<intptr_t>(lParam));
    }
    return desktop::DefaultWindowHandling(window, message, wParam, lParam);
  }
}

void CMainWindow::OnWheel(int delta)
{
  m_wheelRemainder += delta;
  while (m_wheelRemainder >= 120) {
    m_wheelRemainder -= 120;
    ++m_forwardNotches;
  }
  while (m_wheelRemainder <= -120) {
    m_wheelRemainder += 120;
    ++m_backwardNotches;
  }
}

void CMainWindow::OnSize(int width, int height)
{
  if (width <= 0 || height <= 0) return;
  if (width == m_actualWidth && height == m_actualHeight) return;
  const int previousWidth = m_actualWidth;
  const int previousHeight = m_actualHeight;
  m_actualWidth = width;
  m_actualHeight = height;
  m_updater.SetWindowSize(width, height);
  IGraphEngine* engine = m_updater.Engine();
  if (engine) engine->SetBackBufferSize(width, height);
  if (m_freeSize) {
    m_wantedWidth = width;
    m_wantedHeight = height;
    m_updater.SetViewSize(width, height);
  }
  ApplyAspectAfterResize(width, height, previousWidth, previousHeight);
  if (!m_ready && !(m_freeSize && engine && engine->HasDevice())) return;
  if (!engine || !engine->HasDevice()) {
    PresentFrame();
    return;
  }
  RebuildRendererDevice();
}

// The device is made again with the back buffer at the size last given to the renderer.
void CMainWindow::RebuildRendererDevice()
{
  IGraphEngine* engine = m_updater.Engine();
  if (!engine) return;
  if (!engine->ReleaseForReset()) {
    usernotice::ShowMessageBox(common::SJIS("ウィンドウサイズ変更時のDirect3Dデバイス解放に失敗しました"));
  } else if (!engine->RestoreAfterReset()) {
    usernotice::ShowMessageBox(common::SJIS("ウィンドウサイズ変更時のDirect3Dデバイス再構築に失敗しました"));
  }
}

// The desktop tells us of a drag only once it is done, so the aspect rule is applied to
// the size it left: the side that changed most (relative to the wanted ratio) is taken as
// the dragged edge, and the window is resized to the corrected size.
void CMainWindow::ApplyAspectAfterResize(int width, int height, int previousWidth, int previousHeight)
{
  HWND w = Handle();
  if (!w || m_fullScreen || m_freeSize || m_inAspectFix || !m_ready) return;
  if (m_wantedWidth <= 0 || m_wantedHeight <= 0) return;
  if (static_cast<int64_t>(width) * m_wantedHeight / m_wantedWidth == height ||
      static_cast<int64_t>(height) * m_wantedWidth / m_wantedHeight == width) {
    return;
  }
  SizingMetrics metrics;
  int screenW = 0, screenH = 0;
  pw::GetScreenSize(screenW, screenH);
  metrics.maxTrackWidth = screenW > 0 ? screenW : 1 << 15;
  metrics.maxTrackHeight = screenH > 0 ? screenH : 1 << 15;
  metrics.virtualX = -(1 << 15);
  metrics.virtualY = -(1 << 15);
  const int64_t widthChange = static_cast<int64_t>(std::abs(width - previousWidth)) * m_wantedHeight;
  const int64_t heightChange = static_cast<int64_t>(std::abs(height - previousHeight)) * m_wantedWidth;
  const int edge = widthChange >= heightChange ? kRight : kBottom;
  SizingRect rect{0, 0, width, height};
  ApplyAspectSizing(rect, edge, m_wantedWidth, m_wantedHeight, false, metrics);
  const int newW = rect.right - rect.left;
  const int newH = rect.bottom - rect.top;
  if (newW > 0 && newH > 0 && (newW != width || newH != height)) {
    m_inAspectFix = true;
    pw::SetClientSize(*w, newW, newH);
    m_inAspectFix = false;
  }
}

void CMainWindow::OnActivate(WPARAM wParam)
{
  const bool active = LowWord(wParam) != 0 && HighWord(wParam) == 0;
  m_active = active;
  m_joystick->SetAcquired(active);
  HWND w = Handle();
  if (!w) return;
  if (active) {
    pw::RaiseWindow(*w);
    PresentFrame();
    components::TellSoundWindowActive(true);
    return;
  }
  if (m_setting.minimiseWhenDeactivated && m_fullScreen) {
    m_display.Restore();
    pw::MinimizeWindow(*w);
  }
  m_captureCount = 0;
}

LRESULT CMainWindow::OnSysCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  HWND w = Handle();
  const uint32_t command = static_cast<uint32_t>(wParam) & ~0xFu;
  if ((wParam & 0xFFFF) == kCmdResetWindow) {
    ResetWindow();
    return 0;
  }
  switch (command) {
  case pw::SC_MINIMIZE:
    if (m_fullScreen) m_display.Restore();
    if (w) pw::MinimizeWindow(*w);
    return 0;
  case pw::SC_MAXIMIZE:
  case pw::SC_RESTORE:
    if (!w) return 0;
    if (m_fullScreen && pw::IsMinimized(*w)) {
      int width = 0, height = 0;
      bool back = m_display.ChangeResolution(m_wantedWidth, m_wantedHeight, width, height);
      pw::RestoreWindow(*w);
      if (!back) LeaveFullScreen();
    } else if (m_fullScreen) {
      if (command == pw::SC_RESTORE) LeaveFullScreen();
    } else if (command == pw::SC_MAXIMIZE) {
      // The desktop has maximised the frame already; full screen takes its place.
      pw::RestoreWindow(*w);
      EnterFullScreen();
    } else {
      pw::RestoreWindow(*w);
    }
    return 0;
  case pw::SC_SCREENSAVE:
  case pw::SC_MONITORPOWER:
    if (m_screensaver.IsSuppressing()) return 1;
    return desktop::DefaultWindowHandling(window, message, wParam, lParam);
  default: return desktop::DefaultWindowHandling(window, message, wParam, lParam);
  }
}

void CMainWindow::OnTimer()
{
  UpdateMouseCursor();
  UpdateInputTransform();
  // Sound follows a lost focus on the next tick rather than at once.
  if (!m_active) components::TellSoundWindowActive(false);
  HWND w = Handle();
  if (!w || !m_fullScreen || !m_active) return;
  int x = 0, y = 0;
  if (pw::GetCursorClientPos(*w, x, y)) TrackTopEdge(y);
}

// The text input places its composition in game-screen terms.
void CMainWindow::UpdateInputTransform()
{
  int width = 0, height = 0, offsetX = 0, offsetY = 0;
  m_updater.GetPlacement(width, height, offsetX, offsetY);
  const int viewWidth = m_updater.ViewWidth(), viewHeight = m_updater.ViewHeight();
  const float scaleX = viewWidth > 0 ? float(width) / float(viewWidth) : 1.0f;
  const float scaleY = viewHeight > 0 ? float(height) / float(viewHeight) : 1.0f;
  m_inputString.SetScreenTransform(scaleX, offsetX, offsetY, scaleY);
}

// In full screen the menu appears when the cursor has rested on the top row for 300 ms.
void CMainWindow::TrackTopEdge(int y)
{
  if (!m_fullScreen || !m_active) return;
  if (y != 0) {
    m_trackingTopEdge = false;
    return;
  }
  const uint32_t now = thread::GetMonotonicTime();
  if (!m_trackingTopEdge) {
    m_trackingTopEdge = true;
    m_topEdgeSince = now;
    return;
  }
  if (static_cast<uint32_t>(now - m_topEdgeSince) >= kTopEdgeDelayMs && !m_fullScreenMenuOpen) {
    m_trackingTopEdge = false;
    ShowMenuPopup();
  }
}

bool CMainWindow::SaveSetting()
{
  if (!m_setting.Save(m_settingsFolder)) return false;
  m_settingOnDisk = m_setting.ToBytes();
  return true;
}

void CMainWindow::SaveSettingIfChanged()
{
  if (m_settingsFolder.empty() || m_setting.ToBytes() == m_settingOnDisk) return;
  SaveSetting();
}

void CMainWindow::EndOfGame()
{
  RememberPlacement();
  m_host.ReleaseCallbacks();
  // Ending goes on either way; a file that could not be written keeps the old settings.
  if (!m_settingsFolder.empty() && !SaveSetting())
    DebugPrintLine(("window settings not saved in " + filesystem::ShownPath(m_settingsFolder)).c_str());
  if (ostrel::CMouseCursor* cursor = MouseCursor(); cursor && !m_settingsFolder.empty()) cursor->Save(m_settingsFolder);
  components::SaveCommonSaveData();
  components::SaveMessageSkip();
  ForgetMouseCursor(false);
  pw::ShowSystemCursor(true);
  m_display.Restore();
  if (HWND w = Handle()) w->Show(false);
  ReleaseRenderer();
  m_window.Destroy();
}

void CMainWindow::ReleaseRenderer()
{
  // The renderer's GL objects go while the window's context still exists; its plug-ins
  // give their references back when told to release their objects.
  ReleaseRendererDevice(m_updater);
  m_updater.ReleaseEngine();
}

void CMainWindow::OnDestroy()
{
  m_alive = false;
  m_captureCount = 0;
  m_joystick->Shutdown();
  pw::KillTimer(Handle(), kTimerId);
  if (usernotice::GetOwnerWindow() == Handle()) usernotice::SetOwnerWindow(nullptr);
  pw::PostQuitMessage(0);
}

void CMainWindow::ResetForTitle()
{
  if (m_freeSize) {
    m_freeSize = false;
    LeaveFullScreen();
    m_wantedWidth = m_baseWidth;
    m_wantedHeight = m_baseHeight;
    m_updater.SetViewSize(m_baseWidth, m_baseHeight);
    UpdateLayout(false);
  }
  if (IGraphEngine* e = m_updater.Engine()) {
    e->ReleasePluginObjects();
    e->ClearPlugins();
  }
  ForgetMouseCursor(true);
  ShowCursorAgain();
  components::SaveCommonSaveData();
  components::SaveMessageSkip();
}

void CMainWindow::ShowCursorAgain() { pw::ShowSystemCursor(true); }

void CMainWindow::PrepareMouseCursor()
{
  m_timer.Restart();
  ostrel::COstrelInputEngine* engine = ostrel::GetInputEngine();
  if (!engine || m_cursorAttached) return;
  ostrel::CMouseCursor& cursor = engine->EnsureMouseCursor();
  m_cursorAttached = true;
  cursor.SetWindow(&m_services->cursorWindow);
  cursor.SetTimer(&m_timer);
  if (!m_settingsFolder.empty()) cursor.Load(m_settingsFolder);
}

ostrel::CMouseCursor* CMainWindow::MouseCursor()
{
  ostrel::COstrelInputEngine* engine = m_cursorAttached ? ostrel::GetInputEngine() : nullptr;
  return engine ? engine->MouseCursor() : nullptr;
}

void CMainWindow::ForgetMouseCursor(bool releaseGameHiding)
{
  ostrel::CMouseCursor* cursor = MouseCursor();
  m_cursorAttached = false;
  if (!cursor) return;
  if (releaseGameHiding) {
    if (!m_settingsFolder.empty()) cursor->Save(m_settingsFolder);
    cursor->ReleaseForReset();
  } else {
    cursor->ShowIfHidden();
  }
  cursor->SetWindow(nullptr);
  cursor->SetTimer(nullptr);
}

void CMainWindow::UpdateMouseCursor()
{
  if (ostrel::CMouseCursor* cursor = MouseCursor()) cursor->Update();
}

bool CMainWindow::IsCursorInClient()
{
  HWND w = Handle();
  int x = 0, y = 0;
  return w && pw::GetCursorClientPos(*w, x, y) && x >= 0 && y >= 0 && x < m_actualWidth && y < m_actualHeight;
}

void CMainWindow::OnKeyDown(WPARAM key)
{
  // A key hides the cursor as a pad does, while the cursor rests over the game.
  if (key != 1 && key != 2 && key != 4 && IsCursorInClient()) {
    if (ostrel::CMouseCursor* cursor = MouseCursor()) cursor->OnJoystickInput();
  }
  if (key == pw::VK_F1 + 9) ShowMenuPopup();
}

void CMainWindow::OnKeyUp(WPARAM key)
{
  // Releasing Shift or Num Lock can leave the keypad's and the arrows' twins marked as
  // held; forget them so they do not stick.
  static constexpr uint32_t kTwinKeys[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                                           0x61, 0x62, 0x63, 0x64, 0x66, 0x67, 0x68, 0x69};
  if (key == pw::VK_SHIFT || key == pw::VK_NUMLOCK || key == pw::VK_LSHIFT || key == pw::VK_RSHIFT) {
    platform::input::ClearKeyStates(kTwinKeys);
  }
}

}  // namespace korv40
