/*
 * Answers queries about SDL's display 0 and moves windows in and out of full screen. SetMode only
 * stores a mode that SDL offers; SetWindowFullScreen later hands it to the window, so for
 * exclusive full screen SetMode has to come first. Both work on the one static object behind
 * Sdl(). Until SDL's video subsystem is initialised, listing and setting modes fail and the
 * desktop queries give 0.
 */
#include "platform/window/display_modes.h"

#include <SDL.h>

#include "platform/window/window.h"

namespace platform::window {
namespace {

class SdlDisplayModes : public IDisplayModes {
public:
  bool ListModes(std::vector<DisplayMode>& out) override
  {
    out.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int n = SDL_GetNumDisplayModes(0);
    if (n < 0) return false;
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      // A failure here leaves the modes read so far in the list, so callers must go by the result.
      if (SDL_GetDisplayMode(0, i, &m) != 0) return false;
      out.push_back(DisplayMode{m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format))});
    }
    return true;
  }
  bool SetMode(const DisplayMode& mode) override
  {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_DisplayMode want{};
    want.w = mode.width;
    want.h = mode.height;
    SDL_DisplayMode got;
    // SDL may offer a larger mode as the closest; 800x600 for a wanted 640x480 is refused.
    if (!SDL_GetClosestDisplayMode(0, &want, &got) || got.w != mode.width || got.h != mode.height) {
      return false;
    }
    m_mode = got;
    m_set = true;
    return true;
  }
  bool RestoreMode() override
  {
    m_set = false;
    return true;
  }
  void GetDesktopSize(int& width, int& height) override
  {
    SDL_DisplayMode m;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &m) == 0) {
      width = m.w;
      height = m.h;
    } else {
      width = 0;
      height = 0;
    }
  }
  int GetDesktopBitsPerPixel() override
  {
    SDL_DisplayMode m;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &m) == 0) {
      return static_cast<int>(SDL_BITSPERPIXEL(m.format));
    }
    return 0;
  }

  bool HasMode() const { return m_set; }
  const SDL_DisplayMode& Mode() const { return m_mode; }

private:
  SDL_DisplayMode m_mode{};
  bool m_set = false;
};

SdlDisplayModes& Sdl()
{
  static SdlDisplayModes modes;
  return modes;
}

}  // namespace

IDisplayModes& SystemDisplayModes() { return Sdl(); }

bool SetWindowFullScreen(Window& window, FullScreenKind kind)
{
  auto* w = static_cast<SDL_Window*>(window.NativeHandle());
  if (!w) return false;
  // Zero flags bring the window back from full screen.
  Uint32 flags = 0;
  if (kind == FullScreenKind::Desktop) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (kind == FullScreenKind::Exclusive) {
    flags = SDL_WINDOW_FULLSCREEN;
    // Without a stored mode the window keeps the display mode SDL already holds for it.
    if (Sdl().HasMode() && SDL_SetWindowDisplayMode(w, &Sdl().Mode()) != 0) return false;
  }
  return SDL_SetWindowFullscreen(w, flags) == 0;
}

}  // namespace platform::window
