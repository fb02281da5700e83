#pragma once
// A tool's own desktop window: an SDL window with a GL context and a Dear ImGui context of
// its own, listing the tool's rows. It follows its events through an SDL event watch, so
// the game's message pump needs to know nothing of it; it redraws on its events and reads
// the rows again at most twice a second. Closing it closes the tool, never the game.
// Without a desktop (the offscreen driver) no window is made.
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace support {

class CToolWindow {
public:
  using Rows = std::function<std::vector<std::string>()>;

  explicit CToolWindow(Rows rows) : m_rows(std::move(rows)) {}
  ~CToolWindow() { Close(); }
  CToolWindow(const CToolWindow&) = delete;
  CToolWindow& operator=(const CToolWindow&) = delete;

  // Opens the window (or raises it); false when no window can be made.
  bool Open(const std::string& title);
  void Close();
  bool IsOpen() const { return m_window != nullptr; }

private:
  static int Watch(void* self, SDL_Event* event);
  void Draw();

  Rows m_rows;
  std::vector<std::string> m_shown;  // UTF-8
  unsigned m_readAt = 0;
  SDL_Window* m_window = nullptr;
  void* m_gl = nullptr;
  ImGuiContext* m_imgui = nullptr;
};

}  // namespace support
