#include "platform/input/joystick_set.h"

#include <SDL.h>

namespace platform::input {
namespace {

// SDL's joystick part stays started for the life of the process once asked for:
// stopping it would close devices a second set still reads.
bool StartJoysticks()
{
  static const bool started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  return started;
}

SDL_Joystick* Device(void* p) { return static_cast<SDL_Joystick*>(p); }


// Virtual devices take their values only while some handle holds them open.
SDL_Joystick* Held(int index)
{
  if (!StartJoysticks()) return nullptr;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (SDL_Joystick* j = SDL_JoystickFromInstanceID(id)) return j;
  return SDL_JoystickOpen(index);
}

}  // namespace

JoystickSet::~JoystickSet() { Close(); }

bool JoystickSet::Open()
{
  Close();
  if (!StartJoysticks()) return false;
  m_started = true;
  SDL_JoystickUpdate();
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    // A device that cannot be opened is left out; the others still count.
    if (SDL_Joystick* j = SDL_JoystickOpen(i)) m_devices.push_back(j);
  }
  return true;
}

void JoystickSet::Close()
{
  for (void* d : m_devices) SDL_JoystickClose(Device(d));
  m_devices.clear();
}

bool JoystickSet::Read(int index, JoystickReading& out)
{
  out = JoystickReading{};
  if (!m_started || index < 0 || index >= Count()) return false;
  SDL_Joystick* j = Device(m_devices[size_t(index)]);
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(j)) return false;
  const int axes = SDL_JoystickNumAxes(j);
  for (int a = 0; a < 4 && a < axes; ++a) out.axes[a] = RawAxis(SDL_JoystickGetAxis(j, a));
  const int buttons = SDL_JoystickNumButtons(j);
  for (int b = 0; b < 32 && b < buttons; ++b) out.buttons[b] = SDL_JoystickGetButton(j, b) ? 0x80 : 0;
  return true;
}

int AttachVirtualJoystick(int axes, int buttons)
{
  if (!StartJoysticks()) return -1;
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
}

bool SetVirtualJoystickAxis(int index, int axis, int16_t value)
{
  SDL_Joystick* j = Held(index);
  return j && SDL_JoystickSetVirtualAxis(j, axis, value) == 0;
}

bool SetVirtualJoystickButton(int index, int button, bool down)
{
  SDL_Joystick* j = Held(index);
  return j && SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool DetachVirtualJoystick(int index) { return StartJoysticks() && SDL_JoystickDetachVirtual(index) == 0; }

}  // namespace platform::input
