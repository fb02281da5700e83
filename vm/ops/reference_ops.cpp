// Reading and writing variables through (page, slot) references. None of these adds or
// drops page references: cells are stored raw.
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

// In the messages, -1 stands for a page number that did not resolve, while 0 is a real page
// without slots.
int32_t CountOrMinusOne(const CPage* page) { return page ? int32_t(page->SlotCount()) : -1; }

// INC and DEC: p i ->
void Step(CHelvoVM& vm, const char* name, uint32_t delta)
{
  // PopN fills the array in push order, the top of the stack last, so v[0] is the page and v[1]
  // the slot. The step itself is added unsigned, so a cell at either end of the int32_t range
  // wraps round instead of overflowing.
  int32_t v[2];
  if (!PopN(vm, v, name)) return;
  int32_t* slot = ResolveSlot(vm, v[0], v[1], name);
  if (!slot) return;
  *slot = int32_t(uint32_t(*slot) + delta);
}

}  // namespace

void op_REF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::REF);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  CPage* page = ResolvePage(vm, v[0]);
  if (page && SlotInRange(page, v[1])) {
    vm.Push(SlotRef(page, v[1]));
    return;
  }
  // Only the wording depends on the page's kind. A page that did not resolve gets the general
  // message below, with -1 as its count.
  if (page && page->Kind() == kPageArray) {
    vm.ReportOpcodeError(kName, FormatText("配列への範囲外アクセスエラー\n(Page : %d, Index : %d)\n要素数 = %d", v[0],
                                           v[1], CountOrMinusOne(page)));
    return;
  }
  vm.ReportOpcodeError(kName, FormatText("範囲外アクセスエラー\n(Page = %d, Index = %d)\n要素数 = %d", v[0], v[1],
                                         CountOrMinusOne(page)));
}

void op_REFREF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::REFREF);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  CPage* page = ResolvePage(vm, v[0]);
  // Both cells are checked before either is read, so a failure pushes nothing. With 4 slots, index
  // 3 passes the first test, but its partner 4 does not. The sum is unsigned because index
  // 2147483647 would overflow as a signed one.
  if (!page || !SlotInRange(page, v[1]) || !SlotInRange(page, int32_t(uint32_t(v[1]) + 1))) {
    vm.ReportOpcodeError(kName,
                         FormatText("取得範囲外エラー Page=%d,Index=%d,%d\n", v[0], v[1], int32_t(uint32_t(v[1]) + 1)));
    return;
  }
  int32_t a = SlotRef(page, v[1]);
  int32_t b = SlotRef(page, v[1] + 1);
  vm.Push(a) && vm.Push(b);
}

void op_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::ASSIGN);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  CPage* page = ResolvePage(vm, v[0]);
  if (page && SlotInRange(page, v[1])) {
    // The old cell is overwritten as it stands: if it held a page number, that page's reference is
    // not dropped here.
    SlotRef(page, v[1]) = v[2];
    // The value goes back on the stack as the result of the assignment, so code that has no use
    // for it must pop it.
    vm.Push(v[2]);
    return;
  }
  if (page && page->Kind() == kPageArray) {
    vm.ReportOpcodeError(kName, FormatText("配列への範囲外代入エラー\nData(Page : %d, Index : %d) = %d\n要素数 = %d",
                                           v[0], v[1], v[2], CountOrMinusOne(page)));
    return;
  }
  vm.ReportOpcodeError(
      kName, FormatText("変数代入エラー\nData(Page : %d, Index : %d) = %d\nPageの最大インデックス = %d", v[0], v[1],
                        v[2], CountOrMinusOne(page)));
}

void op_F_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::F_ASSIGN);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  // Unlike ASSIGN, this leaves the lookup to ResolveSlot. The float travels as a raw 32-bit cell,
  // never converted.
  int32_t* slot = ResolveSlot(vm, v[0], v[1], kName);
  if (!slot) return;
  *slot = v[2];
  vm.Push(v[2]);
}

// p i rp ri -> rp ri
void op_R_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::R_ASSIGN);
  int32_t v[4];
  if (!PopN(vm, v, kName)) return;
  // Page -1 as the destination means there is nowhere to store: nothing is written, and the pair
  // is still pushed as the result.
  if (v[0] != -1) {
    CPage* page = ResolvePage(vm, v[0]);
    int32_t next = int32_t(uint32_t(v[1]) + 1);
    bool first = page && SlotInRange(page, v[1]);
    // The first cell is written before the second is checked. With 4 slots and index 3, slot 3
    // takes v[2], then index 4 raises the error and nothing is pushed.
    if (first) SlotRef(page, v[1]) = v[2];
    if (!first || !SlotInRange(page, next)) {
      vm.ReportOpcodeError(kName, FormatText("変数範囲外エラー Page=%d,Index=%d,%d", v[0], v[1], next));
      return;
    }
    SlotRef(page, next) = v[3];
  }
  vm.Push(v[2]) && vm.Push(v[3]);
}

void op_INC(CHelvoVM& vm) { Step(vm, OpName(Opcode::INC), 1u); }
// ~0u is -1 modulo 2^32, so Step's unsigned addition turns 5 into 4 and 0 into -1.
void op_DEC(CHelvoVM& vm) { Step(vm, OpName(Opcode::DEC), ~0u); }

void op_R_EQ(CHelvoVM& vm)
{
  int32_t v[4];
  if (PopN(vm, v, OpName(Opcode::R_EQ))) vm.Push(int32_t(v[0] == v[2] && v[1] == v[3]));
}

void op_R_NE(CHelvoVM& vm)
{
  int32_t v[4];
  if (!PopN(vm, v, OpName(Opcode::R_NE))) return;
  // Two references with page -1 count as the same whatever their slots, so this is not the plain
  // negation of R_EQ: for (-1, 0) and (-1, 5) both instructions push 0.
  bool same = v[0] == v[2] && (v[0] == -1 || v[1] == v[3]);
  vm.Push(int32_t(!same));
}

}  // namespace korv43vm::ops
