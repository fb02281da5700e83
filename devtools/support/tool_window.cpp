/*
 * Runs a tool window beside the game's on the same thread of calls, with its own GL and ImGui
 * contexts. Open creates the window and both contexts, registers Watch with SDL and draws once;
 * from then on Watch feeds the window's events to ImGui and redraws. Both kinds of context are
 * current-state globals, so the code notes what was current before switching and puts it back
 * afterwards. Close undoes Open in reverse and is also run by the destructor.
 */
#include "devtools/support/tool_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <iconv.h>
#include <imgui.h>

#include <cstring>

namespace support {
namespace {

// The rows are code page 932; ImGui draws UTF-8.
std::string ToUtf8(const std::string& text)
{
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  // Three bytes per input byte are enough: a half-width katakana takes one byte in code page 932
  // and three in UTF-8, a two-byte character also three. The extra byte leaves room even for empty
  // text.
  std::string out(text.size() * 3 + 1, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* to = out.data();
  size_t outLeft = out.size();
  // iconv stops at a byte it cannot convert and leaves the pointers there, so the loop writes the
  // "?", steps over that one byte and carries on.
  while (inLeft > 0 && iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) {
    if (outLeft == 0) break;
    // A byte the code page does not know is shown as "?".
    *to++ = '?';
    --outLeft;
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

bool HasDesktop()
{
  // Null when SDL's video part is not initialised, which also counts as no desktop.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

bool CToolWindow::Open(const std::string& title)
{
  if (m_window) {
    SDL_RaiseWindow(m_window);
    return true;
  }
  if (!HasDesktop()) return false;
  // Noted before SDL_GL_CreateContext, which makes the new context current in place of the game's.
  SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext gameGl = SDL_GL_GetCurrentContext();
  m_window = SDL_CreateWindow(ToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 520, 400,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!m_window) return false;
  m_gl = SDL_GL_CreateContext(m_window);
  if (!m_gl) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (gameWindow) SDL_GL_MakeCurrent(gameWindow, gameGl);
    return false;
  }
  ImGuiContext* before = ImGui::GetCurrentContext();
  m_imgui = ImGui::CreateContext();
  // CreateContext makes the new context current only when there was none, so it is selected
  // explicitly for the backend setup.
  ImGui::SetCurrentContext(m_imgui);
  // Keeps ImGui from writing its layout file.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(m_window, m_gl);
  ImGui_ImplOpenGL3_Init("#version 130");
  ImGui::SetCurrentContext(before);
  // Registered only once both contexts exist, since Watch uses them. SDL keeps the pointer to this
  // object, so it must stay at its address until Close.
  SDL_AddEventWatch(&CToolWindow::Watch, this);
  // Zero makes the Draw below read the rows at once.
  m_readAt = 0;
  Draw();
  if (gameWindow) SDL_GL_MakeCurrent(gameWindow, gameGl);
  return true;
}

void CToolWindow::Close()
{
  if (!m_window) return;
  // Removed first, so events raised by the teardown do not come back to a half-closed window.
  SDL_DelEventWatch(&CToolWindow::Watch, this);
  SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext gameGl = SDL_GL_GetCurrentContext();
  // The backend shutdown frees GL objects, so this window's GL and ImGui contexts must both be
  // current until it is done.
  SDL_GL_MakeCurrent(m_window, m_gl);
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(m_imgui);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(m_imgui);
  // If this window's own context was the current one, restoring it would leave a dangling pointer.
  ImGui::SetCurrentContext(before == m_imgui ? nullptr : before);
  m_imgui = nullptr;
  SDL_Window* window = m_window;
  SDL_GL_DeleteContext(m_gl);
  m_gl = nullptr;
  SDL_DestroyWindow(window);
  m_window = nullptr;
  if (gameWindow && gameWindow != window) SDL_GL_MakeCurrent(gameWindow, gameGl);
}

int CToolWindow::Watch(void* self, SDL_Event* event)
{
  auto* tool = static_cast<CToolWindow*>(self);
  if (!tool->m_window) return 0;
  const uint32_t id = SDL_GetWindowID(tool->m_window);
  uint32_t eventWindow = 0;
  switch (event->type) {
  case SDL_WINDOWEVENT: eventWindow = event->window.windowID; break;
  case SDL_MOUSEMOTION: eventWindow = event->motion.windowID; break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: eventWindow = event->button.windowID; break;
  case SDL_MOUSEWHEEL: eventWindow = event->wheel.windowID; break;
  case SDL_KEYDOWN:
  case SDL_KEYUP: eventWindow = event->key.windowID; break;
  default: return 0;
  }
  // The watch sees the events of all windows; those of others are left alone. SDL ignores the
  // return value of a watch, so 0 does not hold an event back from the game.
  if (eventWindow != id) return 0;
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE) {
    // Only this window goes; the game's pump ignores events of windows it does not own.
    tool->Close();
    // Must return here: Close has already cleared the window and contexts used below.
    return 0;
  }
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(tool->m_imgui);
  ImGui_ImplSDL2_ProcessEvent(event);
  ImGui::SetCurrentContext(before);
  SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext gameGl = SDL_GL_GetCurrentContext();
  tool->Draw();
  if (gameWindow) SDL_GL_MakeCurrent(gameWindow, gameGl);
  return 0;
}

// Restores the previous ImGui context but not the GL one; Open and Watch do that after the call.
void CToolWindow::Draw()
{
  const unsigned now = SDL_GetTicks();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0xF4 is
  // 500.
  if (m_readAt == 0 || now - m_readAt >= 500) {
    // Zero is reserved for "not read yet", so a tick count of 0 is stored as 1.
    m_readAt = now ? now : 1;
    m_shown.clear();
    for (const std::string& row : m_rows()) m_shown.push_back(ToUtf8(row));
  }
  SDL_GL_MakeCurrent(m_window, m_gl);
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(m_imgui);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  {
    // The clipper ends in its destructor, which needs this window's context current.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(m_shown.size()));
    while (clipper.Step()) {
      // The clipper hands out just the visible rows. TextUnformatted takes a row as it is, so a
      // "%" in it is not read as a format.
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) ImGui::TextUnformatted(m_shown[size_t(i)].c_str());
    }
  }
  ImGui::End();
  ImGui::Render();
  int width = 0, height = 0;
  // Taken in pixels, which can differ from the window size on a high-density display.
  SDL_GL_GetDrawableSize(m_window, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(m_window);
  ImGui::SetCurrentContext(before);
}

}  // namespace support
