#pragma once
// One handler per defined opcode, declared from the opcode table. Each reads its
// operands (moving the instruction pointer past them) before it acts and reports its own
// failures through the machine.
#include "vm/opcodes.h"

namespace korv43vm {

class CHelvoVM;

using OpHandler = void (*)(CHelvoVM& vm);

namespace ops {
#define BRENVIK_VM_DECLARE_HANDLER(num, name, operands, pops, pushes) void op_##name(CHelvoVM& vm);
BRENVIK_VM_OPCODES(BRENVIK_VM_DECLARE_HANDLER)
#undef BRENVIK_VM_DECLARE_HANDLER

// Shared by every undefined opcode; reads the number back from the code stream.
void op_Undefined(CHelvoVM& vm);
}  // namespace ops

// Runs the handler of one opcode whose 16 bits were just read.
void DispatchOpcode(CHelvoVM& vm, uint32_t opcode);

}  // namespace korv43vm
