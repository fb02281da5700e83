#pragma once
// Windows destroyed from outside the program (a window manager, another X client): the X
// server reports the destruction, and every later request on the window fails with an X
// error whose default handling ends the process with 1. Watched here, a loss becomes the
// window's kMsgNativeGone and the errors on a lost window are ignored.
#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace platform::window {

// Starts the watch when the video runs on X11 (later calls do nothing). `lost` is called
// with the X resource a request failed on, and answers whether it is one of the program's
// windows (the error is then ignored).
void WatchForWindowLoss(bool (*lost)(uint64_t xWindow));
// The X window of an SDL window; 0 off X11.
uint64_t XWindowOf(SDL_Window* window);
// The X window an event says was destroyed; 0 for any other event.
uint64_t DestroyedXWindow(const SDL_Event& event);

}  // namespace platform::window
