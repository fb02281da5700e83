#pragma once
// Dispatcher of the "SystemService" library.
#include "vm/hll/hll_value.h"

namespace shelllibs {

korv43vm::CHLLNativeValue* SystemService_Dispatch(korv43vm::CHLLNativeValue* result, int index,
                                                  korv43vm::CHLLArgs* args);

}  // namespace shelllibs
