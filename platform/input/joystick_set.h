#pragma once
// Game controllers as the input engine reads them: the devices attached when the set is
// opened, in the order the system lists them, each read on demand. Axes come in the raw
// range 0..65535 with 32768 at rest; buttons as bytes with the top bit set while held.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::input {

struct JoystickReading {
  // X, Y, Z and Z rotation; an axis the device lacks rests at 32768.
  int32_t axes[4] = {32768, 32768, 32768, 32768};
  uint8_t buttons[32] = {};
};

class JoystickSet {
public:
  JoystickSet() = default;
  ~JoystickSet();
  JoystickSet(const JoystickSet&) = delete;
  JoystickSet& operator=(const JoystickSet&) = delete;

  // Opens every attached device (closing earlier ones); false when the system's joystick
  // support cannot start. No device is not a failure.
  bool Open();
  void Close();
  int Count() const { return static_cast<int>(m_devices.size()); }
  // Reads the device's state now; false for an index outside the set or a device that
  // has gone.
  bool Read(int index, JoystickReading& out);

private:
  bool m_started = false;
  std::vector<void*> m_devices;
};

// SDL's own raw axis value (-32768..32767) in the 0..65535 range.
inline int32_t RawAxis(int16_t sdlValue) { return int32_t(sdlValue) + 32768; }

// Software joysticks for tests, listed like real ones once attached.
// The index the device will have in a set opened afterwards; -1 on failure.
int AttachVirtualJoystick(int axes, int buttons);
bool SetVirtualJoystickAxis(int index, int axis, int16_t value);
bool SetVirtualJoystickButton(int index, int button, bool down);
bool DetachVirtualJoystick(int index);

}  // namespace platform::input
