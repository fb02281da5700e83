/*
 * Moves, sizes and queries a window and the mouse cursor through SDL, keeping no state of its own.
 * Calls on a window take its SDL handle afresh, so they fail or do nothing once Destroy has
 * cleared it. The calls without a window test whether SDL video is running instead.
 */
#include "platform/window/window_frame.h"

#include <SDL.h>

#include "platform/window/sdl_init.h"

namespace platform::window {
namespace {

SDL_Window* Native(const Window& w) { return static_cast<SDL_Window*>(w.NativeHandle()); }

}  // namespace

bool SetClientSize(Window& window, int width, int height)
{
  SDL_Window* w = Native(window);
  // Sizes of zero or less are refused here and leave the window as it was. True means only that
  // the request was passed on, since SDL_SetWindowSize returns no result.
  if (!w || width <= 0 || height <= 0) return false;
  SDL_SetWindowSize(w, width, height);
  return true;
}

bool SetWindowPosition(Window& window, int x, int y)
{
  SDL_Window* w = Native(window);
  if (!w) return false;
  SDL_SetWindowPosition(w, x, y);
  return true;
}

bool GetWindowPosition(const Window& window, int& x, int& y)
{
  SDL_Window* w = Native(window);
  if (!w) return false;
  SDL_GetWindowPosition(w, &x, &y);
  return true;
}

bool IsMinimized(const Window& window)
{
  SDL_Window* w = Native(window);
  // A window that is not created reads as not minimized, so false does not prove there is a
  // window.
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
}

bool MinimizeWindow(Window& window)
{
  SDL_Window* w = Native(window);
  if (!w) return false;
  SDL_MinimizeWindow(w);
  return true;
}

bool RestoreWindow(Window& window)
{
  SDL_Window* w = Native(window);
  if (!w) return false;
  SDL_RestoreWindow(w);
  return true;
}

void RaiseWindow(Window& window)
{
  if (SDL_Window* w = Native(window)) SDL_RaiseWindow(w);
}

void GetScreenSize(int& width, int& height)
{
  SDL_DisplayMode m;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &m) == 0) {
    width = m.w;
    height = m.h;
  } else {
    width = height = 0;
  }
}

bool GetCursorClientPos(const Window& window, int& x, int& y)
{
  SDL_Window* w = Native(window);
  if (!w) return false;
  // Without a window system there is no desktop pointer: SDL's mouse state is where it
  // last placed the cursor in the window.
  if (SDL_GetMouseFocus() == w || IsHeadless()) {
    SDL_GetMouseState(&x, &y);
    return true;
  }
  // Outside the window, the position is worked out from desktop coordinates: a pointer at (500,
  // 300) and a window at (520, 280) give (-20, 20).
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(w, &wx, &wy);
  x = gx - wx;
  y = gy - wy;
  return true;
}

bool SetCursorClientPos(Window& window, int x, int y)
{
  SDL_Window* w = Native(window);
  if (!w) return false;
  SDL_WarpMouseInWindow(w, x, y);
  return true;
}

void ShowSystemCursor(bool show)
{
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void StartTextInput()
{
  // Without video the request is dropped, not remembered, so call this after InitVideo has
  // succeeded.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

}  // namespace platform::window
