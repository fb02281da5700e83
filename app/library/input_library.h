#pragma once
// Dispatcher of the "OstrelInputEngine" library.
#include "vm/hll/hll_value.h"

namespace shelllibs {

korv43vm::CHLLNativeValue* OstrelInputEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index,
                                                      korv43vm::CHLLArgs* args);

}  // namespace shelllibs
