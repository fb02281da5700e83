// Arrays element by element: appending, removing the last, erasing, inserting and
// reversing. Values of string, struct and delegate arrays are pages: a pushed value is a
// temporary the array takes over (or copies and drops), a removed element is released.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/array_support.h"

namespace korv43vm::ops {

namespace {

// The lookup of A_PUSHBACK and A_POPBACK.
CPage* LookupForEnd(CHelvoVM& vm, const char* name, int32_t p, int32_t i, ArrayRef& a)
{
  switch (LookupArray(vm, p, i, a)) {
  case ArrayLookup::kFound: return a.page;
  case ArrayLookup::kNoPage:
  case ArrayLookup::kBadSlot: vm.ReportError(FormatText("配列ページ番号の取得に失敗：命令コード【 %s 】", name)); break;
  case ArrayLookup::kNoArray:
    if (std::strcmp(name, OpName(Opcode::A_PUSHBACK)) == 0)
      vm.ReportError(FormatText("配列ページ【 %d 】の取得に失敗：命令コード【 %s 】", a.number, name));
    else
      vm.ReportError(FormatText("配列ページの取得に失敗：命令コード【 %s 】", name));
    break;
  }
  return nullptr;
}

// Puts a temporary page in place of the fresh page that growing gave element e.
bool TakeOverElement(CHelvoVM& vm, int32_t array, int32_t e, int32_t value, int32_t p)
{
  int32_t fresh;
  if (!vm.Pages().GetSlot(array, e, fresh)) {
    return vm.ReportError(FormatText("ページが存在しない%d：命令コード【 A_PUSHBACK 】", p));
  }
  if (!vm.Pages().Release(fresh)) {
    return vm.ReportError(FormatText("ページ削除に失敗%d：命令コード【 A_PUSHBACK 】", p));
  }
  return vm.Pages().SetSlot(array, e, value);
}

}  // namespace

// p i v ->
void op_A_PUSHBACK(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_PUSHBACK);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  const int32_t p = v[0], value = v[2];
  ArrayRef a;
  CPage* page = LookupForEnd(vm, kName, p, v[1], a);
  if (!page) return;
  const int32_t c = page->GetElementCount();
  if (!page->ResizeArray(c + 1)) {
    vm.ReportError(FormatText("配列ページの確保に失敗：命令コード【 %s 】", kName));
    return;
  }
  const int32_t type = page->ElementTypeField();
  if (IsStringArrayType(type) || IsDelegateArrayType(type)) {
    // Delegate elements are pages too: storing over the fresh one without releasing it
    // would lose that page.
    TakeOverElement(vm, a.number, c, value, p);
    return;
  }
  if (IsStructArrayType(type)) {
    int32_t element;
    if (!vm.Pages().GetSlot(a.number, c, element)) {
      vm.ReportError(FormatText("ページが存在しない%d：命令コード【 A_PUSHBACK 】", p));
      return;
    }
    if (!vm.Pages().AssignStructPage(element, value)) {
      vm.ReportError(FormatText("構造体のコピーに失敗しました：命令コード【 %s 】", kName));
      return;
    }
    if (!vm.Pages().Release(value)) {
      vm.ReportError(FormatText("命令コード【 %s 】\n構造体一時オブジェクトの解放に失敗しました", kName));
    }
    return;
  }
  vm.Pages().SetSlot(a.number, c, value);
}

// p i ->
void op_A_POPBACK(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_POPBACK);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  CPage* page = LookupForEnd(vm, kName, v[0], v[1], a);
  if (!page || !page->Allocated()) return;
  if (!page->ResizeArray(page->GetElementCount() - 1)) {
    vm.ReportError(FormatText("配列ページの確保に失敗：命令コード【 %s 】", kName));
  }
}

// p i k -> r
void op_A_ERASE(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_ERASE);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  CPage* page = LookupArrayOrReport(vm, kName, v[0], v[1], a);
  if (!page) return;
  const int32_t k = v[2];
  const int32_t count = page->GetElementCount();
  if (k < 0 || k >= count) {
    vm.Push(0);
    return;
  }
  // Sub-arrays and delegate lists are owned like strings and structs: erasing their
  // cell without a release would lose the page.
  if (OwnsCellPages(*page)) {
    int32_t element = SlotRef(page, k);
    SlotRef(page, k) = -1;
    if (element != -1 && !vm.Pages().Release(element)) {
      vm.ReportError(FormatText("array.Eraseでのオブジェクト削除に失敗しました"));
      return;
    }
    // A destructor may have changed the array meanwhile.
    page = ResolvePage(vm, a.number);
    if (!page || page->Kind() != kPageArray || page->GetElementCount() != count) {
      vm.ReportOpcodeError(kName, FormatText("メモリサイズ変更に失敗しました"));
      return;
    }
  }
  int32_t* cells = page->Data().Slots();
  std::memmove(cells + k, cells + k + 1, size_t(count - k - 1) * 4);
  if (!page->Data().Resize(uint32_t(count - 1) * 4)) {
    vm.ReportOpcodeError(kName, FormatText("メモリサイズ変更に失敗しました"));
    return;
  }
  vm.Push(1);
}

// p i k v ->
void op_A_INSERT(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_INSERT);
  int32_t v[4];
  if (!PopN(vm, v, kName)) return;
  const int32_t p = v[0], value = v[3];
  ArrayRef a;
  CPage* page = LookupArrayOrReport(vm, kName, p, v[1], a);
  if (!page) return;
  if (!page->Allocated()) {
    CPage* holder = ResolvePage(vm, p);
    if (!holder) {
      vm.ReportOpcodeError(kName, FormatText("ページフィールドの取得に失敗"));
      return;
    }
    if (!SlotInRange(holder, v[1])) {
      vm.ReportOpcodeError(kName, FormatText("配列ページ番号の取得に失敗"));
      return;
    }
    const ProgramView& program = vm.Program();
    int64_t types = int64_t(program.functions ? program.functions->size() : 0) +
                    int64_t(program.structs ? program.structs->size() : 0) + 1;
    if (holder->TypeNumber() < 0) {
      vm.ReportOpcodeError(kName, FormatText("配列構造体の取得に失敗１"));
      return;
    }
    if (holder->TypeNumber() >= types) {
      vm.ReportOpcodeError(kName, FormatText("配列構造体の取得に失敗２"));
      return;
    }
    const int32_t one = 1;
    if (!page->AllocArray(1, &one, false)) {
      vm.ReportOpcodeError(kName, FormatText("配列確保に失敗しました"));
      return;
    }
    switch (page->GetElementType()) {
    case kTypeString:
    case kTypeStruct:
    case kTypeDelegate:
      // Delegate arrays get fresh delegate pages too; each is replaced by the value.
      if (!vm.Pages().Release(SlotRef(page, 0))) {
        vm.ReportOpcodeError(kName, FormatText("旧データのページ解放に失敗しました"));
        return;
      }
      page = ResolvePage(vm, a.number);
      if (page && page->GetElementCount() == 1) SlotRef(page, 0) = value;
      return;
    case kTypeInt:
    case kTypeFloat:
    case kTypeBool: SlotRef(page, 0) = value; return;
    default: vm.ReportOpcodeError(kName, FormatText("未定義のオブジェクト型が現れました")); return;
    }
  }
  // An upper level holds sub-array pages: a value stored there would later be released
  // as if it were one.
  if (page->RemainingDims() > 0) {
    vm.ReportOpcodeError(kName, FormatText("多次元配列には挿入できません"));
    return;
  }
  const int32_t count = page->GetElementCount();
  const int32_t k = std::clamp(v[2], 0, count);
  if ((uint64_t(count) + 1) * 4 > UINT32_MAX || !page->Data().Resize(uint32_t(count + 1) * 4)) {
    vm.ReportOpcodeError(kName, FormatText("メモリサイズ変更に失敗しました"));
    return;
  }
  int32_t* cells = page->Data().Slots();
  std::memmove(cells + k + 1, cells + k, size_t(count - k) * 4);
  cells[k] = value;
}

// p i ->
void op_A_REVERSE(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_REVERSE);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  CPage* page = LookupArrayOrReport(vm, kName, v[0], v[1], a);
  if (!page || !page->Allocated()) return;
  int32_t* cells = page->Data().Slots();
  std::reverse(cells, cells + page->GetElementCount());
}

}  // namespace korv43vm::ops
