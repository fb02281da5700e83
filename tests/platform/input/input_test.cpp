// Key state through the window's pump, the key table, and game pads read through SDL's
// virtual joysticks.
#include <gtest/gtest.h>

#include <set>

#include "platform/input/input_state.h"
#include "platform/input/joystick_set.h"
#include "platform/input/key_table.h"
#include "platform/window/sdl_init.h"
#include "platform/window/window.h"

namespace {

using namespace platform::input;
namespace pw = platform::window;

class KeyStateTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(pw::InitVideo());
    ASSERT_TRUE(window.Create({}, nullptr));
    ResetKeyStates();
  }
  void TearDown() override
  {
    window.Destroy();
    pw::ShutdownVideo();
  }
  // Runs the queue dry; returns the key messages seen as (id, key).
  std::vector<std::pair<uint32_t, uintptr_t>> Pump()
  {
    std::vector<std::pair<uint32_t, uintptr_t>> keys;
    pw::Message m;
    while (pw::PeekMessage(m)) {
      if (m.id >= pw::kMsgKeyDown && m.id <= pw::kMsgSystemKeyUp) keys.emplace_back(m.id, m.wParam);
    }
    return keys;
  }
  pw::Window window;
};

TEST(KeyTable, EveryPlaceNamesTheKeyOfItsFirstRow)
{
  std::set<int> named;
  for (const KeyRow& row : KeyTable()) {
    ASSERT_GT(row.scancode, 0) << row.virtualKey;
    if (!named.insert(row.scancode).second) continue;  // a later row is a second name
    EXPECT_EQ(VirtualKeyOfScancode(row.scancode), row.virtualKey) << row.scancode;
  }
  // Window messages name the generic modifier, state reads answer both names.
  EXPECT_EQ(VirtualKeyOfScancode(ScancodeOfVirtualKey(pw::VK_LSHIFT)), pw::VK_SHIFT);
  EXPECT_EQ(VirtualKeyOfScancode(ScancodeOfVirtualKey(pw::VK_F1 + 23)), pw::VK_F1 + 23u);
  EXPECT_EQ(ScancodeOfVirtualKey(0xFF), 0);
}

TEST_F(KeyStateTest, KeysAreHeldFromTheirDownToTheirUpMessage)
{
  const struct {
    uint32_t injected;
    uint32_t message;  // wParam of the key message
    std::vector<uint32_t> held;
  } cases[] = {
      {'Z', 'Z', {'Z'}},
      {pw::VK_F1 + 9, pw::VK_F1 + 9, {pw::VK_F1 + 9}},
      {pw::VK_LSHIFT, pw::VK_SHIFT, {pw::VK_SHIFT, pw::VK_LSHIFT}},
      {0x64, 0x64, {0x64}},  // keypad 4
      {pw::VK_LEFT, pw::VK_LEFT, {pw::VK_LEFT}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(pw::InjectKey(window, c.injected, true, 0));
    EXPECT_EQ(Pump(), (std::vector<std::pair<uint32_t, uintptr_t>>{{pw::kMsgKeyDown, c.message}})) << c.injected;
    for (uint32_t k : c.held) EXPECT_EQ(GetKeyState(k), 0x8000) << c.injected << " holds " << k;
    EXPECT_EQ(GetKeyState(pw::VK_RSHIFT), 0) << c.injected;
    ASSERT_TRUE(pw::InjectKey(window, c.injected, false, 0));
    Pump();
    for (uint32_t k : c.held) EXPECT_EQ(GetKeyState(k), 0) << c.injected << " released " << k;
  }
}

TEST_F(KeyStateTest, MouseButtonsAndClearedKeys)
{
  ASSERT_TRUE(pw::InjectMouseButton(window, 2, true, 3, 3));
  ASSERT_TRUE(pw::InjectKey(window, pw::VK_UP, true, 0));
  ASSERT_TRUE(pw::InjectKey(window, 'A', true, 0));
  Pump();
  EXPECT_EQ(GetKeyState(2), 0x8000);
  EXPECT_EQ(GetKeyState(1), 0);
  const uint32_t clear[] = {pw::VK_UP};
  ClearKeyStates(clear);
  EXPECT_EQ(GetKeyState(pw::VK_UP), 0);
  EXPECT_EQ(GetKeyState('A'), 0x8000);
  ASSERT_TRUE(pw::InjectMouseButton(window, 2, false, 3, 3));
  Pump();
  EXPECT_EQ(GetKeyState(2), 0);
}

// The window system hands over a quick click or tap as a press and its release at once;
// the state follows the messages taken, so a program that reads it after each message
// sees the key held between them, whether it peeks or waits.
TEST_F(KeyStateTest, APressAndItsReleaseArrivingTogetherAreSeenOneMessageApart)
{
  enum Device { kMouse, kKey };
  const struct {
    Device device;
    uint32_t key;  // a button number for the mouse, which is also its key (1 left, 2 right)
    uint32_t downMessage;
    uint32_t upMessage;
    bool waits;
  } cases[] = {
      {kMouse, 1, pw::kMsgLeftButtonDown, pw::kMsgLeftButtonUp, false},
      {kMouse, 2, pw::kMsgRightButtonDown, pw::kMsgRightButtonUp, true},
      {kKey, pw::VK_RETURN, pw::kMsgKeyDown, pw::kMsgKeyUp, false},
      {kKey, pw::VK_ESCAPE, pw::kMsgKeyDown, pw::kMsgKeyUp, true},
  };
  for (const auto& c : cases) {
    const auto inject = [&](bool down) {
      return c.device == kMouse ? pw::InjectMouseButton(window, int(c.key), down, 10, 20)
                                : pw::InjectKey(window, c.key, down, 0);
    };
    ASSERT_TRUE(inject(true));
    ASSERT_TRUE(inject(false));
    const auto next = [&](pw::Message& m) { return c.waits ? pw::WaitMessage(m, 1000) : pw::PeekMessage(m); };
    pw::Message m;
    while (next(m) && m.id != c.downMessage) {}
    ASSERT_EQ(m.id, c.downMessage) << c.key;
    EXPECT_EQ(GetKeyState(c.key), 0x8000) << c.key << ": held until its release is taken";
    while (next(m) && m.id != c.upMessage) {}
    ASSERT_EQ(m.id, c.upMessage) << c.key;
    EXPECT_EQ(GetKeyState(c.key), 0) << c.key;
  }
}

// A window that goes with a release still queued leaves no key held.
TEST_F(KeyStateTest, AReleaseQueuedForAWindowThatGoesStillCounts)
{
  ASSERT_TRUE(pw::InjectKey(window, 'Q', true, 0));
  ASSERT_TRUE(pw::InjectKey(window, 'Q', false, 0));
  pw::Message m;
  while (pw::PeekMessage(m) && m.id != pw::kMsgKeyDown) {}
  ASSERT_EQ(m.id, pw::kMsgKeyDown);
  ASSERT_EQ(GetKeyState('Q'), 0x8000);
  window.Destroy();
  EXPECT_EQ(GetKeyState('Q'), 0);
}

TEST(Joysticks, VirtualPadsReadInTheRawRange)
{
  const int index = AttachVirtualJoystick(4, 33);
  ASSERT_GE(index, 0);
  JoystickSet set;
  ASSERT_TRUE(set.Open());
  ASSERT_EQ(set.Count(), index + 1);
  JoystickReading r;
  ASSERT_TRUE(SetVirtualJoystickAxis(index, 0, -32768));
  ASSERT_TRUE(SetVirtualJoystickAxis(index, 1, 32767));
  ASSERT_TRUE(SetVirtualJoystickAxis(index, 3, 21844 - 32768));
  ASSERT_TRUE(SetVirtualJoystickButton(index, 31, true));
  ASSERT_TRUE(SetVirtualJoystickButton(index, 32, true));  // beyond what the reading keeps
  ASSERT_TRUE(set.Read(index, r));
  EXPECT_EQ(r.axes[0], 0);
  EXPECT_EQ(r.axes[1], 65535);
  EXPECT_EQ(r.axes[2], 32768);
  EXPECT_EQ(r.axes[3], 21844);
  EXPECT_EQ(r.buttons[31], 0x80);
  EXPECT_EQ(r.buttons[0], 0);
  EXPECT_FALSE(set.Read(index + 1, r));
  EXPECT_FALSE(set.Read(-1, r));
  set.Close();
  EXPECT_TRUE(DetachVirtualJoystick(index));
}

}  // namespace
