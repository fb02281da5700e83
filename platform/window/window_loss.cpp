#include "platform/window/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

namespace platform::window {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool (*g_lost)(uint64_t) = nullptr;
XErrorHandler g_previous = nullptr;

// Errors on a window that is gone (or going) mark it lost and are otherwise ignored; the
// rest go to the handler before, which ends the process as Xlib's default does.
int OnXError(Display* display, XErrorEvent* error)
{
  constexpr unsigned char kBadWindow = 3, kBadDrawable = 9;
  const bool onWindow = error->error_code == kBadWindow || error->error_code == kBadDrawable ||
                        error->error_code >= 128;  // extension errors: GLX's bad drawable among them
  if (onWindow && g_lost && g_lost(error->resourceid)) return 0;
  return g_previous ? g_previous(display, error) : 0;
}
#endif

}  // namespace

void WatchForWindowLoss(bool (*lost)(uint64_t xWindow))
{
#if defined(SDL_VIDEO_DRIVER_X11)
  static bool watching = false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (watching || !driver || std::strcmp(driver, "x11") != 0) return;
  // The library SDL loaded: this program does not link it.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  auto setHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
  dlclose(x11);
  if (!setHandler) return;
  watching = true;
  g_lost = lost;
  g_previous = setHandler(OnXError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)lost;
#endif
}

uint64_t XWindowOf(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return static_cast<uint64_t>(info.info.x11.window);
  }
#else
  (void)window;
#endif
  return 0;
}

uint64_t DestroyedXWindow(const SDL_Event& event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify) return static_cast<uint64_t>(x.xdestroywindow.window);
#else
  (void)event;
#endif
  return 0;
}

}  // namespace platform::window
