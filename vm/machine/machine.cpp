// The machine object: reference count, frames, error reporting and the page host.
#include "vm/machine/machine.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "vm/debug/call_profiler.h"
#include "vm/debug/vm_debug.h"
#include "vm/image/wex_file.h"
#include "vm/machine/text.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/views/page_views.h"

namespace korv43vm {

const char* const CHelvoVM::kStackFullText = "値スタックを確保できません";

// The trace-callback setter and filter; the built-in callback does nothing.
class CHelvoVM::TraceSetter final : public IVMSetTraceCallback, public IVMTraceFilter {
public:
  explicit TraceSetter(CHelvoVM* vm) : m_vm(vm) {}
  void SetTraceCallback(IVMTraceCallback* callback) override
  {
    // Null brings back the built-in callback, so m_current is never null and CallTrace needs no
    // test.
    m_current = callback ? callback : &m_dummy;
    // A new callback starts with every instruction traced; offsets set for the previous one are
    // dropped.
    TraceEveryInstruction();
    // In debug mode a real callback halts a running machine, which hands it to the halt loop,
    // where the debugger decides how it goes on.
    if (callback && m_vm->m_debugMode && m_vm->m_state == kRunning) m_vm->m_state = kHalted;
  }
  IVMTraceCallback* Current() const { return m_current; }

  void TraceOnlyAt(const uint32_t* offsets, size_t count) override
  {
    // A null pointer counts as an empty list whatever the count; the filter then watches no
    // offset.
    std::vector<uint32_t> at(offsets, offsets + (offsets ? count : 0));
    // Sorted and without repeats is the form m_traceOffsets is kept in, so 8, 4, 8 becomes 4, 8
    // and the comparison below does not depend on the caller's order.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    // The same offsets are already watched, so the jump table is not marked stale and need not be
    // made again.
    if (!m_vm->m_traceAll && at == m_vm->m_traceOffsets) return;
    m_vm->m_traceOffsets = std::move(at);
    m_vm->m_traceAll = false;
    m_vm->m_traceStepsStale = true;
  }
  void TraceEveryInstruction() override
  {
    m_vm->m_traceAll = true;
    m_vm->m_traceOffsets.clear();
    m_vm->m_traceStepsStale = true;
  }

private:
  class Dummy final : public IVMTraceCallback {
  public:
    void OnTrace(int) override {}
  };
  CHelvoVM* m_vm;
  Dummy m_dummy;
  IVMTraceCallback* m_current = &m_dummy;
};

class CHelvoVM::ErrorBox final : public IErrorMsgBox {
public:
  explicit ErrorBox(CHelvoVM* vm) : m_vm(vm) {}
  // The result tells whether the dialog was shown, not what the player answered.
  bool Show(const char* text) override { return m_vm->ShowErrorDialog(text ? text : ""); }

private:
  CHelvoVM* m_vm;
};

class CHelvoVM::GameMsg final : public IVMGameMsg {
public:
  explicit GameMsg(CHelvoVM* vm) : m_vm(vm) {}
  int GetNumof() override { return m_vm->m_program.messageCount; }

private:
  CHelvoVM* m_vm;
};

CHelvoVM::CHelvoVM(uintptr_t instance, contracts::IUserNotices* notices)
    : m_instance(instance),
      m_notices(notices),
      m_pages(this),
      m_trace(std::make_unique<TraceSetter>(this)),
      m_errorBox(std::make_unique<ErrorBox>(this)),
      m_gameMsg(std::make_unique<GameMsg>(this)),
      m_debugViews(std::make_unique<CHelvoVMDebug>(*this)),
      m_profiler(std::make_unique<CCallFuncProfiler>())
{
  // The bottom entry -1 stands for no local page: SetCurrentLocalPage makes the current page null
  // for it, and PopLocalPage has nothing to release.
  m_frames.Locals().Push(-1);
}

namespace {
CHelvoVM* g_running = nullptr;
}  // namespace

CHelvoVM* RunningMachine() { return g_running; }

CPageManager* RunningPageManager() { return g_running ? &g_running->Pages() : nullptr; }

void CHelvoVM::MakeRunning() { g_running = this; }

CHelvoVM::~CHelvoVM()
{
  // A machine initialised later may have taken the place; only the machine's own entry is cleared.
  if (g_running == this) g_running = nullptr;
}

void* CHelvoVM::GetInterface(const GUID* guid)
{
  if (!guid) return nullptr;
  const GUID& g = *guid;
  // The cast to the exact interface matters because the result travels as void*. TraceSetter has
  // two interface bases at different addresses, and a caller reading the wrong one would call
  // through the wrong table.
  if (g == iid::kSetTraceCallback) return static_cast<IVMSetTraceCallback*>(m_trace.get());
  if (g == iid::kTraceFilter) return static_cast<IVMTraceFilter*>(m_trace.get());
  if (g == iid::kGameMsg) return static_cast<IVMGameMsg*>(m_gameMsg.get());
  if (g == iid::kErrorMsgBox) return static_cast<IErrorMsgBox*>(m_errorBox.get());
  if (void* view = m_debugViews->Find(g, true)) return view;
  // The global view and the function list come from the script views.
  return views::MachineViewInterface(*this, g);
}

void* CHelvoVM::DebugView(const GUID& guid, bool requireDebugMode)
{
  return m_debugViews->Find(guid, requireDebugMode);
}

void CHelvoVM::BreakFromDebugger()
{
  m_go = false;
  int32_t running = kRunning;
  // Called from the debugger's thread, so the test and the change must be one step: a quit set in
  // between stays a quit.
  if (m_debugMode) m_state.compare_exchange_strong(running, kHalted);
}

void CHelvoVM::CallTrace() { m_trace->Current()->OnTrace(Offset()); }

void CHelvoVM::Halt()
{
  // RunNested compares this count to learn that a stop happened during its run.
  ++m_stopCount;
  m_mayExecute = false;
  if (m_state == kRunning) m_state = kHalted;
}

const CFunction* CHelvoVM::Function(int32_t n) const
{
  // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails the size
  // test.
  if (!m_program.functions || uint32_t(n) >= m_program.functions->size()) return nullptr;
  return &(*m_program.functions)[uint32_t(n)];
}

// --- frames

bool CHelvoVM::SetCurrentLocalPage()
{
  int32_t top = m_frames.Locals().Count() > 0 ? m_frames.Locals().Top() : -1;
  if (top == -1) {
    m_localPage = nullptr;
    return true;
  }
  // A number without a page leaves m_localPage null, and the error report halts the machine.
  m_localPage = m_pages.GetPage(top);
  if (m_localPage) return true;
  return ReportError(FormatText("ローカルページ【 %d 】の取得に失敗しました", top));
}

bool CHelvoVM::SetCurrentStructPage()
{
  // Unlike the local pages, this column has no -1 marker; being empty is what means no current
  // object.
  if (m_frames.Objects().Count() == 0) {
    m_structPage = nullptr;
    return true;
  }
  int32_t top = m_frames.Objects().Top();
  m_structPage = m_pages.GetPage(top);
  if (m_structPage) return true;
  return ReportError(FormatText("構造体ページ【 %d 】の取得に失敗しました", top));
}

// Takes no reference of its own: on success the frame holds the one the caller had, and
// PopLocalPage releases it. A failed push here means the call depth is used up.
bool CHelvoVM::PushLocalPage(int32_t page)
{
  if (!m_frames.Locals().Push(page)) {
    return ReportError(common::SJIS("関数呼び出しの深さ制限に到達しました"));
  }
  if (m_profiler->IsOn()) {
    // A local page's type number is the number of its function, which is what the profiler
    // records.
    CPage* p = m_pages.GetPage(page);
    m_profiler->BeginFunction(p ? p->TypeNumber() : -1);
  }
  return SetCurrentLocalPage();
}

bool CHelvoVM::PopLocalPage()
{
  int32_t page = -1;
  if (!m_frames.Locals().Pop(&page)) return false;
  // The caller's page becomes current before the popped one is released, so a destructor run by
  // the release does not find the dying frame as the current one.
  bool ok = SetCurrentLocalPage();
  if (page == -1) return ok;
  CPage* popped = m_pages.GetPage(page);
  if (!popped) return false;
  if (m_profiler->IsOn()) m_profiler->EndFunction(std::max(popped->TypeNumber(), 0));
  // The slots' pages go first, while the frame page that lists them still exists.
  m_pages.ReleaseSlotPages(page);
  return m_pages.Release(page) && ok;
}

bool CHelvoVM::PushStructPage(int32_t page)
{
  if (!m_frames.Objects().Push(page)) return false;
  // The frame takes a reference of its own, which PopStructPage gives back; the caller keeps its
  // own.
  if (!m_pages.AddRef(page)) return false;
  m_structPage = m_pages.GetPage(page);
  return true;
}

bool CHelvoVM::PopStructPage()
{
  if (m_frames.Objects().Count() == 0) return false;
  int32_t top = m_frames.Objects().Top();
  // An empty column or a number without a page returns false with no report, so telling the player
  // is left to the caller.
  if (!m_pages.GetPage(top)) return false;
  m_pages.Release(top);
  int32_t dummy;
  m_frames.Objects().Pop(&dummy);
  return SetCurrentStructPage();
}

// Writes only the frame kind and the return offset; the local and struct pages are pushed by their
// own methods.
void CHelvoVM::PushFrame(int32_t kind, int32_t returnOffset, int32_t address)
{
  m_frames.Kinds().Push(kind);
  m_frames.Returns().Push(returnOffset);
  // A refused jump leaves the instruction pointer where it was, and the report halts the machine
  // so that it does not run on from there.
  if (!JumpTo(address)) {
    ReportError(FormatText("関数のアドレス【 %d 】がコードの範囲外です", address));
  }
}

// --- errors

std::vector<std::string> CHelvoVM::BuildCallStackText() const
{
  std::vector<std::string> lines;
  // Outside debug mode the list stays empty, and the dialog shows the error text alone.
  if (!m_debugMode) return lines;
  for (int level = 0; level < m_frames.Locals().Count(); ++level) {
    const CPage* page = m_pages.GetPage(m_frames.Locals().At(level));
    // Entries without a page have no function to name and are passed over.
    if (!page) continue;
    const CFunction* f = Function(page->TypeNumber());
    if (f) lines.push_back(DisplayFunctionName(f->name));
  }
  return lines;
}

bool CHelvoVM::ReportError(const std::string& text)
{
  // A quitting machine shows no dialog, but the stop is still counted below.
  if (m_state != kQuit) {
    VMErrorShown shown{text, BuildCallStackText(), false};
    notices::ShowVMError(shown);
  }
  ++m_stopCount;
  m_mayExecute = false;
  // The state is read again because it may have become a quit while the dialog was open, and a
  // quit must not turn back into a halt.
  if (m_state == kRunning) m_state = kHalted;
  // Always false, so a failing step can report and return in one statement.
  return false;
}

bool CHelvoVM::ReportOpcodeError(const char* instruction, const std::string& detail)
{
  std::string text = FormatText("【 %s 】命令\n", instruction);
  return ReportError(text + detail);
}

bool CHelvoVM::ReportUnderflow(const char* instruction)
{
  return ReportOpcodeError(instruction, common::SJIS("スタックアンダーフロー"));
}

bool CHelvoVM::ReportCodeEnd()
{
  return ReportError(FormatText("コードの範囲外に処理が到達しました：オフセット【 %d 】", Offset()));
}

bool CHelvoVM::ReportStackFull() { return ReportError(kStackFullText); }

bool CHelvoVM::WasIgnored(int32_t offset, const std::string& text) const
{
  // Offset and text must both match, so a different error at the same instruction is still shown.
  auto range = m_ignored.equal_range(offset);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == text) return true;
  }
  return false;
}

VMErrorAnswer CHelvoVM::ShowContinuable(const std::string& text, bool* shown)
{
  *shown = false;
  int32_t offset = Offset();
  // Once execution has stopped, or when the player chose to skip this error, no dialog appears.
  // The default answer says not continued, yet nothing is halted here; *shown tells this apart
  // from a real stop.
  if (!m_mayExecute || WasIgnored(offset, text)) return {};
  *shown = true;
  VMErrorAnswer answer = notices::ShowVMError(VMErrorShown{text, BuildCallStackText(), true});
  if (!answer.continued) {
    Halt();
  } else if (answer.skip) {
    // The skipped text goes into both containers, which must stay in step; WasIgnored reads only
    // the multimap.
    m_ignored.emplace(offset, text);
    m_ignoredLists[offset].push_back(text);
  }
  return answer;
}

bool CHelvoVM::ShowErrorDialog(const std::string& text)
{
  bool shown;
  ShowContinuable(text, &shown);
  return shown;
}

bool CHelvoVM::AskContinue(const std::string& text)
{
  bool shown;
  VMErrorAnswer answer = ShowContinuable(text, &shown);
  // An error skipped earlier gives false too, since no dialog was shown and nobody chose.
  return shown && answer.continued;
}

// --- page host

int32_t CHelvoVM::FunctionCount() { return int32_t(m_functionSlots.size()); }

int32_t CHelvoVM::StructCount() { return int32_t(m_structSlots.size()); }

bool CHelvoVM::FunctionSlots(int32_t f, std::span<const SlotDecl>& out)
{
  if (uint32_t(f) >= m_functionSlots.size()) return false;
  // The span views the machine's own slot list without copying it, so it is good only until that
  // list is rebuilt.
  out = m_functionSlots[uint32_t(f)];
  return true;
}

bool CHelvoVM::StructSlots(int32_t s, std::span<const SlotDecl>& out)
{
  if (uint32_t(s) >= m_structSlots.size()) return false;
  out = m_structSlots[uint32_t(s)];
  return true;
}

int32_t CHelvoVM::StructConstructor(int32_t s)
{
  // An unknown struct number, or a machine with no program yet, answers -1.
  if (!m_program.structs || uint32_t(s) >= m_program.structs->size()) return -1;
  return (*m_program.structs)[uint32_t(s)].constructor;
}

int32_t CHelvoVM::StructDestructor(int32_t s)
{
  if (!m_program.structs || uint32_t(s) >= m_program.structs->size()) return -1;
  return (*m_program.structs)[uint32_t(s)].destructor;
}

void CHelvoVM::Notice(const char* text) { notices::ShowMessage(text ? text : ""); }

// Runs a constructor or destructor from native code through the shared nested-run body.
bool CHelvoVM::RunMethod(int32_t f, int32_t page) { return RunMethod(page, f, nullptr, nullptr); }

bool CHelvoVM::RunNested()
{
  // The frame's RETURN clears the flag; a quit ends the nested run too, so a looping
  // callback cannot keep a closing game alive.
  // After an error or a stop the flag stays clear: the program must not go on.
  uint32_t stops = m_stopCount;
  Interpret<RunMode::kNested>();
  // A normal return and an error both leave m_mayExecute clear, so the flag cannot tell them
  // apart; the stop count can. Only after a normal return is the flag set again, which lets the
  // outer run go on.
  if (m_stopCount != stops || m_state == kQuit) return false;
  m_mayExecute = true;
  return true;
}

}  // namespace korv43vm
