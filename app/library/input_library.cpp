// "OstrelInputEngine": one table row per function over the process-wide input engine,
// which answers neutrally (false, 0) while it does not exist.
#include "app/library/input_library.h"

#include "app/library/ref_args.h"
#include "shell/ostrel/input_engine.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::TableRow;
using ostrel::GetInputEngine;

// The position is written only when the query succeeds.
bool GetMousePos(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  int x = 0, y = 0;
  const bool ok = GetInputEngine() && GetInputEngine()->GetMousePos(&x, &y);
  if (ok) {
    if (int32_t* out = RefInt(args[0])) *out = x;
    if (int32_t* out = RefInt(args[1])) *out = y;
  }
  result.SetBool(ok);
  return true;
}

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

bool GetWheelCount(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  int forward = 0, backward = 0;
  if (auto* e = GetInputEngine()) e->GetWheelCount(&forward, &backward);
  if (int32_t* out = RefInt(args[0])) *out = forward;
  if (int32_t* out = RefInt(args[1])) *out = backward;
  result.SetVoid();
  return true;
}

bool IsKeyDown(int key) { return GetInputEngine() && GetInputEngine()->IsKeyDown(key); }
void ResetJoystickPoll()
{
  if (auto* e = GetInputEngine()) e->ResetJoystickPoll();
}
int GetJoystickCount() { return GetInputEngine() ? GetInputEngine()->GetJoystickCount() : 0; }
bool IsJoystickButtonDown(int device, int index)
{
  return GetInputEngine() && GetInputEngine()->IsJoystickButtonDown(device, index);
}
float GetJoystickAxis(int device, int axis)
{
  return GetInputEngine() ? GetInputEngine()->GetJoystickAxis(device, axis) : 0.0f;
}

constexpr TableRow kInput[] = {
    Row(0, "GetMousePos", &GetMousePos),
    Row<&SetMousePos>(1, "SetMousePos"),
    Row<&SetHideMouseCursor>(2, "SetHideMouseCursor"),
    Row<&IsHideMouseCursor>(3, "IsHideMouseCursor"),
    Row<&NotifyKeyInput>(4, "NotifyKeyInput"),
    Row<&ClearWheelCount>(5, "ClearWheelCount"),
    Row(6, "GetWheelCount", &GetWheelCount),
    Row<&IsKeyDown>(7, "IsKeyDown"),
    Row<&ResetJoystickPoll>(8, "ResetJoystickPoll"),
    Row<&GetJoystickCount>(9, "GetJoystickCount"),
    Row<&IsJoystickButtonDown>(10, "IsJoystickButtonDown"),
    Row<&GetJoystickAxis>(11, "GetJoystickAxis"),
};
static_assert(RowsInPlace(kInput));

}  // namespace

CHLLNativeValue* OstrelInputEngine_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kInput, result, index, args);
}

}  // namespace shelllibs
