// The log window drawn through SDL's offscreen driver and read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/log_viewer/imgui_log_window.h"
#include "testsupport/gpu/shared_context.h"

using namespace log_viewer;

namespace {

// The rows of the image holding a dark pixel between x0 and x1.
std::vector<int> InkRows(const std::vector<uint8_t>& rgba, int width, int height, int x0, int x1)
{
  std::vector<int> rows;
  for (int y = 0; y < height; ++y) {
    for (int x = x0; x < x1 && x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] < 96 && p[1] < 96 && p[2] < 96) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

// Lines drawn one under the other 16 pixels apart from the top of the text area, each in
// its band; one scroll step moves the text up by a line; the close box closes the window
// at the next pump and sends the game no quit.
TEST(LogImGuiWindow, DrawsTheVisibleLinesAndClosesOnItsCloseBox)
{
  if (!testsupport::gpu::SharedGlContext()) GTEST_SKIP() << "no GL";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  CLogList log;
  bool autoScroll = false;
  CImGuiLogWindow window(log, autoScroll);
  log.AddText("MMMM\nMMMM\nMMMM");
  ASSERT_TRUE(window.Create("log", ""));
  if (!window.Window()) GTEST_SKIP() << "no GL window on this video driver";
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(window.ReadFrame(rgba, width, height));
  ASSERT_EQ(width, 640);
  // Below the menu bar: the text starts at the first inked row; the three lines fill
  // three bands of 16 rows and nothing is drawn below them.
  const std::vector<int> ink = InkRows(rgba, width, height, 4, 40);
  ASSERT_FALSE(ink.empty());
  const int menuBottom = 20;
  std::vector<int> text;
  for (int y : ink)
    if (y > menuBottom) text.push_back(y);
  ASSERT_FALSE(text.empty());
  const int top = text.front() - (text.front() - menuBottom) % 16;
  int bands[4] = {};
  for (int y : text) {
    const int band = (y - top) / 16;
    ASSERT_LT(band, 3) << "ink at row " << y;
    ++bands[band];
  }
  for (int b = 0; b < 3; ++b) EXPECT_GT(bands[b], 4) << b;

  window.PressKey(CLogWindowModel::Key::Down);
  ASSERT_TRUE(window.ReadFrame(rgba, width, height));
  int lastBand = 0;
  for (int y : InkRows(rgba, width, height, 4, 40))
    if (y > menuBottom) lastBand = std::max(lastBand, (y - top) / 16);
  EXPECT_EQ(lastBand, 1);

  // One drawing per pump however much changed in between.
  for (int i = 0; i < 100; ++i) log.AddText("line\n"), window.Refresh();
  window.Pump();
  EXPECT_FALSE(window.TakeRedraw());

  SDL_FlushEvent(SDL_QUIT);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window.Window());
  SDL_PushEvent(&close);
  SDL_PumpEvents();
  window.Pump();
  EXPECT_FALSE(window.Exists());
  EXPECT_EQ(window.Window(), nullptr);
  EXPECT_FALSE(SDL_HasEvent(SDL_QUIT));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
