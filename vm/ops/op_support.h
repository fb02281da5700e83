#pragma once
// Helpers shared by the instruction handlers: popping operands with the underflow
// report, resolving a (page, slot) reference, and whether an instruction may take the
// ones after it into its own step.
#include <cstdint>
#include <cstring>

#include "vm/machine/call_limits.h"
#include "vm/machine/machine.h"
#include "vm/machine/text.h"
#include "vm/opcodes.h"

namespace korv43vm::ops {

// Pops n cells: out[0] is the deepest, out[n - 1] the top. Reports the underflow with
// the instruction's name and pops nothing when fewer cells are there.
template <int N>
inline bool PopN(CHelvoVM& vm, int32_t (&out)[N], const char* instruction)
{
  CValueStack& s = vm.Stack();
  int32_t top[N];
  if (!s.PopArray(top, size_t(N))) {
    // What there is goes, as the instruction would have popped it.
    s.Clear();
    for (int32_t& v : out) v = 0;  // the cells are written on every path
    return vm.ReportUnderflow(instruction);
  }
  for (int i = 0; i < N; ++i) out[i] = top[N - 1 - i];
  return true;
}

// The page a reference names, or null: valid page numbers are below the table size
// (compared unsigned) and name a page.
inline CPage* ResolvePage(CHelvoVM& vm, int32_t page) { return vm.Pages().GetPage(page); }

inline bool SlotInRange(const CPage* page, int32_t slot) { return uint32_t(slot) < page->SlotCount(); }

inline int32_t& SlotRef(CPage* page, int32_t slot) { return page->Data().Slots()[slot]; }

// The slot a (page, slot) reference names, or null after reporting whether the page or
// the slot was bad.
inline int32_t* ResolveSlot(CHelvoVM& vm, int32_t page, int32_t slot, const char* instruction)
{
  CPage* p = ResolvePage(vm, page);
  if (!p) {
    vm.ReportError(FormatText("ページエラー：命令コード【 %s 】", instruction));
    return nullptr;
  }
  if (!SlotInRange(p, slot)) {
    vm.ReportError(FormatText("変数エラー：命令コード【 %s 】", instruction));
    return nullptr;
  }
  return &SlotRef(p, slot);
}

// False after reporting when a call would carry more argument cells than the call
// buffer holds; such a call is refused before anything moves.
inline bool ArgumentCellsFit(CHelvoVM& vm, const char* instruction, int32_t count)
{
  if (count <= kMaxArgumentCells) return true;
  vm.ReportOpcodeError(instruction,
                       FormatText("引数スロットの数 %d が上限 %d を超えています", count, kMaxArgumentCells));
  return false;
}

// Whether an instruction may take the ones after it into its own step: only where steps
// are not counted, so not while the debugger steps a halted machine nor under a step
// bound.
inline bool MayJoinNext(const CHelvoVM& vm) { return vm.State() == kRunning && !vm.StepsLimited(); }

// Whether the code at the pointer starts with the given instructions and goes on after them.
template <size_t N>
inline bool NextAre(const CHelvoVM& vm, const Opcode (&ops)[N])
{
  const size_t at = size_t(vm.Offset());
  if (vm.CodeSize() - at <= 2 * N) return false;
  for (size_t i = 0; i < N; ++i) {
    uint16_t code;
    std::memcpy(&code, vm.CodeStart() + at + 2 * i, 2);
    if (code != uint16_t(ops[i])) return false;
  }
  return true;
}

}  // namespace korv43vm::ops
