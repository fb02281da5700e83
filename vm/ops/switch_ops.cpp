// The two switch instructions: a map lookup in the image's switch table, then a jump to
// the case, to the default, or on to the next instruction.
#include <string>

#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/image/wex_file.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

// Marks "no jump": execution goes on with the next instruction. A table whose default address is
// -1 has the same effect.
constexpr int32_t kNoTarget = -1;

const CSwitchTable* Table(CHelvoVM& vm, int32_t t)
{
  const CWexFile* image = vm.Program().image;
  // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison refuses
  // both ends.
  if (!image || uint32_t(t) >= image->Switches().size()) return nullptr;
  return &image->Switches()[uint32_t(t)];
}

template <class Map, class Key>
int32_t Target(const CSwitchTable& table, const Map& cases, const Key& key)
{
  auto it = cases.find(key);
  return it != cases.end() ? it->second : table.defaultAddress;
}

void JumpToCase(CHelvoVM& vm, const char* name, int32_t target)
{
  // Falling through is a normal outcome and reports nothing; only a real address that JumpTo
  // refuses is an error.
  if (target == kNoTarget) return;
  if (!vm.JumpTo(target)) {
    vm.ReportOpcodeError(name, FormatText("ジャンプ先【 %d 】がコードの範囲外です", target));
  }
}

}  // namespace

void op_CMD_SWITCH(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::CMD_SWITCH);
  int32_t t, v;
  if (!vm.ReadOperand(t) || !vm.Pop(v, kName)) return;
  const CSwitchTable* table = Table(vm, t);
  if (!table) {
    vm.ReportError(common::SJIS("無効なswitchテーブルです。命令コード【 CMD_SWITCH 】"));
    return;
  }
  // A table of another case type matches nothing, and not even its default is taken. The value has
  // been popped by then.
  if (table->caseType != kSwitchIntCases) return;
  JumpToCase(vm, kName, Target(*table, table->intCases, v));
}

void op_STRSWITCH(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::STRSWITCH);
  int32_t t, p;
  if (!vm.ReadOperand(t) || !vm.Pop(p, kName)) return;
  const CSwitchTable* table = Table(vm, t);
  if (!table) {
    vm.ReportError(common::SJIS("無効なswitchテーブルです。命令コード【 CMD_STRSWITCH 】"));
    return;
  }
  CPage* page = ResolvePage(vm, p);
  if (!page) {
    vm.ReportError(common::SJIS("ページの取得に失敗：命令コード【 CMD_STRSWITCH】"));
    return;
  }
  // Stays so when the table does not hold string cases, which still lets the reference be dropped
  // below.
  int32_t target = kNoTarget;
  if (table->caseType == kSwitchStringCases) {
    // The lookup must come before the release, which may end the page and its text with it.
    target = Target(*table, table->textCases, std::string(page->GetString()));
  }
  // The stack's reference goes whether or not a case matched.
  if (!vm.Pages().Release(p)) {
    vm.ReportError(common::SJIS("存在しない文字列ページを削除しようとしている：命令コード【 STRSWITCH 】"));
    return;
  }
  // Jumping comes last, so a failed release leaves the position unchanged.
  JumpToCase(vm, kName, target);
}

}  // namespace korv43vm::ops
