// OBJSWAP: exchanges two variables of one type. Plain values trade their cells; strings
// and structs trade the contents of their pages, so each variable keeps its page number;
// arrays trade contents and array attributes.
#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/image/type_codes.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

// p1 i1 p2 i2 t ->
void op_OBJSWAP(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::OBJSWAP);
  int32_t v[5];
  if (!PopN(vm, v, kName)) return;
  const int32_t p1 = v[0], i1 = v[1], p2 = v[2], i2 = v[3], type = v[4];
  CPageManager& pages = vm.Pages();
  int32_t x, y;
  if (!pages.GetSlot(p1, i1, x)) {
    vm.ReportOpcodeError(kName, FormatText("データ取得に失敗しました\nPage = %d, Index = %d", p1, i1));
    return;
  }
  if (!pages.GetSlot(p2, i2, y)) {
    vm.ReportOpcodeError(kName, FormatText("データ取得に失敗しました\nPage = %d, Index = %d", p2, i2));
    return;
  }
  switch (type) {
  case kTypeInt:
  case kTypeFloat:
  case kTypeBool:
    if (!pages.SetSlot(p1, i1, y)) {
      vm.ReportOpcodeError(kName, FormatText("データ設定に失敗しました\nPage = %d, Index = %d", p1, i1));
    } else if (!pages.SetSlot(p2, i2, x)) {
      vm.ReportOpcodeError(kName, FormatText("データ設定に失敗しました\nPage = %d, Index = %d", p2, i2));
    }
    return;
  case kTypeString:
  case kTypeStruct:
    if (!pages.SwapPageData(x, y)) {
      vm.ReportOpcodeError(kName, FormatText("メモリイメージのスワップに失敗しました\nPage = %d, %d", x, y));
    }
    return;
  case kTypeIntArray:
  case kTypeFloatArray:
  case kTypeStringArray:
  case kTypeStructArray:
  case kTypeBoolArray:
    if (!pages.SwapPages(x, y)) {
      vm.ReportOpcodeError(kName, FormatText("メモリイメージのスワップに失敗しました\nPage = %d, %d", x, y));
    }
    return;
  default: vm.ReportOpcodeError(kName, common::SJIS("未対応の型です")); return;
  }
}

}  // namespace korv43vm::ops
