/*
 * Finds the dispatcher of a library by comparing the requested name, case included, with a small
 * fixed table of the machine's own libraries; a null or unlisted name gives null.
 */
#include "vm/hll/libraries/builtin_libraries.h"

#include <cstring>

#include "vm/hll/libraries/vm_libraries.h"

namespace korv43vm::hll {

namespace {

constexpr korv43vm::hll::LibraryRow kBuiltins[] = {
    {"Int", &Int_Dispatch},   {"Float", &Float_Dispatch},       {"String", &String_Dispatch},
    {"Math", &Math_Dispatch}, {"Korv43VM", &Korv43VM_Dispatch},
};

}  // namespace

HLLDispatcher BuiltinDispatcher(const char* name)
{
  if (!name) return nullptr;
  for (const korv43vm::hll::LibraryRow& row : kBuiltins) {
    if (std::strcmp(row.name, name) == 0) return row.dispatcher;
  }
  return nullptr;
}

}  // namespace korv43vm::hll
