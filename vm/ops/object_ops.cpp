// Struct objects and page reference counts as the compiled program manages them: NEW,
// DELETE, the SP_ counters, local struct objects, the assertion, and the machine's page
// services that other handlers share (DeletePage, PopString, SetPageSlot).
#include <string>

#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/image/type_codes.h"
#include "vm/machine/notices.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm {

bool CHelvoVM::DeletePage(int32_t page)
{
  if (m_pages.Release(page)) return true;
  return ReportOpcodeError("DeletePage", FormatText("ページ削除に失敗しました Page = %d", page));
}

bool CHelvoVM::PopString(std::string& out, const char* instruction)
{
  int32_t p;
  if (!Pop(p, instruction)) return false;
  const CPage* page = m_pages.GetPage(p);
  if (!page) return ReportOpcodeError(instruction, FormatText("関数ページの取得に失敗%d", p));
  out = page->GetString();
  if (!m_pages.Release(p)) {
    return ReportOpcodeError(instruction, common::SJIS("存在しない文字列ページを削除しようとしている"));
  }
  return true;
}

bool CHelvoVM::SetPageSlot(int32_t page, int32_t slot, int32_t value)
{
  constexpr const char* kName = "system.ResumeSave";
  CPage* p = m_pages.GetPage(page);
  if (!p) return ReportOpcodeError(kName, FormatText("ページが存在しません (Page : %d, Index : %d)", page, slot));
  if (uint32_t(slot) >= p->SlotCount()) {
    return ReportOpcodeError(
        kName, FormatText("変数設定エラー\nData(Page : %d, Index : %d) = %d\nPageの最大インデックス = %d", page, slot,
                          value, int(p->SlotCount())));
  }
  p->Data().Slots()[slot] = value;
  return true;
}

namespace ops {

namespace {

constexpr int32_t kNullPage = -1;

// SP_INIT and SP_DEC: dropping the last reference releases the page.
void Decrement(CHelvoVM& vm, const char* name, bool nullIsNothing)
{
  int32_t p;
  if (!vm.Pop(p, name)) return;
  if (p == kNullPage && nullIsNothing) return;
  if (!vm.Pages().Release(p)) vm.ReportOpcodeError(name, FormatText("ページ%dをデクリメントできません", p));
}

}  // namespace

void op_NEW(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::NEW);
  int32_t s;
  if (!vm.Pop(s, kName)) return;
  int32_t page = vm.Pages().CreateStructPage(s, true);
  if (page < 0) {
    vm.ReportOpcodeError(kName, FormatText("構造体ページの作成に失敗しました StructNum = %d", s));
    return;
  }
  vm.Push(page);
}

void op_DELETE(CHelvoVM& vm)
{
  int32_t p;
  if (!vm.Pop(p, OpName(Opcode::DELETE)) || p == kNullPage) return;
  vm.DeletePage(p);
}

void op_SP_INIT(CHelvoVM& vm) { Decrement(vm, OpName(Opcode::SP_INIT), true); }
void op_SP_DEC(CHelvoVM& vm) { Decrement(vm, OpName(Opcode::SP_DEC), false); }

void op_SP_INC(CHelvoVM& vm)
{
  int32_t p;
  if (!vm.Pop(p, OpName(Opcode::SP_INC)) || p == kNullPage) return;
  if (!vm.Pages().AddRef(p)) {
    vm.ReportError(FormatText("命令コード【 SP_INC 】\nページ%dをインクリメントできません", p));
  }
}

void op_LOCALCREATE(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::LOCALCREATE);
  int32_t k, s;
  if (!vm.ReadOperand(k) || !vm.ReadOperand(s)) return;
  // The slot is checked before the constructor runs, so a bad slot creates nothing.
  CPage* local = vm.LocalPage();
  if (!local) {
    vm.ReportOpcodeError(kName, common::SJIS("ローカルページが存在しません"));
    return;
  }
  if (!SlotInRange(local, k)) {
    vm.ReportOpcodeError(kName, common::SJIS("インデックスの範囲が不正です"));
    return;
  }
  // Creating again over a live object (a loop around the declaration) drops the old one
  // instead of leaking it.
  int32_t old = SlotRef(local, k);
  if (old != kNullPage && IsPageTypeCode(local->SlotType(uint32_t(k))) && vm.Pages().GetPage(old)) {
    SlotRef(local, k) = kNullPage;
    vm.Pages().Release(old);
  }
  int32_t page = vm.Pages().CreateStructPage(s, true);
  if (page < 0) {
    vm.ReportOpcodeError(kName, FormatText("構造体ページの作成に失敗しました StructNum = %d", s));
    return;
  }
  // The constructor ran nested frames; the frame's page is the current one again.
  local = vm.LocalPage();
  if (!local || !SlotInRange(local, k)) {
    vm.Pages().Release(page);
    vm.ReportOpcodeError(kName, common::SJIS("インデックスの範囲が不正です"));
    return;
  }
  SlotRef(local, k) = page;
}

void op_LOCALDELETE(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::LOCALDELETE);
  int32_t k;
  if (!vm.ReadOperand(k)) return;
  CPage* local = vm.LocalPage();
  if (!local || !SlotInRange(local, k)) {
    vm.ReportOpcodeError(kName, FormatText("範囲外アクセスエラー (Index = %d)", k));
    return;
  }
  int32_t page = SlotRef(local, k);
  if (page != kNullPage) vm.DeletePage(page);
  // The destructor ran nested frames; look the frame's page up again.
  local = vm.LocalPage();
  if (!local || !SlotInRange(local, k)) {
    vm.ReportOpcodeError(
        kName, FormatText("変数エラー 最大頁数%d : 書き込もうとした頁数%d", local ? int(local->SlotCount()) : 0, k));
    return;
  }
  SlotRef(local, k) = kNullPage;
}

void op_ASSERT(CHelvoVM& vm)
{
  int32_t cells[4];  // condition, expression text, file name, line
  if (!PopN(vm, cells, OpName(Opcode::ASSERT))) return;
  const int32_t c = cells[0], e = cells[1], f = cells[2], n = cells[3];
  CPageManager& pages = vm.Pages();
  const CPage* file = pages.GetPage(f);
  const CPage* expression = pages.GetPage(e);
  if (!file || !expression) {
    vm.ReportError(FormatText("ページの取得に失敗１:%d：命令コード【 ASSERT 】", e));
    return;
  }
  std::string text = common::SJIS("【 ");
  text += file->GetString();
  text += FormatText("(%d)", n);
  text += common::SJIS(" 】\n\n");
  if (vm.DebugMode()) {
    text += expression->GetString();
    text += "\n\n";
  }
  text += common::SJIS("ＶＭを続行しますか？");
  if (!pages.Release(f) || !pages.Release(e)) {
    vm.ReportError(common::SJIS("存在しない文字列ページを削除しようとしている：命令コード【 ASSERT 】"));
    return;
  }
  if (c != 0) return;
  if (!notices::AskOkCancel(text)) {
    notices::ScriptStopped();
    vm.Halt();
  }
}

}  // namespace ops
}  // namespace korv43vm
