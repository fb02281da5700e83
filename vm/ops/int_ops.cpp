// Integer operators and their compound assignments. Each shape is one shared handler
// given the operation as a small callable; nothing allocates on the success path.
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/arith.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

// Each shape checks at compile time that the table gives its opcodes the same stack
// effect.
template <Opcode kOp, class F>
inline void Unary(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 1 && OpcodePushes(kOp) == 1);
  int32_t a;
  if (vm.Pop(a, OpName(kOp))) vm.Push(f(a));
}

template <Opcode kOp, class F>
inline void IntBinary(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 2 && OpcodePushes(kOp) == 1);
  constexpr const char* name = OpName(kOp);
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(f(v[0], v[1]));
}

// p i v -> new slot value
template <Opcode kOp, class F>
inline void IntCompound(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 3 && OpcodePushes(kOp) == 1);
  constexpr const char* name = OpName(kOp);
  int32_t v[3];
  if (!PopN(vm, v, name)) return;
  int32_t* slot = ResolveSlot(vm, v[0], v[1], name);
  if (!slot) return;
  *slot = f(*slot, v[2]);
  vm.Push(*slot);
}

}  // namespace

// The operations are shared with the interpreter's inline forms (arith.h).
void op_NEG(CHelvoVM& vm) { Unary<Opcode::NEG>(vm, arith::Neg); }
void op_NOT(CHelvoVM& vm) { Unary<Opcode::NOT>(vm, arith::Not); }
void op_BITNOT(CHelvoVM& vm) { Unary<Opcode::BITNOT>(vm, arith::BitNot); }

void op_ADD(CHelvoVM& vm) { IntBinary<Opcode::ADD>(vm, arith::Add); }
void op_SUB(CHelvoVM& vm) { IntBinary<Opcode::SUB>(vm, arith::Sub); }
void op_MUL(CHelvoVM& vm) { IntBinary<Opcode::MUL>(vm, arith::Mul); }
void op_DIV(CHelvoVM& vm) { IntBinary<Opcode::DIV>(vm, arith::Div); }
void op_MOD(CHelvoVM& vm) { IntBinary<Opcode::MOD>(vm, arith::Mod); }
void op_AND(CHelvoVM& vm) { IntBinary<Opcode::AND>(vm, arith::And); }
void op_OR(CHelvoVM& vm) { IntBinary<Opcode::OR>(vm, arith::Or); }
void op_XOR(CHelvoVM& vm) { IntBinary<Opcode::XOR>(vm, arith::Xor); }
void op_LSHIFT(CHelvoVM& vm) { IntBinary<Opcode::LSHIFT>(vm, arith::Shl); }
void op_RSHIFT(CHelvoVM& vm) { IntBinary<Opcode::RSHIFT>(vm, arith::Sar); }
void op_LT(CHelvoVM& vm) { IntBinary<Opcode::LT>(vm, arith::Lt); }
void op_GT(CHelvoVM& vm) { IntBinary<Opcode::GT>(vm, arith::Gt); }
void op_LTE(CHelvoVM& vm) { IntBinary<Opcode::LTE>(vm, arith::Lte); }
void op_GTE(CHelvoVM& vm) { IntBinary<Opcode::GTE>(vm, arith::Gte); }
void op_NE(CHelvoVM& vm) { IntBinary<Opcode::NE>(vm, arith::Ne); }
void op_EQ(CHelvoVM& vm) { IntBinary<Opcode::EQ>(vm, arith::Eq); }

void op_PLUSA(CHelvoVM& vm) { IntCompound<Opcode::PLUSA>(vm, arith::Add); }
void op_MINUSA(CHelvoVM& vm) { IntCompound<Opcode::MINUSA>(vm, arith::Sub); }
void op_MULA(CHelvoVM& vm) { IntCompound<Opcode::MULA>(vm, arith::Mul); }
void op_DIVA(CHelvoVM& vm) { IntCompound<Opcode::DIVA>(vm, arith::Div); }
void op_MODA(CHelvoVM& vm) { IntCompound<Opcode::MODA>(vm, arith::Mod); }
void op_ANDA(CHelvoVM& vm) { IntCompound<Opcode::ANDA>(vm, arith::And); }
void op_ORA(CHelvoVM& vm) { IntCompound<Opcode::ORA>(vm, arith::Or); }
void op_XORA(CHelvoVM& vm) { IntCompound<Opcode::XORA>(vm, arith::Xor); }
void op_LSHIFTA(CHelvoVM& vm) { IntCompound<Opcode::LSHIFTA>(vm, arith::Shl); }
void op_RSHIFTA(CHelvoVM& vm) { IntCompound<Opcode::RSHIFTA>(vm, arith::Sar); }

}  // namespace korv43vm::ops
