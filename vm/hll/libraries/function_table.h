#pragma once
// The glue of the engines' function-table libraries (parts, 3D): rows numbered from 0, each
// spelling its arguments as letters (argument_cells.h), bodies gathered from families of
// numbered bodies, and one dispatcher that runs a number's row and body through the
// library's executor. The row check, the body table, the dispatcher and the part of a call
// every library has (its arguments and number answer) are written here once; each library
// keeps its rows, its bodies, its executor and what its calls work on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "vm/hll/hll_value.h"
#include "vm/hll/libraries/argument_cells.h"

namespace korv43vm::hll::binding {

// One running call's arguments and number answer. Bodies read the arguments by position
// and set the answer; one that sets none answers the row's default.
template <size_t MaxArguments>
class CTableCall : public CArgumentCells<MaxArguments> {
public:
  void ReturnInt(int32_t v)
  {
    m_int = v;
    m_answered = true;
  }
  void ReturnFloat(float v)
  {
    m_float = v;
    m_answered = true;
  }
  void ReturnBool(bool v) { ReturnInt(v ? 1 : 0); }

protected:
  int32_t m_int = 0;
  float m_float = 0.0f;
  bool m_answered = false;  // an answer was set (the text answers set it too)
};

// True when row i has the number i and reads at most `maxArguments` arguments.
template <class Row, size_t Count>
constexpr bool RowsNumberedInOrder(const Row (&rows)[Count], size_t maxArguments)
{
  for (size_t i = 0; i < Count; ++i) {
    if (rows[i].number != static_cast<int32_t>(i) || rows[i].arguments.size() > maxArguments) return false;
  }
  return true;
}

// The bodies of the families by their numbers (every number below Count); a number no
// family names has none.
template <size_t Count, class BodyRow>
auto BodiesByNumber(std::initializer_list<std::span<const BodyRow>> families)
{
  std::array<decltype(BodyRow::body), Count> table{};
  for (std::span<const BodyRow> family : families) {
    for (const BodyRow& row : family) table[static_cast<size_t>(row.number)] = row.body;
  }
  return table;
}

// The binder's dispatch of a library of Count functions: `run(number, args, result)` runs
// the number's row and body and is false when the records are fewer than the row reads.
// A number outside the table, missing records or a false run answer the invalid result.
template <size_t Count, class Run>
CHLLNativeValue* DispatchNumbered(CHLLNativeValue* result, int index, CHLLArgs* args, Run&& run)
{
  // One unsigned compare: negative numbers land above the table too.
  const auto number = static_cast<uint32_t>(index);
  if (number >= static_cast<uint32_t>(Count) || !args || !run(number, *args, *result)) result->SetInvalid();
  return result;
}

}  // namespace korv43vm::hll::binding
