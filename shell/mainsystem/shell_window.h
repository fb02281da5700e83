#pragma once
// What the main system needs of its main window (shell/window/main_window.h): it has ended
// until it is created, pumps the messages, and ends when asked to end the game.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/interface.h"

namespace korv40 {

class IShellWindow {
public:
  // Creates the window with its base client size, title and settings folder.
  virtual bool Create(uintptr_t instance, int clientWidth, int clientHeight, const std::string& title,
                      const std::string& settingsFolder) = 0;
  // Told when a reset is pending (the pump then returns false at once).
  virtual void SetResetQuery(std::function<bool()> resetPending) = 0;
  // One pass of the message pump; false = stop (quit seen, ended, reset pending).
  virtual bool PumpMessages() = 0;
  // True once the window has ended (before creation and after the quit was seen).
  virtual bool HasEnded() const = 0;
  // The wParam of the quit that ended the pump.
  virtual int GetExitCode() const = 0;
  // Asks the window to end the game (saves its settings, is destroyed, posts the quit).
  virtual void Shutdown() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The window's part of a return to the title.
  virtual void ResetForTitle() = 0;
  // Mouse cursor object set-up (InitComponents step 2).
  virtual void PrepareMouseCursor() = 0;
  virtual bool WantsFullScreenAtStart() = 0;
  virtual void SwitchToFullScreen() = 0;
  // The window-owned rows of the main system's table; null for what it does not have.
  virtual void* GetInterface(const GUID& guid) = 0;
  // The window as the debug tools know it (0 before it exists).
  virtual uintptr_t DebugWindowHandle() const { return 0; }
  // Adds the debug plug-in menu with these items (none for an empty list).
  virtual bool AddDebugPluginMenu(const std::vector<std::string>& /*captions*/) { return true; }
  virtual ~IShellWindow() = default;
};

}  // namespace korv40
