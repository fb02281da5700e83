/*
 * Builds the function table at compile time from library_rows.inc and hands it out as a span of
 * fixed length. The static_assert stops the build when a row is absent or out of order, so a
 * function number can serve as the index of its row. A separate switch turns a row's result kind
 * into the machine's type code.
 */
#include "parts/library/library_table.h"

#include <array>

#include "vm/hll/libraries/function_table.h"
#include "vm/image/type_codes.h"

namespace parts::library {

namespace {

// The cast lets the list write a default as an int, a bool or a float, though the row keeps one
// float field.
constexpr FunctionRow kRows[] = {
#define PARTS_FN(number, name, arguments, result, target, type, state, def, change, clamp, lock)                  \
  {number,         #name,        arguments, Result::result, Target::target, type, state, static_cast<float>(def), \
   Change::change, Clamp::clamp, Lock::lock},
#include "parts/library/library_rows.inc"
#undef PARTS_FN
};

static_assert(std::size(kRows) == kFunctionCount && korv43vm::hll::binding::RowsNumberedInOrder(kRows, kMaxArguments),
              "one row per number, in order");

}  // namespace

std::span<const FunctionRow, kFunctionCount> FunctionRows()
{
  return std::span<const FunctionRow, kFunctionCount>(kRows);
}

int32_t ResultTypeCode(Result result)
{
  switch (result) {
  case Result::Int: return korv43vm::kTypeInt;
  case Result::Float: return korv43vm::kTypeFloat;
  case Result::Bool: return korv43vm::kTypeBool;
  case Result::String: return korv43vm::kTypeString;
  case Result::Void: break;
  }
  return korv43vm::kTypeVoid;
}

}  // namespace parts::library
