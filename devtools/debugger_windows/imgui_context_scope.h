#pragma once
// Switches to a tool window's GL and ImGui contexts for the life of the object and back
// to the game's (the GL context current before, and the ImGui context before) on leaving.
// Only for files that draw with Dear ImGui over SDL.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace debugger_windows {

class CContextScope {
public:
  CContextScope(SDL_Window* window, void* gl, ImGuiContext* imgui)
      : m_gameWindow(SDL_GL_GetCurrentWindow()),
        m_gameGl(SDL_GL_GetCurrentContext()),
        m_before(ImGui::GetCurrentContext())
  {
    if (window) SDL_GL_MakeCurrent(window, gl);
    ImGui::SetCurrentContext(imgui);
  }
  ~CContextScope()
  {
    ImGui::SetCurrentContext(m_before);
    if (m_gameWindow) SDL_GL_MakeCurrent(m_gameWindow, m_gameGl);
  }
  CContextScope(const CContextScope&) = delete;
  CContextScope& operator=(const CContextScope&) = delete;

private:
  SDL_Window* m_gameWindow;
  SDL_GLContext m_gameGl;
  ImGuiContext* m_before;
};

// Ends a tool window that draws with a GL and ImGui context of its own: the ImGui back ends
// and context, the GL context and the window, in that order, leaving the game's GL context
// (current before) current again. All three handles are null afterwards.
inline void DestroyToolWindow(SDL_Window*& window, void*& gl, ImGuiContext*& imgui)
{
  SDL_Window* closing = window;
  {
    CContextScope scope(window, gl, imgui);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::DestroyContext(imgui);
  ImGui::SetCurrentContext(before == imgui ? nullptr : before);
  imgui = nullptr;
  SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext gameGl = SDL_GL_GetCurrentContext();
  SDL_GL_DeleteContext(gl);
  gl = nullptr;
  SDL_DestroyWindow(closing);
  window = nullptr;
  if (gameWindow && gameWindow != closing) SDL_GL_MakeCurrent(gameWindow, gameGl);
}

}  // namespace debugger_windows
