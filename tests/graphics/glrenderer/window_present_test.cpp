// The game window presenting through the GL renderer, as the executable puts them
// together: every frame the program presents is the picture in the window's own
// framebuffer, placed as the window's mode asks, and a paint message draws the last frame
// again.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "contracts/mainsystem/guids.h"
#include "contracts/window/window_faces.h"
#include "graphics/glrenderer/graph_engine.h"
#include "platform/gpu/gl_calls.h"
#include "platform/window/window.h"
#include "platform/window/window_frame.h"
#include "shell/window/main_window.h"
#include "tests/graphics/glrenderer/draw_helpers.h"
#include "tests/shell/support/window_host.h"
#include "testsupport/gpu/golden_compare.h"

namespace {

namespace pw = platform::window;
constexpr int kViewWidth = 1280, kViewHeight = 720;

// The colour of each quarter of the view (top-left, top-right, bottom-left, bottom-right)
// in frame `frame`: the colours move round by one every frame.
std::array<uint8_t, 4> QuarterColour(int quarter, int frame)
{
  static constexpr std::array<std::array<uint8_t, 4>, 4> kColours = {
      {{230, 40, 30, 255}, {40, 200, 60, 255}, {30, 60, 220, 255}, {240, 240, 240, 255}}};
  return kColours[size_t((quarter + frame) % 4)];
}

int QuarterAt(int x, int y, int width, int height) { return (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0); }

// A drawing plug-in that fills the view with frame `frame`'s quarters, as a game's
// plug-in draws its frame.
class QuartersPlugin : public IDXPlugin {
public:
  explicit QuartersPlugin(glrenderer::CGraphEngine& engine) : m_drawer(&engine.Device()) {}
  ~QuartersPlugin() override { platform::gpu::DeleteTexture(m_texture); }
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return true; }
  bool Draw() override
  {
    if (m_textureFrame != frame) {
      platform::gpu::DeleteTexture(m_texture);
      std::vector<uint8_t> pixels(size_t(kViewWidth) * kViewHeight * 4);
      for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x) {
          const auto c = QuarterColour(QuarterAt(x, y, kViewWidth, kViewHeight), frame);
          std::memcpy(&pixels[(size_t(y) * kViewWidth + x) * 4], c.data(), 4);
        }
      const platform::gpu::TextureLevel level{kViewWidth, kViewHeight, kViewWidth * 4, pixels.data()};
      m_texture = platform::gpu::CreateTexture(&level, 1);
      m_textureFrame = frame;
    }
    platform::gpu::BindTexture(0, m_texture);
    return m_texture != 0 && m_drawer.Draw();
  }
  void ReleaseDeviceObjects() override {}
  bool IsEnabled() override { return true; }

  int frame = 0;

private:
  graphics_test::CQuadDrawer m_drawer;
  uint32_t m_texture = 0;
  int m_textureFrame = -1;
};

// The renderer made on the game window, as the executable installs it.
class WindowPresentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    korv40::SetGraphEngineMaker(
        [](const korv40::GraphEngineParams& p) -> IGraphEngine* {
          glrenderer::GraphEngineSettings s;
          s.viewWidth = p.viewWidth;
          s.viewHeight = p.viewHeight;
          s.backBufferWidth = p.windowWidth;
          s.backBufferHeight = p.windowHeight;
          s.window = static_cast<pw::Window*>(p.window);
          if (IDXOption* options = p.options)
            s.getOption = [options](int option, int* value) { return options->Get(option, value); };
          return new glrenderer::CGraphEngine(std::move(s));
        },
        true);
  }
  void TearDown() override { korv40::SetGraphEngineMaker(nullptr); }

  static void Drain(korv40::CMainWindow& w)
  {
    for (int i = 0; i < 50 && w.PumpMessages(); ++i) {}
  }

  // The window's own framebuffer, top row first; opaque, as the screen shows it.
  static std::vector<uint8_t> ReadWindow(int width, int height)
  {
    std::vector<uint8_t> bottomUp(size_t(width) * height * 4), topDown(bottomUp.size());
    EXPECT_TRUE(platform::gpu::ReadTarget(0, width, height, bottomUp.data(), width * 4));
    for (int y = 0; y < height; ++y)
      std::memcpy(&topDown[size_t(y) * width * 4], &bottomUp[size_t(height - 1 - y) * width * 4], size_t(width) * 4);
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
  }

  // Whether the window shows frame `frame` scaled into the rectangle (x, y, w, h) with
  // black around it. Pixels within 3 of a quarter's edge, where scaling blends the
  // quarters, are not compared.
  static ::testing::AssertionResult ShowsFrame(const std::string& name, int frame, int windowW, int windowH, int x,
                                               int y, int w, int h)
  {
    const std::vector<uint8_t> actual = ReadWindow(windowW, windowH);
    std::vector<uint8_t> expected(actual.size(), 0);
    for (int py = 0; py < windowH; ++py)
      for (int px = 0; px < windowW; ++px) {
        uint8_t* e = &expected[(size_t(py) * windowW + px) * 4];
        const int lx = px - x, ly = py - y;
        const bool inside = lx >= 0 && ly >= 0 && lx < w && ly < h;
        const auto near = [](int v, int edge) { return v >= edge - 3 && v <= edge + 3; };
        if (near(lx, 0) || near(lx, w / 2) || near(lx, w) || near(ly, 0) || near(ly, h / 2) || near(ly, h)) {
          std::memcpy(e, &actual[(size_t(py) * windowW + px) * 4], 4);
        } else if (inside) {
          std::memcpy(e, QuarterColour(QuarterAt(lx, ly, w, h), frame).data(), 4);
        } else {
          e[3] = 255;
        }
      }
    return testsupport::gpu::ComparePixels(name, {actual.data(), windowW, windowH, windowW * 4},
                                           {expected.data(), windowW, windowH, windowW * 4}, 3);
  }
};

TEST_F(WindowPresentTest, EachPresentedFrameIsThePictureInTheWindowPlacedAsTheModeAsks)
{
  shell_test::PlainWindowHost host;
  korv40::CMainWindow w(host);
  ASSERT_TRUE(w.Create(0, kViewWidth, kViewHeight, "Game", ""));
  Drain(w);
  IGraphEngine* engine = w.GetGraphEngine();
  ASSERT_NE(engine, nullptr);
  auto* gl = static_cast<glrenderer::CGraphEngine*>(engine);
  ASSERT_TRUE(gl->CreateDevice());
  QuartersPlugin plugin(*gl);
  ASSERT_TRUE(gl->AddPlugin(&plugin));
  auto* main = static_cast<IMainWindow*>(w.GetInterface(guids::IMainWindow));

  struct Mode {
    const char* name;
    std::function<void()> enter;
    int windowW, windowH;
    int x, y, w, h;  // the picture in the window
  } modes[] = {
      {"view_size",
       [&] {
         main->SetClientSize(kViewWidth, kViewHeight);
         Drain(w);
       },
       1280, 720, 0, 0, 1280, 720},
      {"dragged",
       [&] {
         ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::Resized, 1000, 720));
         Drain(w);
       },
       1000, 562, 0, 0, 1000, 562},
      // The headless screen is 1024 x 768: bars above and below.
      {"full_screen", [&] { ASSERT_TRUE(w.EnterFullScreen()); }, 1024, 768, 0, 96, 1024, 576},
  };
  int frame = 0;
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    m.enter();
    ASSERT_EQ(w.ClientWidth(), m.windowW);
    ASSERT_EQ(w.ClientHeight(), m.windowH);
    for (int i = 0; i < 2; ++i) {
      plugin.frame = ++frame;
      const korv40::FrameCounts before = korv40::GetFrameCounts();
      ASSERT_TRUE(main->PresentFrame());
      EXPECT_EQ(korv40::GetFrameCounts().presented, before.presented + 1);
      EXPECT_TRUE(ShowsFrame(std::string("window_") + m.name, frame, m.windowW, m.windowH, m.x, m.y, m.w, m.h));
    }
  }

  // The window loses its picture (as when it is covered or unmapped); the paint message
  // that follows draws the last frame again.
  platform::gpu::BindFramebuffer(0);
  platform::gpu::Clear(0.5f, 0.5f, 0.5f, 1.0f, false);
  const korv40::FrameCounts before = korv40::GetFrameCounts();
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::Exposed));
  Drain(w);
  EXPECT_EQ(korv40::GetFrameCounts().repainted, before.repainted + 1);
  EXPECT_TRUE(ShowsFrame("window_repainted", frame, 1024, 768, 0, 96, 1024, 576));

  // Back in a window, at the view size the program asks for: the back buffer follows.
  ASSERT_TRUE(w.LeaveFullScreen());
  main->SetClientSize(800, 600);
  Drain(w);
  plugin.frame = ++frame;
  ASSERT_TRUE(main->PresentFrame());
  EXPECT_TRUE(ShowsFrame("window_program_size", frame, 800, 600, 0, 0, 800, 600));

  gl->RemovePlugin(&plugin);
  engine->Release();
}

}  // namespace
