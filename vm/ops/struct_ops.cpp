// Struct objects: dropping, assigning and copying them. A copy is a new page of the
// named struct whose members are copied from the source, with references counted.
#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

// s ->
void op_SR_POP(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::SR_POP);
  int32_t s;
  if (!vm.Pop(s, kName)) return;
  if (!vm.Pages().Release(s)) {
    vm.ReportError(FormatText("存在しない構造体ページを削除しようとしている：命令コード【 %s 】", kName));
  }
}

// d s x -> s
void op_SR_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::SR_ASSIGN);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  if (!vm.Pages().AssignStructPage(v[0], v[1])) {
    vm.ReportError(FormatText("構造体のコピーに失敗しました：命令コード【 %s 】", kName));
    return;
  }
  vm.Push(v[1]);
}

// p i -> n
void op_SR_REF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::SR_REF);
  int32_t k;
  int32_t v[2];
  if (!vm.ReadOperand(k) || !PopN(vm, v, kName)) return;
  CPage* holder = ResolvePage(vm, v[0]);
  if (!holder) {
    vm.ReportError(FormatText("ページの取得に失敗：命令コード【 %s 】", kName));
    return;
  }
  if (!SlotInRange(holder, v[1])) {
    vm.ReportError(FormatText("構造体ページ番号の取得に失敗：命令コード【 %s 】", kName));
    return;
  }
  int32_t n = vm.Pages().DuplicateStructPage(SlotRef(holder, v[1]), k);
  if (n < 0) {
    vm.ReportError(FormatText("構造体のコピー生成に失敗：命令コード【 %s 】", kName));
    return;
  }
  vm.Push(n);
}

// s -> n
void op_SR_REF2(CHelvoVM& vm)
{
  int32_t k, s;
  if (!vm.ReadOperand(k) || !vm.Pop(s, OpName(Opcode::SR_REF2))) return;
  int32_t n = vm.Pages().DuplicateStructPage(s, k);
  if (n < 0) {
    vm.ReportError(
        FormatText("構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = %d, StructNumber = %d", s, k));
    return;
  }
  vm.Push(n);
}

}  // namespace korv43vm::ops
