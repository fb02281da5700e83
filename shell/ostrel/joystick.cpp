/*
 * Turns raw pad readings into on/off entries and scaled axes once per Update, then answers button
 * and axis queries from that stored copy without touching the devices. Init has to run first,
 * since it sizes the device list that Update fills and the queries index. Input on a pad also
 * reaches the screensaver service and the listener.
 */
#include "shell/ostrel/joystick.h"

namespace ostrel {

bool AxisShowsInput(float value) { return value < -0.2f || value > 0.2f; }

void CJoystickDevice::Clear()
{
  m_entries.fill(0);
  m_axes.fill(0.0f);
}

bool CJoystickDevice::Apply(const platform::input::JoystickReading& r)
{
  m_entries.fill(0);
  const int32_t x = r.axes[0], y = r.axes[1];
  // Entry 0 is never set; buttons follow the four directions, so button 0 is entry 5 and button 31
  // is entry 36.
  m_entries[1] = x < kLow;
  m_entries[2] = x > kHigh;
  m_entries[3] = y < kLow;
  m_entries[4] = y > kHigh;
  for (int b = 0; b < 32; ++b) m_entries[size_t(5 + b)] = (r.buttons[b] & 0x80) != 0;
  bool input = false;
  for (int e : m_entries) input = input || e != 0;
  for (int a = 0; a < 4; ++a) {
    // A raw 0 gives -1.0, 32768 gives 0.0 and 49152 gives 0.5.
    m_axes[size_t(a)] = float(r.axes[a] - 32768) / 32768.0f;
    input = input || AxisShowsInput(m_axes[size_t(a)]);
  }
  return input;
}

bool CJoystick::Init()
{
  Shutdown();
  if (!m_enabled) return true;
  if (!m_set.Open()) return false;
  m_devices.assign(size_t(m_set.Count()), CJoystickDevice{});
  return true;
}

void CJoystick::Shutdown()
{
  m_set.Close();
  m_devices.clear();
}

bool CJoystick::Update()
{
  if (!m_enabled) return true;
  bool input = false;
  for (size_t i = 0; i < m_devices.size(); ++i) {
    platform::input::JoystickReading reading;
    // A device of an inactive window, or one that has gone, reads as all released.
    if (!m_acquired || !m_set.Read(int(i), reading)) {
      m_devices[i].Clear();
      continue;
    }
    // Apply stands first because the other order would skip it once an earlier pad showed input,
    // leaving old entries here.
    input = m_devices[i].Apply(reading) || input;
  }
  if (input) {
    if (m_screensaver) m_screensaver->Set(true);
    if (m_onInput) m_onInput();
  }
  return true;
}

bool CJoystick::IsButtonDown(int device, int index)
{
  return device >= 0 && device < GetDeviceCount() && m_devices[size_t(device)].Entry(index);
}

float CJoystick::GetAxis(int device, int axis)
{
  if (device < 0 || device >= GetDeviceCount()) return 0.0f;
  const CJoystickDevice& d = m_devices[size_t(device)];
  switch (axis) {
  case 0: return d.Axis(0);
  case 1: return d.Axis(1);
  case 2: return d.Axis(2);
  // The fourth stored axis answers to number 5; 3 and 4 read as 0.
  case 5: return d.Axis(3);
  default: return 0.0f;
  }
}

}  // namespace ostrel
