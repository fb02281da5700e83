// Arrays as a whole: allocation with up to four dimensions, resizing, freeing, sizes,
// range copies, fills, deep copies and the empty test.
#include <algorithm>
#include <vector>

#include "vm/dispatch/handlers.h"
#include "vm/machine/text.h"
#include "vm/ops/array_support.h"

namespace korv43vm::ops {

namespace {

// Both the limit A_ALLOC checks its count against and the length of its sizes buffer, so the two
// cannot drift apart.
constexpr int32_t kMaxDimensions = 4;

}  // namespace

// Turns each failed lookup into an error text of its own and a null result, so a handler only has
// to return on null. On success the page is also in `out`, next to its number, which callers need
// to resolve the page again later.
CPage* LookupArrayOrReport(CHelvoVM& vm, const char* instruction, int32_t p, int32_t i, ArrayRef& out)
{
  switch (LookupArray(vm, p, i, out)) {
  case ArrayLookup::kFound: return out.page;
  case ArrayLookup::kNoPage: vm.ReportOpcodeError(instruction, FormatText("ページの取得に失敗")); break;
  case ArrayLookup::kBadSlot: vm.ReportOpcodeError(instruction, FormatText("配列ページ番号の取得に失敗")); break;
  case ArrayLookup::kNoArray: vm.ReportOpcodeError(instruction, FormatText("配列ページの取得に失敗しました")); break;
  }
  return nullptr;
}

// p i d1 .. dm m ->
void op_A_ALLOC(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_ALLOC);
  int32_t m;
  // The count was pushed last and has to come off first: it tells how many sizes lie between it
  // and the pair p i.
  if (!vm.Pop(m, kName)) return;
  // The sizes are only ever taken into room for four; a larger count is refused before
  // anything else is popped or written.
  if (m < 0 || m > kMaxDimensions) {
    vm.ReportOpcodeError(kName, FormatText("配列の次元数【 %d 】は扱えません（最大%d次元）", m, kMaxDimensions));
    return;
  }
  int32_t sizes[kMaxDimensions] = {};  // sizes[0] innermost, as AllocArray takes them
  if (!vm.Stack().PopArray(sizes, size_t(m))) {
    vm.ReportUnderflow(kName);
    return;
  }
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  switch (LookupArray(vm, v[0], v[1], a)) {
  case ArrayLookup::kFound: break;
  case ArrayLookup::kNoPage:
  case ArrayLookup::kBadSlot:
    vm.ReportOpcodeError(kName, FormatText("配列ページ番号の取得に失敗しました\nPage = %d, Index = %d", v[0], v[1]));
    return;
  case ArrayLookup::kNoArray: vm.ReportError(FormatText("array.Alloc()\n配列ページの取得に失敗しました")); return;
  }
  // An allocated array is emptied before the new allocation, so A_ALLOC replaces the contents and
  // keeps no old elements. If the allocation below then fails, the old contents are already gone.
  if (a.page->Allocated() && !a.page->FreeArray()) {
    vm.ReportOpcodeError(kName, FormatText("配列の解放に失敗しました"));
    return;
  }
  if (!a.page->AllocArray(m, sizes, true)) {
    vm.ReportError(FormatText("配列確保に失敗しました：命令コード【 %s 】", kName));
  }
}

// p i n 1 ->
void op_A_REALLOC(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_REALLOC);
  int32_t dims;
  if (!vm.Pop(dims, kName)) return;
  // The dimension count is still an operand, but any value except 1 is refused, with p, i and n
  // left on the stack.
  if (dims != 1) {
    vm.ReportError(FormatText("この命令は一次元のみ使用可能です【 %s 】", kName));
    return;
  }
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  int32_t number;
  if (!vm.Pages().GetSlot(v[0], v[1], number)) {
    vm.ReportError(FormatText("配列ページ番号の取得に失敗：命令コード【 %s 】", kName));
    return;
  }
  CPage* a = ResolvePage(vm, number);
  if (!a || a->Kind() != kPageArray) {
    vm.ReportError(FormatText("配列ページの取得に失敗：命令コード【 %s 】", kName));
    return;
  }
  // v[2] is the new element count, not a difference. It is passed on unchecked, so refusing a bad
  // count is up to ResizeArray.
  if (!a->ResizeArray(v[2])) {
    vm.ReportError(FormatText("配列再確保に失敗しました：命令コード【 %s 】", kName));
  }
}

// p i ->
void op_A_FREE(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_FREE);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  switch (LookupArray(vm, v[0], v[1], a)) {
  case ArrayLookup::kFound: break;
  case ArrayLookup::kNoPage:
  case ArrayLookup::kBadSlot:
    vm.ReportOpcodeError(kName, FormatText("配列ページ番号の取得に失敗しました\nPage = %d, Index = %d", v[0], v[1]));
    return;
  case ArrayLookup::kNoArray: vm.ReportError(FormatText("配列ページの取得に失敗：命令コード【 %s 】", kName)); return;
  }
  // Freeing an array that holds nothing succeeds silently. The slot p[i] is not written here, so
  // it goes on naming the same array page.
  if (a.page->Allocated() && !a.page->FreeArray()) {
    vm.ReportOpcodeError(kName, FormatText("配列削除に失敗しました\nPage = %d", a.number));
  }
}

// p i d -> c
void op_A_NUMOF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_NUMOF);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  ArrayLookup found = LookupArray(vm, v[0], v[1], a);
  // A slot holding -1 names no array at all; it gets its own message to tell a null array from a
  // number that leads to no array page.
  if (found == ArrayLookup::kNoArray && a.number == -1) {
    vm.ReportOpcodeError(kName, FormatText("NULL配列オブジェクトに対してNumof関数が呼ばれました"));
    return;
  }
  if (found != ArrayLookup::kFound) {
    vm.ReportOpcodeError(kName, FormatText("配列ページの取得に失敗しました"));
    return;
  }
  const CPage& page = *a.page;
  int32_t d = v[2];
  // d counts from 1: with a rank of 3, the values 1 to 3 pass and 0 or 4 is an error. The check
  // applies only to an allocated array with dimensions below it; otherwise d goes to
  // GetDimensionSize as it is.
  if (page.Allocated() && page.RemainingDims() != 0 && (d < 1 || d > page.Rank())) {
    vm.ReportOpcodeError(kName, FormatText("配列要素の取得に失敗しました"));
    return;
  }
  vm.Push(page.GetDimensionSize(d));
}

// p i j s k n -> c
void op_A_COPY(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_COPY);
  int32_t v[6];
  if (!PopN(vm, v, kName)) return;
  // j is the start in the target, k the start in the source and n the length. s is the source
  // array's page number itself, whereas the target is found through slot i of page p.
  const int32_t j = v[2], s = v[3], k = v[4], n = v[5];
  ArrayRef a;
  switch (LookupArray(vm, v[0], v[1], a)) {
  case ArrayLookup::kFound: break;
  case ArrayLookup::kNoPage: vm.ReportError(FormatText("ページの取得に失敗１：命令コード【 %s 】", kName)); return;
  case ArrayLookup::kBadSlot:
    vm.ReportError(FormatText("配列ページ番号の取得に失敗１：命令コード【 %s 】", kName));
    return;
  case ArrayLookup::kNoArray: vm.ReportError(FormatText("配列ページの取得に失敗２：命令コード【 %s 】", kName)); return;
  }
  CPage* source = ResolvePage(vm, s);
  if (!source || source->Kind() != kPageArray) {
    vm.ReportError(FormatText("配列ページの取得に失敗３：命令コード【 %s 】", kName));
    return;
  }
  int32_t count = n;
  if (!vm.Pages().CopyArrayRange(a.number, s, k, j, count)) {
    // Both pages are resolved again instead of reusing the pointers from before the copy attempt;
    // one that is no longer found is shown with length 0.
    CPage* target = ResolvePage(vm, a.number);
    source = ResolvePage(vm, s);
    vm.ReportError(
        FormatText("配列のコピーに失敗：命令コード【 A_COPY 】\nSrcIndex = %d, DestIndex = %d, "
                   "Length = %d\nDestLength = %d, SrcLength = %d",
                   k, j, count, target ? target->GetElementCount() : 0, source ? source->GetElementCount() : 0));
    return;
  }
  // The script never sees a negative count: -3 would be pushed as 0.
  vm.Push(std::max(count, 0));
}

// p i j n v -> c
void op_A_FILL(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_FILL);
  int32_t v[5];
  if (!PopN(vm, v, kName)) return;
  const int32_t start = v[2], n = v[3], value = v[4];
  ArrayRef a;
  switch (LookupArray(vm, v[0], v[1], a)) {
  case ArrayLookup::kFound: break;
  case ArrayLookup::kNoPage: vm.ReportError(FormatText("ページの取得に失敗１：命令コード【 %s 】", kName)); return;
  case ArrayLookup::kBadSlot:
    vm.ReportError(FormatText("配列ページ番号の取得に失敗：命令コード【 %s 】", kName));
    return;
  case ArrayLookup::kNoArray: vm.ReportError(FormatText("関数ページの取得に失敗２：命令コード【 %s 】", kName)); return;
  }
  // The count filled, as FillArray clips it.
  int64_t first = start, filled = n;
  // A negative start uses up part of the length: start -2 with n 5 leaves 3 cells from index 0.
  // The 64-bit sum cannot wrap, even for a start near INT_MIN with a negative n.
  if (first < 0) {
    filled += first;
    first = 0;
  }
  // With 10 elements, start 8 and n 5 give 2. For a start of 12 the room would be -2; the inner
  // max raises it to 0, since std::clamp needs an upper bound not below the lower one.
  filled = std::clamp<int64_t>(filled, 0, std::max<int64_t>(int64_t(a.page->GetElementCount()) - first, 0));
  // Type and count are both taken before the fill, so nothing after it has to read through a.page
  // again.
  const int32_t type = a.page->ElementTypeField();
  if (!vm.Pages().FillArray(a.number, start, n, value)) {
    vm.ReportError(FormatText("配列のＦＩＬＬに失敗：命令コード【 %s 】", kName));
    return;
  }
  // For string and struct arrays the popped value is a temporary page, which is dropped once the
  // fill has succeeded. Int, float and bool values are plain cells with nothing to release.
  switch (type) {
  case kTypeStringArray:
    if (!vm.Pages().Release(value)) {
      vm.ReportError(FormatText("popオブジェクトの開放に失敗：命令コード【 %s 】", kName));
      return;
    }
    break;
  case kTypeStructArray:
    if (!vm.Pages().Release(value)) {
      vm.ReportError(FormatText("命令コード【 %s 】\n構造体一時オブジェクトの解放に失敗しました", kName));
      return;
    }
    break;
  case kTypeIntArray:
  case kTypeFloatArray:
  case kTypeBoolArray:
  case kTypeDelegateArray: break;
  default: vm.ReportError(FormatText("A_FILL 未定義のオブジェクト型が現れました")); return;
  }
  vm.Push(int32_t(filled));
}

// a -> b
void op_A_TEMP(CHelvoVM& vm)
{
  int32_t a;
  if (!vm.Pop(a, OpName(Opcode::A_TEMP))) return;
  CPage* source = ResolvePage(vm, a);
  // The kind is checked first so that only array pages are copied; a missing page, a page of
  // another kind and a failed copy all end in the one error below. The pushed number is that of
  // the copy.
  int32_t b = source && source->Kind() == kPageArray ? vm.Pages().CopyArrayPage(a) : -1;
  if (b < 0) {
    vm.ReportError(FormatText("配列一時オブジェクトの作成に失敗しました"));
    return;
  }
  vm.Push(b);
}

// p i -> r
void op_A_EMPTY(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_EMPTY);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  ArrayRef a;
  switch (LookupArray(vm, v[0], v[1], a)) {
  case ArrayLookup::kFound: break;
  case ArrayLookup::kNoPage: vm.ReportOpcodeError(kName, FormatText("ページの取得に失敗１")); return;
  case ArrayLookup::kBadSlot: vm.ReportOpcodeError(kName, FormatText("配列ページ番号の取得に失敗１")); return;
  case ArrayLookup::kNoArray: vm.ReportOpcodeError(kName, FormatText("関数ページの取得に失敗２")); return;
  }
  // An array that was never allocated or has been freed counts as empty, and its dimensions are
  // not asked for.
  if (!a.page->Allocated()) {
    vm.Push(1);
    return;
  }
  std::vector<int32_t> dims = a.page->GetDimensions();
  // back() on an empty vector is undefined, so this has to come before the test below.
  if (dims.empty()) {
    vm.ReportOpcodeError(kName, FormatText("次元要素数の取得に失敗"));
    return;
  }
  // Only the last entry of the list decides: {3, 0} gives 1, while {0, 3} gives 0.
  vm.Push(dims.back() == 0 ? 1 : 0);
}

}  // namespace korv43vm::ops
