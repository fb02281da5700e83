// CALLHLL: arguments are popped by their declared types into records (the first
// argument lies deepest), handed to the library's dispatcher or to the module's export,
// and the result is pushed. The records' page references are dropped after the call.
#include "vm/hll/call_hll.h"

#include <deque>

#include "foundation/common/sjis.h"
#include "platform/ffi/native_call.h"
#include "vm/debug/call_profiler.h"
#include "vm/dispatch/handlers.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/machine/machine.h"
#include "vm/machine/notices.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm {

namespace {

constexpr const char* kInstruction = "CALLHLL";

// Argument vectors reused per nesting level, so a call allocates nothing once warm;
// a deque keeps each level's vector in place while deeper levels are added.
class CArgPool {
public:
  CHLLArgs& Enter()
  {
    if (m_depth == m_levels.size()) m_levels.emplace_back();
    return m_levels[m_depth++];
  }
  void Leave() { --m_depth; }

private:
  std::deque<CHLLArgs> m_levels;
  size_t m_depth = 0;
};

CArgPool g_pool;

class CPoolLevel {
public:
  CPoolLevel() : args(g_pool.Enter()) {}
  ~CPoolLevel() { g_pool.Leave(); }
  CHLLArgs& args;
};

int CellsOf(int32_t type)
{
  if (IsTwoSlotReference(type)) return 2;
  if (type == kTypeInt || type == kTypeFloat || type == kTypeBool || IsPageTypeCode(type)) return 1;
  return 0;
}

bool ToNative(const CHLLValue& v, int32_t type, platform::ffi::NativeArg& a)
{
  using platform::ffi::ArgKind;
  switch (type) {
  case kTypeInt:
    a.kind = ArgKind::Int32;
    a.i = v.GetInt();
    return true;
  case kTypeFloat:
    a.kind = ArgKind::Float;
    a.f = v.GetFloat();
    return true;
  case kTypeBool:
    a.kind = ArgKind::Int32;
    a.i = v.GetBool() ? 1 : 0;
    return true;
  case kTypeString:
  case kTypeRefString:
    a.kind = ArgKind::Pointer;
    a.p = v.GetIString();
    return true;
  case kTypeStruct:
  case kTypeRefStruct:
    a.kind = ArgKind::Pointer;
    a.p = v.GetIVMStruct();
    return true;
  case kTypeIntArray:
  case kTypeFloatArray:
  case kTypeStringArray:
  case kTypeStructArray:
  case kTypeRefIntArray:
  case kTypeRefFloatArray:
  case kTypeRefStringArray:
  case kTypeRefStructArray:
  case kTypeBoolArray:
  case kTypeRefBoolArray:
    a.kind = ArgKind::Pointer;
    a.p = v.GetIVMArray();
    return true;
  case kTypeRefInt:
    a.kind = ArgKind::Pointer;
    a.p = v.GetRefInt();
    return true;
  case kTypeRefFloat:
    a.kind = ArgKind::Pointer;
    a.p = v.GetRefFloat();
    return true;
  case kTypeRefBool:
    a.kind = ArgKind::Pointer;
    a.p = v.GetRefBool();
    return true;
  default: return false;
  }
}

}  // namespace

uint32_t CCallDLL::DynaCall(void* fn, const CHLLArgs& args, const std::vector<int32_t>& types, int32_t resultType)
{
  using platform::ffi::ResultKind;
  ResultKind kind;
  switch (resultType) {
  case kTypeVoid: kind = ResultKind::Void; break;
  case kTypeFloat: kind = ResultKind::Float; break;
  case kTypeInt:
  case kTypeString:
  case kTypeBool: kind = ResultKind::Int32; break;
  default:
    notices::ShowMessage(FormatText("CCallDLL::DynaCall() Couldn't receive result object type [%d]", resultType));
    return 0;
  }
  size_t n = args.size();
  if (n > platform::ffi::kMaxNativeArgs || types.size() < n) {
    notices::ShowMessage(FormatText("CCallDLL::DynaCall() Couldn't receive number of args [%d]", int(n)));
    return 0;
  }
  platform::ffi::NativeArg native[platform::ffi::kMaxNativeArgs];
  for (size_t i = 0; i < n; ++i) {
    if (!ToNative(args[i], types[i], native[i])) return 0;
  }
  uint32_t word = 0;
  platform::ffi::CallNative(fn, native, n, kind, &word);
  return word;
}

bool hll::CallNativeHLL(CHelvoVM& vm, const CLibraryFunction& function, const CHLLArgs& args, uint32_t& word)
{
  word = 0;
  for (size_t i = 0; i < args.size() && i < function.argumentTypes.size(); ++i) {
    platform::ffi::NativeArg probe;
    int32_t t = function.argumentTypes[i];
    if (!ToNative(CHLLValue{}, t, probe)) {
      vm.ReportError(FormatText("対応してない形式のＨＬＬ引数 %d：命令コード【 CALLHLL 】", t));
      return false;
    }
  }
  word = CCallDLL::DynaCall(function.entry, args, function.argumentTypes, function.resultType);
  return true;
}

namespace {

// Pushes a text result. One that an S_POP right after the call drops goes in the call's
// own step, where steps are not counted: the argument records are released first, as on
// the call's return, then the page as S_POP releases it, so the heap is left as the two
// instructions leave it.
[[gnu::noinline]] bool PushTextResult(CHelvoVM& vm, CHLLNativeValue& result, const CHLLArgs& args,
                                      CHLLArgsGuard& guard)
{
  CValueStack& stack = vm.Stack();
  CPageManager& pages = vm.Pages();
  CPage* p = ops::MayJoinNext(vm) && ops::NextAre(vm, {Opcode::S_POP}) ? pages.GetPage(result.page) : nullptr;
  if (!p) return result.PushPageResultAndRelease(stack);
  const int32_t page = result.page;
  if (args.empty() && stack.Depth() + 1 < stack.CellCount()) {
    // Nothing runs between the push and the pop, and the push would not grow the stack:
    // the record hands the page straight to its release.
    result.type = -1;
  } else {
    if (!result.PushPageResultAndRelease(stack)) return false;
    guard.ReleaseNow();
    // Releasing an argument may run a destructor, which works on pages.
    p = pages.GetPage(page);
    stack.SetDepth(stack.Depth() - 1);
  }
  pages.ReleaseTemporary(page, p);
  vm.JumpTo(vm.Offset() + 2);
  return true;
}

// Whether a text result prepared in the holder (CHLLNativeValue::SetText) may stay as
// prepared: the holder is the answer, an S_POP right after the call drops it, the push
// would not grow the stack, and releasing the arguments works on no pages. Then making the
// page, pushing it, releasing the arguments and the pop's release of the page would leave
// the heap as the preparation left it.
bool DropsPreparedText(CHelvoVM& vm, const CHLLNativeValue& holder, const CHLLNativeValue* result, const CHLLArgs& args)
{
  if (result != &holder || holder.type != kTypeString || holder.page != holder.preparedPage) return false;
  for (const CHLLValue& v : args) {
    if (IsPageTypeCode(v.type)) return false;
  }
  const CValueStack& stack = vm.Stack();
  return stack.Depth() + 1 < stack.CellCount() && ops::MayJoinNext(vm) && ops::NextAre(vm, {Opcode::S_POP});
}

}  // namespace

void hll::CallHLL(CHelvoVM& vm)
{
  int32_t l, f;
  if (!vm.ReadOperand(l) || !vm.ReadOperand(f)) return;
  const std::vector<CLibrary>* libraries = vm.Program().libraries;
  if (!libraries || uint32_t(l) >= libraries->size()) {
    vm.ReportOpcodeError(kInstruction, common::SJIS("HLL情報の取得に失敗しました"));
    return;
  }
  const CLibrary& library = (*libraries)[uint32_t(l)];
  if (uint32_t(f) >= library.functions.size()) {
    vm.ReportError(common::SJIS("HLL関数情報の取得に失敗：命令コード【 CALLHLL 】"));
    return;
  }
  const CLibraryFunction& function = library.functions[uint32_t(f)];
  const std::vector<int32_t>& types = function.argumentTypes;

  size_t cells = 0;
  for (int32_t t : types) cells += size_t(CellsOf(t));
  if (vm.Stack().Depth() < cells) {
    vm.ReportUnderflow(kInstruction);
    return;
  }

  CActiveScope active(&vm.Pages(), &vm.Program());
  CPoolLevel level;
  CHLLArgs& args = level.args;
  CHLLArgsGuard guard(args);
  args.resize(types.size());
  for (size_t i = types.size(); i-- > 0;) args[i].PopArg(types[i], vm.Stack());

  // Times the library call while the profiler is on; ends with the call, whatever its way out.
  struct ProfiledCall {
    CCallFuncProfiler& profiler;
    int32_t library, function;
    bool on;
    ~ProfiledCall()
    {
      if (on) profiler.EndLibraryFunction(library, function);
    }
  } profiled{vm.Profiler(), l, f, vm.Profiler().IsOn()};
  if (profiled.on) vm.Profiler().BeginLibraryFunction(l, f);

  if (library.dispatcher) {
    auto dispatch = reinterpret_cast<HLLDispatcher>(library.dispatcher);
    CHLLNativeValue holder;
    holder.takesPreparedText = true;
    CHLLNativeValue* result = dispatch(&holder, f, &args);
    if (!result) result = &holder;
    if (holder.preparedPage >= 0) {
      if (DropsPreparedText(vm, holder, result, args)) {
        // The pop goes in this step, where steps are not counted.
        vm.JumpTo(vm.Offset() + 2);
        return;
      }
      vm.Pages().TakePreparedStringPage(holder.preparedPage);
    }
    const bool pushed = result->type == kTypeString ? PushTextResult(vm, *result, args, guard)
                                                    : result->PushResultAndRelease(vm.Stack());
    if (!pushed)
      vm.ReportOpcodeError(kInstruction, FormatText("HLL関数【 %s 】呼び出しに失敗しました", function.name.c_str()));
    return;
  }

  if (!function.entry) {
    vm.ReportOpcodeError(kInstruction, common::SJIS("HLL関数ポインタの取得に失敗しました"));
    return;
  }
  uint32_t word = 0;
  if (!CallNativeHLL(vm, function, args, word)) return;
  if (function.resultType != kTypeVoid) vm.Push(int32_t(word));
}

void ops::op_CALLHLL(CHelvoVM& vm) { hll::CallHLL(vm); }

}  // namespace korv43vm
