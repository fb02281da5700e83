#pragma once
// Hides and shows the system cursor by the rules the player chose: after it rests in the
// game window, when a joystick is used, when the program reports a key, or when the
// program asks. The choices are kept in "MouseCursorSetting.sav" in the settings folder.
//
// The main window drives it on mouse movement and on its 200 ms timer; the window and
// the timer are borrowed and must outlive the object (or be set back to null).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "contracts/window/window_faces.h"

namespace ostrel {

// What the cursor object needs of the window and of the system cursor.
class ICursorWindow {
public:
  // The cursor position in any fixed frame; false when it cannot be read.
  virtual bool GetCursorPos(int& x, int& y) = 0;
  // True when the window is in the foreground and the cursor lies in its client area.
  virtual bool IsCursorInActiveClient() = 0;
  virtual void ShowSystemCursor(bool show) = 0;

protected:
  ~ICursorWindow() = default;
};

struct CursorSettings {
  bool hideWhenIdle = false;
  bool hideOnJoystick = false;
  bool hideOnKey = false;
};

inline constexpr char kCursorSettingFile[] = "MouseCursorSetting.sav";
inline constexpr int32_t kCursorSettingVersion = 2;

std::vector<uint8_t> WriteCursorSettings(const CursorSettings& settings);
// False for a wrong signature, a version above 2 or a file cut short; `out` then holds
// what was read before the failure.
bool ReadCursorSettings(std::span<const uint8_t> bytes, CursorSettings& out);

class CMouseCursor {
public:
  static constexpr uint32_t kIdleDelayMs = 3000;
  static constexpr uint32_t kInputHideGuardMs = 1000;

  explicit CMouseCursor(ICursorWindow* window = nullptr) : m_window(window) {}

  void SetWindow(ICursorWindow* window) { m_window = window; }
  void SetTimer(ITimer* timer) { m_timer = timer; }
  void SetMenuOpen(bool open) { m_menuOpen = open; }

  void Update();
  void OnJoystickInput();
  void OnKeyInput();
  void SetHiddenByGame(bool hidden);
  bool IsHiddenByGame() const { return m_hiddenByGame; }
  void ResetIdleTimer();

  // The three settings by kind (0 idle, 1 joystick, 2 key), as the cursor-settings
  // service changes and reads them; false for another kind.
  bool SetSetting(int kind, bool on);
  bool GetSetting(int kind, int* value) const;
  const CursorSettings& Settings() const { return m_settings; }

  // A missing file keeps the settings (true); an unreadable one is told to the player; a
  // damaged one changes nothing (false).
  bool Load(const std::string& folder);
  bool Save(const std::string& folder) const;

  bool IsShown() const { return m_shown; }
  bool IsHiddenByJoystick() const { return m_hiddenByJoystick; }
  bool IsHiddenByKey() const { return m_hiddenByKey; }
  // The window's reset: the program's hiding is undone and the cursor shown.
  void ReleaseForReset();
  // The cursor shown again when the object is let go of.
  void ShowIfHidden() { Show(); }

private:
  uint32_t Now() const { return m_timer ? m_timer->Get() : 0; }
  void Show();
  void Hide();
  bool OnInput(bool enabled, bool& hiddenFlag);

  ICursorWindow* m_window;
  ITimer* m_timer = nullptr;
  CursorSettings m_settings;
  bool m_menuOpen = false;
  bool m_hiddenByIdle = false;
  int m_lastX = -1;
  int m_lastY = -1;
  uint32_t m_lastMoveTime = 0;
  uint32_t m_lastInputHideTime = 0;
  bool m_hiddenByJoystick = false;
  bool m_hiddenByKey = false;
  bool m_hiddenByGame = false;
  bool m_shown = true;
};

}  // namespace ostrel
