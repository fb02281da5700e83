#pragma once
// The debugger's main window on the desktop: the window model drawn with Dear ImGui in an
// SDL window with a GL context and an ImGui context of its own. Its events arrive through
// an SDL event watch; Pump (called from the game's message pump and the machine's halt
// loop) runs the 500 ms refresh and redraws at most 30 times a second, only after a
// change. Closing it closes the debugger, never the game. Without a video driver that
// can make GL windows (the dummy driver) only the model works.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/debugger_windows/debugger_window_model.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace debugger_windows {

class CImGuiDebuggerWindow final : public CDebuggerWindowModel {
public:
  CImGuiDebuggerWindow() = default;
  ~CImGuiDebuggerWindow() override;

  bool Create() override;
  void Destroy() override;
  void Activate() override;
  void SetTitle(const std::string& title) override;
  void SetFontSize(int size) override;

  // The refresh tick and a redraw when one is due.
  void Pump();
  // Draws one frame now (whether due or not); false without a window.
  bool DrawNow();
  // Draws one frame and reads its pixels back (RGBA rows from the top) before showing it;
  // false without a window.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  SDL_Window* Window() const { return m_window; }

private:
  static int Watch(void* self, SDL_Event* event);
  bool OpenWindow();
  void CloseWindow();
  void BuildFont();
  void DrawFrame(std::vector<uint8_t>* readBack = nullptr, int* width = nullptr, int* height = nullptr);
  void DrawMenus();
  void DrawToolBar();
  void DrawTabs(float width, float height);
  void DrawTree(STreeNode& node);
  void DrawSourceView(float width, float height);
  void DrawBreakPoints(float width, float height);
  void DrawPopups();
  void OpenPopup(std::vector<SMenuItem> items);

  SDL_Window* m_window = nullptr;
  void* m_gl = nullptr;
  ImGuiContext* m_imgui = nullptr;
  ImFont* m_font = nullptr;
  int m_builtFontSize = 0;
  CTreeEnterKey m_treeKeys;
  bool m_treeFocused = false;
  const STreeNode* m_treeSelection = nullptr;
  std::vector<SMenuItem> m_popup;
  bool m_popupPending = false;
  bool m_closing = false;
};

}  // namespace debugger_windows
