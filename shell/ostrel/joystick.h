#pragma once
// The game pads: one reading of every device per Update, kept as 37 on/off entries
// (directions and buttons) and four axes per device. The main window owns the object
// (count 1 at creation), opens the devices once its window exists and tells it whether
// the window is active: an inactive window reads nothing, as a foreground-only device
// would.
#include <array>
#include <functional>
#include <vector>

#include "contracts/window/window_faces.h"
#include "foundation/common/ref_forms.h"
#include "platform/input/joystick_set.h"

namespace ostrel {

// One device's latest reading.
class CJoystickDevice {
public:
  static constexpr int kEntries = 37;
  // Raw axis limits of the directions: below kLow is left or up, above kHigh right or down.
  static constexpr int32_t kLow = 21845;
  static constexpr int32_t kHigh = 43690;

  // Fills the entries and axes from a reading; true when any of them shows input.
  bool Apply(const platform::input::JoystickReading& reading);
  void Clear();
  bool Entry(int index) const { return index >= 0 && index < kEntries && m_entries[size_t(index)] != 0; }
  float Axis(int index) const { return m_axes[size_t(index)]; }

private:
  std::array<int, kEntries> m_entries{};
  std::array<float, 4> m_axes{};
};

// True when an axis is pushed past the dead zone (strictly beyond 0.2 either way).
bool AxisShowsInput(float value);

class CJoystick final : public common::CLockedRefCount<IJoystick> {
public:
  CJoystick() = default;

  // Opens the devices attached now (only while enabled); false when the system's
  // joystick support fails.
  bool Init();
  void Shutdown();
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  void SetAcquired(bool acquired) { m_acquired = acquired; }
  void SetScreensaver(IDisableScreensaver* screensaver) { m_screensaver = screensaver; }
  // Called when an Update finds a pad in use (the cursor hides as for a key).
  void SetInputListener(std::function<void()> listener) { m_onInput = std::move(listener); }

  bool Update() override;
  int GetDeviceCount() override { return static_cast<int>(m_devices.size()); }
  bool IsButtonDown(int device, int index) override;
  float GetAxis(int device, int axis) override;

private:
  ~CJoystick() = default;

  bool m_enabled = true;
  bool m_acquired = true;
  platform::input::JoystickSet m_set;
  std::vector<CJoystickDevice> m_devices;
  IDisableScreensaver* m_screensaver = nullptr;
  std::function<void()> m_onInput;
};

}  // namespace ostrel
