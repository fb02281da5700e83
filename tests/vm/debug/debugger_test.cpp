/*
 * Runs small listings on the virtual machine and looks at it through the interfaces meant for
 * development tools. A MachineRunner gets its listing, debug mode and function count before Init;
 * afterwards Face fetches interfaces by GUID and a trace callback samples the state while Run
 * executes. One test does this on a single thread, another runs the machine on a second thread
 * while the test halts, steps and releases it. The callbacks live on the test's stack and are
 * unhooked before they go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "contracts/machine/debug_faces.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/image/type_codes.h"
#include "vm/machine/machine.h"

using korv43vm::CHelvoVM;
using testsupport::fakes::MachineRunner;
namespace iid = korv43vm::iid;

namespace {

// main stores the result of obj's method in r. The order of declarations matters: the tests
// address obj as global 0, r as global 1 and S as struct 0.
const char kMethodProgram[] = R"(
  global obj: S
  global r: int
  struct S
    x: int
  end
  function S@Get int()
    PUSH 7
    RETURN
  end
  function main int()
    PUSH_GLOBAL_PAGE
    PUSH r
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    CALLMETHOD S@Get
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

// The number of functions in the image of a listing, which the debug information must match.
int FunctionCount(const std::string& listing)
{
  // The count has to be set before the real machine's Init but is known after loading, so a
  // separate machine loads the listing first. A listing that does not load gives -1.
  MachineRunner probe;
  probe.SetProgram(listing);
  return probe.Init() ? int(probe.Machine().Program().functions->size()) : -1;
}

// T must be the interface that guid stands for, as the cast cannot check it. An interface that is
// not offered stays null.
template <class T>
T* Face(CHelvoVM& vm, const GUID& guid)
{
  return static_cast<T*>(vm.GetInterface(&guid));
}

TEST(DebuggerFaces, OnlyTheTraceSetterOutsideDebugMode)
{
  for (bool debug : {false, true}) {
    MachineRunner run;
    run.SetProgram(kMethodProgram);
    run.main.debugMode = debug;
    run.main.debugFunctionCount = FunctionCount(kMethodProgram);
    ASSERT_TRUE(run.Init());
    CHelvoVM& vm = run.Machine();
    EXPECT_NE(vm.GetInterface(&iid::kSetTraceCallback), nullptr);
    // These are refused without debug mode, whereas the trace setter above is there in both
    // rounds.
    for (const GUID* g : {&iid::kDebug, &iid::kDebugPage, &iid::kDebugPage2, &iid::kDebugPage3, &iid::kDebugWexFile}) {
      EXPECT_EQ(vm.GetInterface(g) != nullptr, debug);
    }
    // The machine's own look-up (system call 19) needs no debug mode.
    auto* pages = static_cast<korv43vm::IVMDebugPage3*>(vm.DebugView(iid::kDebugPage3, false));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetCallDepth(), 2);  // the bottom entry and main
    EXPECT_EQ(static_cast<korv43vm::IVMDebugPage*>(vm.DebugView(iid::kDebugPage, false)),
              static_cast<korv43vm::IVMDebugPage*>(pages))
        << "every page GUID reaches the one object";
  }
}

// What the page view showed at one trace call.
struct Snapshot {
  // top and bottom are page numbers of local pages, function and bottomType the type numbers of
  // those pages. For a local page the type number is its function's number, which is how the test
  // gets a name from it. -1 means none.
  int depth, top, structTop, function, bottom, bottomType, owner;
};

// Copies the values during the call, because pages and call stack have moved on by the time Run
// returns. The page view is borrowed and must outlive the recorder.
class Recorder : public korv43vm::IVMTraceCallback {
public:
  explicit Recorder(korv43vm::IVMDebugPage3* pages) : m_pages(pages) {}
  void OnTrace(int) override
  {
    int depth = m_pages->GetCallDepth();
    int top = m_pages->GetCurrentLocalPage();
    // Stack entries are counted from the innermost one, so depth - 1 is the bottom entry. It
    // belongs to no function and has no local page.
    snapshots.push_back({depth, top, m_pages->GetCurrentStructPage(), m_pages->GetPageTypeNumber(top),
                         m_pages->GetLocalPageAt(depth - 1),
                         m_pages->GetPageTypeNumber(m_pages->GetLocalPageAt(depth - 1)), m_pages->GetOwnerObject(top)});
  }
  std::vector<Snapshot> snapshots;

private:
  korv43vm::IVMDebugPage3* m_pages;
};

TEST(DebuggerFaces, PagesAndCallStackSeenFromTheTraceCallback)
{
  MachineRunner run;
  run.SetProgram(kMethodProgram);
  run.main.debugMode = true;
  run.main.debugFunctionCount = FunctionCount(kMethodProgram);
  run.main.pumpsBeforeQuit = 1;
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  auto* pages = Face<korv43vm::IVMDebugPage3>(vm, iid::kDebugPage3);
  auto* wex = Face<korv43vm::IVMDebugWexFile>(vm, iid::kDebugWexFile);
  ASSERT_TRUE(pages && wex);
  const int obj = run.Global(0);
  Recorder recorder(pages);
  Face<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(&recorder);
  vm.Run();
  // recorder is destroyed before run, so the machine must not keep a pointer to it.
  Face<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(nullptr);

  ASSERT_GE(recorder.snapshots.size(), 3u);
  const Snapshot& first = recorder.snapshots[0];
  EXPECT_EQ(first.depth, 2);
  EXPECT_EQ(first.structTop, -1) << "no method active";
  EXPECT_EQ(first.bottom, -1);
  EXPECT_EQ(first.bottomType, -1);
  EXPECT_STREQ(wex->GetFunctionName(first.function), "main");
  // Without this flag the loop would also pass if no trace call had fallen inside the method.
  bool sawMethod = false;
  for (const Snapshot& s : recorder.snapshots) {
    // Depth 3 is the bottom entry, main and S@Get. In there both the current struct page and the
    // owner of the local page are obj.
    if (s.depth != 3) continue;
    sawMethod = true;
    EXPECT_EQ(s.structTop, obj);
    EXPECT_EQ(s.owner, obj);
    EXPECT_STREQ(wex->GetFunctionName(s.function), "S@Get");
  }
  EXPECT_TRUE(sawMethod);

  EXPECT_EQ(pages->GetPageKind(obj), 4);
  EXPECT_EQ(pages->GetPageStructNumber(obj), 0);
  EXPECT_STREQ(wex->GetStructName(pages->GetPageStructNumber(obj)), "S");
  EXPECT_EQ(pages->GetPageKind(pages->GetGlobalPage()), 0);
  EXPECT_NE(pages->GetPageMemory(obj), nullptr);
  // Creating and deleting a page gives a number within the range whose page is gone. The loop
  // tries it together with one number below the range and one just past its end.
  const int freed = vm.Pages().CreateStringPage("gone");
  ASSERT_TRUE(vm.DeletePage(freed));
  for (int none : {-1, freed, pages->GetPageCount()}) {
    EXPECT_EQ(pages->GetPageKind(none), -1) << none;
    EXPECT_EQ(pages->GetPageMemory(none), nullptr) << none;
    EXPECT_EQ(pages->GetPageRefCount(none), -1) << none;
    EXPECT_EQ(pages->GetPageTypeNumber(none), -1) << none;
  }
  // Valid entries end at depth - 1, so the depth itself is already outside.
  EXPECT_EQ(pages->GetLocalPageAt(pages->GetCallDepth()), -1);
  EXPECT_EQ(pages->GetStructPageAt(0), -1);

  EXPECT_EQ(wex->GetGlobalCount(), 2);
  EXPECT_STREQ(wex->GetGlobalName(1), "r");
  EXPECT_EQ(wex->GetGlobalType(1), korv43vm::kTypeInt);
  EXPECT_EQ(wex->GetStructMemberCount(0), 1);
  EXPECT_STREQ(wex->GetStructMemberName(0, 0), "x");
  EXPECT_EQ(wex->GetStructMemberType(0, 0), korv43vm::kTypeInt);
  // Out of range: the neutral answers.
  EXPECT_EQ(wex->GetFunctionName(99), nullptr);
  EXPECT_EQ(wex->GetStructName(-1), nullptr);
  EXPECT_EQ(wex->GetFunctionVarCount(-1), -1);
  EXPECT_EQ(wex->GetFunctionVarType(0, 5), -1);
  EXPECT_EQ(wex->GetFunctionVarName(0, 5), nullptr);
  EXPECT_EQ(wex->GetGlobalType(2), -1);
  EXPECT_EQ(wex->GetGlobalName(2), nullptr);
  // An unknown struct has 0 members, while an unknown function above has -1 variables; callers
  // cannot test both in the same way.
  EXPECT_EQ(wex->GetStructMemberCount(1), 0);
  EXPECT_EQ(wex->GetStructMemberType(0, 1), -1);
  EXPECT_EQ(wex->GetStructMemberName(0, 1), nullptr);
}

// The development tools drive the machine from their own thread: the machine runs on
// one thread, the tool breaks, steps and lets it go on from another.
class ToolTrace : public korv43vm::IVMTraceCallback {
public:
  explicit ToolTrace(CHelvoVM& vm) : m_vm(vm) {}
  void OnTrace(int offset) override
  {
    {
      // The test's thread copies the list in Offsets while the machine's thread appends, so both
      // take the lock.
      std::lock_guard<std::mutex> guard(m_lock);
      m_offsets.push_back(offset);
    }
    // Counted after the offset is stored: once WaitFor(n) returns true, Offsets holds at least n
    // entries. Counting first could let the test read a list that is one short.
    ++calls;
    if (quit) m_vm.SetState(korv43vm::kQuit);  // on the machine's thread
  }
  std::vector<int> Offsets()
  {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_offsets;
  }
  // Waits until the machine made `n` trace calls; false when it never does.
  bool WaitFor(int n)
  {
    // Polls once a millisecond and gives up after 20000 rounds, so a machine that stays halted
    // fails the test instead of hanging it here.
    for (int i = 0; i < 20000 && calls < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return calls >= n;
  }
  std::atomic<int> calls{0};
  std::atomic<bool> quit{false};

private:
  CHelvoVM& m_vm;
  std::mutex m_lock;
  std::vector<int> m_offsets;
};

TEST(DebuggerFaces, BreakStepAndContinueFromAnotherThread)
{
  MachineRunner run;
  const std::string listing =
      "global r: int\nfunction main int()\n PUSH_GLOBAL_PAGE\n PUSH r\n INC\n"
      " PUSH_GLOBAL_PAGE\n PUSH r\n INC\n PUSH 0\n RETURN\nend\n";
  run.SetProgram(listing);
  run.main.debugMode = true;
  run.main.debugFunctionCount = FunctionCount(listing);
  run.main.pumpsBeforeQuit = 1 << 30;  // the run ends from the trace callback
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  auto* debug = Face<korv43vm::IVMDebug>(vm, iid::kDebug);
  ASSERT_NE(debug, nullptr);
  ToolTrace trace(vm);
  Face<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(&trace);
  // Halting before the thread starts makes sure no instruction runs ahead of the first Step.
  debug->Break();
  EXPECT_EQ(vm.State(), korv43vm::kHalted);

  std::thread machine([&vm] { vm.Run(); });
  debug->Step();
  ASSERT_TRUE(trace.WaitFor(1));
  // The second step is asked for after the first has been traced, so the two requests cannot fall
  // together.
  debug->Step();
  ASSERT_TRUE(trace.WaitFor(2));
  // Two steps ran exactly two instructions (PUSH_GLOBAL_PAGE, PUSH r); the loop waits.
  EXPECT_EQ(trace.Offsets(), (std::vector<int>{2, 8}));
  // The trace reports the offset behind the instruction just run: PUSH_GLOBAL_PAGE takes 2 bytes
  // and PUSH r another 6, so execution stands at 8, before INC.
  EXPECT_EQ(debug->GetIP(), 8);

  debug->Continue();
  // Set here but acted on in OnTrace, so the change of state happens on the machine's thread; Run
  // then returns and the join can finish.
  trace.quit = true;
  machine.join();
  EXPECT_EQ(vm.State(), korv43vm::kQuit);
  EXPECT_GE(trace.calls.load(), 3);
  Face<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(nullptr);
}

}  // namespace
