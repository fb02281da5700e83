/*
 * Runs programs that use CALLSYS and checks what reaches the outside: dialogs, shutdown and reset
 * requests, window pumps, waiting, save files and resumed runs. RunSyscallMain is the shared path:
 * it hands over the box answers, lets setup prepare the fake main system or the run's folder, runs
 * the program, copies the results, and lets after inspect the machine and the folder before both
 * disappear. A body ending in kExit stops before main's end and the dialog shown there, so shown
 * holds just what the program caused. Where an assignment to r follows the tested call, r also
 * tells whether execution got that far.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/debug/call_profiler.h"
#include "vm/save/resume.h"
#include "vm/save/resume_manager.h"

using testsupport::fakes::MachineRunner;
namespace fs = std::filesystem;

namespace {

const char* const kSyscallGlobals = "global r: int\nglobal s: string\n";
// These follow the declaration order above. Extra globals start at slot 2.
constexpr int32_t kRSlot = 0, kSSlot = 1;

// The target goes on the stack before the expression, in the order ASSIGN takes it. If the
// expression halts the machine, r keeps its starting 0.
std::string IntTo(const std::string& expr) { return "PUSH_GLOBAL_PAGE\nPUSH r\n" + expr + "\nASSIGN\nPOP\n"; }
// The expression must leave a temporary string page, which S_POP releases after the copy.
std::string TextTo(const std::string& expr) { return "PUSH_GLOBAL_PAGE\nPUSH s\nREF\n" + expr + "\nS_ASSIGN\nS_POP\n"; }
// The text is not escaped, so a quote or backslash in it is read by the assembler.
std::string Str(const std::string& text) { return "S_PUSH \"" + text + "\"\n"; }
// The 0 is the argument of the exit call, which pops it. Nothing placed after this runs.
const std::string kExit = "PUSH 0\nCALLSYS 0\n";

struct SyscallOutcome {
  std::vector<std::string> shown;
  std::vector<int32_t> stack;
  std::string topText;  // text of the page named by the top stack cell, if any
  int32_t r = 0;
  std::string s;  // UTF-8
  int32_t state = -1;
  // The starting values of state, mayExecute and go differ from what the shutdown tests expect, so
  // a field that was not filled in cannot pass there.
  bool mayExecute = true;
  int shutdowns = 0, resets = 0, pumpCalls = 0;
  bool go = true;
};

using RunnerStep = std::function<void(MachineRunner&)>;

SyscallOutcome RunSyscallMain(const std::string& mainBody, std::deque<std::string> answers = {},
                              const std::string& extra = "", const RunnerStep& setup = {}, const RunnerStep& after = {})
{
  // Answers are used up in order, one per box that asks for one.
  MachineRunner run(std::move(answers));
  // Runs before the program is set and started, so debug mode, clock, key states and files are in
  // place from the first instruction.
  if (setup) setup(run);
  run.SetProgram(std::string(kSyscallGlobals) + extra + "\nfunction main int()\n" + mainBody +
                 "\n PUSH 0\n RETURN\nend\n");
  EXPECT_TRUE(run.InitAndRun());
  SyscallOutcome o;
  o.shown = run.Shown();
  auto& vm = run.Machine();
  for (size_t i = 0; i < vm.Stack().Depth(); ++i) o.stack.push_back(vm.Stack()[i]);
  if (!o.stack.empty()) {
    // The top cell is looked up as a page number whatever it means, so topText is meaningful just
    // in tests that expect a string page there.
    if (auto* p = vm.Pages().GetPage(o.stack.back())) o.topText = common::ToUtf8(p->GetString());
  }
  o.r = run.Global(kRSlot);
  // s holds a page number, and the text is converted to UTF-8 so it can be compared with plain
  // literals.
  if (auto* p = vm.Pages().GetPage(run.Global(kSSlot))) o.s = common::ToUtf8(p->GetString());
  o.state = vm.State();
  o.mayExecute = vm.MayExecute();
  o.go = vm.GoFlag();
  o.shutdowns = run.main.shutdowns;
  o.resets = run.main.resets;
  o.pumpCalls = run.main.pumpCalls;
  if (after) after(run);  // the run's folder goes with the runner
  return o;
}

TEST(SystemCalls, UnimplementedNumbersAreReportedAndHalt)
{
  for (int number : {1, 3, 4, 29, 1000, -1}) {
    SCOPED_TRACE(number);
    // The 7 lies below the call to show that an unknown number pops nothing. The assignment behind
    // it would set r to 1 if the machine went on.
    SyscallOutcome o = RunSyscallMain("PUSH 7\nCALLSYS " + std::to_string(number) + "\n" + IntTo("PUSH 1"));
    ASSERT_EQ(o.shown.size(), 1u);
    EXPECT_TRUE(o.shown[0].starts_with("【 CALLSYS 】\n番号" + std::to_string(number) + "は実装されてません"))
        << o.shown[0];
    EXPECT_EQ(o.stack, std::vector<int32_t>{7});  // nothing popped
    EXPECT_EQ(o.r, 0);                            // nothing after it ran
  }
}

TEST(SystemCalls, ExitShutsDownAndStopsTheProgram)
{
  // CALLSYS 7 shows the text and leaves its page on the stack, so S_POP has to release it. The
  // assignment after kExit must not take effect.
  SyscallOutcome o = RunSyscallMain(Str("bye") + "CALLSYS 7\nS_POP\n" + kExit + IntTo("PUSH 1"));
  EXPECT_EQ(o.shown, std::vector<std::string>{"bye"});
  EXPECT_EQ(o.shutdowns, 1);
  EXPECT_EQ(o.r, 0);
  // The exit call consumed its argument, and S_POP the page of "bye".
  EXPECT_TRUE(o.stack.empty());
  EXPECT_FALSE(o.mayExecute);
  EXPECT_EQ(o.state, korv43vm::kQuit);  // the halted machine ended with the window
}

// Calls that leave one result: the listing, the answers to its boxes, and what it leaves.
struct ResultCase {
  const char* name;
  std::string body;
  std::deque<std::string> answers;
  std::vector<std::string> shown;
  // 0 is also the starting value of r, so rows expecting 0 rely on the shown and shutdowns checks
  // to prove that the program ran through.
  int32_t r;
  std::string s;
};

TEST(SystemCalls, ResultsOfTheSimpleCalls)
{
  // The box call gives 1 for ok and 0 for cancel. The time row expects the 1234 that setup puts
  // into the fake clock. The two sleep rows check that the program goes on after a negative and a
  // zero time, which is why they store a number of their own afterwards.
  const std::vector<ResultCase> cases = {
      {"ok chosen", IntTo(Str("sure?") + "CALLSYS 18"), {"ok"}, {"sure?"}, 1, ""},
      {"cancel chosen", IntTo(Str("sure?") + "CALLSYS 18"), {"cancel"}, {"sure?"}, 0, ""},
      {"time", IntTo("CALLSYS 13"), {}, {}, 1234, ""},
      {"debug mode off", IntTo("CALLSYS 17"), {}, {}, 0, ""},
      {"game name", TextTo("CALLSYS 14"), {}, {}, 0, "test"},
      {"function exists", IntTo(Str("helper") + "CALLSYS 27"), {}, {}, 1, ""},
      {"function missing", IntTo(Str("nothing") + "CALLSYS 27"), {}, {}, 0, ""},
      {"sleep negative", "PUSH -1\nCALLSYS 21\n" + IntTo("PUSH 5"), {}, {}, 5, ""},
      {"sleep zero", "PUSH 0\nCALLSYS 21\n" + IntTo("PUSH 6"), {}, {}, 6, ""},
  };
  // Added to every row's program, so the lookup of "helper" succeeds and that of "nothing" fails
  // in the same surroundings.
  const std::string helper = "function helper void()\n RETURN\nend\n";
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SyscallOutcome o =
        RunSyscallMain(c.body + kExit, c.answers, helper, [](MachineRunner& run) { run.main.timeMs = 1234; });
    EXPECT_EQ(o.shown, c.shown);
    EXPECT_EQ(o.r, c.r);
    EXPECT_EQ(o.s, c.s);
    EXPECT_TRUE(o.stack.empty());
    // One shutdown means kExit was reached, so no call in the body halted the program.
    EXPECT_EQ(o.shutdowns, 1);
  }
}

TEST(SystemCalls, OutputMsgBoxAndErrorHandTheirPageBack)
{
  // Outside debug mode Output leaves the page alone.
  SyscallOutcome out = RunSyscallMain(Str("log me") + "CALLSYS 6\n" + kExit);
  EXPECT_TRUE(out.shown.empty());
  // No S_POP follows the call in this program, so the page of the text is still the single cell on
  // the stack.
  ASSERT_EQ(out.stack.size(), 1u);
  EXPECT_EQ(out.topText, "log me");

  SyscallOutcome box = RunSyscallMain(Str("hello") + "CALLSYS 7\n" + kExit);
  EXPECT_EQ(box.shown, std::vector<std::string>{"hello"});
  EXPECT_EQ(box.topText, "hello");

  // 12345 names no page. The call reports it and halts, so r stays 0.
  SyscallOutcome bad = RunSyscallMain("PUSH 12345\nCALLSYS 7\n" + IntTo("PUSH 1"));
  ASSERT_EQ(bad.shown.size(), 1u);
  EXPECT_TRUE(bad.shown[0].starts_with("ページの取得に失敗１:12345：命令コード【 system.MsgBox 】")) << bad.shown[0];
  EXPECT_EQ(bad.r, 0);
}

TEST(SystemCalls, ErrorSkipIsPerOffsetAndText)
{
  // One CALLSYS 15 site reached three times: "a" (skip ticked), "a" again, then "b".
  const std::string fail =
      "function fail void(t: string)\n PUSH_LOCAL_PAGE\n PUSH t\n REF\n CALLSYS 15\n POP\n"
      " RETURN\nend\n";
  // All three calls pass through the same CALLSYS inside fail, so the offset is equal and only the
  // text differs.
  const std::string calls =
      Str("a") + "CALLFUNC fail\n" + Str("a") + "CALLFUNC fail\n" + Str("b") + "CALLFUNC fail\n" + IntTo("PUSH 9");
  // The first "a" takes "skip", the second "a" is silent and takes no answer, and "b" takes
  // "continue". Three calls thus give two dialogs, and r reaches 9.
  SyscallOutcome o = RunSyscallMain(calls + kExit, {"skip", "continue"}, fail);
  ASSERT_EQ(o.shown.size(), 2u);
  EXPECT_TRUE(o.shown[0].starts_with("a"));
  EXPECT_TRUE(o.shown[1].starts_with("b"));
  EXPECT_EQ(o.r, 9);
  EXPECT_EQ(o.shutdowns, 1);

  // Stop: the machine halts at the call and pushes nothing.
  SyscallOutcome stop = RunSyscallMain(Str("x") + "CALLSYS 15\n" + IntTo("PUSH 9"), {"stop"});
  ASSERT_EQ(stop.shown.size(), 1u);
  EXPECT_TRUE(stop.stack.empty());
  EXPECT_EQ(stop.r, 0);
  // Halting by "stop" differs from exiting: execution is off although the program did not reach an
  // exit call.
  EXPECT_FALSE(stop.mayExecute);
}

TEST(SystemCalls, FunctionNamesOnTheCallStack)
{
  // The page of s is pushed first as the target of S_ASSIGN. CALLSYS 19 then replaces the depth
  // with a string page holding the name, so the assignment finds its two operands in order.
  const std::string f =
      "function probe void(d: int)\n PUSH_GLOBAL_PAGE\n PUSH s\n REF\n PUSH_LOCAL_PAGE\n PUSH d\n"
      " REF\n CALLSYS 19\n S_ASSIGN\n S_POP\n RETURN\nend\n";
  // Depth 0 is the running function and 1 its caller. Depths beyond main and negative ones give an
  // empty name without a dialog.
  const std::vector<std::pair<int, std::string>> cases = {{0, "probe"}, {1, "main"}, {2, ""}, {50, ""}, {-1, ""}};
  for (const auto& [depth, name] : cases) {
    SCOPED_TRACE(depth);
    SyscallOutcome o = RunSyscallMain("PUSH " + std::to_string(depth) + "\nCALLFUNC probe\n" + kExit, {}, f);
    EXPECT_EQ(o.s, name);
    EXPECT_TRUE(o.shown.empty());
  }
}

TEST(SystemCalls, PumpEndsTheLoopWhenTheWindowCloses)
{
  // A frame loop counting its frames; the third pump reports the window closed.
  const std::string loop = "top:\n CALLSYS 20\n" + IntTo("PUSH_GLOBAL_PAGE\nPUSH r\nREF\nPUSH 1\nADD") + " JUMP @top\n";
  // Pumps 1 and 2 succeed and r counts to 2. Pump 3 ends the machine before the addition, so there
  // are three pump calls but two frames.
  SyscallOutcome o = RunSyscallMain(loop, {}, "", [](MachineRunner& run) { run.main.pumpsBeforeQuit = 2; });
  EXPECT_EQ(o.state, korv43vm::kQuit);
  EXPECT_EQ(o.pumpCalls, 3);
  EXPECT_EQ(o.r, 2);
  EXPECT_TRUE(o.shown.empty());
}

TEST(SystemCalls, ResetAsksTheMainSystemAndTheNextPumpEnds)
{
  // Two markers bracket the pump: 3 is stored after the reset request, while 4 would be stored
  // after the pump and must not appear.
  SyscallOutcome o = RunSyscallMain("CALLSYS 5\n" + IntTo("PUSH 3") + "CALLSYS 20\n" + IntTo("PUSH 4"));
  EXPECT_EQ(o.resets, 1);
  EXPECT_FALSE(o.go);
  EXPECT_EQ(o.r, 3);  // not in debug mode: the program runs on to the pump
  EXPECT_EQ(o.state, korv43vm::kQuit);
}

TEST(SystemCalls, DebugModeQueriesOutputAndResets)
{
  // Debug mode needs a debug file describing every function: main and the three message
  // functions the assembler adds.
  RunnerStep debug = [](MachineRunner& run) {
    run.main.debugMode = true;
    // The count has to match the functions of the program. A test that adds a function must raise
    // it.
    run.main.debugFunctionCount = 4;
  };
  EXPECT_EQ(RunSyscallMain(IntTo("CALLSYS 17") + kExit, {}, "", debug).r, 1);

  // Output writes no dialog in debug mode either, and the page still comes back on the stack.
  SyscallOutcome out = RunSyscallMain(Str("to the log") + "CALLSYS 6\n" + kExit, {}, "", debug);
  EXPECT_TRUE(out.shown.empty());
  EXPECT_EQ(out.topText, "to the log");

  SyscallOutcome bad = RunSyscallMain("PUSH 4242\nCALLSYS 6\n" + kExit, {}, "", debug);
  ASSERT_EQ(bad.shown.size(), 1u);
  EXPECT_TRUE(bad.shown[0].starts_with("ページの取得に失敗１:4242：命令コード【 system.Output 】"));

  // In debug mode a reset stops the program where it asked for it.
  SyscallOutcome reset = RunSyscallMain("CALLSYS 5\n" + IntTo("PUSH 3"), {}, "", debug);
  EXPECT_EQ(reset.resets, 1);
  // Without debug mode the same listing gets to store 3. Here it halts at the call, so r keeps 0.
  EXPECT_EQ(reset.r, 0);
}

TEST(SystemCalls, DebugKeysHeldAtAPumpProfileUntilEitherIsReleased)
{
  // Keys held at each pump; at pump 3 the program starts a profile of its own first.
  const std::vector<std::set<int>> held = {{}, {186, 187}, {186}, {186, 187}, {}, {}};
  // Trace in debug mode: at pump 1 both keys are down and a profile starts, at pump 2 one is
  // released and it ends with a report. At pump 3 the program's own profile is already running
  // when both keys go down, so their release at pump 4 must not end it. Outside debug mode the
  // keys do nothing, which leaves no report and the program's own profile.
  for (bool debug : {true, false}) {
    int reports = 0;
    // Counts reports by their heading line, which arrives in the machine's Shift-JIS encoding, so
    // the literal is converted before comparing.
    korv43vm::CCallFuncProfiler::SetLineSinkForTesting([&](const std::string& line) {
      if (line == common::SJIS("総時間リスト\n")) ++reports;
    });
    bool on = false, byKeys = false;
    RunnerStep setup = [&](MachineRunner& run) {
      run.main.debugMode = debug;
      run.main.debugFunctionCount = 4;
      // Ties the length of the run to the table. The lookup in held below is not range-checked, so
      // the two must change together.
      run.main.pumpsBeforeQuit = int(held.size()) - 1;
      run.main.onPump = [&](testsupport::fakes::FakeMainSystem& m) {
        // The profile starts before the keys of this pump are set, so the machine sees it running
        // when it looks at the keys.
        if (m.pumpCalls == 3) run.Machine().Profiler().Start(false);
        m.keysDown = held[size_t(m.pumpCalls)];
      };
    };
    // Read here because the profiler belongs to the machine, which is destroyed when
    // RunSyscallMain returns.
    RunnerStep after = [&](MachineRunner& run) {
      on = run.Machine().Profiler().IsOn();
      byKeys = run.Machine().Profiler().StartedByKeys();
    };
    RunSyscallMain("top:\n CALLSYS 20\n JUMP @top\n", {}, "", setup, after);
    // The sink refers to the local reports, so it is removed before that variable goes out of
    // scope.
    korv43vm::CCallFuncProfiler::SetLineSinkForTesting(nullptr);
    EXPECT_EQ(reports, debug ? 1 : 0) << "one profile by the keys, ended by letting one go";
    EXPECT_TRUE(on) << "the keys never stop the program's own profile";
    EXPECT_FALSE(byKeys);
  }
}

TEST(SystemCalls, SleepWaitsForNonNegativeTimes)
{
  // The measured span includes building and running the whole program, so only a lower bound can
  // be checked. A steady clock cannot be set back during the wait.
  auto start = std::chrono::steady_clock::now();
  RunSyscallMain("PUSH 40\nCALLSYS 21\n" + kExit);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST(SystemCalls, CommentLinesReadIntoAnArrayAndWrittenBack)
{
  // c.sav holds two comment lines; the program reads them into a string array (r), then
  // writes that array as the comments of d.sav (n).
  const std::string lines = "PUSH_GLOBAL_PAGE\nPUSH lines\nREF\n";
  // Both calls take key, file name and array in that order. The first result goes to r through
  // IntTo; the second needs the page and slot of n pushed by hand before its arguments.
  const std::string body = IntTo(Str("KEY") + Str("c.sav") + lines + "CALLSYS 23") + "PUSH_GLOBAL_PAGE\nPUSH n\n" +
                           Str("KEY") + Str("d.sav") + lines + "CALLSYS 22\nASSIGN\nPOP\n" + kExit;
  std::vector<std::string> written, inArray;
  int32_t wrote = -1;
  SyscallOutcome o = RunSyscallMain(
      body, {}, "global lines: string[]\nglobal n: int\n",
      [](MachineRunner& run) {
        korv43vm::CResumeManager store;
        // The file is written before the program starts. ASSERT leaves only this lambda, so on
        // failure the program still runs and the later checks fail too.
        ASSERT_TRUE(korv43vm::WriteResumeComments(store, (run.Folder() / "user" / "save").string(), "c.sav", "KEY",
                                                  {"first", "second"}));
      },
      [&](MachineRunner& run) {
        auto& pages = run.Machine().Pages();
        // Slot 2 is lines, the first extra global. It holds the page number of the array, whose
        // elements are in turn page numbers of strings.
        if (auto* array = pages.GetPage(run.Global(2))) {
          for (int32_t i = 0; i < array->GetElementCount(); ++i) {
            int32_t element = -1;
            array->GetSlot(i, element);
            auto* text = pages.GetPage(element);
            inArray.push_back(text ? text->GetString() : "<none>");
          }
        }
        wrote = run.Global(3);
        korv43vm::CResumeManager store;
        // Read back through a separate manager while the run's folder still exists, so the check
        // covers what was stored in d.sav and not just the result of the call.
        korv43vm::ReadResumeComments(store, (run.Folder() / "user" / "save").string(), "d.sav", "KEY", written);
      });
  // The streamed text is evaluated only on failure, when shown has a first element.
  EXPECT_TRUE(o.shown.empty()) << o.shown[0];
  EXPECT_EQ(o.r, 1);
  EXPECT_EQ(inArray, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(wrote, 1);
  EXPECT_EQ(written, (std::vector<std::string>{"first", "second"}));

  // Nothing to read: false and an empty array.
  SyscallOutcome none = RunSyscallMain(IntTo(Str("KEY") + Str("missing.sav") + lines + "CALLSYS 23") + kExit, {},
                                       "global lines: string[]\nglobal n: int\n");
  // A missing file is an ordinary false result: no dialog appears and the program goes on to its
  // exit.
  EXPECT_EQ(none.r, 0);
  EXPECT_TRUE(none.shown.empty());
}

TEST(SystemCalls, ResumeSaveThenLoadContinuesAfterTheSaveWithZero)
{
  // r takes ResumeSave's result, n its ref; a fresh run shows "loading" and loads, the
  // resumed one shows "resumed" and exits.
  const std::string body = "PUSH_GLOBAL_PAGE\nPUSH r\n" + Str("KEY") + Str("%s") +
                           "PUSH_GLOBAL_PAGE\nPUSH n\nCALLSYS 8\nASSIGN\nPOP\n"
                           "PUSH_GLOBAL_PAGE\nPUSH r\nREF\nJUMPZ @resumed\n" +
                           Str("loading") + "CALLSYS 7\nS_POP\n" + Str("KEY") + Str("%s") + "CALLSYS 9\n" +
                           IntTo("PUSH 77") + kExit + "resumed:\n" + Str("resumed") + "CALLSYS 7\nS_POP\n" + kExit;
  auto withName = [&](const std::string& name) {
    std::string b = body;
    // Fills in the name for both the save and the load. The search restarts at the beginning each
    // time, so a name containing "%s" would make this loop endless.
    for (size_t at; (at = b.find("%s")) != std::string::npos;) b.replace(at, 2, name);
    return b;
  };
  // A plain file name and one with the <memory> prefix must behave alike.
  for (const std::string name : {"slot.sav", "<memory>slot"}) {
    SCOPED_TRACE(name);
    SyscallOutcome o = RunSyscallMain(withName(name), {}, "global n: int\n");
    // On the first pass the save returns a value other than 0, JUMPZ is not taken, and "loading"
    // is shown. The load continues behind the save call with 0, so JUMPZ now leads to "resumed".
    // The dialog list belongs to the runner and is not rolled back by the load, so both texts are
    // there.
    EXPECT_EQ(o.shown, (std::vector<std::string>{"loading", "resumed"}));
    EXPECT_EQ(o.r, 0);
    EXPECT_EQ(o.shutdowns, 1);
  }

  // A name that leaves the save folder is never written, and loading it stops the program.
  SyscallOutcome refused = RunSyscallMain(withName("../slot.sav"), {}, "global n: int\n");
  ASSERT_EQ(refused.shown.size(), 2u);
  EXPECT_EQ(refused.shown[0], "loading");
  EXPECT_TRUE(
      refused.shown[1].starts_with("セーブファイル【 ../slot.sav 】のロードに失敗しました\nプログラムを停止します"));
  // r still has the 1 from the save call. It is neither the 0 of a resumed run nor the 77 stored
  // behind the load, so the program stopped at the load.
  EXPECT_EQ(refused.r, 1);
  EXPECT_EQ(refused.shutdowns, 0);
}

// --- files

struct FileCase {
  const char* name;
  std::string body;  // leaves one bool in r
  int32_t r;
  // May be null when the result in r says enough. It gets the run's save folder and the user
  // folder above it.
  std::function<void(const fs::path& save, const fs::path& user)> check;
};

TEST(SystemCalls, SaveFilesStayInsideTheSaveFolder)
{
  // Binary mode returns the bytes untranslated. A file that cannot be opened reads as an empty
  // string, so it cannot pass for "AAA".
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The copy call takes the destination first and the source second. Deleting a missing file
  // counts as success with 1, while a refused path gives 0. The refused rows use ../secret.txt, a
  // file that does exist, so their 0 cannot come from it being absent.
  const std::vector<FileCase> cases = {
      {"exists", IntTo(Str("a.sav") + "CALLSYS 16"), 1, nullptr},
      {"does not exist", IntTo(Str("none.sav") + "CALLSYS 16"), 0, nullptr},
      {"a folder is no save file", IntTo(Str("sub") + "CALLSYS 16"), 0, nullptr},
      {"climbing out is refused", IntTo(Str("../secret.txt") + "CALLSYS 16"), 0, nullptr},
      {"copy second to first", IntTo(Str("b.sav") + Str("a.sav") + "CALLSYS 28"), 1,
       [&](const fs::path& save, const fs::path&) { EXPECT_EQ(read(save / "b.sav"), "AAA"); }},
      {"copy of a missing file", IntTo(Str("b.sav") + Str("none.sav") + "CALLSYS 28"), 0,
       [](const fs::path& save, const fs::path&) { EXPECT_FALSE(fs::exists(save / "b.sav")); }},
      {"copy out of the folder is refused", IntTo(Str("../../stolen.sav") + Str("a.sav") + "CALLSYS 28"), 0,
       [](const fs::path& save, const fs::path& user) { EXPECT_FALSE(fs::exists(user.parent_path() / "stolen.sav")); }},
      {"copy from outside is refused", IntTo(Str("b.sav") + Str("../secret.txt") + "CALLSYS 28"), 0,
       [](const fs::path& save, const fs::path&) { EXPECT_FALSE(fs::exists(save / "b.sav")); }},
      {"delete", IntTo(Str("a.sav") + "CALLSYS 26"), 1,
       [](const fs::path& save, const fs::path&) { EXPECT_FALSE(fs::exists(save / "a.sav")); }},
      {"delete of a missing file", IntTo(Str("none.sav") + "CALLSYS 26"), 1, nullptr},
      {"delete outside is refused", IntTo(Str("../secret.txt") + "CALLSYS 26"), 0,
       [](const fs::path&, const fs::path& user) { EXPECT_TRUE(fs::exists(user / "secret.txt")); }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled in by setup and used again by after, because the folder is not known before the
    // runner exists.
    fs::path save, user;
    SyscallOutcome o = RunSyscallMain(
        c.body + kExit, {}, "",
        [&](MachineRunner& run) {
          user = run.Folder() / "user";
          save = user / "save";
          // Creates the user and save folders on the way. sub is there for the row that asks about
          // a folder.
          fs::create_directories(save / "sub");
          // The temporary stream is closed at the end of the statement, so the content is on disk
          // before the program runs.
          std::ofstream(save / "a.sav") << "AAA";
          std::ofstream(user / "secret.txt") << "S";
        },
        [&](MachineRunner&) {
          // Files have to be checked here, since the run's folder is removed together with the
          // runner.
          if (c.check) c.check(save, user);
        });
    EXPECT_EQ(o.r, c.r);
    EXPECT_TRUE(o.shown.empty());
  }
}

TEST(SystemCalls, AbsoluteSaveNamesAndPlainFileQueries)
{
  // A file outside every run's folder, named absolutely.
  const fs::path outside =
      fs::temp_directory_path() / ("brenvik-syscall-abs-" + std::to_string(std::random_device{}()));
  // The random suffix keeps test processes running at the same time out of each other's folder.
  fs::create_directories(outside);
  std::ofstream(outside / "abs.sav") << "X";
  const std::string absolute = (outside / "abs.sav").string();
  // The file exists, so 0 shows that the absolute name was refused. The deletion below is refused
  // likewise and leaves the file in place.
  EXPECT_EQ(RunSyscallMain(IntTo(Str(absolute) + "CALLSYS 16") + kExit).r, 0);
  EXPECT_EQ(RunSyscallMain(IntTo(Str(absolute) + "CALLSYS 26") + kExit).r, 0);
  EXPECT_TRUE(fs::exists(outside / "abs.sav"));

  // ExistFile takes any path, but only a plain file counts.
  EXPECT_EQ(RunSyscallMain(IntTo(Str(absolute) + "CALLSYS 10") + kExit).r, 1);
  EXPECT_EQ(RunSyscallMain(IntTo(Str(outside.string()) + "CALLSYS 10") + kExit).r, 0);
  // Reached even after a failed check, because the checks above are EXPECTs and do not leave the
  // test.
  fs::remove_all(outside);
}

TEST(SystemCalls, SaveFolderNameIsCreated)
{
  fs::path user;
  bool made = false;
  SyscallOutcome o = RunSyscallMain(
      TextTo("CALLSYS 12") + kExit, {}, "",
      [&](MachineRunner& run) {
        user = run.Folder() / "user";
        // Only the name is set. The folder is not created here, so finding it afterwards shows
        // that the run made it.
        run.main.saveFolder = "SaveData";
      },
      [&](MachineRunner&) { made = fs::is_directory(user / "SaveData"); });
  // The separator is written out as a slash because the call's text is compared character by
  // character, not as a path.
  EXPECT_EQ(o.s, user.string() + "/SaveData");
  EXPECT_TRUE(made);
}

}  // namespace
