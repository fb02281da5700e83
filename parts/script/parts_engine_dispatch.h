#pragma once
// The dispatcher the parts engine's script interface provides for the library
// "PartsEngine" (function indexes 0 to 668). Until the engine is built the library
// answers through the stand-in; the engine plugs in by adding its row to the built-in
// table (builtin_libraries.cpp) or with hllbinder::SetDispatcher("PartsEngine", ...).
#include "vm/hll/hll_binder.h"

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index,
                                                korv43vm::CHLLArgs* args);
