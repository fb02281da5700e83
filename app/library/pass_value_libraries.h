#pragma once
// The script libraries "PassRegister" and "VSFile".
#include "vm/hll/hll_value.h"

namespace shelllibs {

korv43vm::CHLLNativeValue* PassRegister_Dispatch(korv43vm::CHLLNativeValue* result, int index,
                                                 korv43vm::CHLLArgs* args);
korv43vm::CHLLNativeValue* VSFile_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args);

}  // namespace shelllibs
