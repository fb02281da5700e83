// "LorvaneADVEngine" through one table row per function.
#include "scenario/lorvane/library/lorvane_binding.h"

#include "scenario/lorvane/library/lorvane_library.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace lorvane {
namespace {

using namespace korv43vm::hll::binding;

namespace lib = lorvane::library;

// Each row ties a function index to a library function and its script name. The indexes run from 0
// without a gap, in the order of the declarations in lorvane_library.h, so a new function needs
// its row here, its declaration and its name in kFunctionNames.
constexpr TableRow kLorvaneLibrary[] = {
    Row<&lib::Clear>(0, "LorvaneADV_Clear"),
    Row<&lib::AddText>(1, "LorvaneADV_AddText"),
    Row<&lib::NewLine>(2, "LorvaneADV_NewLine"),
    Row<&lib::Commit>(3, "LorvaneADV_Commit"),
    Row<&lib::AddSecondText>(4, "LorvaneADV_AddSecondText"),
    Row<&lib::SetEnabled>(5, "LorvaneADV_SetEnabled"),
    Row<&lib::IsEnabled>(6, "LorvaneADV_IsEnabled"),
    Row<&lib::GetCount>(7, "LorvaneADV_GetCount"),
    Row<&lib::GetLineCount>(8, "LorvaneADV_GetLineCount"),
    Row<&lib::GetLine>(9, "LorvaneADV_GetLine"),
    Row<&lib::GetSecondCount>(10, "LorvaneADV_GetSecondCount"),
    Row<&lib::GetSecondText>(11, "LorvaneADV_GetSecondText"),
    Row<&lib::SaveLog>(12, "LorvaneADV_SaveLog"),
    Row<&lib::LoadLog>(13, "LorvaneADV_LoadLog"),
    Row<&lib::AddScene>(14, "LorvaneADV_AddScene"),
    Row<&lib::GetSceneCount>(15, "LorvaneADV_GetSceneCount"),
    Row<&lib::GetScene>(16, "LorvaneADV_GetScene"),
    Row<&lib::ClearScenes>(17, "LorvaneADV_ClearScenes"),
    Row<&lib::SaveScenes>(18, "LorvaneADV_SaveScenes"),
    Row<&lib::LoadScenes>(19, "LorvaneADV_LoadScenes"),
};
// Checked at compile time: the build stops when either test of the table fails, the second one
// against the header's list of names.
static_assert(RowsInPlace(kLorvaneLibrary) && RowsNamed(kLorvaneLibrary, lib::kFunctionNames));

}  // namespace

// Registering needs no component: the rows point at free functions, which look up the bound one at
// each call.
void RegisterScriptLibraries() { RegisterTable<kLorvaneLibrary>("LorvaneADVEngine"); }

}  // namespace lorvane
