#pragma once
// The game's only top-level window and the owner of the per-window services. It creates
// the window at the wanted client size, keeps the aspect ratio while the frame is dragged,
// switches between window and full screen, pumps messages for the program, confirms and
// carries out closing and the return to the title, and saves the window settings when the
// game ends. Everything runs on the entry thread.
//
// Message handling follows the window messages of platform/window; the menus are popups
// of our own (F10 opens the menu, Alt+Enter / F11 switch full screen, Alt+R returns to the
// title, Alt+S saves a screenshot).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/desktop/accelerator.h"
#include "foundation/desktop/menu.h"
#include "foundation/desktop/message_window.h"
#include "services/present/surface_updater.h"
#include "services/textinput/input_string.h"
#include "shell/mainsystem/shell_window.h"
#include "shell/window/display_setting.h"
#include "shell/window/window_services.h"
#include "shell/window/window_setting.h"

namespace ostrel {
class CJoystick;
class CMouseCursor;
}  // namespace ostrel

namespace korv40 {

// Command numbers of the menus, the system menu and the accelerators.
enum : int {
  kCmdToggleFullScreen = 40001,
  kCmdAccelReturnToTitle = 40002,
  kCmdAccelScreenshot = 40003,
  kCmdToggleFullScreenF11 = 40004,
  kCmdScreenshot = 40101,
  kCmdReturnToTitle = 40102,
  kCmdExit = 40103,
  kCmdManual = 40104,
  kCmdVersion = 40105,
  kCmdResetWindow = 40112,
  kCmdDebugPluginFirst = 40120,
  kCmdDebugPluginLast = 40129,
};
inline constexpr uint32_t kEndOfGameMessage = 0x7FFF;
// Messages from here up that the window does not handle go to the debug tools.
inline constexpr uint32_t kFirstPrivateMessage = 0x400;

// Runs the screenshot save dialog: in with the suggested path, out with the chosen one and
// the filter index; false when cancelled.
using SaveDialogRunner = std::function<bool(const std::string& initialFolder, std::string& path, int& filterIndex)>;
void SetSaveDialogRunner(SaveDialogRunner runner);

// GameName + "_YYYYMMDD_hhmmss.bmp" in the folder (one "\" ensured), at most 259 bytes: a
// longer suggestion drops the game name, and then the whole name.
std::string SuggestScreenshotPath(const std::string& folder, const std::string& gameName, int year, int month, int day,
                                  int hour, int minute, int second);

class CMainWindow : public IShellWindow, public desktop::CWindowCallback, public IShutdown {
public:
  explicit CMainWindow(IWindowHost& host,
                       platform::window::IDisplayModes& display = platform::window::SystemDisplayModes());
  ~CMainWindow() override;
  CMainWindow(const CMainWindow&) = delete;
  CMainWindow& operator=(const CMainWindow&) = delete;

  // IShellWindow
  bool Create(uintptr_t instance, int baseWidth, int baseHeight, const std::string& title,
              const std::string& settingsFolder) override;
  void SetResetQuery(std::function<bool()> resetPending) override { m_resetQuery = std::move(resetPending); }
  bool PumpMessages() override;
  bool HasEnded() const override { return m_ended; }
  int GetExitCode() const override { return m_exitCode; }
  // Also IShutdown: the pump's callers see false from now on; the end of the game follows.
  void Shutdown() override;
  void SetTitle(const std::string& title) override;
  void ResetForTitle() override;
  void PrepareMouseCursor() override;
  bool WantsFullScreenAtStart() override { return m_setting.fullScreenAtStart; }
  void SwitchToFullScreen() override { EnterFullScreen(); }
  void* GetInterface(const GUID& guid) override;
  uintptr_t DebugWindowHandle() const override { return reinterpret_cast<uintptr_t>(Handle()); }

  desktop::LRESULT WindowProc(desktop::HWND window, desktop::UINT message, desktop::WPARAM wParam,
                              desktop::LPARAM lParam) override;

  void UpdateLayout(bool centre);
  bool ResetWindow();
  bool EnterFullScreen();
  bool LeaveFullScreen();
  bool GetCursorGamePos(int* x, int* y);
  bool SetCursorGamePos(int x, int y);
  // The renderer with one reference added, made on demand; null without one.
  IGraphEngine* GetGraphEngine();
  bool PresentFrame();

  void OnCommand(int command);
  void OnAccelerator(int command);
  void ConfirmReturnToTitle();
  bool SaveScreenshot();
  void OpenManual();
  std::string GetManualPath();
  bool HasManual();
  bool AddDebugPluginMenu(const std::vector<std::string>& captions) override;
  // Shows the window's menu as a popup (the menu bar and the system menu's item).
  void ShowMenuPopup();

  // For the services and tests.
  desktop::HWND Handle() const { return m_window.GetHandle(); }
  CWindowSetting& Setting() { return m_setting; }
  CSurfaceUpdater& Updater() { return m_updater; }
  CDisplaySetting& DisplaySetting() { return m_display; }
  desktop::HMENU MainMenu() const { return m_mainMenu.GetHandle(); }
  bool IsFullScreen() const { return m_fullScreen; }
  int ClientWidth() const { return m_actualWidth; }
  int ClientHeight() const { return m_actualHeight; }
  int CaptureCount() const { return m_captureCount; }
  const std::string& SettingsFolder() const { return m_settingsFolder; }
  // The input engine's cursor object while this window drives it; null otherwise.
  ostrel::CMouseCursor* MouseCursor();

private:
  class Services;

  void RememberPlacement();
  void OnSize(int width, int height);
  void RebuildRendererDevice();
  void OnActivate(desktop::WPARAM wParam);
  desktop::LRESULT OnSysCommand(desktop::HWND window, desktop::UINT message, desktop::WPARAM wParam,
                                desktop::LPARAM lParam);
  void OnTimer();
  void UpdateInputTransform();
  void TrackTopEdge(int y);
  void OnWheel(int delta);
  void EndOfGame();
  void ReleaseRenderer();
  void OnDestroy();
  void BuildMenus();
  void SetUpMenu();
  bool WindowSettingSet(int kind, int value);
  bool ApplyWindowSetting(int kind, int value);
  // Writes the settings file (replaced whole, so a crash keeps the last good copy);
  // SaveSettingIfChanged writes only when the settings differ from what the file holds.
  bool SaveSetting();
  void SaveSettingIfChanged();
  bool WindowSettingGet(int kind, int* value);
  void OpenURL(const std::string& text);
  void OpenDocument(const std::string& name);
  void ApplyAspectAfterResize(int width, int height, int previousWidth, int previousHeight);
  void ShowCursorAgain();
  void UpdateMouseCursor();
  bool IsCursorInClient();
  void OnKeyDown(desktop::WPARAM key);
  void OnKeyUp(desktop::WPARAM key);
  // Saves the cursor settings and lets go of the cursor object.
  void ForgetMouseCursor(bool releaseGameHiding);

  IWindowHost& m_host;
  desktop::CWindow m_window;
  uintptr_t m_instance = 0;
  bool m_videoStarted = false;
  bool m_ended = true;
  int m_exitCode = 0;
  bool m_alive = true;  // IWinMsg's running flag
  bool m_active = false;
  bool m_freeSize = false;
  int m_baseWidth = 0;
  int m_baseHeight = 0;
  int m_wantedWidth = 0;
  int m_wantedHeight = 0;
  int m_actualWidth = 0;
  int m_actualHeight = 0;
  CWindowSetting m_setting;
  std::vector<uint8_t> m_settingOnDisk;  // the settings as last read or written
  CSurfaceUpdater m_updater;
  bool m_fullScreen = false;
  bool m_fullScreenMenuOpen = false;
  bool m_trackingTopEdge = false;
  uint32_t m_topEdgeSince = 0;
  int m_captureCount = 0;
  int m_wheelRemainder = 0;
  int m_forwardNotches = 0;
  int m_backwardNotches = 0;
  bool m_ready = false;
  bool m_inAspectFix = false;
  CDisplaySetting m_display;
  desktop::CAccelerator m_accelerators;
  desktop::CMenu m_mainMenu;
  desktop::CMenu m_systemPopup;
  desktop::CMenu m_helpPopup;
  desktop::CMenu m_debugPopup;
  bool m_debugPopupInBar = false;
  bool m_resetRequestedOnce = false;
  std::string m_settingsFolder;
  std::string m_title;
  std::function<bool()> m_resetQuery;
  LTimer m_timer;
  CDisableScreensaver m_screensaver;
  CInputString m_inputString;
  ostrel::CJoystick* m_joystick;  // one reference, ours
  bool m_cursorAttached = false;
  Services* m_services;
};

// The window the main system uses.
std::unique_ptr<IShellWindow> CreateMainWindow(IWindowHost& host);

}  // namespace korv40
