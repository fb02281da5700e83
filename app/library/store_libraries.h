#pragma once
// Dispatchers of the "MsgSkip" and "CommonSystemData" libraries.
#include "vm/hll/hll_value.h"

namespace shelllibs {

korv43vm::CHLLNativeValue* MsgSkip_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args);
korv43vm::CHLLNativeValue* CommonSystemData_Dispatch(korv43vm::CHLLNativeValue* result, int index,
                                                     korv43vm::CHLLArgs* args);

}  // namespace shelllibs
