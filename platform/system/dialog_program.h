#pragma once
// The desktop's dialog program ("zenity"), which shows the dialogs and boxes the desktop's
// own services cannot: file dialogs without a portal, message boxes SDL cannot open. It is
// started by argument vector, never through a shell, and only with a display.
#include <string>
#include <vector>

namespace platform::system {

// The program's full path from PATH (absolute folders only, never the current folder); ""
// when none is executable.
std::string FindDialogProgram();

// True when the run is not headless and names a display (DISPLAY or WAYLAND_DISPLAY).
bool HasDesktopDisplay();

// Runs the program and waits for it, collecting its standard output (at most 64 KiB).
// `exitCode` is its exit status, -1 when a signal ended it. False when it could not start.
// The program ends when this process does.
bool RunDialogProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& out,
                      int& exitCode);

}  // namespace platform::system
