#pragma once
// Switches to a tool window's GL and ImGui contexts for the life of the object and back
// to the game's (the GL context current before, and the ImGui context before) on leaving.
// Only for files that draw with Dear ImGui over SDL.
#include <SDL.h>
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

}  // namespace debugger_windows
