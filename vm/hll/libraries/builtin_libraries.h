#pragma once
// The built-in libraries this build carries, by name. Names without a row here answer
// through the stand-in dispatcher until their engine plugs in (hllbinder::SetDispatcher).
#include "vm/hll/hll_binder.h"

namespace korv43vm::hll {

// Null when the library is not built in.
HLLDispatcher BuiltinDispatcher(const char* name);

// One-time hooks the built-in libraries need before the first call (safe to repeat).
void PrepareBuiltinLibraries();

CHLLNativeValue* MainEXFileDispatch(CHLLNativeValue* result, int index, CHLLArgs* args);
CHLLNativeValue* OPKFactoryDispatch(CHLLNativeValue* result, int index, CHLLArgs* args);
CHLLNativeValue* EXWriterDispatch(CHLLNativeValue* result, int index, CHLLArgs* args);

}  // namespace korv43vm::hll
