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
inline void Binary(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 2 && OpcodePushes(kOp) == 1);
  constexpr const char* name = OpName(kOp);
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(f(v[0], v[1]));
}

// p i v -> new slot value
template <Opcode kOp, class F>
inline void Compound(CHelvoVM& vm, F f)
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

void op_ADD(CHelvoVM& vm) { Binary<Opcode::ADD>(vm, arith::Add); }
void op_SUB(CHelvoVM& vm) { Binary<Opcode::SUB>(vm, arith::Sub); }
void op_MUL(CHelvoVM& vm) { Binary<Opcode::MUL>(vm, arith::Mul); }
void op_DIV(CHelvoVM& vm) { Binary<Opcode::DIV>(vm, arith::Div); }
void op_MOD(CHelvoVM& vm) { Binary<Opcode::MOD>(vm, arith::Mod); }
void op_AND(CHelvoVM& vm) { Binary<Opcode::AND>(vm, arith::And); }
void op_OR(CHelvoVM& vm) { Binary<Opcode::OR>(vm, arith::Or); }
void op_XOR(CHelvoVM& vm) { Binary<Opcode::XOR>(vm, arith::Xor); }
void op_LSHIFT(CHelvoVM& vm) { Binary<Opcode::LSHIFT>(vm, arith::Shl); }
void op_RSHIFT(CHelvoVM& vm) { Binary<Opcode::RSHIFT>(vm, arith::Sar); }
void op_LT(CHelvoVM& vm) { Binary<Opcode::LT>(vm, arith::Lt); }
void op_GT(CHelvoVM& vm) { Binary<Opcode::GT>(vm, arith::Gt); }
void op_LTE(CHelvoVM& vm) { Binary<Opcode::LTE>(vm, arith::Lte); }
void op_GTE(CHelvoVM& vm) { Binary<Opcode::GTE>(vm, arith::Gte); }
void op_NE(CHelvoVM& vm) { Binary<Opcode::NE>(vm, arith::Ne); }
void op_EQ(CHelvoVM& vm) { Binary<Opcode::EQ>(vm, arith::Eq); }

void op_PLUSA(CHelvoVM& vm) { Compound<Opcode::PLUSA>(vm, arith::Add); }
void op_MINUSA(CHelvoVM& vm) { Compound<Opcode::MINUSA>(vm, arith::Sub); }
void op_MULA(CHelvoVM& vm) { Compound<Opcode::MULA>(vm, arith::Mul); }
void op_DIVA(CHelvoVM& vm) { Compound<Opcode::DIVA>(vm, arith::Div); }
void op_MODA(CHelvoVM& vm) { Compound<Opcode::MODA>(vm, arith::Mod); }
void op_ANDA(CHelvoVM& vm) { Compound<Opcode::ANDA>(vm, arith::And); }
void op_ORA(CHelvoVM& vm) { Compound<Opcode::ORA>(vm, arith::Or); }
void op_XORA(CHelvoVM& vm) { Compound<Opcode::XORA>(vm, arith::Xor); }
void op_LSHIFTA(CHelvoVM& vm) { Compound<Opcode::LSHIFTA>(vm, arith::Shl); }
void op_RSHIFTA(CHelvoVM& vm) { Compound<Opcode::RSHIFTA>(vm, arith::Sar); }

}  // namespace korv43vm::ops
