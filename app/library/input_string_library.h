#pragma once
// Dispatcher of the "InputString" library.
#include "vm/hll/hll_binder.h"

namespace shelllibs {

extern const korv43vm::HLLDispatcher InputString_Dispatch;

}  // namespace shelllibs
