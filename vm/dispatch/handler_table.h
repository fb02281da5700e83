#pragma once
// The opcode table as data: one handler per opcode, op_Undefined for the numbers the list
// leaves out. Shared by the fetch loop and DispatchOpcode so both run the same handler.
#include <array>

#include "vm/dispatch/handlers.h"

namespace korv43vm {

constexpr std::array<OpHandler, kOpcodeSpan> BuildTable()
{
  std::array<OpHandler, kOpcodeSpan> table{};
  for (auto& h : table) h = &ops::op_Undefined;
#define BRENVIK_VM_TABLE_ROW(num, name, operands, pops, pushes) table[num] = &ops::op_##name;
  BRENVIK_VM_OPCODES(BRENVIK_VM_TABLE_ROW)
#undef BRENVIK_VM_TABLE_ROW
  return table;
}

inline constexpr std::array<OpHandler, kOpcodeSpan> kHandlers = BuildTable();

}  // namespace korv43vm
