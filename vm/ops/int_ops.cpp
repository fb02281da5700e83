// Integer operators and their compound assignments. Each shape is one shared handler
// given the operation as a small callable; nothing allocates on the success path.
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/arith.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

template <class F>
inline void Unary(CHelvoVM& vm, const char* name, F f)
{
  int32_t a;
  if (vm.Pop(a, name)) vm.Push(f(a));
}

template <class F>
inline void Binary(CHelvoVM& vm, const char* name, F f)
{
  int32_t v[2];
  if (PopN(vm, v, name)) vm.Push(f(v[0], v[1]));
}

// p i v -> new slot value
template <class F>
inline void Compound(CHelvoVM& vm, const char* name, F f)
{
  int32_t v[3];
  if (!PopN(vm, v, name)) return;
  int32_t* slot = ResolveSlot(vm, v[0], v[1], name);
  if (!slot) return;
  *slot = f(*slot, v[2]);
  vm.Push(*slot);
}

}  // namespace

void op_NEG(CHelvoVM& vm) { Unary(vm, "NEG", arith::Neg); }
void op_NOT(CHelvoVM& vm) { Unary(vm, "NOT", [](int32_t a) { return int32_t(a == 0); }); }
void op_BITNOT(CHelvoVM& vm) { Unary(vm, "BITNOT", [](int32_t a) { return ~a; }); }

void op_ADD(CHelvoVM& vm) { Binary(vm, "ADD", arith::Add); }
void op_SUB(CHelvoVM& vm) { Binary(vm, "SUB", arith::Sub); }
void op_MUL(CHelvoVM& vm) { Binary(vm, "MUL", arith::Mul); }
void op_DIV(CHelvoVM& vm) { Binary(vm, "DIV", arith::Div); }
void op_MOD(CHelvoVM& vm) { Binary(vm, "MOD", arith::Mod); }
void op_AND(CHelvoVM& vm) { Binary(vm, "AND", [](int32_t a, int32_t b) { return a & b; }); }
void op_OR(CHelvoVM& vm) { Binary(vm, "OR", [](int32_t a, int32_t b) { return a | b; }); }
void op_XOR(CHelvoVM& vm) { Binary(vm, "XOR", [](int32_t a, int32_t b) { return a ^ b; }); }
void op_LSHIFT(CHelvoVM& vm) { Binary(vm, "LSHIFT", arith::Shl); }
void op_RSHIFT(CHelvoVM& vm) { Binary(vm, "RSHIFT", arith::Sar); }
void op_LT(CHelvoVM& vm) { Binary(vm, "LT", [](int32_t a, int32_t b) { return int32_t(a < b); }); }
void op_GT(CHelvoVM& vm) { Binary(vm, "GT", [](int32_t a, int32_t b) { return int32_t(a > b); }); }
void op_LTE(CHelvoVM& vm) { Binary(vm, "LTE", [](int32_t a, int32_t b) { return int32_t(a <= b); }); }
void op_GTE(CHelvoVM& vm) { Binary(vm, "GTE", [](int32_t a, int32_t b) { return int32_t(a >= b); }); }
void op_NE(CHelvoVM& vm) { Binary(vm, "NE", [](int32_t a, int32_t b) { return int32_t(a != b); }); }
void op_EQ(CHelvoVM& vm) { Binary(vm, "EQ", [](int32_t a, int32_t b) { return int32_t(a == b); }); }

void op_PLUSA(CHelvoVM& vm) { Compound(vm, "PLUSA", arith::Add); }
void op_MINUSA(CHelvoVM& vm) { Compound(vm, "MINUSA", arith::Sub); }
void op_MULA(CHelvoVM& vm) { Compound(vm, "MULA", arith::Mul); }
void op_DIVA(CHelvoVM& vm) { Compound(vm, "DIVA", arith::Div); }
void op_MODA(CHelvoVM& vm) { Compound(vm, "MODA", arith::Mod); }
void op_ANDA(CHelvoVM& vm) { Compound(vm, "ANDA", [](int32_t a, int32_t b) { return a & b; }); }
void op_ORA(CHelvoVM& vm) { Compound(vm, "ORA", [](int32_t a, int32_t b) { return a | b; }); }
void op_XORA(CHelvoVM& vm) { Compound(vm, "XORA", [](int32_t a, int32_t b) { return a ^ b; }); }
void op_LSHIFTA(CHelvoVM& vm) { Compound(vm, "LSHIFTA", arith::Shl); }
void op_RSHIFTA(CHelvoVM& vm) { Compound(vm, "RSHIFTA", arith::Sar); }

}  // namespace korv43vm::ops
