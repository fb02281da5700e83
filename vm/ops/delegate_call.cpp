// The delegate call: DG_CALLBEGIN sets up a frame and a dummy result, and each DG_CALL
// step calls the next live entry with its own copy of the arguments, until the frame is
// used up and the last result is left for the caller.
#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/image/type_codes.h"
#include "vm/image/wex_file.h"
#include "vm/machine/text.h"
#include "vm/ops/delegate_frames.h"
#include "vm/ops/op_support.h"

namespace korv43vm {

const CFunction* ops::DelegateTypeOf(CHelvoVM& vm, int32_t t)
{
  const CWexFile* image = vm.Program().image;
  if (!image || uint32_t(t) >= image->DelegateTypes().size()) return nullptr;
  return &image->DelegateTypes()[size_t(t)];
}

bool ops::FunctionMatchesDelegateType(CHelvoVM& vm, int32_t t, int32_t f)
{
  const CFunction* type = DelegateTypeOf(vm, t);
  const CFunction* function = vm.Function(f);
  return type && function && SameSignature(*function, *type);
}

namespace ops {

namespace {

constexpr int32_t kNullPage = -1;

// Cells a result of the type takes on the stack; -1 for a type a delegate cannot return.
int32_t ResultCells(int32_t type)
{
  switch (type) {
  case kTypeVoid: return 0;
  case kTypeInt:
  case kTypeFloat:
  case kTypeBool:
  case kTypeString:
  case kTypeStruct:
  case kTypeRefString:
  case kTypeRefStruct:
  case kTypeRefDelegate: return 1;
  case kTypeRefInt:
  case kTypeRefFloat:
  case kTypeRefBool: return 2;
  default: return -1;
  }
}

bool OwnsPage(int32_t type) { return type == kTypeString || type == kTypeStruct; }

// The delegate type of an instruction, reported when it is not there or has more
// argument cells than a call carries.
const CFunction* TypeOperand(CHelvoVM& vm, const char* name, int32_t t)
{
  const CFunction* type = DelegateTypeOf(vm, t);
  if (!type || type->argumentSlots < 0 || type->variables.size() < size_t(type->argumentSlots)) {
    vm.ReportOpcodeError(name, FormatText("delegate型情報取得エラー\ndelegate型番号 = %d", t));
    return nullptr;
  }
  return ArgumentCellsFit(vm, name, type->argumentSlots) ? type : nullptr;
}

// Argument cells as popped: cells[0] is the top, i.e. the last slot.
struct Arguments {
  int32_t cells[kMaxArgumentCells];
  int32_t count = 0;
  int32_t& Slot(int32_t k) { return cells[count - 1 - k]; }
};

bool PopArguments(CHelvoVM& vm, const CFunction& type, Arguments& args, const char* name)
{
  args.count = type.argumentSlots;
  if (vm.Stack().PopArray(args.cells, size_t(args.count))) return true;
  return vm.ReportUnderflow(name);
}

bool PushArguments(CHelvoVM& vm, const Arguments& args)
{
  if (vm.Stack().PushArray(args.cells, size_t(args.count))) return true;
  return vm.ReportError(CHelvoVM::kStackFullText);
}

// Drops the pages one argument set owns (strings and struct objects).
bool ReleaseArguments(CHelvoVM& vm, const CFunction& type, Arguments& args)
{
  for (int32_t k = 0; k < args.count; ++k) {
    int32_t t = type.variables[size_t(k)].Type();
    if (IsTwoSlotReference(t)) {
      ++k;
    } else if (OwnsPage(t)) {
      if (args.Slot(k) != kNullPage) vm.Pages().Release(args.Slot(k));
    } else if (!IsPlainTypeCode(t) && !IsRefTypeCode(t)) {
      return vm.ReportOpcodeError(OpName(Opcode::DG_CALL), common::SJIS("引数の削除に失敗しました"));
    }
  }
  return true;
}

// A second argument set: every callee gets strings and struct objects of its own.
bool CopyArguments(CHelvoVM& vm, const CFunction& type, Arguments& from, Arguments& to)
{
  CPageManager& pages = vm.Pages();
  to.count = from.count;
  for (int32_t k = 0; k < from.count; ++k) {
    const CVariable& v = type.variables[size_t(k)];
    const int32_t t = v.Type();
    int32_t cell = from.Slot(k);
    int32_t& out = to.Slot(k);
    if (IsTwoSlotReference(t)) {
      out = cell;
      ++k;
      to.Slot(k) = from.Slot(k);
      continue;
    }
    if (IsPlainTypeCode(t) || IsRefTypeCode(t) || (OwnsPage(t) && cell == kNullPage)) {
      out = cell;
      continue;
    }
    out = kNullPage;
    const CPage* source = pages.GetPage(cell);
    if (t == kTypeString && source) out = pages.CreateStringPage(source->GetString());
    if (t == kTypeStruct && source) out = pages.DuplicateStructPage(cell, v.StructType());
    if (out == kNullPage) {
      // Leaves no half-made set behind.
      for (int32_t j = 0; j < k; ++j) {
        int32_t made = type.variables[size_t(j)].Type();
        if (IsTwoSlotReference(made))
          ++j;
        else if (OwnsPage(made) && to.Slot(j) != kNullPage)
          pages.Release(to.Slot(j));
      }
      return vm.ReportOpcodeError(OpName(Opcode::DG_CALL), common::SJIS("引数のコピーに失敗しました"));
    }
  }
  return true;
}

bool PushDummyResult(CHelvoVM& vm, const CFunction& type)
{
  CPageManager& pages = vm.Pages();
  int32_t page;
  switch (type.resultType) {
  case kTypeVoid: return true;
  case kTypeInt:
  case kTypeFloat:
  case kTypeBool: return vm.Push(0);
  case kTypeString: page = pages.CreateStringPage(""); return page >= 0 && vm.Push(page);
  case kTypeStruct: page = pages.CreateStructPage(type.resultStruct, true); return page >= 0 && vm.Push(page);
  case kTypeRefInt:
  case kTypeRefFloat:
  case kTypeRefBool: return vm.Push(kNullPage) && vm.Push(0);
  case kTypeRefString:
  case kTypeRefStruct:
  case kTypeRefDelegate: return vm.Push(kNullPage);
  default: return false;
  }
}

// Enters function n as CALLFUNC does, or as CALLMETHOD on `object`; the callee returns to
// the instruction after DG_CALL.
bool Enter(CHelvoVM& vm, int32_t n, const CFunction& f, int32_t object, Arguments& args)
{
  // A callee of another shape (a raw function number stored with DG_SET) would read its
  // arguments from the wrong slots.
  if (f.argumentSlots != args.count) return false;
  CPageManager& pages = vm.Pages();
  int32_t local = object == kNullPage ? pages.CreateLocalPage(n) : pages.CreateMethodPage(n, object);
  if (local < 0) return false;
  if (!vm.PushLocalPage(local)) {
    pages.Release(local);
    return false;
  }
  if (object != kNullPage && !vm.PushStructPage(object)) return false;
  if (args.count > 0 && !pages.GetPage(local)->SetArguments(args.cells, args.count)) return false;
  vm.PushFrame(object == kNullPage ? kFrameFunction : kFrameMethod, vm.Offset(), f.address);
  return true;
}

}  // namespace

void op_DG_CALLBEGIN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_CALLBEGIN);
  int32_t t;
  if (!vm.ReadOperand(t)) return;
  const CFunction* type = TypeOperand(vm, kName, t);
  if (!type) return;
  Arguments args;
  int32_t d;
  if (!PopArguments(vm, *type, args, kName) || !vm.Pop(d, kName)) return;
  CPage* page = ResolvePage(vm, d);
  if (!page || page->Kind() != kPageDelegate) {
    vm.ReportOpcodeError(kName, FormatText("ページ取得エラー\nページ番号 = %d", d));
    return;
  }
  CollectDelegate(vm, *page, d);
  // The frame keeps the delegate alive until the call is over.
  vm.Pages().AddRef(d);
  DelegateFramesOf(vm).Frames().push_back({d, 0, page->DelegateCount()});
  if (!PushArguments(vm, args)) return;
  if (!PushDummyResult(vm, *type)) {
    vm.ReportOpcodeError(kName, common::SJIS("ダミーの戻り値のプッシュに失敗しました"));
  }
}

void op_DG_CALL(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_CALL);
  int32_t t, a;
  if (!vm.ReadOperand(t) || !vm.ReadOperand(a)) return;
  const CFunction* type = TypeOperand(vm, kName, t);
  if (!type) return;

  int32_t result[2] = {0, 0};
  const int32_t resultCells = ResultCells(type->resultType);
  if (resultCells < 0) {
    vm.ReportOpcodeError(kName, common::SJIS("戻り値のポップに失敗しました"));
    return;
  }
  if (resultCells > 0 && !vm.Stack().PopArray(result, size_t(resultCells))) {
    vm.ReportUnderflow(kName);
    return;
  }
  auto pushResult = [&] {
    if (vm.Stack().PushArray(result, size_t(resultCells))) return true;
    return vm.ReportOpcodeError(kName, common::SJIS("戻り値のプッシュに失敗しました"));
  };

  CDelegateFrames frames = DelegateFramesOf(vm);
  DelegateFrame* frame = frames.Top();
  if (!frame) {
    vm.ReportOpcodeError(kName, common::SJIS("delegateの呼び出しが始まっていません"));
    return;
  }
  const int32_t d = frame->page;
  CPage* page = ResolvePage(vm, d);
  if (!page) {
    vm.ReportOpcodeError(kName, FormatText("ページ取得エラー\nページ番号 = %d", d));
    return;
  }

  Arguments first;
  if (frame->next >= frame->count) {
    frames.Frames().pop_back();
    vm.Pages().Release(d);  // the frame's own reference
    if (!PopArguments(vm, *type, first, kName) || !ReleaseArguments(vm, *type, first)) return;
    if (!pushResult()) return;
    if (!vm.JumpTo(a)) vm.ReportOpcodeError(kName, FormatText("ジャンプ先【 %d 】がコードの範囲外です", a));
    return;
  }

  Arguments second;
  if (!PopArguments(vm, *type, first, kName) || !CopyArguments(vm, *type, first, second) ||
      !PushArguments(vm, second)) {
    return;
  }

  frame = frames.Top();  // making the copies ran no script code, but stay safe
  // A list changed behind the frame's back (swapped or copied over as a struct member)
  // may be shorter than the frame thinks: a missing entry is skipped like a dead one.
  DelegateEntry entry{kNullPage, 0, 0};
  bool present = page->GetDelegateEntry(frame->next, entry);
  ++frame->next;
  if (!present || !IsLiveEntry(vm, entry)) {
    if (ReleaseArguments(vm, *type, first)) pushResult();
    return;
  }

  if (OwnsPage(type->resultType)) {
    if (result[0] != kNullPage) vm.Pages().Release(result[0]);
  }
  const CFunction* f = vm.Function(entry.function);
  if (!f) {
    vm.ReportOpcodeError(kName, FormatText("関数情報の取得に失敗しました\n関数番号 = %d", entry.function));
    return;
  }
  if (!Enter(vm, entry.function, *f, entry.object, first)) {
    vm.ReportOpcodeError(kName, common::SJIS(entry.object == kNullPage ? "関数の呼び出しに失敗しました"
                                                                       : "メソッドの呼び出しに失敗しました"));
  }
}

}  // namespace ops
}  // namespace korv43vm
