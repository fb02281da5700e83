/*
 * Connects the engine's view of the running program to the machine's own look-up functions. Each
 * method passes its question straight on and keeps no state, so the answer depends on the program
 * running at the time of the call.
 */
#include "foundation/common/string_wrapper.h"
#include "scenario/advengine/adv_program.h"
#include "vm/hll/libraries/machine_services.h"

namespace advengine {

namespace {

namespace vm = korv43vm;

class CRunningProgram final : public IADVProgram {
public:
  bool GetGlobalInt(const std::string& name, int32_t& out) override { return vm::GetGlobalInt(name, out); }
  bool GetGlobalFloat(const std::string& name, float& out) override { return vm::GetGlobalFloat(name, out); }
  bool GetGlobalBool(const std::string& name, bool& out) override { return vm::GetGlobalBool(name, out); }
  bool GetGlobalString(const std::string& name, std::string& out) override
  {
    // The machine writes into a string wrapper, which is copied to `out` only after success; a
    // failed look-up leaves the caller's string as it was.
    common::CStringWrapper text;
    if (!vm::GetGlobalString(name, &text)) return false;
    out = text.Str();
    return true;
  }
  bool GetFunctionArgTypes(const std::string& function, std::vector<int32_t>& out) override
  {
    // The machine's function takes the output first and the name second, the reverse of this
    // interface.
    return vm::GetFunctionArgTypes(out, function);
  }
  bool GetFunctionArgDefaultInt(const std::string& function, int argument, int32_t& out) override
  {
    return vm::GetFunctionArgDefaultInt(out, function, argument);
  }
  bool GetFunctionArgDefaultFloat(const std::string& function, int argument, float& out) override
  {
    return vm::GetFunctionArgDefaultFloat(out, function, argument);
  }
  bool GetFunctionArgDefaultBool(const std::string& function, int argument, bool& out) override
  {
    return vm::GetFunctionArgDefaultBool(out, function, argument);
  }
  bool GetFunctionArgDefaultString(const std::string& function, int argument, std::string& out) override
  {
    return vm::GetFunctionArgDefaultString(out, function, argument);
  }
};

}  // namespace

IADVProgram& RunningProgram()
{
  // Made on the first call and shared by all callers, which is harmless as the object holds no
  // data.
  static CRunningProgram program;
  return program;
}

}  // namespace advengine
