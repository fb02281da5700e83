/*
 * Answers questions about mouse, wheel, keys and joystick through interfaces fetched from the main
 * system. They are fetched on first use, by BindInterfaces, which the queries call before touching
 * a device; until that succeeds they answer false or zero. One engine exists at a time, held here
 * and replaced by CreateInputEngine.
 */
#include "shell/ostrel/input_engine.h"

#include "contracts/mainsystem/guids.h"
#include "platform/input/input_state.h"

namespace ostrel {
namespace {

std::unique_ptr<COstrelInputEngine>& Instance()
{
  static std::unique_ptr<COstrelInputEngine> engine;
  return engine;
}

template <class T>
T* Ask(IMainSystem* m, const GUID& guid)
{
  // The void* must come from a pointer to exactly T, or the cast gives a wrong address; null stays
  // null.
  return static_cast<T*>(m->GetInterface(&guid));
}

}  // namespace

COstrelInputEngine::~COstrelInputEngine()
{
  // The joystick is the one interface held with a reference.
  if (m_joystick) m_joystick->Release();
}

bool COstrelInputEngine::BindInterfaces()
{
  // The input device and the active state are required; joystick, wheel and cursor interfaces may
  // be null, so their users test them. A failed attempt leaves m_bound false and the next query
  // tries again.
  if (m_bound) return true;
  if (!m_mainSystem) return false;
  m_inputDevice = Ask<IInputDevice>(m_mainSystem, guids::IInputDevice);
  if (!m_inputDevice) return false;
  // Kept from an earlier failed attempt, since asking twice would take a second reference and
  // release only one.
  if (!m_joystick) m_joystick = Ask<IJoystick>(m_mainSystem, guids::IJoystick);  // comes with a reference
  m_wheel = Ask<IMouseWheel>(m_mainSystem, guids::IMouseWheel);
  m_cursorPos = Ask<IMouseCursorPos>(m_mainSystem, guids::IMouseCursorPos);
  m_hideCursor = Ask<IHideMouseCursorByGame>(m_mainSystem, guids::IHideMouseCursorByGame);
  m_active = Ask<IWindowActiveState>(m_mainSystem, guids::IWindowActiveState);
  if (!m_active) return false;
  m_joystickPolled = false;
  m_bound = true;
  return true;
}

bool COstrelInputEngine::GetMousePos(int* x, int* y) { return BindInterfaces() && m_inputDevice->GetCursorPos(x, y); }

bool COstrelInputEngine::SetMousePos(int x, int y)
{
  return BindInterfaces() && m_cursorPos && m_cursorPos->SetCursorPos(x, y);
}

bool COstrelInputEngine::SetHideMouseCursor(bool hidden)
{
  if (!BindInterfaces() || !m_hideCursor) return false;
  m_hideCursor->Set(hidden);
  return true;
}

bool COstrelInputEngine::IsHideMouseCursor() { return BindInterfaces() && m_hideCursor && m_hideCursor->Get(); }

void COstrelInputEngine::NotifyKeyInput() { EnsureMouseCursor().OnKeyInput(); }

void COstrelInputEngine::ClearWheelCount()
{
  if (BindInterfaces() && m_wheel) m_wheel->Reset();
}

void COstrelInputEngine::GetWheelCount(int* forward, int* backward)
{
  // Worked out once for both counts. Either pointer may be null, and without a wheel the other
  // still gets 0.
  const bool wheel = BindInterfaces() && m_wheel;
  if (forward) *forward = wheel ? m_wheel->GetForwardCount() : 0;
  if (backward) *backward = wheel ? m_wheel->GetBackwardCount() : 0;
}

bool COstrelInputEngine::IsKeyDown(int virtualKey)
{
  // While the window is inactive no key counts as held, whatever the keyboard says.
  if (!BindInterfaces() || !m_active->Get()) return false;
  // F10 to F24 belong to the window (its menu and full-screen keys).
  if (virtualKey >= 121 && virtualKey <= 135) return false;
  if (virtualKey <= 0) return false;  // no key has such a number, so none is held
  // Only bit 15 means held: a state of 0x0001 reads as up, 0x8001 as down.
  if ((platform::input::GetKeyState(uint32_t(virtualKey)) & 0x8000) == 0) return false;
  if (virtualKey == 1 || virtualKey == 2 || virtualKey == 4) {
    // A mouse button counts only while the cursor is over the game screen.
    int x = 0, y = 0;
    return m_inputDevice->GetCursorPos(&x, &y);
  }
  return true;
}

bool COstrelInputEngine::PollJoystick()
{
  if (!BindInterfaces() || !m_joystick) return false;
  // While the flag is set, several queries share one update. A failed update leaves it clear, so
  // the next query tries again.
  if (m_joystickPolled) return true;
  if (!m_joystick->Update()) return false;
  m_joystickPolled = true;
  return true;
}

int COstrelInputEngine::GetJoystickCount() { return BindInterfaces() && m_joystick ? m_joystick->GetDeviceCount() : 0; }

bool COstrelInputEngine::IsJoystickButtonDown(int device, int index)
{
  return PollJoystick() && m_joystick->IsButtonDown(device, index);
}

float COstrelInputEngine::GetJoystickAxis(int device, int axis)
{
  return PollJoystick() ? m_joystick->GetAxis(device, axis) : 0.0f;
}

CMouseCursor& COstrelInputEngine::EnsureMouseCursor()
{
  if (!m_cursor) m_cursor = std::make_unique<CMouseCursor>();
  return *m_cursor;
}

COstrelInputEngine* GetInputEngine() { return Instance().get(); }

bool CreateInputEngine(IMainSystem* mainSystem)
{
  // An engine already there is destroyed, but only after the new one has been built.
  Instance() = std::make_unique<COstrelInputEngine>(mainSystem);
  return true;
}

bool DestroyInputEngine()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

korv43vm::IKeyState& InputEngineKeyState()
{
  // Lives for the whole process and looks the engine up at each call, so a pointer handed out
  // earlier stays good when the engine is replaced. Without an engine no key is held.
  static struct : korv43vm::IKeyState {
    bool IsKeyDown(int virtualKey) override { return GetInputEngine() && GetInputEngine()->IsKeyDown(virtualKey); }
  } keys;
  return keys;
}

}  // namespace ostrel
