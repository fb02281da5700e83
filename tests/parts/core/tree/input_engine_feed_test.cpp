// The whole path from the window to the program's messages: SDL mouse and key events go
// to the game window, the shell's input engine reads them, its frame feeds the controller
// stack, and the scene's message list holds what the program would read.
#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "platform/input/input_state.h"
#include "platform/window/window.h"
#include "shell/ostrel/input_engine.h"
#include "shell/window/main_window.h"
#include "tests/parts/core/input_fixture.h"
#include "tests/shell/support/shell_test_support.h"
#include "tests/shell/support/window_host.h"

namespace {

namespace pw = platform::window;
using namespace parts_test;

// The main system as the input engine asks it: the window's services.
class WindowSystem : public IMainSystem {
public:
  explicit WindowSystem(korv40::CMainWindow& w) : m_window(w) {}
  void* GetInterface(const GUID* g) override { return m_window.GetInterface(*g); }

private:
  korv40::CMainWindow& m_window;
};

class InputEngineFeed : public ::testing::Test {
protected:
  void SetUp() override
  {
    platform::input::ResetKeyStates();
    ASSERT_TRUE(window.Create(0, 1280, 720, "Game", folder.System() + "\\"));
    Pump();
    scene.stack->EnableInput();
    scene.Plain(100, 100, 100, 50, 50);
    catcher = scene.stack->GetActiveController()->GetInputPart().GetNumber();
  }
  void Pump()
  {
    for (int i = 0; i < 50 && window.PumpMessages(); ++i) {}
  }
  // One frame as the engine would run it: pump, read the input engine, update.
  std::vector<std::string> Frame()
  {
    Pump();
    const SInputFrame input = ReadInputFrame(engine);
    return InputScene::WithoutCatcher(scene.Frame(input), catcher);
  }
  // One frame as the program runs it: one pump (which stops after a key or button
  // message), then the engine's read and update.
  std::vector<std::string> ProgramFrame()
  {
    window.PumpMessages();
    const SInputFrame input = ReadInputFrame(engine);
    return InputScene::WithoutCatcher(scene.Frame(input), catcher);
  }

  shell_test::TempFolder folder;
  shell_test::NoticeRecorder notices;
  shell_test::PlainWindowHost host;
  korv40::CMainWindow window{host};
  WindowSystem system{window};
  ostrel::COstrelInputEngine engine{&system};
  InputScene scene;
  int32_t catcher = 0;
};

TEST_F(InputEngineFeed, AClickAndAKeyFromTheWindowReachTheMessageQueue)
{
  ASSERT_TRUE(engine.SetMousePos(110, 120));
  Frame();
  int x = 0, y = 0;
  ASSERT_TRUE(engine.GetMousePos(&x, &y)) << "the window must be active with the cursor over it";
  ASSERT_TRUE(pw::InjectMouseButton(*window.Handle(), 1, true, 110, 120));
  const std::vector<std::string> press = Frame();
  EXPECT_NE(std::find(press.begin(), press.end(), "100 KeyTrigger 1"), press.end());
  ASSERT_TRUE(pw::InjectMouseButton(*window.Handle(), 1, false, 110, 120));
  const std::vector<std::string> release = Frame();
  EXPECT_EQ(release, (std::vector<std::string>{"0 KeyUp 1", "0 MouseClick 110 120 1", "100 MouseOnCursor 110 120 32",
                                               "100 MouseClick 110 120 1", "100 KeyUp 1"}));
  ASSERT_TRUE(pw::InjectKey(*window.Handle(), 'A', true, 0));
  const std::vector<std::string> key = Frame();
  EXPECT_EQ(
      key, (std::vector<std::string>{"0 KeyTrigger 65", "0 KeyDown 65", "0 KeyPress 65", "100 MouseOnCursor 110 120 48",
                                     "100 KeyTrigger 65", "100 KeyDown 65", "100 KeyPress 65"}));
  ASSERT_TRUE(pw::InjectKey(*window.Handle(), 'A', false, 0));
  ASSERT_TRUE(pw::InjectKey(*window.Handle(), 121, true, 0));  // F10 belongs to the window
  const std::vector<std::string> up = Frame();
  EXPECT_EQ(up, (std::vector<std::string>{"0 KeyUp 65", "100 MouseOnCursor 110 120 64", "100 KeyUp 65"}));
  ASSERT_TRUE(pw::InjectKey(*window.Handle(), 121, false, 0));
}

// The window system delivers a quick click or key tap as a press and its release in one
// go; the program's pump stops after each, so the engine's frames see the press and then
// the release, and the program gets its click and its key.
TEST_F(InputEngineFeed, AQuickClickAndATapDeliveredAtOnceReachTheMessageQueue)
{
  ASSERT_TRUE(engine.SetMousePos(110, 120));
  Frame();
  const auto has = [](const std::vector<std::string>& frame, const std::string& message) {
    return std::find(frame.begin(), frame.end(), message) != frame.end();
  };
  ASSERT_TRUE(pw::InjectMouseButton(*window.Handle(), 1, true, 110, 120));
  ASSERT_TRUE(pw::InjectMouseButton(*window.Handle(), 1, false, 110, 120));
  const std::vector<std::string> press = ProgramFrame();
  EXPECT_TRUE(has(press, "100 KeyTrigger 1")) << testing::PrintToString(press);
  const std::vector<std::string> release = ProgramFrame();
  EXPECT_TRUE(has(release, "0 MouseClick 110 120 1")) << testing::PrintToString(release);
  EXPECT_TRUE(has(release, "100 MouseClick 110 120 1")) << testing::PrintToString(release);

  ASSERT_TRUE(pw::InjectKey(*window.Handle(), pw::VK_RETURN, true, 0));
  ASSERT_TRUE(pw::InjectKey(*window.Handle(), pw::VK_RETURN, false, 0));
  const std::vector<std::string> down = ProgramFrame();
  EXPECT_TRUE(has(down, "0 KeyTrigger 13")) << testing::PrintToString(down);
  EXPECT_TRUE(has(ProgramFrame(), "0 KeyUp 13"));
}

}  // namespace
