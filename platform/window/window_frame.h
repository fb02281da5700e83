#pragma once
// The window's place on the screen and the mouse cursor: what the game window needs to
// keep its client size, centre itself, go to and come back from the taskbar, and move or
// read the cursor. Each call is false (or does nothing) on a window not created.
#include "platform/window/window.h"

namespace platform::window {

bool SetClientSize(Window& window, int width, int height);
bool SetWindowPosition(Window& window, int x, int y);
bool GetWindowPosition(const Window& window, int& x, int& y);
bool IsMinimized(const Window& window);
bool MinimizeWindow(Window& window);
// Back from the taskbar or from a maximised state.
bool RestoreWindow(Window& window);
void RaiseWindow(Window& window);
// The size of the main display's desktop (0 x 0 without video).
void GetScreenSize(int& width, int& height);

// The cursor relative to the window's client area (it may lie outside it).
bool GetCursorClientPos(const Window& window, int& x, int& y);
bool SetCursorClientPos(Window& window, int x, int y);
void ShowSystemCursor(bool show);
// Typed text reaches the window as kMsgChar while text input is on.
void StartTextInput();

}  // namespace platform::window
