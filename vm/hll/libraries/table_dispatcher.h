#pragma once
// Library dispatch from a table: one row per function index, each row stating its index
// and name beside a plain C++ function whose parameter and result types say how the
// argument records are read and how the result is written. The adapter reads each argument by the parameter's type
// (int, float, bool, std::string, IString*, IVMArray*, IVMStruct*, the reference kinds
// Ref<int>, Ref<bool>, Ref<float>, Ref<std::string> and int32_t*) and sets the result by
// the return type (void, int, float, bool, std::string). Every script library binds through
// this header: its table of rows, TableLibrary for the binder row, RegisterLibraries.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vm/hll/hll_binder.h"
#include "vm/image/type_codes.h"
#include "vm/views/script_views.h"

namespace korv43vm::hll {

// Reference arguments: the program's variable behind a record, or null when the record is
// not a reference of that kind (then nothing is written). An int reference is an int
// variable only; GetRefInt, read for an int32_t* parameter, takes a bool variable's cell too.
inline int32_t* RefInt(const CHLLValue& v) { return v.type == kTypeRefInt ? v.GetRefInt() : nullptr; }
inline float* RefFloat(const CHLLValue& v) { return v.GetRefFloat(); }
inline int32_t* RefBool(const CHLLValue& v) { return v.GetRefBool(); }
inline IString* RefString(const CHLLValue& v) { return v.type == kTypeRefString ? v.GetIString() : nullptr; }

// A reference parameter of a table function: Set writes the variable when there is one.
template <class T>
struct Ref;

template <>
struct Ref<int> {
  int32_t* cell;
  void Set(int value) const
  {
    if (cell) *cell = value;
  }
};

template <>
struct Ref<bool> {
  int32_t* cell;
  void Set(bool value) const
  {
    if (cell) *cell = value ? 1 : 0;
  }
};

template <>
struct Ref<float> {
  float* cell;
  void Set(float value) const
  {
    if (cell) *cell = value;
  }
};

template <>
struct Ref<std::string> {
  IString* cell;
  void Set(const std::string& value) const
  {
    if (cell) cell->Set(value.c_str());
  }
};

// Runs one table row; false when the record vector is shorter than the function needs.
using TableCall = bool (*)(CHLLNativeValue& result, const CHLLArgs& args);

namespace detail {

template <class T>
std::remove_cvref_t<T> Read(const CHLLValue& v)
{
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return v.GetBool();
  else if constexpr (std::is_same_v<U, int>)
    return v.GetInt();
  else if constexpr (std::is_same_v<U, float>)
    return v.GetFloat();
  else if constexpr (std::is_same_v<U, std::string>)
    return v.GetString();
  else if constexpr (std::is_same_v<U, IString*>)
    return v.GetIString();
  else if constexpr (std::is_same_v<U, IVMArray*>)
    return v.GetIVMArray();
  else if constexpr (std::is_same_v<U, IVMStruct*>)
    return v.GetIVMStruct();
  else if constexpr (std::is_same_v<U, int32_t*>)
    return v.GetRefInt();
  else if constexpr (std::is_same_v<U, Ref<int>>)
    return U{RefInt(v)};
  else if constexpr (std::is_same_v<U, Ref<bool>>)
    return U{RefBool(v)};
  else if constexpr (std::is_same_v<U, Ref<float>>)
    return U{RefFloat(v)};
  else if constexpr (std::is_same_v<U, Ref<std::string>>)
    return U{RefString(v)};
  else
    static_assert(sizeof(U) == 0, "argument type without a record reading");
}

template <class R>
void Write(CHLLNativeValue& r, R&& value)
{
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<U, bool>)
    r.SetBool(value);
  else if constexpr (std::is_same_v<U, int>)
    r.SetInt(value);
  else if constexpr (std::is_same_v<U, float>)
    r.SetFloat(value);
  else if constexpr (std::is_same_v<U, std::string>)
    r.SetText(value);
  else
    static_assert(sizeof(U) == 0, "result type without a record form");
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
    } else {
      Write(result, Fn(Read<A>(args[I])...));
    }
  }
};

}  // namespace detail

// A table row: the function index and name the program's library descriptor uses, and
// the call. The index is stated so that a row out of place fails the build (RowsInPlace).
struct TableRow {
  int index;
  const char* name;
  TableCall call;
};

// The row of a plain function.
template <auto Fn>
constexpr TableRow Row(int index, const char* name)
{
  return {index, name, &detail::Adapter<Fn>::Run};
}

// The row of a function that reads the argument records itself.
constexpr TableRow Row(int index, const char* name, TableCall call) { return {index, name, call}; }

// True when every row sits at the position its index states.
template <size_t N>
constexpr bool RowsInPlace(const TableRow (&rows)[N])
{
  for (size_t i = 0; i < N; ++i) {
    if (rows[i].index != int(i)) return false;
  }
  return true;
}

// True when the rows name the functions of a name list, in its order.
template <size_t N, size_t M>
constexpr bool RowsNamed(const TableRow (&rows)[N], const char* const (&names)[M])
{
  if (N != M) return false;
  for (size_t i = 0; i < N; ++i) {
    if (std::string_view(rows[i].name) != names[i]) return false;
  }
  return true;
}

// Calls row `index` of the table; SetInvalid for an index outside it or too few arguments.
template <size_t N>
CHLLNativeValue* DispatchTable(const TableRow (&rows)[N], CHLLNativeValue* result, int index, CHLLArgs* args)
{
  result->SetInvalid();
  if (index < 0 || size_t(index) >= N || !args) return result;
  if (!rows[index].call(*result, *args)) result->SetInvalid();
  return result;
}

// The dispatcher of one table: the binder calls it, and it runs the row, with no step between.
template <const auto& Rows>
CHLLNativeValue* TableDispatcher(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(Rows, result, index, args);
}

// The binder row of a library run by a table, for RegisterLibraries.
template <const auto& Rows>
constexpr LibraryRow TableLibrary(const char* name)
{
  return {name, &TableDispatcher<Rows>};
}

// Registers one library run by a table (see RegisterLibraries).
template <const auto& Rows>
bool RegisterTable(const char* name)
{
  const LibraryRow rows[] = {TableLibrary<Rows>(name)};
  return RegisterLibraries(rows);
}

// What a library's file needs to write its table and register it, for a
// `using namespace korv43vm::hll::binding;` in the file.
namespace binding {
using hll::LibraryRow;
using hll::Ref;
using hll::RefBool;
using hll::RefFloat;
using hll::RefInt;
using hll::RefString;
using hll::RegisterLibraries;
using hll::RegisterTable;
using hll::Row;
using hll::RowsInPlace;
using hll::RowsNamed;
using hll::TableLibrary;
using hll::TableRow;
using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::CHLLValue;
}  // namespace binding

}  // namespace korv43vm::hll
