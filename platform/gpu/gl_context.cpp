/*
 * Builds an OpenGL 3.3 core context through SDL or, when SDL gives none for a headless run,
 * through EGL without a surface. An object holds either the SDL pair (m_window, m_context) or the
 * EGL pair (m_eglDisplay, m_eglContext), and m_eglDisplay being set is what selects the EGL path
 * in MakeCurrent and the destructor. The factories store each resource in the object as soon as
 * they get it, so any failing return lets the destructor undo just the steps reached. Whenever the
 * current context changes, the record of cleared framebuffers is emptied.
 */
#include "platform/gpu/gl_context.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/gpu/cleared_targets.h"
#include "platform/window/sdl_init.h"
#include "platform/window/window.h"

namespace platform::gpu {
namespace {

// The reason is copied before the caller's half-built context is destroyed, so an SDL_GetError
// text passed in is read before teardown can replace it.
std::unique_ptr<CGlContext> Fail(std::string* why, const std::string& reason)
{
  if (why) *why = reason;
  return nullptr;
}

// SDL keeps these attributes as global state and reads them later, so this has to run before
// SDL_GL_CreateContext, and in CreateHidden before the window is made too.
void AskForCoreProfile()
{
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<CGlContext> CGlContext::CreateHidden(int width, int height, std::string* why)
{
  if (width < 1 || height < 1) return Fail(why, "context size below 1");
  std::string sdlWhy;
  std::unique_ptr<CGlContext> c(new CGlContext);
  // The lambda lets a failed SDL step stop the SDL attempt without leaving CreateHidden, which
  // still has EGL to try.
  [&] {
    if (!window::InitVideo()) {
      sdlWhy = std::string("video: ") + SDL_GetError();
      return;
    }
    // Set only once InitVideo has succeeded, so the destructor's ShutdownVideo pairs with it.
    c->m_videoHeld = true;
    AskForCoreProfile();
    SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
      sdlWhy = std::string("GL window: ") + SDL_GetError();
      return;
    }
    c->m_window = w;
    c->m_ownsWindow = true;
    c->m_context = SDL_GL_CreateContext(w);
    ForgetAllCleared();
    if (!c->m_context) sdlWhy = std::string("GL 3.3 core context: ") + SDL_GetError();
  }();
  // epoxy_gl_version gives ten times the major version plus the minor, so 3.3 reads as 33. Getting
  // a context is not enough; an older one also falls through to EGL.
  if (c->m_context && epoxy_gl_version() >= 33) {
    c->m_width = width;
    c->m_height = height;
    return c;
  }
  if (c->m_context) sdlWhy = "OpenGL 3.3 is not available";
  // Destroys the SDL context and window and releases video before EGL starts. sdlWhy already holds
  // its own copy of the message.
  c.reset();
  std::string eglWhy;
  std::unique_ptr<CGlContext> s = CreateSurfaceless(&eglWhy);
  if (!s) return Fail(why, sdlWhy + "; " + eglWhy);
  // Replaces the 1 x 1 that CreateSurfaceless sets, so the getters answer the size asked for.
  s->m_width = width;
  s->m_height = height;
  return s;
}

std::unique_ptr<CGlContext> CGlContext::CreateForWindow(window::Window* window, std::string* why)
{
  auto* w = window ? static_cast<SDL_Window*>(window->NativeHandle()) : nullptr;
  if (!w) return Fail(why, "no window");
  if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) return Fail(why, "the window was not made for OpenGL");
  AskForCoreProfile();
  std::unique_ptr<CGlContext> c(new CGlContext);
  c->m_window = w;
  // m_ownsWindow stays false here, so the destructor leaves the window alone and the size getters
  // ask SDL each time.
  c->m_context = SDL_GL_CreateContext(w);
  ForgetAllCleared();
  if (!c->m_context) return Fail(why, std::string("GL 3.3 core context: ") + SDL_GetError());
  if (epoxy_gl_version() < 33) return Fail(why, "OpenGL 3.3 is not available");
  return c;
}

std::unique_ptr<CGlContext> CGlContext::CreateSurfaceless(std::string* why)
{
  // With EGL_NO_DISPLAY this asks about client extensions, which works before any display exists.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return Fail(why, "EGL: no surfaceless platform");
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    return Fail(why, "EGL: the surfaceless display does not start");
  std::unique_ptr<CGlContext> c(new CGlContext);
  // From here on, every failing return terminates the display through the destructor.
  c->m_eglDisplay = display;
  const EGLint configWanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // EGL starts out bound to OpenGL ES, so desktop GL must be chosen before eglCreateContext.
  // eglChooseConfig can succeed with no match, hence the test of `found`.
  if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, configWanted, &config, 1, &found) || found < 1)
    return Fail(why, "EGL: no OpenGL configuration");
  const EGLint contextWanted[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  c->m_eglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
  if (!c->m_eglContext) return Fail(why, "EGL: no OpenGL 3.3 core context");
  if (!c->MakeCurrent()) return Fail(why, "EGL: the context cannot be made current without a surface");
  if (epoxy_gl_version() < 33) return Fail(why, "OpenGL 3.3 is not available");
  c->m_width = c->m_height = 1;
  return c;
}

CGlContext::~CGlContext()
{
  ForgetAllCleared();
  if (m_eglDisplay) {
    // EGL puts off destroying a context that is still current, so it is released first. The order
    // below is context, then window or display, then video, since each depends on the next.
    if (eglGetCurrentContext() == m_eglContext)
      eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_eglContext) eglDestroyContext(m_eglDisplay, m_eglContext);
    eglTerminate(m_eglDisplay);
  }
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window && m_ownsWindow) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
  if (m_videoHeld) window::ShutdownVideo();
}

bool CGlContext::MakeCurrent()
{
  // Framebuffer names belong to a context.
  ForgetAllCleared();
  // EGL reports success as EGL_TRUE, SDL as 0.
  if (m_eglDisplay) return eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, m_eglContext) == EGL_TRUE;
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

bool CGlContext::SetVsync(bool on)
{
  // With no window there is nothing to wait for: turning vsync off succeeds and turning it on is
  // refused.
  if (!m_window) return !on;
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void CGlContext::Swap()
{
  if (m_window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

int CGlContext::GetDrawableWidth() const
{
  // Hidden and surfaceless contexts keep the size given at creation; a borrowed window can be
  // resized, so it is asked anew.
  if (!m_window || m_ownsWindow) return m_width;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
  return w;
}

int CGlContext::GetDrawableHeight() const
{
  if (!m_window || m_ownsWindow) return m_height;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
  return h;
}

}  // namespace platform::gpu
