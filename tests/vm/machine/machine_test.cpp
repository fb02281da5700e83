/*
 * Exercises the whole virtual machine from outside. Small programs in assembly text become an
 * image in a runner's folder, the machine loads and runs it, and the tests read back globals,
 * machine state, code offset, stack depth, pages and the messages shown. Init loads the image and
 * runs the global constructor, leaving main ready to start; Run, Step or RunToNextFrame then
 * carries it on. Settings on the runner's fake main system, such as the pump count or debug mode,
 * go in before the call that depends on them. Expected offsets follow from the encoding: two bytes
 * for an opcode and four for each operand.
 */
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>

#include "testsupport/fakes/machine_runner.h"
#include "testsupport/wex/byte_writer.h"
#include "vm/dispatch/handlers.h"
#include "vm/machine/machine.h"

using korv43vm::CHelvoVM;
using testsupport::fakes::MachineRunner;

namespace {

// Start of the message shown when main returns. Tests that expect a normal end match it as a
// prefix, which tells that end apart from an error message, since both leave one entry in the
// shown list.
const char kMainEnded[] = "main関数の処理が終わりました";

// Searching backwards from position 0 can match only at the very start, so the text is compared
// once and not scanned. Prefixes are used because error messages go on after the fixed part, for
// example with the call stack heading.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The same global is written in two stages so that the order can be seen: the constructor stores 5
// + 7 = 12, and main doubles that to 24. A main that ran first would double 0, and the constructor
// would then leave 12.
TEST(MachineStart, InitialValuesGlobalConstructorThenMainUntilTheWindowCloses)
{
  MachineRunner run;
  run.main.pumpsBeforeQuit = 3;
  run.SetProgram(R"(
    gameversion 123
    global n: int = 5
    global f: float = 1.5
    global s: string = hello
    global r: int
    global cell: ref int = 4
    global cellIndex: int
    global alias: ref string = 2
    function 0 void()
      PUSH_GLOBAL_PAGE
      PUSH r
      PUSH_GLOBAL_PAGE
      PUSH n
      REF
      PUSH 7
      ADD
      ASSIGN
      POP
      RETURN
    end
    function main int()
      PUSH_GLOBAL_PAGE
      PUSH r
      DUP2
      REF
      PUSH 2
      MUL
      ASSIGN
      POP
      PUSH 0
      RETURN
    end
  )");
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  // The global constructor already ran; main has not.
  EXPECT_EQ(run.Global(3), 12);
  // Global takes the slot number, which follows the order of declaration: n is 0, f is 1, s is 2,
  // r is 3, cell is 4, cellIndex is 5 and alias is 6. Adding a global in the middle of the program
  // shifts the later numbers.
  EXPECT_EQ(run.Global(0), 5);
  // Slots hold plain 32-bit integers, so a float is stored as its bit pattern and must be read
  // back by bit cast; a numeric conversion would give a huge number.
  EXPECT_EQ(std::bit_cast<float>(run.Global(1)), 1.5f);
  EXPECT_STREQ(vm.Pages().GetPage(run.Global(2))->GetString(), "hello");
  // A reference to an int takes two slots, the page and then the index within it. The 4 given to
  // cell therefore ends up in slot 5, which has no initial value of its own.
  EXPECT_EQ(run.Global(4), 0);  // reference to cell 4 of page 0
  EXPECT_EQ(run.Global(5), 4);
  // A reference to a string takes one slot and holds the string's page number. alias names slot 2,
  // so both slots hold the same page and its reference count is 2, one for each holder.
  EXPECT_EQ(run.Global(6), run.Global(2));
  EXPECT_EQ(vm.Pages().GetPage(run.Global(2))->RefCount(), 2);
  EXPECT_EQ(run.main.gameVersion, 123);
  EXPECT_EQ(run.main.initEnginesCalls, 1);

  EXPECT_TRUE(vm.Run());
  EXPECT_EQ(run.Global(3), 24);
  EXPECT_EQ(vm.State(), korv43vm::kQuit);
  EXPECT_FALSE(vm.MayExecute());
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(run.Shown()[0], kMainEnded));
  EXPECT_EQ(run.main.pumpCalls, 4);  // every 32nd halted pass: three true, then false
  EXPECT_EQ(vm.Stack().Depth(), 0u);
}

// Function 0 pops an empty stack, which halts the machine while Init itself still succeeds. Run
// then only waits for the window to close: r stays 0 where main would have stored 1, and the one
// message is the underflow, with none about main ending.
TEST(MachineStart, AnErrorInTheGlobalConstructorKeepsMainFromRunning)
{
  MachineRunner run;
  run.main.pumpsBeforeQuit = 2;
  run.SetProgram(R"(
    global r: int
    function 0 void()
      POP
      RETURN
    end
    function main int()
      PUSH_GLOBAL_PAGE
      PUSH r
      PUSH 1
      ASSIGN
      PUSH 0
      RETURN
    end
  )");
  ASSERT_TRUE(run.Init());
  EXPECT_EQ(run.Machine().State(), korv43vm::kHalted);
  EXPECT_FALSE(run.Machine().MayExecute());
  run.Machine().Run();
  EXPECT_EQ(run.Global(0), 0);
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(run.Shown()[0], "【 POP 】命令\nスタックアンダーフロー"));
}

TEST(MachineStart, FailuresStopInit)
{
  {
    // Each block has its own runner, so that messages and settings from one failure cannot reach
    // the next.
    MachineRunner run;
    run.SetProgram("function main int()\n PUSH 0\n RETURN\nend\n");
    run.main.missing.insert(0x9FAE069B);  // ITimer
    EXPECT_FALSE(run.Init());
    ASSERT_EQ(run.Shown().size(), 1u);
    EXPECT_TRUE(StartsWith(run.Shown()[0], "MainSystemからインターフェイスの取得に失敗しました"));
  }
  {
    MachineRunner run;
    std::ofstream(run.Folder() / "code.wex") << "not an image";
    EXPECT_FALSE(run.Init());
    std::vector<std::string> shown = run.Shown();
    // Only the last two messages are pinned, the parse failure and then the general one, so a
    // loader that reports more detail before them still passes.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NE(shown[shown.size() - 2].find("の解析に失敗しました"), std::string::npos);
    EXPECT_EQ(shown.back(), "VMの初期化に失敗しました");
  }
  {
    MachineRunner run;  // where a broken body stopped goes to the debug output only
    testsupport::wex::ByteWriter body;
    // The length is passed because the second byte is zero and would end a plain C string. The
    // body stops two bytes after its four-byte tag, so the field that starts at offset 4 is cut
    // short, and that is the offset the debug text names.
    body.Tag("MAIN").Raw("\1\0", 2);
    const testsupport::wex::Bytes file = testsupport::wex::MakeImageFile(body.Take());
    std::ofstream(run.Folder() / "code.wex", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // The capture has to be open around Init, since the position goes to stderr. The list compared
    // below is exact, so it also proves that the position does not appear in a message box.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run.Init());
    const std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_NE(debug.find("code.wex: offset 4, MAIN function: truncated"), std::string::npos) << debug;
    const std::string path = (run.Folder() / "code.wex").string();
    EXPECT_EQ(run.Shown(), (std::vector<std::string>{"ORNファイル【 " + path + " 】の解析に失敗しました",
                                                     "VMの初期化に失敗しました"}));
  }
  {
    MachineRunner run;  // a library that cannot be bound fails the load like a bad image
    run.SetProgram("library nosuch\n void F()\nend\nfunction main int()\n PUSH 0\n RETURN\nend\n");
    EXPECT_FALSE(run.Init());
    const std::string path = (run.Folder() / "code.wex").string();
    EXPECT_EQ(run.Shown(), (std::vector<std::string>{"以下のHLL関数アドレス取得に失敗しました\n\nnosuch\n",
                                                     "ORNファイル【 " + path + " 】の解析に失敗しました",
                                                     "VMの初期化に失敗しました"}));
  }
  {
    MachineRunner run;
    run.SetProgram("function main int()\n PUSH 0\n RETURN\nend\n");
    run.main.initEnginesResult = false;
    EXPECT_FALSE(run.Init());
  }
  {
    MachineRunner run;  // debug mode needs the debug file's function count to match
    run.SetProgram("function main int()\n PUSH 0\n RETURN\nend\n");
    run.main.debugMode = true;
    run.main.debugFunctionCount = 1;
    // A count of 1 differs from the 4 functions in the image, so loading fails. The same runner
    // then succeeds once the count is corrected, which shows that a failed Init can be tried
    // again.
    EXPECT_FALSE(run.Init());
    run.main.debugFunctionCount = 4;  // main and the three message functions
    EXPECT_TRUE(run.Init());
  }
}

TEST(MachineStart, SuspendFileInTheSaveFolderIsDeleted)
{
  MachineRunner run;
  run.SetProgram("function main int()\n PUSH 0\n RETURN\nend\n");
  std::filesystem::create_directories(run.Folder() / "user" / "save");
  // The file has to exist before Init, because its removal is part of starting up; main is never
  // run here.
  auto marker = run.Folder() / "user" / "save" / "SystemSuspend.asd";
  std::ofstream(marker) << "x";
  ASSERT_TRUE(run.Init());
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(MachineStart, BreakFileHaltsBeforeTheFirstInstructionOnlyInDebugMode)
{
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    MachineRunner run;
    run.SetProgram(
        "global r: int\nfunction main int()\n PUSH_GLOBAL_PAGE\n PUSH r\n PUSH 9\n ASSIGN\n"
        " PUSH 0\n RETURN\nend\n");
    run.main.debugMode = debug;
    // The count has to match the image, main and the three message functions, or the debug pass
    // would fail in Init before the break file mattered.
    run.main.debugFunctionCount = 4;
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(run.Folder());
    std::ofstream("Break.Inf") << "";
    // The result is kept and checked only after the old directory is restored. A failing ASSERT
    // returns from the test at once, and asserting here would leave later tests running in this
    // runner's folder.
    bool ok = run.Init();
    std::filesystem::current_path(before);
    ASSERT_TRUE(ok);
    CHelvoVM& vm = run.Machine();
    EXPECT_FALSE(vm.GoFlag());
    EXPECT_EQ(vm.State(), debug ? korv43vm::kHalted : korv43vm::kRunning);
    vm.Run();
    // Without the debugger's go the halted program never runs.
    EXPECT_EQ(run.Global(0), debug ? 0 : 9);
  }
}

TEST(MachineDispatch, UndefinedOpcodesReportTheirNumber)
{
  // 0xFFFF is the largest number two bytes can hold. It must be reported as 65535, so an opcode
  // read as a signed value would fail here with -1.
  for (int opcode : {43, 258, 0xFFFF}) {
    SCOPED_TRACE(opcode);
    MachineRunner run;
    run.SetProgram("function main int()\n PUSH 1\n op " + std::to_string(opcode) + "\n PUSH 0\n RETURN\nend\n");
    ASSERT_TRUE(run.InitAndRun());
    ASSERT_EQ(run.Shown().size(), 1u);
    EXPECT_TRUE(StartsWith(run.Shown()[0], "未定義命令コード【 " + std::to_string(opcode) +
                                               " 】が現れました\nZorozerOvi.exeが最新かどうか確認してください"));
    EXPECT_EQ(run.Machine().Offset(), 8);  // after PUSH 1 and the opcode
  }
}

// Each opcode gets a fresh machine and runs on an empty stack, so many may fail with errors of
// their own. Those are accepted; only the undefined-opcode text fails the test.
TEST(MachineDispatch, EveryDefinedOpcodeHasAHandler)
{
  for (int n = 0; n < korv43vm::kOpcodeSpan; ++n) {
    if (!korv43vm::IsDefinedOpcode(n)) continue;
    MachineRunner run;
    // A defined opcode never reports the undefined-opcode message, whatever it does.
    // Every operand names the offset after the instruction, so jumps go on in order.
    std::string words;
    int operands = korv43vm::OpcodeOperandCount(n);
    for (int i = 0; i < operands; ++i) {
      words += ' ';
      // main starts at offset 0, so this is an absolute code offset: 6 with one operand, 10 with
      // two. In both cases it is where PUSH 0 begins, and a jump that takes it lands there.
      words += std::to_string(2 + 4 * operands);
    }
    run.SetProgram("function main int()\n op " + std::to_string(n) + words + "\n PUSH 0\n RETURN\nend\n");
    ASSERT_TRUE(run.Init());
    run.Machine().Run();
    for (const std::string& s : run.Shown()) EXPECT_EQ(s.find("未定義命令コード"), std::string::npos) << n;
  }
}

// The table's stack effect is what the handler does to the value stack, for the
// instructions that work on plain cells.
TEST(MachineDispatch, PlainCellInstructionsMoveTheStackAsTheTableSays)
{
  using korv43vm::Opcode;
  // The instructions listed have no operands and can run on four cells that hold 3. The value is
  // not zero, so DIV and F_DIV do not divide by zero, and four cells are enough for the deepest of
  // them.
  const Opcode plain[] = {Opcode::POP,  Opcode::NEG,    Opcode::NOT,   Opcode::BITNOT, Opcode::ADD,
                          Opcode::DIV,  Opcode::RSHIFT, Opcode::EQ,    Opcode::DUP2,   Opcode::DUP_UNDER,
                          Opcode::FTOI, Opcode::ITOF,   Opcode::F_NEG, Opcode::F_DIV,  Opcode::F_GTE,
                          Opcode::SWAP, Opcode::DUP,    Opcode::OVER,  Opcode::ITOB};
  for (Opcode op : plain) {
    const int n = int(op);
    SCOPED_TRACE(korv43vm::OpcodeName(n));
    ASSERT_EQ(korv43vm::OpcodeOperandCount(n), 0);
    MachineRunner run;
    run.SetProgram("function main int()\n PUSH 3\n PUSH 3\n PUSH 3\n PUSH 3\n op " + std::to_string(n) +
                   "\n PUSH 0\n RETURN\nend\n");
    ASSERT_TRUE(run.Init());
    // Four single steps run the four pushes, so the depth taken next is the one just before the
    // tested instruction.
    for (int i = 0; i < 4; ++i) run.Machine().Step();
    const size_t before = run.Machine().Stack().Depth();
    run.Machine().Step();
    EXPECT_TRUE(run.Shown().empty());
    // The depths are converted to int before subtracting, because an unsigned difference would
    // wrap when the stack shrinks. ADD, for example, goes from 4 cells to 3, which must equal its
    // pushes minus its pops, -1.
    EXPECT_EQ(int(run.Machine().Stack().Depth()) - int(before), korv43vm::OpcodePushes(op) - korv43vm::OpcodePops(op));
  }
}

// Code of unknown origin runs under a bound: the machine quits instead of looping on.
TEST(MachineDispatch, StepLimitQuitsAnEndlessLoop)
{
  MachineRunner run;
  run.SetProgram("function main int()\ntop:\n PUSH 1\n POP\n JUMP @top\nend\n");
  ASSERT_TRUE(run.Init());
  run.Machine().LimitSteps(100);
  int steps = 0;
  // The bound of 1000 only protects the test: if the step limit had no effect, the loop would
  // still end and the checks below would fail instead of hanging.
  while (run.Machine().State() == korv43vm::kRunning && steps < 1000) {
    run.Machine().Step();
    ++steps;
  }
  EXPECT_EQ(run.Machine().State(), korv43vm::kQuit);
  EXPECT_EQ(steps, 101);  // the hundred allowed, then the one that quits
  EXPECT_TRUE(run.Shown().empty());
}

// Where the free-running loop takes several instructions as one step (slot reads with an
// operator, compares with their jump, page pushes with a slot change, assignments with
// their POP), a single step still moves past exactly one instruction.
TEST(MachineDispatch, StepRunsOneInstructionWhereTheLoopRunsSeveral)
{
  // One instruction a line; one with an operand is six bytes long, one without two.
  const std::string body =
      "PUSH_LOCAL_PAGE\nPUSH i\nREF\nPUSH 2\nLT\nJUMPZ @end\n"
      "PUSH_LOCAL_PAGE\nPUSH i\nREF\nPUSH 1\nADD\nPUSH 3\nSUB\nPOP\n"
      "PUSH_LOCAL_PAGE\nPUSH i\nREF\nPOP\n"
      "PUSH_LOCAL_PAGE\nPUSH i\nINC\n"
      "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH 4\nASSIGN\nPOP\n";
  MachineRunner run;
  run.SetProgram("global g: int\nfunction main int()\n local i: int\n" + body + "end:\n PUSH 0\n RETURN\nend\n");
  ASSERT_TRUE(run.Init());
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    // The difference holds for JUMPZ too, because i starts at 0: 0 < 2 leaves 1 and the jump is
    // not taken. A body that took the jump would break the six-byte rule.
    const int32_t before = run.Machine().Offset();
    run.Machine().Step();
    ASSERT_EQ(run.Machine().Offset() - before, line.find(' ') != std::string::npos ? 6 : 2);
  }
  EXPECT_TRUE(run.Shown().empty());
  EXPECT_EQ(run.Global(0), 4);
}

TEST(MachineDispatch, FailedInstructionLeavesThePointerAfterItsOperands)
{
  MachineRunner run;
  run.SetProgram("function main int()\n CALLFUNC 77\n PUSH 0\n RETURN\nend\n");
  ASSERT_TRUE(run.InitAndRun());
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(run.Shown()[0], "存在しない関数番号77：命令コード【 CALLFUNC 】"));
  // The operand is read before the call is found to be impossible, so the pointer stands at 2 + 4
  // = 6, the start of PUSH 0. Going on after the error therefore does not decode the operand as an
  // opcode.
  EXPECT_EQ(run.Machine().Offset(), 6);
}

// Covers the two ways out of the code: a jump to a target beyond its end, and a main with no
// RETURN whose pointer simply walks past the last instruction.
TEST(MachineDispatch, RunningOffTheCodeOrJumpingOutsideItIsReported)
{
  MachineRunner run;
  run.SetProgram("function main int()\n JUMP 4096\nend\n");
  ASSERT_TRUE(run.InitAndRun());
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_NE(run.Shown()[0].find("ジャンプ先【 4096 】"), std::string::npos);

  MachineRunner end;
  // The message functions come first so that main is the last code in the image.
  end.SetProgram(
      "nospecial\n"
      "function message void(n: int, c: int, t: string)\n RETURN\nend\n"
      "function message::detail::GetMessageSpeedRate float()\n F_PUSH 1.0\n RETURN\nend\n"
      "function message::detail::GetReadMessageTextColor void(r: ref int, g: ref int, b: ref int)\n"
      " RETURN\nend\n"
      "function main int()\n PUSH 1\nend\n");
  // If another function followed main, the pointer would run into that function's code and the
  // range check would not be reached. Hence the fixed order and the nospecial line in this
  // program.
  ASSERT_TRUE(end.InitAndRun());
  ASSERT_EQ(end.Shown().size(), 1u);
  EXPECT_NE(end.Shown()[0].find("コードの範囲外"), std::string::npos);
}

TEST(MachineErrors, QuitMachineShowsNothingAndIgnoredTextsStayIgnoredAtTheirOffset)
{
  // The answers are used up in order, one for each box really shown. A text that is ignored shows
  // no box and takes no answer, so the second Show below leaves "continue" for the next box.
  MachineRunner run({"skip", "continue", "stop"});
  run.SetProgram("function main int()\n PUSH 0\n PUSH 0\n PUSH 0\n RETURN\nend\n");
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  auto* box = static_cast<korv43vm::IErrorMsgBox*>(vm.GetInterface(&korv43vm::iid::kErrorMsgBox));
  ASSERT_NE(box, nullptr);
  // Sets a known offset, since a skipped text is remembered together with the place where it came
  // up. Offset 6, used further down, is the start of the second PUSH.
  ASSERT_TRUE(vm.JumpTo(0));
  EXPECT_TRUE(box->Show("engine failure"));   // skip
  EXPECT_FALSE(box->Show("engine failure"));  // ignored here
  EXPECT_EQ(run.Shown().size(), 1u);
  ASSERT_TRUE(vm.JumpTo(6));
  EXPECT_TRUE(vm.AskContinue("engine failure"));  // shown again elsewhere: continue
  EXPECT_EQ(vm.State(), korv43vm::kRunning);
  EXPECT_FALSE(vm.AskContinue("another"));  // stop
  EXPECT_EQ(vm.State(), korv43vm::kHalted);
  EXPECT_FALSE(box->Show("after stop"));  // may-execute is clear: nothing shown
  EXPECT_EQ(run.Shown().size(), 3u);

  // A machine that has quit refuses the report without a box, so the count stays at the three
  // shown before.
  vm.SetState(korv43vm::kQuit);
  EXPECT_FALSE(vm.ReportError("late"));
  EXPECT_EQ(run.Shown().size(), 3u);
}

TEST(MachineRun, RunToNextFrameStopsBeforeTheFrameSystemCall)
{
  MachineRunner run;
  run.SetProgram(R"(
    global r: int
    function main int()
    loop:
      PUSH_GLOBAL_PAGE
      PUSH r
      INC
      CALLSYS 20
      JUMP @loop
    end
  )");
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  for (int frame = 1; frame <= 3; ++frame) {
    // Each call runs one lap: INC raises r, then CALLSYS 20 ends the run with the pointer already
    // past it. The next call goes on at the JUMP, so r equals the frame number.
    EXPECT_TRUE(vm.RunToNextFrame());
    EXPECT_EQ(run.Global(0), frame);
    EXPECT_EQ(vm.Offset(), 2 + 6 + 2 + 6);  // after CALLSYS and its operand
  }
  EXPECT_TRUE(run.Shown().empty());
}

// down raises the counter before it calls itself, so the counter tells how many calls were really
// entered. With main's own frame that makes 255, and the next CALLFUNC fails with two messages,
// the limit first and then the instruction that hit it.
TEST(MachineRun, CallDepthStopsAtTheFrameLimit)
{
  MachineRunner run;
  run.SetProgram(R"(
    global depth: int
    function down void()
      PUSH_GLOBAL_PAGE
      PUSH depth
      INC
      CALLFUNC down
      RETURN
    end
    function main int()
      CALLFUNC down
      PUSH 0
      RETURN
    end
  )");
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Global(0), 254);  // main and 254 nested calls fit
  std::vector<std::string> shown = run.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(StartsWith(shown[0], "関数呼び出しの深さ制限に到達しました"));
  EXPECT_TRUE(StartsWith(shown[1], "【 CALLFUNC 】命令\n関数呼び出しに失敗しました"));
}

// The first result of fib waits on the value stack while the second call runs, and ADD joins them
// afterwards. A callee that left a cell behind or took one too many would spoil the sum or the
// final depth of 0.
TEST(MachineRun, RecursiveCallsReturnTheirResults)
{
  MachineRunner run;
  run.SetProgram(R"(
    global result: int
    function fib int(n: int)
      PUSH_LOCAL_PAGE
      PUSH n
      REF
      PUSH 2
      LT
      JUMPZ @recurse
      PUSH_LOCAL_PAGE
      PUSH n
      REF
      RETURN
    recurse:
      PUSH_LOCAL_PAGE
      PUSH n
      REF
      PUSH 1
      SUB
      CALLFUNC fib
      PUSH_LOCAL_PAGE
      PUSH n
      REF
      PUSH 2
      SUB
      CALLFUNC fib
      ADD
      RETURN
    end
    function main int()
      PUSH_GLOBAL_PAGE
      PUSH result
      PUSH 15
      CALLFUNC fib
      ASSIGN
      POP
      PUSH 0
      RETURN
    end
  )");
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Global(0), 610);
  EXPECT_EQ(run.Machine().Stack().Depth(), 0u);
  // Every frame's page went back: only the global page is left.
  EXPECT_EQ(run.Machine().Pages().CountPages(), 1);
}

// A frame's page comes back from the pool for the next call: the locals the arguments do
// not fill must start at zero again, whatever the previous call left in them.
TEST(MachineRun, LocalsStartAtZeroInEveryCall)
{
  // f pushes b + c before it writes to either, so its result shows what the page held on entry. If
  // values carried over, the first call would leave 5 and 9, the second would return 14 and the
  // third 7 + 9 = 16, making result 30 and not 0.
  MachineRunner run;
  run.SetProgram(R"(
    global result: int
    function f int(a: int)
      local b: int
      local c: int
      PUSH_LOCAL_PAGE
      PUSH b
      REF
      PUSH_LOCAL_PAGE
      PUSH c
      REF
      ADD
      PUSH_LOCAL_PAGE
      PUSH b
      PUSH_LOCAL_PAGE
      PUSH a
      REF
      ASSIGN
      POP
      PUSH_LOCAL_PAGE
      PUSH c
      PUSH 9
      ASSIGN
      POP
      RETURN
    end
    function main int()
      PUSH_GLOBAL_PAGE
      PUSH result
      PUSH 5
      CALLFUNC f
      PLUSA
      POP
      PUSH_GLOBAL_PAGE
      PUSH result
      PUSH 7
      CALLFUNC f
      PLUSA
      POP
      PUSH_GLOBAL_PAGE
      PUSH result
      PUSH 11
      CALLFUNC f
      PLUSA
      POP
      PUSH 0
      RETURN
    end
  )");
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Global(0), 0);
  EXPECT_EQ(run.Machine().Stack().Depth(), 0u);
}

// S@0 acts as the constructor and S@1 as the destructor, and both leave their mark in count. The
// constructor adds 1; the destructor adds x * 2 = 10, which also proves that the object's fields
// can still be read while it runs.
TEST(MachineRun, StructConstructorsAndDestructorsRunThroughTheMachine)
{
  MachineRunner run;
  run.SetProgram(R"(
    global count: int
    global thing: S
    struct S
      x: int
    end
    function S@0 void()
      PUSH_STRUCT_PAGE
      PUSH x
      PUSH 5
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH count
      PUSH 1
      PLUSA
      POP
      RETURN
    end
    function S@1 void()
      PUSH_GLOBAL_PAGE
      PUSH count
      PUSH_STRUCT_PAGE
      PUSH x
      REF
      PUSH 2
      MUL
      PLUSA
      POP
      RETURN
    end
    function main int()
      PUSH 0
      RETURN
    end
  )");
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  EXPECT_EQ(run.Global(0), 1);  // constructed with the global area
  int32_t x = 0;
  // The global holds the object's page number, and x is slot 0 of that page.
  EXPECT_TRUE(vm.Pages().GetSlot(run.Global(1), 0, x));
  EXPECT_EQ(x, 5);
  // The constructor ran on the same machine during Init and moved the pointer, so it has to be put
  // back. Functions are numbered in order of definition, S@0, S@1 and then main, which makes main
  // number 2.
  EXPECT_EQ(vm.Offset(), vm.Program().functions->at(2).address);  // back at main's start
  vm.Run();
  EXPECT_EQ(run.Global(0), 11);  // the end of main dropped the global object
  ASSERT_EQ(run.Shown().size(), 1u);
}

TEST(MachineRun, InterfacesByGuid)
{
  MachineRunner run;
  run.SetProgram("function main int()\n PUSH 0\n RETURN\nend\n");
  auto* vm = new CHelvoVM();
  EXPECT_EQ(vm->GetInterface(&korv43vm::iid::kGlobal), nullptr);  // no global page yet
  // The bare machine is gone before Init, and the checks that follow expect the running machine
  // and page manager to be the runner's.
  delete vm;
  ASSERT_TRUE(run.Init());
  CHelvoVM& m = run.Machine();
  EXPECT_EQ(korv43vm::RunningMachine(), &m);
  EXPECT_EQ(korv43vm::RunningPageManager(), &m.Pages());
  EXPECT_NE(m.GetInterface(&korv43vm::iid::kSetTraceCallback), nullptr);
  EXPECT_NE(m.GetInterface(&korv43vm::iid::kErrorMsgBox), nullptr);
  EXPECT_NE(m.GetInterface(&korv43vm::iid::kGlobal), nullptr);
  EXPECT_NE(m.GetInterface(&korv43vm::iid::kFuncList), nullptr);
  auto* msg = static_cast<IVMGameMsg*>(m.GetInterface(&korv43vm::iid::kGameMsg));
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->GetNumof(), 0);
  // Debug mode is not set on this runner, and each of the debug interfaces comes back null.
  for (const GUID* g : {&korv43vm::iid::kDebug, &korv43vm::iid::kDebugPage, &korv43vm::iid::kDebugPage2,
                        &korv43vm::iid::kDebugPage3, &korv43vm::iid::kDebugWexFile}) {
    EXPECT_EQ(m.GetInterface(g), nullptr);
  }
  EXPECT_EQ(m.GetInterface(nullptr), nullptr);
}

// Records every trace call; asks the machine to stop stepping after a few.
class TraceRecorder : public korv43vm::IVMTraceCallback {
public:
  // Kept in call order, so the first entry belongs to the first instruction stepped after the
  // callback was installed.
  std::vector<int> offsets;
  void OnTrace(int offset) override { offsets.push_back(offset); }
};

TEST(MachineRun, HaltLoopSingleStepsForTheDebuggerInDebugMode)
{
  MachineRunner run;
  run.SetProgram(
      "global r: int\nfunction main int()\n PUSH_GLOBAL_PAGE\n PUSH r\n INC\n"
      " PUSH_GLOBAL_PAGE\n PUSH r\n INC\n PUSH 0\n RETURN\nend\n");
  run.main.debugMode = true;
  run.main.debugFunctionCount = 4;
  run.main.pumpsBeforeQuit = 1;
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  TraceRecorder trace;
  auto* setter = static_cast<korv43vm::IVMSetTraceCallback*>(vm.GetInterface(&korv43vm::iid::kSetTraceCallback));
  setter->SetTraceCallback(&trace);
  EXPECT_EQ(vm.State(), korv43vm::kHalted);  // installing a callback in debug mode breaks
  vm.Run();
  // Stepping with the go flag runs main to its end, one trace per instruction and pass.
  ASSERT_GE(trace.offsets.size(), 3u);
  // A trace carries the offset after the instruction: 2 once PUSH_GLOBAL_PAGE has run, then 8
  // after PUSH and its operand.
  EXPECT_EQ(trace.offsets[0], 2);
  EXPECT_EQ(trace.offsets[1], 8);
  EXPECT_EQ(run.Global(0), 2);
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(run.Shown()[0], kMainEnded));
  // The recorder is declared after the runner and so is destroyed before it. Clearing the callback
  // keeps the machine from holding a pointer to a dead object while the runner shuts down.
  setter->SetTraceCallback(nullptr);
}

TEST(MachineErrors, CallStackIsListedOnlyInDebugMode)
{
  for (bool debug : {false, true}) {
    MachineRunner run;
    run.SetProgram(R"(
      struct S
        x: int
      end
      function S@Draw void()
        POP
        RETURN
      end
      function main int()
        CALLFUNC S@Draw
        PUSH 0
        RETURN
      end
    )");
    run.main.debugMode = debug;
    // S@Draw, main and the three message functions make five; debug mode would refuse to load with
    // another count.
    run.main.debugFunctionCount = 5;
    ASSERT_TRUE(run.InitAndRun());
    ASSERT_EQ(run.Shown().size(), 1u);
    // The heading appears in both modes, but the names follow only in debug mode, outermost call
    // first. The @ in a method's name is shown as ::, so S@Draw reads S::Draw.
    EXPECT_EQ(run.Shown()[0], debug ? "【 POP 】命令\nスタックアンダーフロー\n\n関数呼び出しｽﾀｯｸ\nmain\nS::Draw"
                                    : "【 POP 】命令\nスタックアンダーフロー\n\n関数呼び出しｽﾀｯｸ");
  }
}

}  // namespace
