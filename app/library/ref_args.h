#pragma once
// Reference arguments of the shell's libraries: the variable behind a record, or null
// when the record is not a reference of that type (then nothing is written).
#include <cstdint>

#include "vm/hll/hll_value.h"
#include "vm/image/type_codes.h"

namespace shelllibs {

inline int32_t* RefInt(const korv43vm::CHLLValue& v)
{
  return v.type == korv43vm::kTypeRefInt ? v.GetRefInt() : nullptr;
}
inline float* RefFloat(const korv43vm::CHLLValue& v) { return v.GetRefFloat(); }
inline int32_t* RefBool(const korv43vm::CHLLValue& v) { return v.GetRefBool(); }
inline IString* RefString(const korv43vm::CHLLValue& v)
{
  return v.type == korv43vm::kTypeRefString ? v.GetIString() : nullptr;
}

}  // namespace shelllibs
