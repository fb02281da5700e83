#pragma once
// A declaration as a test or fuzz entry writes it, taken as a global or as a variable of a
// struct or function. Variables get their records from one store that lives as long as
// the process, so names must outlive the program (pass literals).
#include <cstdint>
#include <string_view>

#include "vm/image/descriptors.h"

namespace testsupport::wex {

struct Decl {
  std::string_view name;
  int32_t type;
  int32_t structNo;
  int32_t group;
  operator korv43vm::CGlobal() const { return {name, type, structNo, -1, group}; }
  operator korv43vm::CVariable() const
  {
    static korv43vm::CVariableRecords records;
    return records.Add(name, type, structNo);
  }
};

inline Decl Var(std::string_view name, int32_t type, int32_t structNo = -1, int32_t group = -1)
{
  return {name, type, structNo, group};
}

}  // namespace testsupport::wex
