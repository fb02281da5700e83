#include "platform/gpu/gl_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/window/sdl_init.h"

namespace platform::gpu {

std::unique_ptr<CGlContext> CGlContext::CreateHidden(int width, int height, std::string* why)
{
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return std::unique_ptr<CGlContext>();
  };
  if (width < 1 || height < 1) return fail("context size below 1");
  if (!window::InitVideo()) return fail(std::string("video: ") + SDL_GetError());
  std::unique_ptr<CGlContext> c(new CGlContext);
  c->m_videoHeld = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return fail(std::string("GL window: ") + SDL_GetError());
  c->m_window = w;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return fail(std::string("GL 3.3 core context: ") + SDL_GetError());
  c->m_context = gl;
  c->m_width = width;
  c->m_height = height;
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  return c;
}

CGlContext::~CGlContext()
{
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
  if (m_videoHeld) window::ShutdownVideo();
}

bool CGlContext::MakeCurrent()
{
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

bool CGlContext::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void CGlContext::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window)); }

}  // namespace platform::gpu
