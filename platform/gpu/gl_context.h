#pragma once
// One OpenGL 3.3 core context made current on the calling thread. Headless runs (SDL's
// offscreen driver) get a hidden window whose default framebuffer is never looked at:
// everything is drawn into our own framebuffers and read back.
#include <memory>
#include <string>

namespace platform::gpu {

class CGlContext {
public:
  // A context for a hidden window of the given size, or null with the reason in `why`.
  static std::unique_ptr<CGlContext> CreateHidden(int width, int height, std::string* why);
  ~CGlContext();
  CGlContext(const CGlContext&) = delete;
  CGlContext& operator=(const CGlContext&) = delete;

  bool MakeCurrent();
  // Swap interval 1 with vsync, 0 without; false when the driver refuses it.
  bool SetVsync(bool on);
  // Shows the window's default framebuffer.
  void Swap();
  int GetDrawableWidth() const { return m_width; }
  int GetDrawableHeight() const { return m_height; }

private:
  CGlContext() = default;
  void* m_window = nullptr;   // SDL_Window
  void* m_context = nullptr;  // SDL_GLContext
  bool m_videoHeld = false;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform::gpu
