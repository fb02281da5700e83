#pragma once
// Direct calls of a function-table library's dispatcher for tests that check the frame
// every function runs in: records of zeros for a row, one call with its records let go,
// and whether an answer is the row's default.
#include <string>

#include "vm/hll/hll_binder.h"
#include "vm/hll/hll_value.h"

namespace testsupport::fakes {

// Records for a row: zeros and empty texts by its argument letters, references that
// designate nothing (type -1: no slot, no page).
template <class Row>
korv43vm::CHLLArgs ZeroArguments(const Row& row)
{
  korv43vm::CHLLArgs args(row.arguments.size());
  for (size_t i = 0; i < row.arguments.size(); ++i) {
    switch (row.arguments[i]) {
    case 'i': args[i].SetInt(0); break;
    case 'f': args[i].SetFloat(0.0f); break;
    case 'b': args[i].SetBool(false); break;
    case 's': args[i].SetString(""); break;
    default: break;
    }
  }
  return args;
}

// Function `number` through `dispatch`; the records are let go after it. The result starts
// with type 99, so that one the dispatcher leaves alone shows.
inline korv43vm::CHLLNativeValue CallTable(korv43vm::HLLDispatcher dispatch, int32_t number, korv43vm::CHLLArgs args)
{
  korv43vm::CHLLNativeValue result;
  result.type = 99;
  dispatch(&result, number, &args);
  for (korv43vm::CHLLValue& a : args) a.Release();
  return result;
}

// True when `r` holds the row's default value (a text answer is let go).
template <class Row>
bool IsRowDefault(const Row& row, korv43vm::CHLLNativeValue& r)
{
  using Result = decltype(row.result);
  switch (row.result) {
  case Result::Void: return true;
  case Result::Int: return r.value == static_cast<int32_t>(row.defaultValue);
  case Result::Float: return r.GetFloat() == row.defaultValue;
  case Result::Bool: return r.value == (row.defaultValue != 0.0f ? 1 : 0);
  case Result::String: {
    std::string text = "?";
    r.TryGetString(text);
    r.Release();
    return text.empty();
  }
  }
  return false;
}

}  // namespace testsupport::fakes
