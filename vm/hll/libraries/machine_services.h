#pragma once
// Services the machine offers native code: the special functions the message system runs
// in the program, and lookups of the program's globals and function arguments by name.
// All of them work on the running machine (RunningMachine()) and fail softly without one.
#include <string>
#include <vector>

#include "vm/hll/hll_value.h"

class IString;

namespace korv43vm {

class CHelvoVM;

// Special-function IDs, in registration order.
enum MessageFunctionId : int32_t {
  kSpecialMessage = 0,
  kSpecialGetMessageSpeedRate = 1,
  kSpecialGetReadMessageTextColor = 2,
};

// Empties the machine's special functions and registers the three message functions by
// name and signature; false (reported by the registration) when one is missing or has
// another signature.
bool RegisterMessageFunctions(CHelvoVM& vm);

// Run the special functions to their end; the result record is handed back (type -1 on
// failure). The caller releases a page result.
CHLLValue CallMessageFunction(int32_t number, int32_t count, const std::string& text);
CHLLValue CallGetMessageSpeedRate();
// Each non-null int receives the colour component the program chose.
CHLLValue CallGetReadMessageTextColor(int32_t* red, int32_t* green, int32_t* blue);

int FindGlobalIndex(const std::string& name);
bool GetGlobalInt(const std::string& name, int32_t& out);
bool GetGlobalFloat(const std::string& name, float& out);
bool GetGlobalBool(const std::string& name, bool& out);
bool GetGlobalString(const std::string& name, IString* out);

bool GetFunctionArgTypes(std::vector<int32_t>& out, const std::string& function);
bool GetFunctionArgDefaultInt(int32_t& out, const std::string& function, int argument);
bool GetFunctionArgDefaultFloat(float& out, const std::string& function, int argument);
bool GetFunctionArgDefaultBool(bool& out, const std::string& function, int argument);
bool GetFunctionArgDefaultString(std::string& out, const std::string& function, int argument);

}  // namespace korv43vm
