#pragma once
// Dispatchers of the "MsgSkip" and "CommonSystemData" libraries.
#include "vm/hll/hll_binder.h"

namespace shelllibs {

extern const korv43vm::HLLDispatcher MsgSkip_Dispatch;
extern const korv43vm::HLLDispatcher CommonSystemData_Dispatch;

}  // namespace shelllibs
