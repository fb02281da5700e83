// Float operators, comparisons, compound assignments and the int/float/bool conversions.
// Cells hold the bit patterns of IEEE singles.
#include "foundation/math/float_to_int.h"
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/arith.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

using arith::AsBits;
using arith::AsFloat;

template <Opcode kOp, class F>
inline void Binary(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 2 && OpcodePushes(kOp) == 1);
  constexpr const char* name = OpName(kOp);
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(AsBits(f(AsFloat(v[0]), AsFloat(v[1]))));
}

template <Opcode kOp, class F>
inline void Compare(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 2 && OpcodePushes(kOp) == 1);
  constexpr const char* name = OpName(kOp);
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(int32_t(f(AsFloat(v[0]), AsFloat(v[1]))));
}

// p i f -> new slot value
template <Opcode kOp, class F>
inline void Compound(CHelvoVM& vm, F f)
{
  static_assert(OpcodePops(kOp) == 3 && OpcodePushes(kOp) == 1);
  constexpr const char* name = OpName(kOp);
  int32_t v[3];
  if (!PopN(vm, v, name)) return;
  int32_t* slot = ResolveSlot(vm, v[0], v[1], name);
  if (!slot) return;
  int32_t result = AsBits(f(AsFloat(*slot), AsFloat(v[2])));
  *slot = result;
  vm.Push(result);
}

float FAdd(float a, float b) { return a + b; }
float FSub(float a, float b) { return a - b; }
float FMul(float a, float b) { return a * b; }

}  // namespace

void op_F_ADD(CHelvoVM& vm) { Binary<Opcode::F_ADD>(vm, FAdd); }
void op_F_SUB(CHelvoVM& vm) { Binary<Opcode::F_SUB>(vm, FSub); }
void op_F_MUL(CHelvoVM& vm) { Binary<Opcode::F_MUL>(vm, FMul); }
void op_F_DIV(CHelvoVM& vm) { Binary<Opcode::F_DIV>(vm, arith::FDiv); }

void op_F_LT(CHelvoVM& vm)
{
  Compare<Opcode::F_LT>(vm, [](float a, float b) { return a < b; });
}
void op_F_GT(CHelvoVM& vm)
{
  Compare<Opcode::F_GT>(vm, [](float a, float b) { return a > b; });
}
void op_F_LTE(CHelvoVM& vm)
{
  Compare<Opcode::F_LTE>(vm, [](float a, float b) { return a <= b; });
}
void op_F_GTE(CHelvoVM& vm)
{
  Compare<Opcode::F_GTE>(vm, [](float a, float b) { return a >= b; });
}
void op_F_NE(CHelvoVM& vm)
{
  Compare<Opcode::F_NE>(vm, [](float a, float b) { return a != b; });
}
void op_F_EQ(CHelvoVM& vm)
{
  Compare<Opcode::F_EQ>(vm, [](float a, float b) { return a == b; });
}

void op_F_PLUSA(CHelvoVM& vm) { Compound<Opcode::F_PLUSA>(vm, FAdd); }
void op_F_MINUSA(CHelvoVM& vm) { Compound<Opcode::F_MINUSA>(vm, FSub); }
void op_F_MULA(CHelvoVM& vm) { Compound<Opcode::F_MULA>(vm, FMul); }
void op_F_DIVA(CHelvoVM& vm) { Compound<Opcode::F_DIVA>(vm, arith::FDiv); }

void op_F_NEG(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, OpName(Opcode::F_NEG))) vm.Push(int32_t(uint32_t(a) ^ 0x80000000u));
}

void op_FTOI(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, OpName(Opcode::FTOI))) vm.Push(math::TruncateOrIntMin(AsFloat(a)));
}

void op_ITOF(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, OpName(Opcode::ITOF))) vm.Push(AsBits(float(a)));
}

void op_ITOB(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, OpName(Opcode::ITOB))) vm.Push(int32_t(a != 0));
}

}  // namespace korv43vm::ops
