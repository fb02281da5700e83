/*
 * Checks how a 1280x720 view is fitted into windows of other sizes, how mouse points are mapped
 * through that fit, which renderer calls make up a frame, and how a captured view is saved as a
 * bitmap. The fixture registers a recording engine as the process-wide renderer; Start then sets
 * the sizes, has the engine made and presents a first frame. Tests that look at calls clear the
 * log after Start, so that it holds the set-up of neither engine nor target, only what follows.
 * The screen image test needs no engine, just a registered capturer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/desktop/pixel_surface.h"
#include "services/present/surface_updater.h"
#include "tests/services/present/recording_graph_engine.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using korv40::CSurfaceUpdater;
using present_test::RecordingGraphEngine;

// An updater whose renderer is `engine`, made before the first frame as the sprite engine
// makes it.
class PresentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    engine.device = true;
    korv40::SetGraphEngineMaker([this](const korv40::GraphEngineParams&) -> IGraphEngine* {
      // Each caller of the maker receives a reference of its own and releases it later. Without
      // this AddRef those releases would outnumber the references taken on an engine that is a
      // member of the fixture.
      engine.AddRef();
      return &engine;
    });
  }
  void TearDown() override
  {
    // The maker captures this fixture, so it must be gone before the fixture is destroyed. Both
    // hooks are global and would otherwise reach into the next test.
    korv40::SetGraphEngineMaker(nullptr);
    korv40::SetScreenCapturer(nullptr);
  }
  // The sizes are set before the first Present because the placement and the render target follow
  // from them. A failed ASSERT in here ends only this helper, and the calling test goes on.
  void Start(CSurfaceUpdater& u, int windowW, int windowH, int mode = 0)
  {
    u.SetViewSize(1280, 720);
    u.SetWindowSize(windowW, windowH);
    // Asking for the engine is what makes it; the reference that comes back is not needed and is
    // released at once.
    u.GetGraphEngine(nullptr, 0, false)->Release();
    ASSERT_TRUE(u.Present(nullptr, 0, mode, false));
  }

  RecordingGraphEngine engine;
};

TEST_F(PresentTest, LetterboxPlacementAndPointMapping)
{
  struct Case {
    int windowW, windowH;
    int destW, destH, offsetX, offsetY;
  } cases[] = {
      {1920, 1200, 1920, 1080, 0, 60},
      {1440, 720, 1280, 720, 80, 0},
      {640, 720, 640, 360, 0, 180},
  };
  // The picture takes the smaller of the two scales and is centred. For 1920x1200 that is min(1.5,
  // 1.67) = 1.5, so 1080 rows and (1200 - 1080) / 2 = 60 above. For 1440x720 the scale is 1, with
  // bars of (1440 - 1280) / 2 = 80 at the sides.
  for (const Case& c : cases) {
    CSurfaceUpdater u;
    Start(u, c.windowW, c.windowH);
    int w, h, ox, oy;
    u.GetPlacement(w, h, ox, oy);
    EXPECT_EQ(w, c.destW) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(h, c.destH);
    EXPECT_EQ(ox, c.offsetX);
    EXPECT_EQ(oy, c.offsetY);
    // The target's size follows from the view and not from the window: 1280 rounds up to 2048 and
    // 720 to 1024. It is used even at 1440x720, where nothing is scaled but bars are needed.
    EXPECT_EQ(u.D3D().TargetWidth(), 2048);
    EXPECT_EQ(u.D3D().TargetHeight(), 1024);
  }

  CSurfaceUpdater u;
  Start(u, 1440, 720);
  int gx = -1, gy = -1;
  // Column 79 is the last one of the left bar and column 80 the first of the picture. The right
  // edge, 80 + 1280, is already outside.
  EXPECT_FALSE(u.ClientToGame(79, 10, &gx, &gy));
  ASSERT_TRUE(u.ClientToGame(80, 0, &gx, &gy));
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  EXPECT_FALSE(u.ClientToGame(80 + 1280, 0, &gx, &gy));

  CSurfaceUpdater big;
  Start(big, 1920, 1200);
  ASSERT_TRUE(big.ClientToGame(1919, 60 + 1079, &gx, &gy));
  EXPECT_EQ(gx, 1279);  // 1919 * 1280 / 1920
  EXPECT_EQ(gy, 719);
  int cx = 0, cy = 0;
  // The way back scales first and then adds the offset: 640 * 1.5 = 960 and 360 * 1.5 + 60 = 600.
  ASSERT_TRUE(big.GameToClient(640, 360, &cx, &cy));
  EXPECT_EQ(cx, 960);
  EXPECT_EQ(cy, 600);
  EXPECT_FALSE(big.GameToClient(-1, 0, &cx, &cy));
}

// The program reads the cursor before it presents: in the frame after a resize the mouse
// already maps through the placement that frame will be shown with.
TEST_F(PresentTest, TheMouseFollowsAResizeBeforeTheNextFrameIsPresented)
{
  CSurfaceUpdater u;
  Start(u, 1280, 720);
  // No Present follows before the mapping is asked for, so the placement has to be worked out from
  // the new size and not taken from the last frame.
  u.SetWindowSize(1920, 1200);
  int gx = -1, gy = -1;
  ASSERT_TRUE(u.ClientToGame(0, 60, &gx, &gy));
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  ASSERT_TRUE(u.ClientToGame(1919, 60 + 1079, &gx, &gy));
  EXPECT_EQ(gx, 1279);
  EXPECT_EQ(gy, 719);
  EXPECT_FALSE(u.ClientToGame(960, 59, &gx, &gy)) << "the bar above the picture";
  int cx = 0, cy = 0;
  ASSERT_TRUE(u.GameToClient(640, 360, &cx, &cy));
  EXPECT_EQ(cx, 960);
  EXPECT_EQ(cy, 600);

  // And back to the view's size: the picture is the client area again.
  ASSERT_TRUE(u.Present(nullptr, 0, 0, false));
  u.SetWindowSize(1280, 720);
  ASSERT_TRUE(u.ClientToGame(1279, 719, &gx, &gy));
  EXPECT_EQ(gx, 1279);
  EXPECT_EQ(gy, 719);
}

TEST_F(PresentTest, ScaledFrameGoesThroughThePowerOfTwoTargetAndAQuad)
{
  CSurfaceUpdater u;
  Start(u, 1920, 1200);
  engine.log.clear();
  ASSERT_TRUE(u.Present(nullptr, 0, 0, false));
  // The order matters: the view is drawn into the texture between BeginDraw and EndDraw, and only
  // then can the texture be bound and drawn as a quad on the back buffer.
  const present_test::Log expected = {"BeginFrame",     "ClearTarget",      "SetBackBufferTarget", "texture.BeginDraw",
                                     "viewport.Apply", "DrawPlugins",      "viewport.Restore",    "texture.EndDraw",
                                     "SpriteShader",   "texture.Bind 0 1", "quad.Bind",           "quad.Draw",
                                     "EndFrame",       "Present"};
  EXPECT_EQ(engine.log, expected);
  // Strip order: top-left, top-right, bottom-left, bottom-right; x y z rhw colour u v.
  const float* q = engine.quad;
  // Each vertex takes 7 floats, so the bottom-right one starts at 21, with its y at 60 + 1080 =
  // 1140 and u, v at 26 and 27. The view fills only part of the texture: 1280 / 2048 = 0.625 and
  // 720 / 1024 = 0.703125.
  EXPECT_FLOAT_EQ(q[0], 0.0f);
  EXPECT_FLOAT_EQ(q[1], 60.0f);
  EXPECT_FLOAT_EQ(q[21], 1920.0f);
  EXPECT_FLOAT_EQ(q[22], 1140.0f);
  EXPECT_FLOAT_EQ(q[26], 0.625f);
  EXPECT_FLOAT_EQ(q[27], 0.703125f);

  // Bicubic mode asks for the filter shader with the target's size.
  engine.log.clear();
  ASSERT_TRUE(u.Present(nullptr, 0, 1, false));
  EXPECT_TRUE(engine.Has("BicubicShader 2048x1024"));
  EXPECT_TRUE(engine.Has("texture.Bind 0 0"));
  EXPECT_TRUE(engine.Has("ResetCurrentShader"));
}

TEST_F(PresentTest, AWindowOfTheViewSizePresentsDirectly)
{
  CSurfaceUpdater u;
  Start(u, 1280, 720);
  engine.log.clear();
  ASSERT_TRUE(u.Present(nullptr, 0, 0, false));
  // When window and view are equal there is no target, no clearing and no quad: the plugins draw
  // straight to the back buffer, and points map one to one.
  EXPECT_FALSE(u.D3D().HasTarget());
  const present_test::Log expected = {"BeginFrame", "SetBackBufferTarget", "DrawPlugins", "EndFrame", "Present"};
  EXPECT_EQ(engine.log, expected);
  int gx = 0, gy = 0;
  ASSERT_TRUE(u.ClientToGame(1279, 719, &gx, &gy));
  EXPECT_EQ(gx, 1279);
  EXPECT_FALSE(u.ClientToGame(1280, 0, &gx, &gy));
}

TEST_F(PresentTest, AFailedRenderTargetStopsPresentingForGood)
{
  engine.targetOk = false;
  shell_test::NoticeRecorder notices;
  CSurfaceUpdater u;
  // The first Present inside Start is the one that fails to make the target, yet it returns true,
  // so the ASSERT there holds. The recorder has to exist by then to catch the notice.
  Start(u, 1920, 1200);
  EXPECT_TRUE(u.IsBroken());
  EXPECT_EQ(notices.Texts(), std::vector<std::string>{"レンダリングターゲットの作成に失敗しました\n(2048 x 1024)"});
  engine.log.clear();
  // Later frames also report success but draw nothing, so the caller keeps running and is not told
  // again.
  EXPECT_TRUE(u.Present(nullptr, 0, 0, false));
  EXPECT_FALSE(engine.Has("DrawPlugins"));
}

TEST_F(PresentTest, ALostDeviceIsRestoredBeforeTheFrame)
{
  CSurfaceUpdater u;
  Start(u, 1920, 1200);
  engine.lost = true;
  engine.log.clear();
  ASSERT_TRUE(u.Present(nullptr, 0, 0, false));
  ASSERT_GE(engine.log.size(), 3u);
  // Resources are released before the device is reset and restored after it, and both come before
  // any call of the frame itself.
  EXPECT_EQ(engine.log[0], "ReleaseForReset");
  EXPECT_EQ(engine.log[1], "RestoreAfterReset");

  engine.lost = true;
  engine.restoreOk = false;
  // A device that cannot be restored makes Present return false, unlike a target that could not be
  // made.
  EXPECT_FALSE(u.Present(nullptr, 0, 0, false));
}

TEST_F(PresentTest, RendererOptionsRebuildOnlyOnChange)
{
  CSurfaceUpdater u;
  Start(u, 1920, 1200);
  IDXOption& options = u.Options();
  engine.log.clear();
  EXPECT_FALSE(options.Set(2, 1));
  // Option 0 already has the value 0. Setting it again succeeds, but without the costly rebuild.
  EXPECT_TRUE(options.Set(0, 0));
  EXPECT_TRUE(engine.log.empty()) << "no rebuild for an unknown option or an unchanged value";
  int value = -1;
  EXPECT_FALSE(options.Get(2, &value));
  EXPECT_EQ(value, -1);

  EXPECT_TRUE(options.Set(0, 3));
  EXPECT_TRUE(engine.Has("RestoreAfterReset"));
  EXPECT_TRUE(options.Get(0, &value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(u.D3D().Engine()) << "the presentation is rebuilt by the next frame";
}

// Pixels of the captured view: red = x, green = y, blue = 7 (stored red first).
bool FillScene(desktop::CPixelSurface& s)
{
  for (int y = 0; y < s.GetHeight(); ++y) {
    auto* p = static_cast<uint8_t*>(s.GetPixelAddress(0, y));
    for (int x = 0; x < s.GetWidth(); ++x, p += 4) {
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      p[3] = 255;
    }
  }
  return true;
}

uint32_t U32(const std::string& b, size_t at)
{
  // The fields of a bitmap header sit at offsets such as 2 and 10, which are not aligned for a
  // 32-bit read, so the bytes are copied. Nothing checks the length here; the caller compares the
  // file size first.
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(PresentTest, ScreenImagesAreBottomUp24BitBitmapsOfTheClippedRectangle)
{
  shell_test::TempFolder folder;
  CSurfaceUpdater u;
  u.SetViewSize(200, 100);
  EXPECT_FALSE(u.SaveScreenImage(folder.System("none.bmp"), 0, 0, 10, 10)) << "nothing captures yet";
  korv40::SetScreenCapturer(FillScene);
  // A rectangle without width is refused even though a capturer is now set.
  EXPECT_FALSE(u.SaveScreenImage(folder.System("empty.bmp"), 0, 0, 0, 10));

  // Clipping to the view turns -10..90 into 0..90 on both axes, so the image is 90x90. Saving also
  // has to create the folder "shots".
  ASSERT_TRUE(u.SaveScreenImage(folder.System("shots\\corner.bmp"), -10, -10, 100, 100));
  std::ifstream in(folder.Path() / "shots/corner.bmp", std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint32_t row = 272;  // 90 * 3 rounded up to 4
  // 54 is the 14-byte file header plus the 40-byte info header. Each of the 90 rows takes 272
  // bytes: 270 of pixels and 2 of padding.
  ASSERT_EQ(b.size(), 54 + row * 90);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(U32(b, 2), 54 + row * 90);
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U32(b, 18), 90u);
  EXPECT_EQ(U32(b, 22), 90u);
  EXPECT_EQ(b[26], 1);
  EXPECT_EQ(b[28], 24);
  EXPECT_EQ(U32(b, 34), row * 90);
  // The first stored row is the bottom one (y 89), blue first; padding is zero.
  EXPECT_EQ(static_cast<uint8_t>(b[54]), 7);
  EXPECT_EQ(static_cast<uint8_t>(b[55]), 89);
  EXPECT_EQ(static_cast<uint8_t>(b[56]), 0);
  EXPECT_EQ(static_cast<uint8_t>(b[54 + 3 * 89 + 2]), 89);  // red = x of the last pixel
  EXPECT_EQ(b[54 + 270], 0);
  EXPECT_EQ(b[54 + 271], 0);
  EXPECT_EQ(static_cast<uint8_t>(b[54 + row * 89 + 1]), 0) << "the last stored row is the top one";

  // A rectangle outside the view keeps the whole capture.
  ASSERT_TRUE(u.SaveScreenImage(folder.System("whole.bmp"), 500, 0, 10, 10));
  // 200 * 3 = 600 is already a multiple of 4, so the rows of the whole view need no padding.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "whole.bmp"), 54u + 600u * 100u);
}

TEST(PowerOfTwo, SmallestPowerAtLeastTheValue)
{
  // Values below 1 give 1, and an exact power such as 2048 is kept, not doubled.
  const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {720, 1024}, {1280, 2048}, {2048, 2048}};
  for (const auto& c : cases) EXPECT_EQ(korv40::PowerOfTwoAtLeast(c[0]), c[1]) << c[0];
}

}  // namespace
