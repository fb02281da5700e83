// Game pads: directions from the raw axis range, the dead zone, button indexes, and one
// reading per frame through the input engine.
#include <gtest/gtest.h>

#include "platform/input/joystick_set.h"
#include "shell/ostrel/joystick.h"

namespace {

using ostrel::CJoystick;
using ostrel::CJoystickDevice;
using platform::input::JoystickReading;

// Checks pad input at two levels. The device tests feed hand-made readings to Apply and look at
// the numbered entries and scaled axes it derives. The VirtualPad tests attach a virtual pad and
// run a whole CJoystick over it, where Init finds the devices, Update takes a reading and the
// getters answer from that reading until the next Update. The fixture counts the input listener's
// calls, so a test can also tell whether an update reported input.
TEST(JoystickDevice, DirectionsComeFromTheRawAxisRange)
{
  // The limits lie at thirds of 65535 and are strict: 21845 and 43690 still count as centred,
  // while one step further out gives a direction.
  const struct {
    int32_t x, y;
    bool left, right, up, down;
  } cases[] = {
      {21844, 32768, true, false, false, false},  {21845, 32768, false, false, false, false},
      {43690, 32768, false, false, false, false}, {43691, 32768, false, true, false, false},
      {32768, 0, false, false, true, false},      {32768, 65535, false, false, false, true},
  };
  for (const auto& c : cases) {
    JoystickReading r;
    r.axes[0] = c.x;
    r.axes[1] = c.y;
    CJoystickDevice d;
    d.Apply(r);
    EXPECT_EQ(d.Entry(1), c.left) << c.x << "," << c.y;
    EXPECT_EQ(d.Entry(2), c.right) << c.x << "," << c.y;
    EXPECT_EQ(d.Entry(3), c.up) << c.x << "," << c.y;
    EXPECT_EQ(d.Entry(4), c.down) << c.x << "," << c.y;
  }
}

TEST(JoystickDevice, InputNeedsAnAxisBeyondTheDeadZoneOrAnEntry)
{
  // Exactly 0.2 is still at rest, on both sides of zero.
  for (const auto& [value, input] : {std::pair{0.2f, false}, {-0.2f, false}, {0.2001f, true}, {-0.2001f, true}}) {
    EXPECT_EQ(ostrel::AxisShowsInput(value), input) << value;
  }
  JoystickReading rest;
  CJoystickDevice d;
  EXPECT_FALSE(d.Apply(rest));
  JoystickReading z = rest;
  // An axis scales as (raw - 32768) / 32768, and 0.2 * 32768 is 6553.6, so 6554 is the first whole
  // step beyond the zone.
  z.axes[2] = 32768 + 6554;  // just past 0.2
  EXPECT_TRUE(d.Apply(z));
  EXPECT_FLOAT_EQ(d.Axis(2), 6554.0f / 32768.0f);
  JoystickReading button = rest;
  // Entries 1 to 4 are directions and buttons follow from 5, so button 31 is entry 5 + 31 = 36,
  // the last one. Entries 0 and 37 lie just outside and read as not pressed.
  button.buttons[31] = 0x80;
  EXPECT_TRUE(d.Apply(button));
  EXPECT_TRUE(d.Entry(36));
  EXPECT_FALSE(d.Entry(0));
  EXPECT_FALSE(d.Entry(37));
}

class VirtualPad : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The pad must be attached before a test calls Init, which is where the device count comes
    // from.
    index = platform::input::AttachVirtualJoystick(4, 32);
    ASSERT_GE(index, 0);
    joystick->SetInputListener([this] { ++inputs; });
  }
  void TearDown() override
  {
    joystick->Release();
    platform::input::DetachVirtualJoystick(index);
  }
  int index = -1;
  int inputs = 0;
  CJoystick* joystick = new CJoystick;
};

TEST_F(VirtualPad, ButtonsAndAxesAfterEachUpdate)
{
  ASSERT_TRUE(joystick->Init());
  ASSERT_EQ(joystick->GetDeviceCount(), index + 1);
  ASSERT_TRUE(platform::input::SetVirtualJoystickButton(index, 0, true));
  ASSERT_TRUE(platform::input::SetVirtualJoystickAxis(index, 3, 32767));
  EXPECT_FALSE(joystick->IsButtonDown(index, 5)) << "read only by Update";
  ASSERT_TRUE(joystick->Update());
  // One update reports input once, though both a button and an axis changed.
  EXPECT_EQ(inputs, 1);
  const struct {
    int device, index;
    bool down;
  } buttons[] = {{index, 0, false}, {index, 5, true}, {index, 6, false}, {index, 37, false}, {index + 1, 5, false},
                 {-1, 5, false}};
  for (const auto& b : buttons) EXPECT_EQ(joystick->IsButtonDown(b.device, b.index), b.down) << b.device << "/" << b.index;
  // The platform's axis 3 arrives here as axis 5, and axis 3 of the reading stays centred.
  EXPECT_FLOAT_EQ(joystick->GetAxis(index, 5), 32767.0f / 32768.0f);
  EXPECT_EQ(joystick->GetAxis(index, 3), 0.0f);
  EXPECT_EQ(joystick->GetAxis(index + 1, 0), 0.0f);

  joystick->SetAcquired(false);  // the window went to the background
  ASSERT_TRUE(joystick->Update());
  // The button is still held on the virtual pad, so losing acquisition alone clears the state, and
  // the listener stays silent.
  EXPECT_FALSE(joystick->IsButtonDown(index, 5));
  EXPECT_EQ(inputs, 1);
}

TEST_F(VirtualPad, ADisabledJoystickReadsNoDevices)
{
  joystick->SetEnabled(false);
  ASSERT_TRUE(joystick->Init());
  EXPECT_EQ(joystick->GetDeviceCount(), 0);
  EXPECT_TRUE(joystick->Update());
}

}  // namespace
