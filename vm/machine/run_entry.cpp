// Native code running script functions: the shared body behind RunSubrutine, RunFunction
// and RunMethod, and the special-function list that RunFunction numbers.
//
// A nested run pushes a frame of kind 3 and executes instructions until that frame's
// RETURN clears the may-execute flag. The flag's previous value is restored afterwards,
// so a run started while a kind-3 RETURN is unwinding (a local object's destructor) does
// not let the outer nested loop run on. Argument records stay owned by the caller: a page
// passed by value gets a reference of its own for the argument slot.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_value.h"
#include "vm/image/type_codes.h"
#include "vm/image/wex_file.h"
#include "vm/machine/machine.h"
#include "vm/machine/text.h"

namespace korv43vm {

namespace {

constexpr const char* kRunName = "RunSubrutine";

bool IsPlainValueType(int32_t t) { return t == kTypeInt || t == kTypeFloat || t == kTypeBool; }

// Slots that take over the reference of a page passed by value.
bool TakesPageOver(int32_t t)
{
  return t == kTypeString || t == kTypeStruct || t == kTypeDelegate || IsArrayTypeCode(t);
}

// The records must fit the function's argument slots kind by kind, so a value never
// lands in a slot that would release it as a page (or the other way round).
// An error text ending in the function's name.
std::string WithName(const char* text, std::string_view name)
{
  std::string out = text;
  out += name;
  return out;
}

bool RecordsFitSlots(const CFunction& fn, const CHLLValue* first, const CHLLValue* end)
{
  size_t slot = 0;
  const std::span<const CVariable> vars = fn.variables;
  for (const CHLLValue* v = first; v != end; ++v) {
    if (slot >= vars.size()) return false;
    int32_t t = vars[slot].Type();
    if (IsTwoSlotReference(v->type)) {
      if (!IsTwoSlotReference(t) || slot + 1 >= vars.size()) return false;
      slot += 2;
    } else if (IsPlainValueType(v->type)) {
      if (!IsPlainValueType(t)) return false;
      ++slot;
    } else if (IsPageTypeCode(v->type)) {
      if (!IsPageTypeCode(t) || IsTwoSlotReference(t)) return false;
      ++slot;
    } else {
      return false;
    }
  }
  return slot == size_t(fn.argumentSlots);
}

}  // namespace

bool CHelvoVM::RunSubrutine(CHLLValue& result, int32_t function, int32_t structPage, const CHLLValue* first,
                            const CHLLValue* end)
{
  result.SetInvalid();
  const CFunction* fn = Function(function);
  if (!fn) {
    return ReportOpcodeError(kRunName, FormatText("関数情報の取得に失敗しました。関数番号 = %d", function));
  }
  // A machine stopped by an error (or quitting) runs no more script code.
  if (m_state == kQuit || (m_state == kHalted && !m_mayExecute)) return false;
  hll::CActiveScope active(&m_pages, &m_program);

  // Arguments are checked before anything is built, so a refused call leaves no frame.
  // One buffer serves every level: its cells are copied out at once, so a deeper call may
  // reuse it. The machine runs on one thread.
  static std::vector<int32_t> cells;
  if (!first) end = first;
  if (!hll::BuildArgumentCells(first, end, fn->argumentSlots, cells) || !RecordsFitSlots(*fn, first, end)) {
    return ReportOpcodeError(kRunName, WithName(common::SJIS("引数の設定に失敗しました。関数名 = "), fn->name));
  }
  // Cells in push order; the argument store wants them as popped (last cell first).
  int32_t popped[kMaxArgumentCells];
  const int32_t count = int32_t(cells.size());
  std::copy(cells.rbegin(), cells.rend(), popped);
  bool method = structPage >= 0;
  if (method && !m_pages.GetPage(structPage)) {
    return ReportOpcodeError(kRunName, common::SJIS("構造体ページ番号のプッシュに失敗しました"));
  }

  int32_t local = method ? m_pages.CreateMethodPage(function, structPage) : m_pages.CreateLocalPage(function);
  if (local < 0) {
    const char* what =
        method ? "メソッドページの作成に失敗しました。関数名 = " : "関数ページの作成に失敗しました。関数名 = ";
    return ReportOpcodeError(kRunName, WithName(common::SJIS(what), fn->name));
  }
  if (!PushLocalPage(local)) {
    m_pages.Release(local);
    return ReportOpcodeError(kRunName, WithName(common::SJIS("ローカルページのプッシュに失敗しました。関数名 = "), fn->name));
  }
  if (method && !PushStructPage(structPage)) {
    return ReportOpcodeError(kRunName, common::SJIS("構造体ページ番号のプッシュに失敗しました"));
  }

  CPage* page = m_pages.GetPage(local);
  for (int32_t k = 0; k < count; ++k) {
    int32_t cell = popped[count - 1 - k];  // the cell of slot k
    if (TakesPageOver(page->SlotType(uint32_t(k))) && m_pages.GetPage(cell)) m_pages.AddRef(cell);
  }
  if (count > 0 && !page->SetArguments(popped, count)) {
    if (method) PopStructPage();
    PopLocalPage();
    return ReportOpcodeError(kRunName, WithName(common::SJIS("引数の設定に失敗しました。関数名 = "), fn->name));
  }

  bool wasExecuting = m_mayExecute;
  m_mayExecute = true;
  PushFrame(kFrameNative, Offset(), fn->address);
  if (!RunNested()) return false;
  m_mayExecute = wasExecuting;
  if (method) PopStructPage();

  int32_t resultType = fn->resultType == -1 ? int32_t(kTypeVoid) : fn->resultType;
  if (!result.PopArg(resultType, m_stack)) {
    result.SetInvalid();
    return ReportOpcodeError(kRunName, WithName(common::SJIS("戻り値の取得に失敗しました。関数名 = "), fn->name));
  }
  return true;
}

bool CHelvoVM::RunFunction(CHLLValue& result, int32_t id, const CHLLValue* first, const CHLLValue* end)
{
  result.SetInvalid();
  CHelvoVM* vm = RunningMachine();
  if (!vm) return false;
  int32_t f = vm->SpecialFunction(id);
  if (!vm->Function(f)) {
    return vm->ReportOpcodeError("RunFunction", FormatText("関数情報の取得に失敗しました。関数ID = %d", id));
  }
  return vm->RunSubrutine(result, f, -1, first, end);
}

bool CHelvoVM::RunMethod(int32_t structPage, int32_t function, const CHLLValue* first, const CHLLValue* end)
{
  if (!Function(function)) {
    return ReportOpcodeError("RunMethod", FormatText("関数情報の取得に失敗しました。関数番号 = %d", function));
  }
  hll::CActiveScope active(&m_pages, &m_program);
  CHLLValue result;
  RunSubrutine(result, function, structPage, first, end);
  if (result.type == -1) return false;
  result.Release();
  return true;
}

bool CHelvoVM::RegisterSpecialFunction(const std::string& name, int32_t resultType,
                                       const std::vector<int32_t>& argumentTypes)
{
  int32_t n = -1;
  bool found = false;
  if (m_program.image) {
    found = m_program.image->GetFunctionNumber(name, &n);
  } else if (m_program.functions) {
    for (size_t i = 0; i < m_program.functions->size() && !found; ++i) {
      if ((*m_program.functions)[i].name == name) {
        n = int32_t(i);
        found = true;
      }
    }
  }
  if (!found) return ReportError(FormatText("関数【 %s 】の情報取得に失敗しました", name.c_str()));
  const CFunction* fn = Function(n);
  if (!fn) return ReportError(FormatText("関数【 %s 】の情報取得に失敗しました\n関数番号 = %d", name.c_str(), n));
  if (fn->resultType != resultType) {
    return ReportError(FormatText("関数【 %s 】の戻り値の型が一致しません\n要求型 = %d, 実装型 = %d", name.c_str(),
                                  resultType, fn->resultType));
  }
  std::vector<int32_t> slots;
  for (int32_t t : argumentTypes) {
    slots.push_back(t);
    if (IsTwoSlotReference(t)) slots.push_back(0);
  }
  if (int32_t(slots.size()) != fn->argumentSlots) {
    return ReportError(FormatText("関数【 %s 】の引数の数が一致しません\n要求数 = %d, 実装数 = %d", name.c_str(),
                                  int(slots.size()), fn->argumentSlots));
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    int32_t actual = i < fn->variables.size() ? fn->variables[i].Type() : -1;
    if (slots[i] != actual) {
      return ReportError(FormatText("関数【 %s 】の第%d引数の型が一致しません\n要求型 = %d, 実装型 = %d", name.c_str(),
                                    int(i + 1), slots[i], actual));
    }
  }
  m_specialFunctions.push_back(n);
  return true;
}

}  // namespace korv43vm
