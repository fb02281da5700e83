#pragma once
// Library dispatch from a table: one row per function index, each row a plain C++
// function whose parameter and result types say how the argument records are read and
// how the result is written. The adapter reads each argument by the parameter's type
// (int, float, bool, std::string, IString*, IVMArray*, IVMStruct*) and sets the result by
// the return type (void, int, float, bool, std::string).
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "vm/hll/hll_binder.h"
#include "vm/views/script_views.h"

namespace korv43vm::hll {

// Runs one table row; false when the record vector is shorter than the function needs.
using TableCall = bool (*)(CHLLNativeValue& result, const CHLLArgs& args);

namespace detail {

template <class T>
std::remove_cvref_t<T> Read(const CHLLValue& v)
{
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) return v.GetBool();
  else if constexpr (std::is_same_v<U, int>) return v.GetInt();
  else if constexpr (std::is_same_v<U, float>) return v.GetFloat();
  else if constexpr (std::is_same_v<U, std::string>) return v.GetString();
  else if constexpr (std::is_same_v<U, IString*>) return v.GetIString();
  else if constexpr (std::is_same_v<U, IVMArray*>) return v.GetIVMArray();
  else if constexpr (std::is_same_v<U, IVMStruct*>) return v.GetIVMStruct();
  else static_assert(sizeof(U) == 0, "argument type without a record reading");
}

template <class R>
void Write(CHLLNativeValue& r, R&& value)
{
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<U, bool>) r.SetBool(value);
  else if constexpr (std::is_same_v<U, int>) r.SetInt(value);
  else if constexpr (std::is_same_v<U, float>) r.SetFloat(value);
  else if constexpr (std::is_same_v<U, std::string>) r.SetString(value);
  else static_assert(sizeof(U) == 0, "result type without a record form");
}

template <auto Fn>
struct Adapter;

template <class R, class... A, R (*Fn)(A...)>
struct Adapter<Fn> {
  static bool Run(CHLLNativeValue& result, const CHLLArgs& args)
  {
    if (args.size() < sizeof...(A)) return false;
    Invoke(result, args, std::index_sequence_for<A...>{});
    return true;
  }

  template <size_t... I>
  static void Invoke(CHLLNativeValue& result, const CHLLArgs& args, std::index_sequence<I...>)
  {
    if constexpr (std::is_void_v<R>) {
      Fn(Read<A>(args[I])...);
      result.SetVoid();
    }
    else {
      Write(result, Fn(Read<A>(args[I])...));
    }
  }
};

}  // namespace detail

// The table row of a plain function.
template <auto Fn>
constexpr TableCall Row()
{
  return &detail::Adapter<Fn>::Run;
}

// Calls row `index` of the table; SetInvalid for an index outside it or too few arguments.
inline CHLLNativeValue* DispatchTable(const TableCall* rows, size_t count, CHLLNativeValue* result,
                                      int index, CHLLArgs* args)
{
  result->SetInvalid();
  if (index < 0 || size_t(index) >= count || !args) return result;
  if (!rows[index](*result, *args)) result->SetInvalid();
  return result;
}

}  // namespace korv43vm::hll
