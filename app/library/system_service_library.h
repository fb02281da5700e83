#pragma once
// Dispatcher of the "SystemService" library.
#include "vm/hll/hll_binder.h"

namespace shelllibs {

extern const korv43vm::HLLDispatcher SystemService_Dispatch;

}  // namespace shelllibs
