#pragma once
// The libraries the machine carries itself, by name. Every other built-in name binds to the
// dispatcher its owner registers (korv43vm::hll::RegisterLibraries), else to the stand-in.
#include "vm/hll/hll_binder.h"

namespace korv43vm::hll {

// Null when the library is not one of the machine's own.
HLLDispatcher BuiltinDispatcher(const char* name);

}  // namespace korv43vm::hll
