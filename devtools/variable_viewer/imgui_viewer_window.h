#pragma once
// The variable viewer's window on the desktop: the viewer's models drawn with Dear ImGui in
// an SDL window with a GL context and an ImGui context of its own. Its events arrive
// through an SDL event watch; Pump (from the game's message pump and the machine's halt
// loop) runs the 1 s refresh and redraws at most 30 times a second. Closing it closes the
// viewer, never the game. Where no GL window can be made the viewer keeps working as a
// model without one.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/variable_viewer/viewer_app.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace variable_viewer {

class CImGuiViewerWindow final : public IViewerWindow {
public:
  CImGuiViewerWindow() = default;
  ~CImGuiViewerWindow() override;

  bool Open(CViewerApp& app) override;
  void Close() override;
  void Raise() override;
  bool Placement(SPlacement& out) override;

  void Pump();
  // Draws one frame and reads its pixels back (RGBA rows from the top); false without a window.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  SDL_Window* Window() const { return m_window; }
  // The pixel rectangle the last frame gave a tab's list or the free view (screen
  // coordinates of the window): x, y of its first row.
  struct SArea {
    float x = 0, y = 0, width = 0, height = 0;
  };
  const SArea& ListArea() const { return m_listArea; }
  const SArea& FreeArea() const { return m_freeArea; }

private:
  static int Watch(void* self, SDL_Event* event);
  void DrawFrame(std::vector<uint8_t>* readBack = nullptr, int* width = nullptr, int* height = nullptr);
  void DrawMenus();
  void DrawToolBar();
  void DrawGroups();
  void DrawRows(CVarView& view, const char* id, float width, float height, SArea& area, bool free);
  void DrawPopups();

  CViewerApp* m_app = nullptr;
  SDL_Window* m_window = nullptr;
  void* m_gl = nullptr;
  ImGuiContext* m_imgui = nullptr;
  ImFont* m_font = nullptr;
  int m_builtFontSize = 0;
  bool m_dirty = true;
  uint32_t m_lastDraw = 0;
  int m_shownTab = -1;
  int m_splitLeft = 420;
  bool m_openEdit = false;
  float m_editX = 0, m_editY = 0;
  std::string m_editText, m_filterText;
  bool m_closing = false;
  int m_command = 0;  // chosen in the frame being drawn
  SArea m_listArea, m_freeArea;
};

}  // namespace variable_viewer
