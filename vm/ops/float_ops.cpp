// Float operators, comparisons, compound assignments and the int/float/bool conversions.
// Cells hold the bit patterns of IEEE singles.
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/arith.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

using arith::AsBits;
using arith::AsFloat;

template <class F>
inline void Binary(CHelvoVM& vm, const char* name, F f)
{
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(AsBits(f(AsFloat(v[0]), AsFloat(v[1]))));
}

template <class F>
inline void Compare(CHelvoVM& vm, const char* name, F f)
{
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(int32_t(f(AsFloat(v[0]), AsFloat(v[1]))));
}

// p i f -> new slot value
template <class F>
inline void Compound(CHelvoVM& vm, const char* name, F f)
{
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

void op_F_ADD(CHelvoVM& vm) { Binary(vm, "F_ADD", FAdd); }
void op_F_SUB(CHelvoVM& vm) { Binary(vm, "F_SUB", FSub); }
void op_F_MUL(CHelvoVM& vm) { Binary(vm, "F_MUL", FMul); }
void op_F_DIV(CHelvoVM& vm) { Binary(vm, "F_DIV", arith::FDiv); }

void op_F_LT(CHelvoVM& vm) { Compare(vm, "F_LT", [](float a, float b) { return a < b; }); }
void op_F_GT(CHelvoVM& vm) { Compare(vm, "F_GT", [](float a, float b) { return a > b; }); }
void op_F_LTE(CHelvoVM& vm) { Compare(vm, "F_LTE", [](float a, float b) { return a <= b; }); }
void op_F_GTE(CHelvoVM& vm) { Compare(vm, "F_GTE", [](float a, float b) { return a >= b; }); }
void op_F_NE(CHelvoVM& vm) { Compare(vm, "F_NE", [](float a, float b) { return a != b; }); }
void op_F_EQ(CHelvoVM& vm) { Compare(vm, "F_EQ", [](float a, float b) { return a == b; }); }

void op_F_PLUSA(CHelvoVM& vm) { Compound(vm, "F_PLUSA", FAdd); }
void op_F_MINUSA(CHelvoVM& vm) { Compound(vm, "F_MINUSA", FSub); }
void op_F_MULA(CHelvoVM& vm) { Compound(vm, "F_MULA", FMul); }
void op_F_DIVA(CHelvoVM& vm) { Compound(vm, "F_DIVA", arith::FDiv); }

void op_F_NEG(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, "F_NEG")) vm.Push(int32_t(uint32_t(a) ^ 0x80000000u));
}

void op_FTOI(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, "FTOI")) vm.Push(arith::FloatToInt(AsFloat(a)));
}

void op_ITOF(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, "ITOF")) vm.Push(AsBits(float(a)));
}

void op_ITOB(CHelvoVM& vm)
{
  int32_t a;
  if (vm.Pop(a, "ITOB")) vm.Push(int32_t(a != 0));
}

}  // namespace korv43vm::ops
