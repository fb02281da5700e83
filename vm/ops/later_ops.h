#pragma once
// Instructions whose handler group is not in this machine yet. Each group has one file
// later_<group>.cpp listing its instructions; giving one a handler is removing its line
// there and defining op_<NAME> in the group's own file (the file goes when it is empty).
#include "vm/dispatch/handlers.h"
#include "vm/machine/machine.h"

namespace korv43vm::ops {

// Moves past the operands and reports through the machine's error path.
inline void NotYet(CHelvoVM& vm, Opcode opcode)
{
  int operands = OpcodeOperandCount(int(opcode));
  int32_t ignored;
  for (int i = 0; i < operands; ++i) {
    if (!vm.ReadOperand(ignored)) return;
  }
  vm.ReportNotImplemented(OpcodeName(int(opcode)).data());
}

}  // namespace korv43vm::ops

#define BRENVIK_VM_NOT_YET(name) \
  void op_##name(CHelvoVM& vm) { NotYet(vm, Opcode::name); }
