#pragma once
// One OpenGL 3.3 core context made current on the calling thread. The game window gets a
// context on its own SDL window; headless runs get a hidden window from SDL's offscreen
// driver or, when SDL gives no context, an EGL context without any surface (Mesa's
// surfaceless platform). Headless default framebuffers are never looked at: everything is
// drawn into our own framebuffers and read back.
#include <memory>
#include <string>

namespace platform::window {
class Window;
}

namespace platform::gpu {

class CGlContext {
public:
  // A context for a hidden window of the given size, else a surfaceless one; null with the
  // reasons in `why`.
  static std::unique_ptr<CGlContext> CreateHidden(int width, int height, std::string* why);
  // A context drawing into a window of platform/window, which must outlive it.
  static std::unique_ptr<CGlContext> CreateForWindow(window::Window* window, std::string* why);
  static std::unique_ptr<CGlContext> CreateSurfaceless(std::string* why);
  ~CGlContext();
  CGlContext(const CGlContext&) = delete;
  CGlContext& operator=(const CGlContext&) = delete;

  bool MakeCurrent();
  // Swap interval 1 with vsync, 0 without; false when the driver refuses it.
  bool SetVsync(bool on);
  // Shows the window's default framebuffer; nothing without a window.
  void Swap();
  bool HasWindow() const { return m_window != nullptr; }
  // The window's drawable size now, or the size asked for a headless context.
  int GetDrawableWidth() const;
  int GetDrawableHeight() const;

private:
  CGlContext() = default;
  void* m_window = nullptr;   // SDL_Window
  void* m_context = nullptr;  // SDL_GLContext
  void* m_eglDisplay = nullptr;
  void* m_eglContext = nullptr;
  bool m_ownsWindow = false;
  bool m_videoHeld = false;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform::gpu
