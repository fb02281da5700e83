// "OstrelInputEngine": one table row per function over the process-wide input engine,
// which answers neutrally (false, 0) while it does not exist.
#include "app/library/input_library.h"

#include "shell/ostrel/input_engine.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using namespace korv43vm::hll::binding;
using ostrel::GetInputEngine;

// The position is written only when the query succeeds.
bool GetMousePos(Ref<int> x, Ref<int> y)
{
  // Local variables take the answer, so a failed query cannot leave half a position in the
  // script's variables.
  int px = 0, py = 0;
  const bool ok = GetInputEngine() && GetInputEngine()->GetMousePos(&px, &py);
  if (ok) {
    x.Set(px);
    y.Set(py);
  }
  return ok;
}

// The engine is tested before the call in each of these one-line wrappers; the false a script gets
// can mean either no engine or a negative answer from it.
bool SetMousePos(int x, int y) { return GetInputEngine() && GetInputEngine()->SetMousePos(x, y); }
bool SetHideMouseCursor(bool hidden) { return GetInputEngine() && GetInputEngine()->SetHideMouseCursor(hidden); }
bool IsHideMouseCursor() { return GetInputEngine() && GetInputEngine()->IsHideMouseCursor(); }
void NotifyKeyInput()
{
  if (auto* e = GetInputEngine()) e->NotifyKeyInput();
}
void ClearWheelCount()
{
  if (auto* e = GetInputEngine()) e->ClearWheelCount();
}

void GetWheelCount(Ref<int> forward, Ref<int> backward)
{
  // Unlike the mouse position, both counts are written every time: without an engine the script
  // reads 0 and 0 and not its old values.
  int f = 0, b = 0;
  if (auto* e = GetInputEngine()) e->GetWheelCount(&f, &b);
  forward.Set(f);
  backward.Set(b);
}

bool IsKeyDown(int key) { return GetInputEngine() && GetInputEngine()->IsKeyDown(key); }
void ResetJoystickPoll()
{
  if (auto* e = GetInputEngine()) e->ResetJoystickPoll();
}
// A count of 0 without an engine means that a script looping over the joysticks does nothing.
int GetJoystickCount() { return GetInputEngine() ? GetInputEngine()->GetJoystickCount() : 0; }
bool IsJoystickButtonDown(int device, int index)
{
  return GetInputEngine() && GetInputEngine()->IsJoystickButtonDown(device, index);
}
float GetJoystickAxis(int device, int axis)
{
  // 0.0 stands for the missing engine, so a script cannot tell it from an axis that reads zero.
  return GetInputEngine() ? GetInputEngine()->GetJoystickAxis(device, axis) : 0.0f;
}

// Scripts reach these functions through the row number, so number and position must stay equal;
// the assertion below checks this while building. A new function goes at the end as row 12 if the
// present numbers are to stay.
constexpr TableRow kInput[] = {
    Row<&GetMousePos>(0, "GetMousePos"),
    Row<&SetMousePos>(1, "SetMousePos"),
    Row<&SetHideMouseCursor>(2, "SetHideMouseCursor"),
    Row<&IsHideMouseCursor>(3, "IsHideMouseCursor"),
    Row<&NotifyKeyInput>(4, "NotifyKeyInput"),
    Row<&ClearWheelCount>(5, "ClearWheelCount"),
    Row<&GetWheelCount>(6, "GetWheelCount"),
    Row<&IsKeyDown>(7, "IsKeyDown"),
    Row<&ResetJoystickPoll>(8, "ResetJoystickPoll"),
    Row<&GetJoystickCount>(9, "GetJoystickCount"),
    Row<&IsJoystickButtonDown>(10, "IsJoystickButtonDown"),
    Row<&GetJoystickAxis>(11, "GetJoystickAxis"),
};
static_assert(RowsInPlace(kInput));

}  // namespace

// The table is a template argument, which makes a dispatcher of its own for this library with no
// state to set up.
const korv43vm::HLLDispatcher OstrelInputEngine_Dispatch = &korv43vm::hll::TableDispatcher<kInput>;

}  // namespace shelllibs
