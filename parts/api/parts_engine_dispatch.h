#pragma once
// The parts engine's script library "PartsEngine" (function numbers 0 to 668), run from the
// function table (library_table.h) against the process's parts engine; without one every
// function answers its default.
#include "vm/hll/hll_binder.h"

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args);

namespace parts::api {

// Adds "PartsEngine" to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibraries();

}  // namespace parts::api
