// Immediates and the shuffles of the value stack.
#include "vm/dispatch/handlers.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

void op_PUSH(CHelvoVM& vm)
{
  int32_t v;
  if (vm.ReadOperand(v)) vm.Push(v);
}

void op_F_PUSH(CHelvoVM& vm)
{
  int32_t bits;
  // The operand is the float's bit pattern and is pushed unconverted.
  if (vm.ReadOperand(bits)) vm.Push(bits);
}

void op_POP(CHelvoVM& vm)
{
  int32_t v;
  // Only the cell goes; a page number dropped here keeps its reference, unlike with S_POP or
  // SR_POP.
  vm.Pop(v, OpName(Opcode::POP));
}

void op_DUP(CHelvoVM& vm)
{
  int32_t a[1];
  // The cell is popped and pushed twice, and && stops at the first push that fails. A duplicated
  // page number gains no reference.
  if (PopN(vm, a, OpName(Opcode::DUP))) vm.Push(a[0]) && vm.Push(a[0]);
}

void op_DUP2(CHelvoVM& vm)
{
  int32_t a[2];
  // a b -> a b a b
  if (PopN(vm, a, OpName(Opcode::DUP2))) vm.Push(a[0]) && vm.Push(a[1]) && vm.Push(a[0]) && vm.Push(a[1]);
}

// a b c -> c a b c
void op_DUP_UNDER(CHelvoVM& vm)
{
  int32_t a[3];
  if (PopN(vm, a, OpName(Opcode::DUP_UNDER))) vm.Push(a[2]) && vm.Push(a[0]) && vm.Push(a[1]) && vm.Push(a[2]);
}

void op_SWAP(CHelvoVM& vm)
{
  int32_t a[2];
  if (PopN(vm, a, OpName(Opcode::SWAP))) vm.Push(a[1]) && vm.Push(a[0]);
}

void op_OVER(CHelvoVM& vm)
{
  int32_t a[2];
  // a b -> a b a
  if (PopN(vm, a, OpName(Opcode::OVER))) vm.Push(a[0]) && vm.Push(a[1]) && vm.Push(a[0]);
}

void op_PUSH_GLOBAL_PAGE(CHelvoVM& vm) { vm.Push(vm.GlobalPageNumber()); }

void op_PUSH_LOCAL_PAGE(CHelvoVM& vm)
{
  CFrameColumn& s = vm.LocalPageStack();
  // The count is tested before Top is read, so an empty column reports an underflow and pushes
  // nothing.
  if (s.Count() == 0) {
    vm.ReportUnderflow(OpName(Opcode::PUSH_LOCAL_PAGE));
    return;
  }
  vm.Push(s.Top());
}

void op_PUSH_STRUCT_PAGE(CHelvoVM& vm)
{
  CFrameColumn& s = vm.StructPageStack();
  // Same order as for the local page: test first, then Top.
  if (s.Count() == 0) {
    vm.ReportUnderflow(OpName(Opcode::PUSH_STRUCT_PAGE));
    return;
  }
  vm.Push(s.Top());
}

}  // namespace korv43vm::ops
