#include <SDL.h>
#include <gtest/gtest.h>

#include "devtools/variable_viewer/imgui_viewer_window.h"
#include "testsupport/gpu/shared_context.h"
#include "viewer_host.h"

using namespace variable_viewer;

namespace {

class ViewerImGuiWindow : public viewer_test::ViewerAppTest {};

bool Greenish(const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }

// Counts the pixels of a band of rows [top, top + height) that the predicate picks.
template <class Pick>
int Count(const std::vector<uint8_t>& rgba, int width, int top, int height, int left, int right, Pick pick)
{
  int n = 0;
  for (int y = std::max(top, 0); y < top + height; ++y)
    for (int x = std::max(left, 0); x < std::min(right, width); ++x)
      if (pick(&rgba[(size_t(y) * size_t(width) + size_t(x)) * 4])) ++n;
  return n;
}

// Opens the viewer in a window of its own, selects the string global and reads the frame
// back: the selected row carries the selection underline, its value is drawn in the
// string colour and the int row above it in black.
TEST_F(ViewerImGuiWindow, DrawsTheSelectedGlobalRow)
{
  if (!testsupport::gpu::SharedGlContext()) GTEST_SKIP() << "no GL";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  auto owned = std::make_unique<CImGuiViewerWindow>();
  CImGuiViewerWindow* imgui = owned.get();
  MakeApp(std::move(owned));
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  if (!imgui->Window()) GTEST_SKIP() << "no GL window on this video driver";
  app->SelectTab(kTabGlobal);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(imgui->ReadFrame(rgba, width, height));  // lays the panes out
  const int row = 3;                                   // s = "hello"
  app->Globals().ShowRow(row);
  ASSERT_TRUE(imgui->ReadFrame(rgba, width, height));
  ASSERT_TRUE(imgui->ReadFrame(rgba, width, height));
  const auto& area = imgui->ListArea();
  const int h = app->FontSize();
  const int top = int(area.y) + row * h;
  const int left = int(area.x), right = int(area.x + area.width);
  // The underline: the row's last pixel row in the selection colour over the drawn cells.
  const int underline = Count(rgba, width, top + h - 1, 1, left, right,
                              [](const uint8_t* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; });
  EXPECT_GT(underline, 20 * h / 2);
  EXPECT_EQ(Count(rgba, width, top - h, h, left, right, [](const uint8_t* p) { return p[0] > 150 && p[1] < 60; }), 0);
  EXPECT_GT(Count(rgba, width, top, h - 1, left, right, Greenish), 0);
  EXPECT_EQ(Count(rgba, width, top - h, h, left, right, Greenish), 0);
  app->Close();
  EXPECT_EQ(imgui->Window(), nullptr);
}

}  // namespace
