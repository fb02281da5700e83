#pragma once
// Display-mode changes for full screen. CDisplaySetting picks one of three methods: 0 the
// mode list (the smallest listed mode that holds the size at the desktop depth), 1 the
// system's settings walk, 2 keep the desktop resolution. The game window owns one for its
// whole life; leaving full screen, deactivation and the end of the game undo the change.
// Failures show their message box and return false.
#include <climits>
#include <vector>

#include "platform/window/display_modes.h"

namespace korv40 {

using platform::window::DisplayMode;
using platform::window::IDisplayModes;

class CDisplayModeDD {
public:
  explicit CDisplayModeDD(IDisplayModes& display) : m_display(display) {}
  CDisplayModeDD(const CDisplayModeDD&) = delete;
  CDisplayModeDD& operator=(const CDisplayModeDD&) = delete;
  virtual ~CDisplayModeDD() { RestoreMode(); }

  // Lists the modes once; true at once when they are listed already.
  bool Initialize();
  bool ChangeMode(int width, int height, int& outWidth, int& outHeight);
  // True when nothing was changed or the switch back worked; a failure keeps the change.
  bool RestoreMode();
  // Index of the chosen mode, -1 when none qualifies.
  int FindMode(int width, int height, int bitsPerPixel) const;
  // Appends a mode unless it is under 640 x 480 (while small modes are skipped) or listed.
  void AddMode(const DisplayMode& mode);

  const std::vector<DisplayMode>& Modes() const { return m_modes; }
  bool IsChanged() const { return m_changed; }

private:
  IDisplayModes& m_display;
  bool m_initialized = false;
  std::vector<DisplayMode> m_modes;
  bool m_changed = false;
  bool m_skipSmallModes = true;
};

class CDisplaySetting {
public:
  explicit CDisplaySetting(IDisplayModes& display = platform::window::SystemDisplayModes())
      : m_display(display), m_dd(display)
  {
  }
  CDisplaySetting(const CDisplaySetting&) = delete;
  CDisplaySetting& operator=(const CDisplaySetting&) = delete;
  virtual ~CDisplaySetting() { Restore(); }

  void SetMethod(int method) { m_method = method; }
  int GetMethod() const { return m_method; }
  // True when the screen now holds the wanted size; the outs receive the mode in force.
  bool ChangeResolution(int width, int height, int& outWidth, int& outHeight);
  // Undoes the change in force; true when nothing is in force or the undo worked.
  bool Restore();
  bool IsChanged() const { return m_changed; }

private:
  bool ChangeBySettings(int width, int height, int& outWidth, int& outHeight);
  bool ApplyDevMode(int width, int height);

  IDisplayModes& m_display;
  bool m_initialized = false;
  int m_method = 0;
  bool m_changed = false;
  int m_changedBy = 0;
  CDisplayModeDD m_dd;
};

}  // namespace korv40
