#pragma once
// Dispatcher of the "OstrelInputEngine" library.
#include "vm/hll/hll_binder.h"

namespace shelllibs {

extern const korv43vm::HLLDispatcher OstrelInputEngine_Dispatch;

}  // namespace shelllibs
