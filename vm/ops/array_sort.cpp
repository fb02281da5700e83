// Sorting and searching arrays, in natural order or through a script comparison
// function. The script may change the array while it runs, so the page is looked up
// again after every call and the work stops when the array is no longer what it was.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "vm/dispatch/handlers.h"
#include "vm/hll/hll_value.h"
#include "vm/image/type_codes.h"
#include "vm/machine/text.h"
#include "vm/ops/array_support.h"

namespace korv43vm::ops {

namespace {

enum class Verdict { kFalse, kTrue, kStop };

// An argument record for cell v, typed as the function's argument slot k so the cell
// lands where the function expects it: a value, or a page the slot counts for itself.
CHLLValue ArgumentFor(const CFunction* fn, size_t k, int32_t v)
{
  CHLLValue r;
  int32_t t = fn && k < fn->variables.size() ? fn->variables[k].Type() : int32_t(kTypeInt);
  if (t == kTypeInt || t == kTypeFloat || t == kTypeBool) {
    r.type = t;
    r.value = v;
  } else if (IsPageTypeCode(t) && !IsTwoSlotReference(t)) {
    r.type = t;
    r.page = v;
  } else {
    r.type = kTypeInt;  // the call refuses it with its own report
    r.value = v;
  }
  return r;
}

// Script function f (a method of o when o is not negative) called with x and y; its
// result read as a bool. kStop when the call failed and the machine stopped.
Verdict ScriptTest(CHelvoVM& vm, int32_t f, int32_t o, int32_t x, int32_t y)
{
  const CFunction* fn = vm.Function(f);
  CHLLValue args[2] = {ArgumentFor(fn, 0, x), ArgumentFor(fn, 1, y)};
  CHLLValue result;
  bool ran = vm.RunSubrutine(result, f, o, args, args + 2);
  bool answer = ran && result.GetBool();
  result.Release();
  if (!ran || vm.State() != kRunning) return Verdict::kStop;
  return answer ? Verdict::kTrue : Verdict::kFalse;
}

// String elements go to the script as copies, so it cannot change the array's texts.
Verdict ScriptTestOnCopies(CHelvoVM& vm, int32_t f, int32_t o, int32_t x, int32_t y)
{
  const char* tx = ElementText(vm, x);
  const char* ty = ElementText(vm, y);
  if (!tx || !ty) {
    vm.ReportError(FormatText("文字列ページ【 %d 】の取得に失敗しました", tx ? y : x));
    return Verdict::kStop;
  }
  CPageManager& pages = vm.Pages();
  int32_t cx = pages.CreateStringPage(tx);
  int32_t cy = cx < 0 ? -1 : pages.CreateStringPage(ElementText(vm, y));
  if (cy < 0) {
    if (cx >= 0) pages.Release(cx);
    vm.ReportError(FormatText("文字列ページの生成に失敗しました"));
    return Verdict::kStop;
  }
  Verdict v = ScriptTest(vm, f, o, cx, cy);
  // The function's arguments counted the pages for themselves.
  if (pages.GetPage(cx)) pages.Release(cx);
  if (pages.GetPage(cy)) pages.Release(cy);
  return v;
}

// Whether x comes before y for a sort of element type `type`.
Verdict Before(CHelvoVM& vm, int32_t type, int32_t f, int32_t o, int32_t x, int32_t y)
{
  if (type == kTypeStructArray) return ScriptTest(vm, f, o, x, y);
  if (f != 0) return type == kTypeStringArray ? ScriptTestOnCopies(vm, f, o, x, y) : ScriptTest(vm, f, o, x, y);
  switch (type) {
  case kTypeIntArray: return x < y ? Verdict::kTrue : Verdict::kFalse;
  case kTypeFloatArray: return std::bit_cast<float>(x) < std::bit_cast<float>(y) ? Verdict::kTrue : Verdict::kFalse;
  default: {
    const char* tx = ElementText(vm, x);
    const char* ty = ElementText(vm, y);
    if (!tx || !ty) {
      vm.ReportError(FormatText("文字列ページ【 %d 】の取得に失敗しました", tx ? y : x));
      return Verdict::kStop;
    }
    return std::strcmp(tx, ty) < 0 ? Verdict::kTrue : Verdict::kFalse;  // unsigned bytes
  }
  }
}

// The array page again after script code ran, or null when it was freed or resized.
CPage* StillTheSame(CHelvoVM& vm, int32_t number, int32_t count)
{
  CPage* page = ResolvePage(vm, number);
  return page && page->Kind() == kPageArray && page->GetElementCount() == count ? page : nullptr;
}

}  // namespace

// p i o f ->
void op_A_SORT(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_SORT);
  int32_t v[4];
  if (!PopN(vm, v, kName)) return;
  const int32_t o = v[2], f = v[3];
  ArrayRef a;
  CPage* page = LookupArrayOrReport(vm, kName, v[0], v[1], a);
  if (!page) return;
  const int32_t type = page->ElementTypeField();
  if (type < kTypeIntArray || type > kTypeStructArray) {
    vm.ReportError(FormatText("配列ソート出来ない型【 %d 】です", type));
    return;
  }
  if (!page->Allocated()) return;
  const int32_t count = page->GetElementCount();
  if (count < 2) return;
  // A stable merge sort of a copy: for every consistent comparison the order is the one
  // that exchanging neighbours gives, in O(n log n) comparisons. The array itself keeps
  // its elements while the script runs and takes the new order only at the end, and only
  // when the script left it as it was.
  const std::vector<int32_t> before(page->Data().Slots(), page->Data().Slots() + count);
  std::vector<int32_t> order = before, merged(size_t(count), 0);
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count; lo += 2 * width) {
      const int32_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
      int32_t i = lo, j = mid, k = lo;
      // Two runs already in order are taken as they are: sorted input costs one
      // comparison per element after the first.
      if (mid < hi) {
        const Verdict v = Before(vm, type, f, o, order[size_t(mid)], order[size_t(mid - 1)]);
        if (v == Verdict::kStop || !StillTheSame(vm, a.number, count)) return;
        if (v == Verdict::kFalse) {
          std::copy(order.begin() + lo, order.begin() + hi, merged.begin() + lo);
          continue;
        }
      }
      while (i < mid && j < hi) {
        // The right one goes first only when it comes strictly before the left one.
        const Verdict v = Before(vm, type, f, o, order[size_t(j)], order[size_t(i)]);
        if (v == Verdict::kStop || !StillTheSame(vm, a.number, count)) return;
        merged[size_t(k++)] = v == Verdict::kTrue ? order[size_t(j++)] : order[size_t(i++)];
      }
      while (i < mid) merged[size_t(k++)] = order[size_t(i++)];
      while (j < hi) merged[size_t(k++)] = order[size_t(j++)];
    }
    order.swap(merged);
  }
  page = StillTheSame(vm, a.number, count);
  if (!page || !std::equal(before.begin(), before.end(), page->Data().Slots())) return;
  std::copy(order.begin(), order.end(), page->Data().Slots());
}

// p i j e v o f -> r
void op_A_FIND(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::A_FIND);
  int32_t v[7];
  if (!PopN(vm, v, kName)) return;
  const int32_t first = std::max(v[2], 0), end = v[3], value = v[4], o = v[5], f = v[6];
  ArrayRef a;
  CPage* page = LookupArrayOrReport(vm, kName, v[0], v[1], a);
  if (!page) return;
  const int32_t type = page->ElementTypeField();
  if (type != kTypeIntArray && type != kTypeFloatArray && type != kTypeStringArray && type != kTypeStructArray &&
      type != kTypeBoolArray) {
    vm.ReportError(FormatText("配列検索出来ない型【 %d 】です", type));
    return;
  }
  const char* wanted = nullptr;
  if (type == kTypeStringArray) {
    wanted = ElementText(vm, value);
    if (!wanted) {
      vm.ReportOpcodeError(kName, FormatText("検索するページの取得に失敗しました"));
      return;
    }
  }
  const int32_t count = page->GetElementCount();
  const int32_t last = std::min(end, count);
  int32_t found = -1;
  for (int32_t k = first; k < last && found < 0; ++k) {
    int32_t e = SlotRef(page, k);
    bool match = false;
    switch (type) {
    case kTypeIntArray: match = e == value; break;
    case kTypeFloatArray: match = std::bit_cast<float>(e) == std::bit_cast<float>(value); break;
    case kTypeBoolArray: match = (e != 0) == (value != 0); break;
    case kTypeStringArray: {
      const char* text = ElementText(vm, e);
      if (!text) {
        vm.ReportOpcodeError(kName, FormatText("文字列ページの取得に失敗しました"));
        return;
      }
      match = std::strcmp(text, wanted) == 0;
      break;
    }
    default: {
      Verdict same = ScriptTest(vm, f, o, value, e);
      if (same == Verdict::kStop) return;
      page = StillTheSame(vm, a.number, count);
      if (!page) return;
      match = same == Verdict::kTrue;
      break;
    }
    }
    if (match) found = k;
  }
  if (type == kTypeStringArray && !vm.Pages().Release(value)) {
    vm.ReportError(FormatText("存在しない文字列ページを削除しようとしている：命令コード【 array.Find 】"));
    return;
  }
  vm.Push(found);
}

}  // namespace korv43vm::ops
