// Instructions carried out by handler groups that are not in this machine yet. Each
// moves past its operands and reports through the machine's error path; giving one a
// handler is removing its line here and defining op_<NAME> in its group's file.
#include "vm/dispatch/handlers.h"
#include "vm/machine/machine.h"

#define BRENVIK_VM_LATER_OPCODES(X) \
  X(S_PUSH) \
  X(S_POP) \
  X(S_ADD) \
  X(S_ASSIGN) \
  X(S_REF) \
  X(S_NE) \
  X(S_EQ) \
  X(SR_POP) \
  X(SR_ASSIGN) \
  X(SR_REF) \
  X(A_ALLOC) \
  X(A_REALLOC) \
  X(A_FREE) \
  X(A_NUMOF) \
  X(A_COPY) \
  X(A_FILL) \
  X(C_REF) \
  X(C_ASSIGN) \
  X(MESSAGE) \
  X(CALLMETHOD) \
  X(CMD_SWITCH) \
  X(STRSWITCH) \
  X(FUNC_MARK) \
  X(FILE_END_MARK) \
  X(CALLSYS) \
  X(ASSERT) \
  X(S_LT) \
  X(S_GT) \
  X(S_LTE) \
  X(S_GTE) \
  X(NEW) \
  X(DELETE) \
  X(SP_INIT) \
  X(A_TEMP) \
  X(SP_INC) \
  X(SP_DEC) \
  X(FUNC_END_MARK) \
  X(LOCALCREATE) \
  X(LOCALDELETE) \
  X(A_PUSHBACK) \
  X(A_POPBACK) \
  X(A_EMPTY) \
  X(A_ERASE) \
  X(A_INSERT) \
  X(A_SORT) \
  X(S_MOD) \
  X(S_PLUSA2) \
  X(OBJSWAP) \
  X(SR_REF2) \
  X(A_FIND) \
  X(A_REVERSE) \
  X(DG_SET) \
  X(DG_ADD) \
  X(DG_CALL) \
  X(DG_NUMOF) \
  X(DG_EXIST) \
  X(DG_ERASE) \
  X(DG_CLEAR) \
  X(DG_COPY) \
  X(DG_ASSIGN) \
  X(DG_PLUSA) \
  X(DG_POP) \
  X(DG_NEW_FROM_METHOD) \
  X(DG_MINUSA) \
  X(DG_CALLBEGIN) \
  X(DG_NEW) \
  X(DG_STR_TO_METHOD) \

namespace korv43vm::ops {

namespace {

void NotYet(CHelvoVM& vm, Opcode opcode)
{
  int operands = OpcodeOperandCount(int(opcode));
  int32_t ignored;
  for (int i = 0; i < operands; ++i) {
    if (!vm.ReadOperand(ignored)) return;
  }
  vm.ReportNotImplemented(OpcodeName(int(opcode)).data());
}

}  // namespace

#define BRENVIK_VM_NOT_YET(name) \
  void op_##name(CHelvoVM& vm) { NotYet(vm, Opcode::name); }
BRENVIK_VM_LATER_OPCODES(BRENVIK_VM_NOT_YET)
#undef BRENVIK_VM_NOT_YET

}  // namespace korv43vm::ops
