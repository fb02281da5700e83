// CALLSYS: the program's calls into the runtime's fixed system functions. The operand is
// the system number; each number has one body in the table below, and a number without
// one (1-4, above 28, negative) is reported and halts the machine.
#include <array>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "contracts/window/window_faces.h"
#include "foundation/common/sjis.h"
#include "foundation/report/report.h"
#include "platform/system/clock.h"
#include "vm/debug/call_profiler.h"
#include "vm/dispatch/handlers.h"
#include "vm/machine/notices.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"
#include "vm/ops/syscall_support.h"

namespace korv43vm::ops {

namespace syscall {

namespace {

constexpr const char* kCallSys = OpName(Opcode::CALLSYS);

// Calls 6, 7 and 15 read their string in place and hand the page number back, so the
// program drops it afterwards. Null (reported) when the number names no page.
const CPage* PeekStringArgument(CHelvoVM& vm, int32_t& number, const char* utf8FailureFormat)
{
  if (!vm.Pop(number, kCallSys)) return nullptr;
  const CPage* page = vm.Pages().GetPage(number);
  if (!page) vm.ReportError(FormatText(utf8FailureFormat, number));
  return page;
}

void Exit(CHelvoVM& vm)
{
  int32_t ignored;
  if (!vm.Pop(ignored, kCallSys)) return;
  if (IShutdown* s = vm.ShutdownFace()) s->Shutdown();
  vm.Halt();
}

void Reset(CHelvoVM& vm)
{
  vm.SetGoFlag(false);
  // In debug mode the debugger stops at the reset.
  if (vm.DebugMode() && vm.State() == kRunning) vm.SetState(kHalted);
  if (IReset* r = vm.ResetFace()) r->Reset();
}

void Output(CHelvoVM& vm)
{
  // Outside debug mode the page number simply stays where it is.
  if (!vm.DebugMode()) return;
  int32_t n;
  const CPage* page = PeekStringArgument(vm, n, "ページの取得に失敗１:%d：命令コード【 system.Output 】");
  if (!page) return;
  DebugPrint(page->GetString());
  vm.Push(n);
}

void MsgBox(CHelvoVM& vm)
{
  int32_t n;
  const CPage* page = PeekStringArgument(vm, n, "ページの取得に失敗１:%d：命令コード【 system.MsgBox 】");
  if (!page) return;
  notices::ShowMessage(page->GetString());
  vm.Push(n);
}

void OpenWeb(CHelvoVM& vm)
{
  std::string url;
  if (!vm.PopString(url, "system.OpenWeb")) return;
  // Fetched at each use: the window may have been rebuilt since the machine started.
  IMainSystem* main = vm.MainSystemFace();
  auto* web = main ? static_cast<IOpenWeb*>(main->GetInterface(&guids::IOpenWeb)) : nullptr;
  if (web) web->OpenURL(url.c_str());
}

void Time(CHelvoVM& vm)
{
  ITimer* timer = vm.TimerFace();
  vm.Push(timer ? int32_t(timer->Get()) : 0);
}

void GetGameName(CHelvoVM& vm)
{
  IKorv40Ini2* ini = vm.IniFace();
  const char* name = ini ? ini->GetGameName() : nullptr;
  PushNewString(vm, name ? name : "", "文字列ページの生成に失敗：命令コード【 system.GetGameName 】");
}

void Error(CHelvoVM& vm)
{
  int32_t n;
  const CPage* page = PeekStringArgument(vm, n, "ページの取得に失敗１:%d：命令コード【 system.Error 】");
  if (!page) return;
  std::string text = page->GetString();
  // Skipped (this offset and text were ticked before) or continued: the machine may go on
  // and gets its page back; Stop has halted it and nothing is pushed.
  vm.ShowErrorDialog(text);
  if (vm.MayExecute()) vm.Push(n);
}

void IsDebugMode(CHelvoVM& vm) { vm.Push(vm.DebugMode() ? 1 : 0); }

void MsgBoxOkCancel(CHelvoVM& vm)
{
  std::string text;
  if (!vm.PopString(text, "system.MsgBoxOkCancel")) return;
  vm.Push(notices::AskOkCancel(text) ? 1 : 0);
}

// Depth 0 is the function that made the call, 1 its caller, and so on.
std::string FunctionNameAtDepth(CHelvoVM& vm, int32_t depth)
{
  CFrameColumn& locals = vm.LocalPageStack();
  if (depth < 0 || depth >= locals.Count()) return {};
  int32_t number = locals.At(locals.Count() - 1 - depth);
  const CPage* page = vm.Pages().GetPage(number);
  if (!page) return {};
  const CFunction* f = vm.Function(page->TypeNumber());
  return f ? std::string(f->name) : std::string();
}

void GetFuncStackName(CHelvoVM& vm)
{
  int32_t depth;
  if (!vm.Pop(depth, kCallSys)) return;
  PushNewString(vm, FunctionNameAtDepth(vm, depth),
                "文字列ページの生成に失敗：命令コード【 system.GetFuncStackName 】");
}

// The developer profiles while holding both debug keys; releasing either ends it.
constexpr int kProfilerKeys[] = {186, 187};

void PumpMessages(CHelvoVM& vm)
{
  IWinMsg* pump = vm.WinMsgFace();
  // The window is closing, or a return to the title was asked for: the run loop ends.
  if (!pump || !pump->Peek()) {
    vm.SetState(kQuit);
    return;
  }
  if (!vm.DebugMode()) return;
  IMainSystem* main = vm.MainSystemFace();
  auto* keys = main ? static_cast<IKeyState*>(main->GetInterface(&iid::kKeyState)) : nullptr;
  const bool held = keys && keys->IsKeyDown(kProfilerKeys[0]) && keys->IsKeyDown(kProfilerKeys[1]);
  CCallFuncProfiler& profiler = vm.Profiler();
  if (!profiler.IsOn() && held) {
    profiler.Start(true);
  } else if (profiler.IsOn() && profiler.StartedByKeys() && !held) {
    profiler.Stop();
  }
}

void Sleep(CHelvoVM& vm)
{
  int32_t ms;
  if (!vm.Pop(ms, kCallSys)) return;
  if (ms >= 0) platform::system::SleepMilliseconds(uint32_t(ms));
}

void ExistFunc(CHelvoVM& vm)
{
  std::string name;
  if (!vm.PopString(name, "system.ExistFunc")) return;
  bool found = false;
  if (const auto* functions = vm.Program().functions) {
    for (const CFunction& f : *functions) {
      if (f.name == name) {
        found = true;
        break;
      }
    }
  }
  vm.Push(found ? 1 : 0);
}

constexpr std::array<Body, 29> kBodies = {
    Exit,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 0-4
    Reset,
    Output,
    MsgBox,
    ResumeSave,
    ResumeLoad,  // 5-9
    ExistFile,
    OpenWeb,
    GetSaveFolderName,
    Time,
    GetGameName,  // 10-14
    Error,
    ExistSaveFile,
    IsDebugMode,
    MsgBoxOkCancel,
    GetFuncStackName,  // 15-19
    PumpMessages,
    Sleep,
    ResumeWriteComment,
    ResumeReadComment,
    GroupSave,  // 20-24
    GroupLoad,
    DeleteSaveFile,
    ExistFunc,
    CopySaveFile,  // 25-28
};

}  // namespace

bool PushNewString(CHelvoVM& vm, const std::string& text, const char* utf8FailureText)
{
  int32_t number = vm.Pages().CreateStringPage(text.c_str());
  if (number < 0) return vm.ReportError(common::SJIS(utf8FailureText));
  return vm.Push(number);
}

}  // namespace syscall

void op_CALLSYS(CHelvoVM& vm)
{
  int32_t number;
  if (!vm.ReadOperand(number)) return;
  syscall::Body body = uint32_t(number) < syscall::kBodies.size() ? syscall::kBodies[uint32_t(number)] : nullptr;
  if (!body) {
    vm.ReportError(FormatText("【 CALLSYS 】\n番号%dは実装されてません", number));
    return;
  }
  body(vm);
}

}  // namespace korv43vm::ops
