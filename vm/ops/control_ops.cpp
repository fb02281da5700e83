// Jumps, script function calls and returns.
#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

void JumpOrReport(CHelvoVM& vm, const char* name, int32_t offset)
{
  if (!vm.JumpTo(offset)) {
    vm.ReportOpcodeError(name, FormatText("ジャンプ先【 %d 】がコードの範囲外です", offset));
  }
}

// One body serves both conditional jumps. With v = 0 the test is true == kJumpOnZero, so JUMPZ
// jumps and JUMPNZ falls through; with v = 5 it is the other way round. The operand is read and
// the value popped whether or not the jump is taken, so execution goes on after the operand.
template <bool kJumpOnZero>
void ConditionalJump(CHelvoVM& vm, const char* name)
{
  int32_t offset, v;
  if (!vm.ReadOperand(offset) || !vm.Pop(v, name)) return;
  if ((v == 0) == kJumpOnZero) JumpOrReport(vm, name, offset);
}

}  // namespace

void op_JUMP(CHelvoVM& vm)
{
  int32_t offset;
  if (vm.ReadOperand(offset)) JumpOrReport(vm, OpName(Opcode::JUMP), offset);
}

void op_JUMPZ(CHelvoVM& vm) { ConditionalJump<true>(vm, OpName(Opcode::JUMPZ)); }
void op_JUMPNZ(CHelvoVM& vm) { ConditionalJump<false>(vm, OpName(Opcode::JUMPNZ)); }

// The same steps as CALLMETHOD without an object: no struct page is pushed, and the frame kind
// tells RETURN not to pop one.
void op_CALLFUNC(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::CALLFUNC);
  int32_t n;
  if (!vm.ReadOperand(n)) return;
  const CFunction* f = vm.Function(n);
  if (!f) {
    vm.ReportError(FormatText("存在しない関数番号%d：命令コード【 CALLFUNC 】", n));
    return;
  }
  auto failed = [&vm] { vm.ReportOpcodeError(kName, common::SJIS("関数呼び出しに失敗しました")); };
  int32_t count = f->argumentSlots < 0 ? 0 : f->argumentSlots;
  if (!ArgumentCellsFit(vm, kName, count)) return;
  int32_t args[kMaxArgumentCells];
  if (!vm.Stack().PopArray(args, size_t(count))) {
    vm.ReportUnderflow(kName);
    return;
  }
  CPageManager& pages = vm.Pages();
  int32_t local = pages.CreateLocalPage(n);
  if (local < 0) {
    failed();
    return;
  }
  if (!vm.PushLocalPage(local)) {
    // The stack did not take the page, so it is released here; after a successful push RETURN's
    // PopLocalPage does it.
    pages.Release(local);
    failed();
    return;
  }
  if (count > 0 && !pages.GetPage(local)->SetArguments(args, count)) {
    failed();
    return;
  }
  vm.PushFrame(kFrameFunction, vm.Offset(), f->address);
}

// Undoes a call in a fixed order: what the frame kind asks for, the kind itself, the local page,
// then the return offset.
void op_RETURN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::RETURN);
  CFrameColumn& kinds = vm.FrameKindStack();
  if (kinds.Count() == 0) {
    vm.ReportError(common::SJIS("状態が枯渇：命令コード【 RETURN 】"));
    return;
  }
  switch (kinds.Top()) {
  case kFrameMethod: vm.PopStructPage(); break;
  case kFrameNative: vm.SetMayExecute(false); break;
  // A bottom frame is left in place: nothing is popped and no jump is made.
  case kFrameBottom: return;
  default: break;
  }
  int32_t kind;
  kinds.Pop(&kind);
  if (!vm.PopLocalPage()) {
    vm.ReportOpcodeError(kName, common::SJIS("ローカルページのポップと解放に失敗しました"));
    return;
  }
  // The caller's local page must lie below the one just popped, even when main or the global
  // constructor ends.
  if (vm.LocalPageStack().Count() == 0) {
    vm.ReportError(common::SJIS("ローカルページの取得に失敗：命令コード【 RETURN 】"));
    return;
  }
  int32_t r;
  if (!vm.ReturnStack().Pop(&r)) {
    vm.ReportError(common::SJIS("命令コード【 RETURN 】でIP_Popを実行できません"));
    return;
  }
  // The two end marks are compared before JumpTo because they stand for an ending, not a place in
  // the code.
  if (r == kReturnEndOfGlobalConstructor) {
    vm.SetMayExecute(false);
    return;
  }
  if (r == kReturnEndOfMain) {
    int32_t result;
    vm.Stack().Pop(&result);
    CPageManager& pages = vm.Pages();
    int32_t global = pages.GlobalPageNumber();
    // The global page number is forgotten only when releasing the pages in its slots succeeded.
    if (global >= 0 && pages.ReleaseSlotPagesInPlace(global)) pages.SetGlobalPageNumber(-1);
    vm.ReportError(common::SJIS("main関数の処理が終わりました"));
    return;
  }
  if (!vm.JumpTo(r)) {
    vm.ReportOpcodeError(kName, FormatText("ジャンプ先【 %d 】がコードの範囲外です", r));
  }
}

}  // namespace korv43vm::ops
