// The input engine over a main system of fakes: key rules, the mouse keys' cursor query,
// one joystick reading per frame, and neutral answers without services.
#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/ref_forms.h"
#include "platform/input/input_state.h"
#include "platform/window/sdl_init.h"
#include "platform/window/window.h"
#include "shell/ostrel/input_engine.h"

namespace {

namespace pw = platform::window;
using ostrel::COstrelInputEngine;

// One object plays the main system and the services the engine asks for, so each answer is cast to
// the requested interface before it becomes void*. The flags switch a service off or change its
// answer.
class FakeServices : public IMainSystem,
                     public IInputDevice,
                     public IWindowActiveState,
                     public IMouseWheel,
                     public common::CKeptRefCount<IJoystick> {
public:
  void* GetInterface(const GUID* g) override
  {
    if (*g == guids::IInputDevice) return withDevice ? static_cast<IInputDevice*>(this) : nullptr;
    if (*g == guids::IWindowActiveState) return static_cast<IWindowActiveState*>(this);
    if (*g == guids::IMouseWheel) return withWheel ? static_cast<IMouseWheel*>(this) : nullptr;
    if (*g == guids::IJoystick) {
      // The joystick is the one service given out with a reference, which the engine must release.
      AddRef();
      return static_cast<IJoystick*>(this);
    }
    return nullptr;
  }
  bool GetCursorPos(int* x, int* y) override
  {
    *x = 1;
    *y = 2;
    return cursorOverScreen;
  }
  bool Get() override { return active; }
  void Reset() override {}
  int GetForwardCount() override { return 3; }
  int GetBackwardCount() override { return 4; }
  bool Update() override
  {
    ++updates;
    return updateOk;
  }
  int GetDeviceCount() override { return 1; }
  bool IsButtonDown(int, int index) override { return index == 5; }
  float GetAxis(int, int) override { return 0.5f; }

  bool withDevice = true, withWheel = true, active = true, cursorOverScreen = true, updateOk = true;
  int updates = 0;
};

class InputEngineTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(pw::InitVideo());
    ASSERT_TRUE(window.Create({}, nullptr));
    // Key states are shared by the whole process; a key left down by another test would count
    // here.
    platform::input::ResetKeyStates();
  }
  void TearDown() override
  {
    window.Destroy();
    pw::ShutdownVideo();
  }
  void Press(uint32_t key, bool down)
  {
    if (key == 1) {
      ASSERT_TRUE(pw::InjectMouseButton(window, 1, down, 0, 0));
    } else {
      ASSERT_TRUE(pw::InjectKey(window, key, down, 0));
    }
    pw::Message m;
    // Empties the queue so that the injected event is taken in before the engine is asked.
    while (pw::PeekMessage(m)) {}
  }
  pw::Window window;
  FakeServices services;
};

TEST_F(InputEngineTest, KeysCountWhileHeldExceptTheWindowsFunctionKeys)
{
  COstrelInputEngine engine(&services);
  // Three rules: a key counts only while the window is active; codes 121 and 135 do not count
  // although held; mouse key 1 also needs the cursor over the screen, which the last row shows to
  // be no condition for A.
  const struct {
    uint32_t key;
    bool active, cursorOverScreen, down;
  } cases[] = {
      {'A', true, true, true},   {'A', false, true, false}, {pw::VK_F1 + 8, true, true, true},
      {121, true, true, false},  {135, true, true, false},  {1, true, true, true},
      {1, true, false, false},   {'A', true, false, true},
  };
  for (const auto& c : cases) {
    services.active = c.active;
    services.cursorOverScreen = c.cursorOverScreen;
    Press(c.key, true);
    EXPECT_EQ(engine.IsKeyDown(int(c.key)), c.down) << c.key << " active " << c.active;
    Press(c.key, false);
    EXPECT_FALSE(engine.IsKeyDown(int(c.key))) << c.key << " released";
  }
  EXPECT_FALSE(engine.IsKeyDown(0));
  EXPECT_FALSE(engine.IsKeyDown(-5));
}

TEST_F(InputEngineTest, PadsAreReadOncePerFrame)
{
  {
    COstrelInputEngine engine(&services);
    EXPECT_TRUE(engine.IsJoystickButtonDown(0, 5));
    EXPECT_EQ(engine.GetJoystickAxis(0, 0), 0.5f);
    EXPECT_FALSE(engine.IsJoystickButtonDown(0, 6));
    EXPECT_EQ(services.updates, 1);
    // Starts a new frame. The three questions above shared one reading; the two below each try
    // again because a failed reading is not kept, so 1 + 2 = 3 updates.
    engine.ResetJoystickPoll();
    services.updateOk = false;
    EXPECT_FALSE(engine.IsJoystickButtonDown(0, 5));
    EXPECT_EQ(engine.GetJoystickAxis(0, 0), 0.0f);
    EXPECT_EQ(services.updates, 3) << "a failed reading is tried again";
    // The fake's own reference plus one from the engine, however many readings were made.
    EXPECT_EQ(services.RefCount(), 2);
  }
  EXPECT_EQ(services.RefCount(), 1) << "the engine gives its reference back";
}

TEST_F(InputEngineTest, WithoutItsRequiredServicesEveryAnswerIsNeutral)
{
  services.withDevice = false;
  COstrelInputEngine engine(&services);
  // The key is really held, so the false answer below comes from the missing device service.
  Press('A', true);
  // Starting at -1 shows that the engine writes the wheel's zeros itself.
  int x = -1, y = -1, forward = -1, backward = -1;
  EXPECT_FALSE(engine.BindInterfaces());
  EXPECT_FALSE(engine.IsKeyDown('A'));
  EXPECT_FALSE(engine.GetMousePos(&x, &y));
  engine.GetWheelCount(&forward, &backward);
  EXPECT_EQ(forward, 0);
  EXPECT_EQ(backward, 0);
  EXPECT_EQ(engine.GetJoystickCount(), 0);
  EXPECT_FALSE(engine.SetHideMouseCursor(true));
  EXPECT_EQ(engine.MouseCursor(), nullptr);
  engine.NotifyKeyInput();
  EXPECT_NE(engine.MouseCursor(), nullptr) << "made on demand";
  Press('A', false);

  services.withDevice = true;
  // The wheel is optional: without it the counts are 0 but the mouse position still works, 1 and 2
  // giving 12.
  services.withWheel = false;
  COstrelInputEngine noWheel(&services);
  noWheel.GetWheelCount(&forward, &backward);
  EXPECT_EQ(forward + backward, 0);
  EXPECT_TRUE(noWheel.GetMousePos(&x, &y));
  EXPECT_EQ(x * 10 + y, 12);
}

}  // namespace
