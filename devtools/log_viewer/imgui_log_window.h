#pragma once
// The log window on the desktop: the window model drawn with Dear ImGui in an SDL window
// with a GL context and an ImGui context of its own, the text in the Japanese gothic face
// at 16 pixels (a half-width character 8 pixels wide). Its events arrive through an SDL
// event watch; Pump, called once per pass of the game's message pump (also while the
// machine waits in its halt loop), draws the window when something changed, so that many
// lines added between two passes cost one drawing. Closing it closes the log window only,
// never the game. Under the dummy video driver only the model works.
#include <cstdint>
#include <vector>

#include "devtools/log_viewer/log_window_model.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace log_viewer {

class CImGuiLogWindow final : public CLogWindowModel {
public:
  using CLogWindowModel::CLogWindowModel;
  ~CImGuiLogWindow() override;

  // Runs a command chosen in the window, closes it when asked and draws when due.
  void Pump();
  // Draws one frame and reads its pixels back (RGBA rows from the top); false without a window.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  SDL_Window* Window() const { return m_window; }

protected:
  bool OpenView() override;
  void CloseView() override;
  void ReadPlace() override;

private:
  static int Watch(void* self, SDL_Event* event);
  void BuildFont();
  void DrawFrame(std::vector<uint8_t>* readBack = nullptr, int* width = nullptr, int* height = nullptr);
  void DrawMenus();
  void DrawText(float width, float height);
  void DrawBars(float width, float height);

  SDL_Window* m_window = nullptr;
  void* m_gl = nullptr;
  ImGuiContext* m_imgui = nullptr;
  ImFont* m_font = nullptr;
  int m_command = 0;  // chosen during a frame, run after it
  bool m_closeAsked = false;
  uint32_t m_drawnAt = 0;
};

// Makes the process's log viewers draw their windows with this view. A port left empty
// gets the desktop's: an OK box of the platform and the local clock (a save dialog has
// to be given).
void UseImGuiLogWindow(SLogWindowPorts ports);
// One pass of the process viewer's window (nothing without a viewer or window).
void PumpLogWindow();

}  // namespace log_viewer
