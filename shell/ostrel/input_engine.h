#pragma once
// The input engine: keys, mouse position and wheel, game pads and the cursor hiding, as
// the program reads them through its script library and the parts engine through this
// object. It fetches the window's services from the main system on first use and answers
// neutrally (false, 0) while they are missing.
//
// One process-wide engine exists between its component creation and destruction; it owns
// the cursor object, which the main window creates at start-up through it.
#include <memory>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/window/window_faces.h"
#include "shell/ostrel/mouse_cursor.h"

namespace ostrel {

class COstrelInputEngine {
public:
  explicit COstrelInputEngine(IMainSystem* mainSystem) : m_mainSystem(mainSystem) {}
  ~COstrelInputEngine();
  COstrelInputEngine(const COstrelInputEngine&) = delete;
  COstrelInputEngine& operator=(const COstrelInputEngine&) = delete;

  // True once the input device and the window-active services were found.
  bool BindInterfaces();

  bool GetMousePos(int* x, int* y);
  bool SetMousePos(int x, int y);
  bool SetHideMouseCursor(bool hidden);
  bool IsHideMouseCursor();
  void NotifyKeyInput();
  void ClearWheelCount();
  void GetWheelCount(int* forward, int* backward);
  bool IsKeyDown(int virtualKey);
  // The next joystick query reads the devices again.
  void ResetJoystickPoll() { m_joystickPolled = false; }
  int GetJoystickCount();
  bool IsJoystickButtonDown(int device, int index);
  float GetJoystickAxis(int device, int axis);

  CMouseCursor* MouseCursor() { return m_cursor.get(); }
  // The cursor object, made on first demand.
  CMouseCursor& EnsureMouseCursor();

private:
  // Reads the pads once until ResetJoystickPoll; false when there is nothing to read.
  bool PollJoystick();

  IMainSystem* m_mainSystem;
  bool m_bound = false;
  IJoystick* m_joystick = nullptr;  // one reference held
  IInputDevice* m_inputDevice = nullptr;
  IMouseWheel* m_wheel = nullptr;
  IMouseCursorPos* m_cursorPos = nullptr;
  IHideMouseCursorByGame* m_hideCursor = nullptr;
  IWindowActiveState* m_active = nullptr;
  std::unique_ptr<CMouseCursor> m_cursor;
  bool m_joystickPolled = false;
};

// The process-wide engine; null outside a component set. Kept: one engine per process by
// design, made by the component order and read by its script library and the main window.
COstrelInputEngine* GetInputEngine();
bool CreateInputEngine(IMainSystem* mainSystem);
// True when an engine existed.
bool DestroyInputEngine();

// The keys as the process-wide engine sees them; none is down while no engine exists.
korv43vm::IKeyState& InputEngineKeyState();

}  // namespace ostrel
