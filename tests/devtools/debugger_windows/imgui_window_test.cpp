#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/debugger/app.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger_windows/imgui_debugger_window.h"
#include "fake_debugger_host.h"
#include "fake_symbol_file.h"
#include "testsupport/gpu/shared_context.h"

using namespace debugger_windows;
using namespace windows_test;

namespace {

class CDrawHost final : public IMainSystem {
public:
  void* GetInterface(const GUID* g) override
  {
    if (*g == IID_IVM) return vm;
    if (*g == korv43vm::iid::kKorv40Ini) return this;
    if (*g == korv43vm::iid::kDebugFile) return static_cast<korv43vm::IDebugFile*>(file);
    return nullptr;
  }
  IVM* vm = nullptr;
  CSymbolFile* file = nullptr;
};

// The top rows of the image's bands of exactly that colour, each band's height.
std::vector<std::pair<int, int>> Bands(const std::vector<uint8_t>& rgba, int width, int height, uint8_t r, uint8_t g,
                                       uint8_t b)
{
  std::vector<std::pair<int, int>> bands;
  bool inside = false;
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] == r && p[1] == g && p[2] == b) ++count;
    }
    const bool row = count >= 100;  // most of a source row's width
    if (row && !inside) bands.push_back({y, 0});
    if (row) ++bands.back().second;
    inside = row;
  }
  return bands;
}

// Sets a breakpoint through its command, runs to it and reads the window back: the paused
// line is drawn in its colour, a second breakpoint's line in the breakpoint colour. Closing
// the window closes the debugger and leaves the game running.
TEST(DebuggerImGuiWindow, DrawsThePausedLineAndClosesWithoutEndingTheGame)
{
  // The program's GL context keeps the driver loaded to the end, as the game's does.
  if (!testsupport::gpu::SharedGlContext()) GTEST_SKIP() << "no GL";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  setenv("XDG_CONFIG_HOME", (std::string(::testing::TempDir()) + "/dbgwin_config").c_str(), 1);
  CSymbolFile file;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "int value = " + std::to_string(i) + "; // row\n";
  file.AddSource("main.txt", text);
  for (int i = 0; i < 30; ++i) file.lines.push_back({uint32_t(i * 10), uint32_t(i * 10 + 10), 0, i});
  debugger_test::CFakeVM vm;
  CDrawHost host;
  host.vm = &vm;
  host.file = &file;
  auto owned = std::make_unique<CImGuiDebuggerWindow>();
  CImGuiDebuggerWindow* window = owned.get();
  debugger::SAppPorts ports;
  ports.mainSystem = [&host] { return &host; };
  ports.window = std::move(owned);
  auto* app = new debugger::CApp(std::move(ports));
  window->Bind(app);
  debugger::DebuggerState().paused = false;
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  if (!window->Window()) {
    app->Release();
    GTEST_SKIP() << "no GL window on this video driver";
  }
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(window->ReadFrame(rgba, width, height));  // lays the panes out

  window->Command(debugger::kCmdPause);
  const int rowHeight = window->SourceRows().RowHeight();
  for (int row : {4, 8}) {
    window->SourceClick(20, row * rowHeight + 3);
    window->Command(debugger::kCmdToggleBreakPoint);
  }
  ASSERT_EQ(app->BreakPoints().Count(), 2);
  window->Command(debugger::kCmdResume);
  ASSERT_FALSE(debugger::DebuggerState().paused);
  vm.debug.ip = 40;
  vm.trace.callback->OnTrace(40);
  ASSERT_TRUE(debugger::DebuggerState().paused);
  window->SourceClick(20, 20 * rowHeight + 3);  // the caret's underline away from both rows

  ASSERT_TRUE(window->ReadFrame(rgba, width, height));
  const auto paused = Bands(rgba, width, height, 128, 128, 255);
  const auto breakPoint = Bands(rgba, width, height, 128, 0, 0);
  ASSERT_EQ(paused.size(), 1u);
  ASSERT_EQ(breakPoint.size(), 1u);
  EXPECT_EQ(paused[0].second, rowHeight);
  EXPECT_EQ(breakPoint[0].second, rowHeight);
  EXPECT_EQ(breakPoint[0].first - paused[0].first, 4 * rowHeight);

  // The close box: the debugger's window goes, no quit reaches the game.
  SDL_FlushEvent(SDL_QUIT);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window->Window());
  SDL_PushEvent(&close);
  SDL_PumpEvents();
  EXPECT_FALSE(window->Exists());
  EXPECT_EQ(window->Window(), nullptr);
  EXPECT_FALSE(SDL_HasEvent(SDL_QUIT));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // And it opens again.
  ASSERT_TRUE(app->Show());
  EXPECT_TRUE(window->Exists());
  app->Release();
  debugger::DebuggerState().paused = false;
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
