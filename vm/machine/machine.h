#pragma once
// CHelvoVM: the bytecode machine. Owns the loaded program, the page heap, the value
// stack and the frame records; fetches one 16-bit opcode after another and hands it
// to its handler; reports script errors through the error dialog and then halts.
//
// States: 0 running, 1 halted (an error, a debugger break), 2 quit. A halted machine
// never runs freely again: its halt loop pumps window messages and, while the debugger
// lets it go, runs single instructions, or, where the trace callback watches only some
// code offsets, runs at full speed up to the next of them.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/ref_forms.h"
#include "vm/image/descriptors.h"
#include "vm/machine/notices.h"
#include "vm/memory/frame_stack.h"
#include "vm/memory/int_stack.h"
#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"

class IKorv4xPath;
class IKorv40Ini;
class IKorv40Ini2;

namespace korv43vm {

class CWexFile;
class CMemoryFileCompress;
class CHLLValue;
class CResumeManager;
class CResumeBuilder;
class CHelvoVMDebug;
class CCallFuncProfiler;

enum MachineState : int32_t { kRunning = 0, kHalted = 1, kQuit = 2 };

enum FrameKind : int32_t {
  kFrameMain = 0,
  kFrameFunction = 1,
  kFrameMethod = 2,
  kFrameNative = 3,
  kFrameBottom = 4,
};

inline constexpr int32_t kReturnEndOfMain = -1;
inline constexpr int32_t kReturnEndOfGlobalConstructor = -2;

// What the machine runs: the descriptors of a loaded program and its code. The
// descriptors stay owned by their loader, which lives as long as the machine.
struct ProgramView {
  const uint8_t* code = nullptr;
  size_t codeSize = 0;
  const std::vector<CFunction>* functions = nullptr;
  const std::vector<CStruct>* structs = nullptr;
  const std::vector<CGlobal>* globals = nullptr;
  const std::vector<CInitialValue>* initialValues = nullptr;
  int32_t mainFunction = -1;
  int32_t gameVersion = 100;
  int32_t messageCount = 0;
  int32_t globalConstructor = -1;                    // the function named "0", -1 none
  const std::vector<CLibrary>* libraries = nullptr;  // bound script libraries
  const CTextPool* strings = nullptr;                // string constants, numbered from 0
  // The image the program was loaded from (switch tables, messages, source-file and
  // function names); null for a program started from bare descriptors.
  const CWexFile* image = nullptr;
};

class CHelvoVM;

// One delegate call in progress: the delegate page (the frame holds one reference of
// it), the next entry to call and the number of entries the call covers.
struct DelegateCallFrame {
  int32_t page = -1;
  int32_t next = 0;
  int32_t count = 0;
};

// The machine that was last initialised and its page heap, for library code that is
// handed no machine pointer; null when there is none. No reference is held.
CHelvoVM* RunningMachine();
CPageManager* RunningPageManager();

class CHelvoVM final : public common::CPlainRefCount<IVM>, private IPageHost {
public:
  // The notices, when given, become the ones every part of the machine reports through
  // for the machine's life; they must outlive it.
  explicit CHelvoVM(uintptr_t instance = 0, contracts::IUserNotices* notices = nullptr);
  ~CHelvoVM() override;

  // --- IVM
  bool Init(IMainSystem* mainSystem, IInitMainSystem* initMainSystem) override;
  bool Run() override;
  bool RunToNextFrame() override;
  void* GetInterface(const GUID* guid) override;

  // Starts a program that is already loaded (Init's steps after the load); used by Init
  // and by tests that build the descriptors themselves. The view must outlive the run.
  bool Start(const ProgramView& program);

  // --- state
  int32_t State() const { return m_state; }
  void SetState(int32_t s) { m_state = s; }
  bool MayExecute() const { return m_mayExecute; }
  void SetMayExecute(bool on) { m_mayExecute = on; }
  bool GoFlag() const { return m_go; }
  void SetGoFlag(bool on) { m_go = on; }
  void SetSingleStep(bool on) { m_singleStep = on; }
  // Quits before the instruction after the next `steps` ones, nested runs included, so
  // code of unknown origin (a fuzz input) cannot run forever. Unbounded by default.
  void LimitSteps(uint64_t steps)
  {
    m_stepsLimited = true;
    m_stepsLeft = steps;
  }
  bool StepsLimited() const { return m_stepsLimited; }
  bool DebugMode() const { return m_debugMode; }
  // Main-system services taken at Init (null before it), for the system calls.
  IMainSystem* MainSystemFace() const { return m_mainSystem; }
  IWinMsg* WinMsgFace() const { return m_winMsg; }
  IShutdown* ShutdownFace() const { return m_shutdown; }
  IReset* ResetFace() const { return m_reset; }
  IKorv4xPath* PathFace() const { return m_path; }
  IKorv40Ini2* IniFace() const { return m_ini2; }
  ITimer* TimerFace() const { return m_timer; }
  void Halt();
  // The debugger's break, from any thread: clears the go flag and, in debug mode, halts
  // a running machine.
  void BreakFromDebugger();
  // A development tool's view (debugger GUIDs); outside debug mode null when required.
  void* DebugView(const GUID& guid, bool requireDebugMode);
  // The call profiler; its records exist in debug mode only.
  CCallFuncProfiler& Profiler() { return *m_profiler; }

  // --- code stream
  const uint8_t* CodeStart() const { return m_codeStart; }
  size_t CodeSize() const { return size_t(m_codeEnd - m_codeStart); }
  int32_t Offset() const { return int32_t(m_ip - m_codeStart); }
  // Moves the instruction pointer to a code offset; false (pointer unchanged) when the
  // offset lies outside the code.
  bool JumpTo(int32_t offset)
  {
    if (uint32_t(offset) >= CodeSize()) return false;
    m_ip = m_codeStart + offset;
    return true;
  }
  // Reads one operand word and moves past it; reports and returns false at the code end.
  bool ReadOperand(int32_t& v)
  {
    if (m_codeEnd - m_ip < 4) {
      v = 0;  // the operand is written on every path
      return ReportCodeEnd();
    }
    std::memcpy(&v, m_ip, 4);
    m_ip += 4;
    return true;
  }
  // Executes one instruction at the pointer.
  void Step();

  // --- value stack
  CValueStack& Stack() { return m_stack; }
  bool Push(int32_t v)
  {
    if (m_stack.Push(v)) return true;
    return ReportStackFull();
  }
  // Pops into v; reports the underflow with the instruction's name when empty.
  bool Pop(int32_t& v, const char* instruction)
  {
    if (m_stack.Pop(&v)) return true;
    v = 0;  // the cell is written on every path
    return ReportUnderflow(instruction);
  }

  // --- frames
  // The frame records, seen as four stacks of their own.
  CFrameColumn& ReturnStack() { return m_frames.Returns(); }
  CFrameColumn& LocalPageStack() { return m_frames.Locals(); }
  CFrameColumn& FrameKindStack() { return m_frames.Kinds(); }
  CFrameColumn& StructPageStack() { return m_frames.Objects(); }
  bool PushLocalPage(int32_t page);
  bool PopLocalPage();
  bool PushStructPage(int32_t page);
  bool PopStructPage();
  void PushFrame(int32_t kind, int32_t returnOffset, int32_t address);
  CPage* LocalPage() const { return m_localPage; }
  CPage* StructPage() const { return m_structPage; }

  // --- program and pages
  CPageManager& Pages() { return m_pages; }
  const ProgramView& Program() const { return m_program; }
  const CFunction* Function(int32_t n) const;
  int32_t GlobalPageNumber() const { return m_globalPageNo; }

  // --- native code running script functions (run_entry.cpp)
  // Runs function `function` to its end, as a method of struct page structPage when that
  // is not negative, with the argument records [first, end). The result record takes over
  // the reference of a page result; type -1 on failure, which is reported (a machine
  // already stopped by an error or quitting refuses silently). The argument records stay
  // the caller's. Re-entrant: the function may call native code that runs script
  // functions again.
  bool RunSubrutine(CHLLValue& result, int32_t function, int32_t structPage, const CHLLValue* first,
                    const CHLLValue* end);
  // Runs special function `id` of the running machine (RunningMachine()) as a plain function.
  static bool RunFunction(CHLLValue& result, int32_t id, const CHLLValue* first, const CHLLValue* end);
  // Runs a method on an object; true when it ran. A page result is released at once.
  bool RunMethod(int32_t structPage, int32_t function, const CHLLValue* first, const CHLLValue* end);
  // Checks the named function's signature and appends it to the special functions (its ID
  // is its position); false, reported and nothing appended on a mismatch.
  bool RegisterSpecialFunction(const std::string& name, int32_t resultType, const std::vector<int32_t>& argumentTypes);
  void ClearSpecialFunctions() { m_specialFunctions.clear(); }
  // Function number of special function id, -1 when there is none.
  int32_t SpecialFunction(int32_t id) const
  {
    return uint32_t(id) < m_specialFunctions.size() ? m_specialFunctions[uint32_t(id)] : -1;
  }

  // --- page services of the object instructions (object_ops.cpp)
  // Drops one reference of the page; reports and returns false when it cannot.
  bool DeletePage(int32_t page);
  // Pops a string page, copies its text and drops the stack's reference.
  bool PopString(std::string& out, const char* instruction);
  // Stores a value in one slot of a page for the resume save.
  bool SetPageSlot(int32_t page, int32_t slot, int32_t value);

  // --- delegate calls in progress, innermost last (vm/ops/delegate_frames.h)
  std::vector<DelegateCallFrame>& DelegateCallFrames() { return m_delegateFrames; }

  // --- resume snapshots: the store of this machine (kept until the machine goes, so a
  // reset empties its memory slots); defined with the store in vm/save/.
  CResumeManager& ResumeStore();

  // --- errors
  // Shows the error (with the call stack in debug mode), halts; always false.
  bool ReportError(const std::string& text);
  // "【 name 】命令\n" + detail through ReportError.
  bool ReportOpcodeError(const char* instruction, const std::string& detail);
  // A continuable error; true when the dialog was shown.
  bool ShowErrorDialog(const std::string& text);
  // As ShowErrorDialog, true only when the player chose to continue.
  bool AskContinue(const std::string& text);
  std::vector<std::string> BuildCallStackText() const;
  bool ReportUnderflow(const char* instruction);
  bool ReportCodeEnd();
  // Kept out of line so the inline push stays small.
  bool ReportStackFull();

  static const char* const kStackFullText;

private:
  friend class CResumeBuilder;  // installs a loaded snapshot's frames and current pages

  // IPageHost
  int32_t FunctionCount() override;
  int32_t StructCount() override;
  bool FunctionSlots(int32_t f, std::span<const SlotDecl>& out) override;
  bool StructSlots(int32_t s, std::span<const SlotDecl>& out) override;
  int32_t StructConstructor(int32_t s) override;
  int32_t StructDestructor(int32_t s) override;
  bool RunMethod(int32_t f, int32_t page) override;
  void Notice(const char* text) override;

  void MakeRunning();
  bool TakeInterfaces(IMainSystem* mainSystem);
  bool LoadImage(IMainSystem* mainSystem);
  void Prepare(const ProgramView& program);
  bool Launch();
  void DeleteSuspendFile();
  bool CreateGlobalObjects();
  bool ApplyInitialValues();
  bool RunGlobalConstructor();
  bool CreateMainFrame();
  void CheckBreakFile();
  bool SetCurrentLocalPage();
  bool SetCurrentStructPage();
  void RunHaltLoop();
  // The one fetch loop behind Step, Run, RunToNextFrame, nested runs and the halt loop's
  // fast run: one instruction; while running; while running and up to a frame-end system
  // call; while the nested frame may execute; while halted and let go, up to an offset the
  // trace callback watches. Step bounds (LimitSteps) count in the first and the fourth.
  enum class RunMode { kOne, kRun, kToFrame, kNested, kTraced };
  template <RunMode kMode>
  void Interpret();
  // Fills m_steps from the code (Prepare's last step).
  void IndexSteps();
  // Pools the frames the loop holds (m_held) in the order they were dropped; kept out of
  // the loop's steps.
  [[gnu::noinline]] void GiveBackHeldFrames();
  // A return's release of its frame where the loop cannot hold it: the held frames first.
  [[gnu::noinline]] void ReleaseFrameAfterHeld(int32_t frame, CPage* page);
  void CallTrace();
  // The halt loop's run at full speed up to the next offset the trace callback watches,
  // or until the pump is due (PumpDue); false where it cannot run that way now.
  bool RunTraced();
  // Called when m_pumpLeft runs out: starts the next count of `next` steps and sets (and
  // answers) m_pumpDue, true when a window message waits or the pump has waited too long.
  [[gnu::noinline]] bool PumpDue(int32_t next);
  bool RunNested();
  bool WasIgnored(int32_t offset, const std::string& text) const;
  VMErrorAnswer ShowContinuable(const std::string& text, bool* shown);

  class TraceSetter;
  friend class TraceSetter;
  class ErrorBox;
  class GameMsg;

  uintptr_t m_instance;
  notices::CScope m_notices;

  IMainSystem* m_mainSystem = nullptr;
  IWinMsg* m_winMsg = nullptr;
  IShutdown* m_shutdown = nullptr;
  IReset* m_reset = nullptr;
  IKorv4xPath* m_path = nullptr;
  IKorv40Ini2* m_ini2 = nullptr;
  ITimer* m_timer = nullptr;
  IDebugMode* m_debugModeFace = nullptr;
  bool m_debugMode = false;

  std::unique_ptr<CMemoryFileCompress> m_compress;
  std::unique_ptr<CWexFile> m_image;
  ProgramView m_program;
  std::vector<std::vector<SlotDecl>> m_functionSlots;
  std::vector<std::vector<SlotDecl>> m_structSlots;
  std::vector<SlotDecl> m_globalSlots;
  // Per function, what the loop's inline call needs: a frame of plain slots only (its
  // page is made and dropped without running anything) with room for the arguments, and
  // an address inside the code. Both are checked once here; a call that fails either has
  // -1 cells, which no stack depth satisfies, so it always goes to the handler.
  // Its size a power of two, so finding a row's count is a shift.
  struct alignas(32) PlainCall {
    int32_t address = -1;
    int32_t cells = -1;                            // argument cells taken from the stack
    const std::vector<int32_t>* layout = nullptr;  // the slot types, shared by its frames
    uint32_t slots = 0;                            // the layout's size
  };
  std::vector<PlainCall> m_plainCalls;

  CPageManager m_pages;
  std::unique_ptr<TraceSetter> m_trace;
  std::unique_ptr<ErrorBox> m_errorBox;
  std::unique_ptr<GameMsg> m_gameMsg;
  std::unique_ptr<CHelvoVMDebug> m_debugViews;
  std::unique_ptr<CCallFuncProfiler> m_profiler;

  const uint8_t* m_ip = nullptr;
  const uint8_t* m_codeStart = nullptr;
  const uint8_t* m_codeEnd = nullptr;
  // Per code offset, up to and with the code end: what the fetch loop runs there, the
  // instruction's inline form or (0) its handler. An offset too close to the end for the
  // longest inline step, or the end itself, reads 0.
  std::vector<uint8_t> m_steps = std::vector<uint8_t>(1, 0);
  // The same for Run's loop as the addresses it jumps to, one load for each dispatch; made
  // from m_steps when Run's loop first meets them, emptied by IndexSteps.
  std::vector<const void*> m_runSteps;
  // What the trace callback watches: every instruction, or the instructions at these
  // offsets (sorted, once each). The halt loop's fast run jumps through its own table,
  // Run's with each watched offset stopping the run and no step that spans one; made
  // again when stale.
  bool m_traceAll = true;
  std::vector<uint32_t> m_traceOffsets;
  bool m_traceStepsStale = true;
  std::vector<const void*> m_traceSteps;
  // The halt loop's pump: steps until the window is next asked whether a message waits,
  // steps since the last pump, and whether the loop pumps before its next step.
  static constexpr int32_t kStepsPerQuery = 32;
  static constexpr int32_t kStepsPerFastQuery = 256;
  static constexpr int32_t kStepsPerPump = 4096;
  int32_t m_pumpLeft = 0;
  int32_t m_pumpPeriod = 0;  // the count m_pumpLeft started from
  int32_t m_stepsSincePump = 0;
  bool m_pumpDue = false;

  bool m_mayExecute = false;
  // A debugger steers these from its own thread.
  std::atomic<int32_t> m_state{kRunning};
  std::atomic<bool> m_go{true};
  std::atomic<bool> m_singleStep{false};
  uint32_t m_stopCount = 0;  // errors and stops so far; a nested run watches it
  bool m_stepsLimited = false;
  uint64_t m_stepsLeft = 0;

  CValueStack m_stack;
  CFrameStack m_frames;
  // Frames the fetch loop's returns dropped and has not yet given back to the page heap,
  // the last dropped last; none outside the loop, which gives them back before anything
  // else sees the heap. Room is at most the heap's PlainFrameRoom, as the loop keeps it
  // (0 where it does not know).
  struct HeldFrames {
    std::array<CPageManager::DetachedFrame, CPageCache::kCapacity> frames{};
    uint32_t count = 0;
    uint32_t room = 0;
  };
  HeldFrames m_held;
  // The fetch loop's view of the current local, struct and global pages (number, page,
  // slots, slot count, the stack room a push of it needs), whether the profiler runs, and
  // the page table.
  struct LoopLocal {
    int32_t* slots = nullptr;
    uint32_t count = 0;
    int32_t number = -1;
    CPage* page = nullptr;          // page `number`, null for none
    int32_t* room = nullptr;        // the stack's room where there is a local page, else its cells
    bool profiling = false;         // the profiler was on at the last load
    uint32_t inlineFrames = 0;      // frames on top made by inline calls since the last load
    CPage* const* table = nullptr;  // the page table's rows and their count at the last load
    uint32_t tableSize = 0;
    int32_t* structRoom = nullptr;
    int32_t* structSlots = nullptr;
    int32_t* globalSlots = nullptr;
    int32_t structNo = -1;
    int32_t globalNo = -1;
    uint32_t structCount = 0;
    uint32_t globalCount = 0;
  };
  LoopLocal m_loopLocal;
  CPage* m_localPage = nullptr;
  CPage* m_structPage = nullptr;
  int32_t m_globalPageNo = -1;

  std::vector<DelegateCallFrame> m_delegateFrames;
  std::shared_ptr<CResumeManager> m_resumeStore;
  std::vector<int32_t> m_specialFunctions;  // function numbers by special-function ID
  std::multimap<int32_t, std::string> m_ignored;
  std::map<int32_t, std::vector<std::string>> m_ignoredLists;
};

}  // namespace korv43vm
