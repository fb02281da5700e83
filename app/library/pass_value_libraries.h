#pragma once
// The script libraries "PassRegister" and "VSFile".
#include "vm/hll/hll_binder.h"

namespace shelllibs {

extern const korv43vm::HLLDispatcher PassRegister_Dispatch;
extern const korv43vm::HLLDispatcher VSFile_Dispatch;

}  // namespace shelllibs
