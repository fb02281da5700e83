#pragma once
// The parts engine's script library "PartsEngine" (function indexes 0 to 668). Until the
// engine is built every index answers invalid, as the binder's stand-in does.
#include "vm/hll/hll_binder.h"

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args);

namespace parts::api {

// Adds "PartsEngine" to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibraries();

}  // namespace parts::api
