#pragma once
// The library call instruction and the call of a function of a loaded module.
#include <cstdint>

#include "vm/hll/hll_value.h"
#include "vm/image/descriptors.h"

namespace korv43vm {

class CHelvoVM;

// Calls a module's export with arguments of declared types. Plug-ins built for this
// runtime take int and bool as 32-bit ints, float as float, and strings, structs, arrays
// and reference cells as pointers (views or cell addresses).
class CCallDLL {
public:
  // Calls fn with the records converted by their declared types; the result as one
  // 32-bit word (float results as their bits). 0 for void and after a failure, which
  // is shown: a result type other than 0, 10, 11, 12, 47, or more than 26 arguments.
  static uint32_t DynaCall(void* fn, const CHLLArgs& args, const std::vector<int32_t>& types, int32_t resultType);
};

namespace hll {

// CALLHLL L F: pops the declared arguments, calls the library, pushes the result.
void CallHLL(CHelvoVM& vm);

// Converts the records and calls the function's entry. False (reported, not called)
// when an argument has a type that cannot be passed to native code.
bool CallNativeHLL(CHelvoVM& vm, const CLibraryFunction& function, const CHLLArgs& args, uint32_t& word);

}  // namespace hll
}  // namespace korv43vm
