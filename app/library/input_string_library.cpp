// "InputString": one table row per function over the main window's text input, which
// answers neutrally while the library's holder or the window is missing.
#include "app/library/input_string_library.h"

#include "services/textinput/input_string_app.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using korv40::inputstring::GetInputString;
using namespace korv43vm::hll::binding;

// The text input is looked up again on every call and not kept, so a window that comes or goes
// between two calls is noticed. Without one, the functions that return nothing simply do nothing.
void SetInputFont(int size, std::string faceName, int weight)
{
  if (auto* s = GetInputString()) s->SetCompositionFont(size, faceName, weight);
}
void SetInputPos(int x, int y)
{
  if (auto* s = GetInputString()) s->SetCompositionPos(x, y);
}
void BeginInput()
{
  if (auto* s = GetInputString()) s->BeginInput();
}
void EndInput()
{
  if (auto* s = GetInputString()) s->EndInput();
}
void OpenIME()
{
  if (auto* s = GetInputString()) s->OpenIME();
}
void CloseIME()
{
  if (auto* s = GetInputString()) s->CloseIME();
}
// An empty text can mean that nothing was typed or that there is no text input.
std::string GetInputText() { return GetInputString() ? GetInputString()->GetText() : ""; }
void ClearInputText()
{
  if (auto* s = GetInputString()) s->ClearText();
}
// False covers both a missing text input and a negative answer.
bool IsComposing() { return GetInputString() && GetInputString()->IsComposing(); }
bool UpdateCandidates() { return GetInputString() && GetInputString()->UpdateCandidates(); }

// The rows are laid out two to a line but numbered straight through, 0 to 9, left to right and
// then down.
constexpr TableRow kInputString[] = {
    Row<&SetInputFont>(0, "SetInputFont"), Row<&SetInputPos>(1, "SetInputPos"),
    Row<&BeginInput>(2, "BeginInput"),     Row<&EndInput>(3, "EndInput"),
    Row<&OpenIME>(4, "OpenIME"),           Row<&CloseIME>(5, "CloseIME"),
    Row<&GetInputText>(6, "GetInputText"), Row<&ClearInputText>(7, "ClearInputText"),
    Row<&IsComposing>(8, "IsComposing"),   Row<&UpdateCandidates>(9, "UpdateCandidates"),
};
static_assert(RowsInPlace(kInputString));

}  // namespace

// Calls enter here with a row number, which the dispatcher looks up in the table above.
const korv43vm::HLLDispatcher InputString_Dispatch = &korv43vm::hll::TableDispatcher<kInputString>;

}  // namespace shelllibs
