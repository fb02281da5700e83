#pragma once
// The main window's host for tests that only need a window: no reset, no debug mode, the
// game named "Game", version "1.00", no folders and no pads.
#include <string>

#include "shell/window/main_window.h"

namespace shell_test {

class PlainWindowHost : public korv40::IWindowHost {
public:
  bool IsResetRequested() const override { return false; }
  void RequestReset() override {}
  void ReleaseCallbacks() override {}
  bool IsDebugMode() const override { return false; }
  std::string GetGameName() override { return "Game"; }
  std::string GetVersionString() override { return "1.00"; }
  std::string GetGameFolder() override { return ""; }
  std::string GetUserFolder() override { return ""; }
  std::string GetSaveFolderName() override { return ""; }
  bool UseJoypad() override { return false; }
};

}  // namespace shell_test
