#pragma once
// Argument records as the program passes them to a library function.
#include <cstdint>
#include <string>

#include "vm/hll/hll_value.h"

namespace shelllibs_test {

inline korv43vm::CHLLValue Int(int32_t v)
{
  korv43vm::CHLLValue r;
  r.SetInt(v);
  return r;
}

inline korv43vm::CHLLValue Float(float v)
{
  korv43vm::CHLLValue r;
  r.SetFloat(v);
  return r;
}

inline korv43vm::CHLLValue Bool(bool v)
{
  korv43vm::CHLLValue r;
  r.SetBool(v);
  return r;
}

inline korv43vm::CHLLValue Str(const std::string& s)
{
  korv43vm::CHLLValue r;
  r.SetString(s.c_str());
  r.type = korv43vm::kTypeString;
  return r;
}

}  // namespace shelllibs_test
