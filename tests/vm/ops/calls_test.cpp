// Calls, returns, switches, guards, object and reference-count instructions, and script
// functions run from native code, as small programs run on the machine.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/hll_value.h"
#include "vm/image/wex_file.h"
#include "vm/machine/machine.h"

using korv43vm::CHelvoVM;
using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::CHLLValue;
using testsupport::fakes::MachineRunner;

namespace {

// Prefix of the report shown when main returns normally. Tests compare with starts_with, and most
// pair it with a check that exactly one report was shown, so an extra error report fails them too.
const char kMainEnded[] = "main関数の処理が終わりました";

// Gives an empty string when nothing was shown, so a missing report fails the prefix check with a
// readable message instead of indexing an empty vector.
std::string FirstShown(MachineRunner& run) { return run.Shown().empty() ? std::string() : run.Shown()[0]; }

// The lookup's own result is ignored: n starts at -1, and that is what a caller gets if the lookup
// does not write a number.
int32_t FunctionNumber(CHelvoVM& vm, const char* name)
{
  int32_t n = -1;
  vm.Program().image->GetFunctionNumber(name, &n);
  return n;
}

// Pages still referenced; the global area's own pages stay in the table, emptied, at the end.
int LivePages(CHelvoVM& vm)
{
  int n = 0;
  for (size_t i = 0; i < vm.Pages().TableSize(); ++i) {
    const korv43vm::CPage* p = vm.Pages().GetPage(int32_t(i));
    // The null test has to come first, because table entries may hold no page. The whole condition
    // is a bool, so each entry adds 0 or 1.
    n += p && p->RefCount() > 0;
  }
  return n;
}

// Wraps a body into a complete main that returns 0. A body should leave the value stack balanced,
// since several tests check the depth afterwards. One that returns or loops by itself never
// reaches the appended lines.
std::string Main(const std::string& body) { return "function main int()\n" + body + "\n PUSH 0\n RETURN\nend\n"; }

// --- a library that calls back into the program

struct Seen {
  // One entry per Note call, as "int,int,text". The text is converted to UTF-8 so that it can be
  // compared with the literals in this source.
  std::vector<std::string> notes;
};
// Global because the dispatcher is a plain function pointer with nowhere to carry test state.
// SetUp empties it, so notes do not pass from one test to the next.
Seen g_seen;

// Stands in for the native side of the Math library. The index is the position of the declaration
// in kLibrary, so the cases here and the lines there must keep the same order.
CHLLNativeValue* CallbackDispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  CHelvoVM* vm = korv43vm::RunningMachine();
  switch (index) {
  case 0: {  // int CallBack(int): down(n) + 1, run from here while a CALLHLL is in progress
    CHLLValue arg;
    arg.SetInt((*args)[0].GetInt());
    CHLLValue r;
    // Arguments are passed as a half-open range, here exactly one record, and -1 means there is no
    // object. This starts a nested run on the same machine while the outer CALLHLL is still
    // waiting for its result.
    vm->RunSubrutine(r, FunctionNumber(*vm, "down"), -1, &arg, &arg + 1);
    // A type of -1 marks a run that gave no result. It is handed on as an invalid result, so a
    // failure deep in the recursion is not turned into a number.
    if (r.type == -1)
      result->SetInvalid();
    else
      result->SetInt(r.GetInt() + 1);
    return result;
  }
  case 1:  // void Note(int, int, string)
    g_seen.notes.push_back(std::to_string((*args)[0].GetInt()) + "," + std::to_string((*args)[1].GetInt()) + "," +
                           common::ToUtf8((*args)[2].GetString()));
    result->SetVoid();
    return result;
  default: result->SetInvalid(); return result;
  }
}

// Installs the test library around each test. The dispatcher table outlives a single machine, so
// what was registered before has to be put back afterwards.
class Calls : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_seen = {};
    // SetDispatcher hands back the previous dispatcher. It is kept for TearDown, so later tests
    // find the Math library as it was.
    m_old = korv43vm::hll::SetDispatcher("Math", &CallbackDispatch);
  }
  void TearDown() override { korv43vm::hll::SetDispatcher("Math", m_old); }

  // Put in front of a listing that uses CALLHLL Math. The declaration order decides the index
  // CallbackDispatch receives: CallBack is 0 and Note is 1.
  static constexpr const char* kLibrary = "library Math\n int CallBack(int)\n void Note(int, int, string)\nend\n";

private:
  korv43vm::HLLDispatcher m_old = nullptr;
};

// The function three computes a*100 + b*10 + c, so pushing 1, 2, 3 must give 123; reversed slots
// would give 321. The function store writes 7 through a page and index pair. The call to nothing
// sits between a pushed 42 and its ASSIGN, which works only if the call leaves the stack alone.
TEST_F(Calls, ArgumentSlotsTakeThePushedOrderAndReferencesWriteThrough)
{
  MachineRunner run;
  run.SetProgram(R"(
    global digits: int
    global target: int
    global none: int
    function three void(a: int, b: int, c: int)
      PUSH_GLOBAL_PAGE
      PUSH digits
      PUSH_LOCAL_PAGE
      PUSH a
      REF
      PUSH 100
      MUL
      PUSH_LOCAL_PAGE
      PUSH b
      REF
      PUSH 10
      MUL
      ADD
      PUSH_LOCAL_PAGE
      PUSH c
      REF
      ADD
      ASSIGN
      POP
      RETURN
    end
    function store void(r: ref int, v: int)
      PUSH_LOCAL_PAGE
      PUSH r
      REFREF
      PUSH_LOCAL_PAGE
      PUSH v
      REF
      ASSIGN
      POP
      RETURN
    end
    function nothing void()
      RETURN
    end
  )" + Main(R"(
      PUSH 1
      PUSH 2
      PUSH 3
      CALLFUNC three
      PUSH_GLOBAL_PAGE
      PUSH target
      PUSH 7
      CALLFUNC store
      PUSH_GLOBAL_PAGE
      PUSH none
      PUSH 42
      CALLFUNC nothing
      ASSIGN
      POP)"));
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  // Taken after Init and before Run, as the baseline for the last check. Passing target by
  // reference holds the global page for the length of the call, and a hold that was not released
  // would show as a higher count.
  int32_t globalRefs = vm.Pages().GetPage(vm.GlobalPageNumber())->RefCount();
  vm.Run();
  EXPECT_EQ(run.Global(0), 123);
  EXPECT_EQ(run.Global(1), 7);   // (ref int, int) took three cells
  EXPECT_EQ(run.Global(2), 42);  // no arguments: nothing popped
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
  // The reference argument's hold on the global page went with its frame.
  EXPECT_EQ(vm.Pages().GetPage(vm.GlobalPageNumber())->RefCount(), globalRefs);
}

// A listing's local with an initial value holds it from its line on, after arguments of
// one and two slots; a local without one starts at zero.
TEST_F(Calls, ListingLocalsTakeTheirInitialValues)
{
  // The call passes z by reference and 5 by value, so the arguments fill three slots before the
  // first local. If initial values were placed by argument count instead of slot count, x and the
  // others would land in the wrong cells.
  MachineRunner run;
  run.SetProgram(R"(
    global n: int
    global f: float
    global s: string
    global b: int
    global k: int
    global z: int
    function take void(r: ref int, v: int)
      local x: int = 77
      local plain: int
      local y: float = 2.5
      local t: string = "hi"
      local yes: bool = true
      PUSH_GLOBAL_PAGE
      PUSH n
      PUSH_LOCAL_PAGE
      PUSH x
      REF
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH f
      PUSH_LOCAL_PAGE
      PUSH y
      REF
      F_ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH s
      REF
      PUSH_LOCAL_PAGE
      PUSH t
      S_REF
      S_ASSIGN
      S_POP
      PUSH_GLOBAL_PAGE
      PUSH b
      PUSH_LOCAL_PAGE
      PUSH yes
      REF
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH k
      PUSH_LOCAL_PAGE
      PUSH v
      REF
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH z
      PUSH_LOCAL_PAGE
      PUSH plain
      REF
      ASSIGN
      POP
      RETURN
    end
  )" + Main(R"(
      PUSH_GLOBAL_PAGE
      PUSH z
      PUSH 5
      CALLFUNC take)"));
  ASSERT_TRUE(run.Init());
  run.Machine().Run();
  EXPECT_EQ(run.Global(0), 77);
  // Global cells are plain 32-bit integers, so the float is compared through its bit pattern. A
  // numeric conversion would turn those bits into a huge integer value.
  EXPECT_EQ(std::bit_cast<float>(run.Global(1)), 2.5f);
  // A string global holds a page number, and the text is read from that page.
  EXPECT_STREQ(run.Machine().Pages().GetPage(run.Global(2))->GetString(), "hi");
  EXPECT_EQ(run.Global(3), 1);
  // The value argument was found behind the two slots of the reference argument.
  EXPECT_EQ(run.Global(4), 5);
  EXPECT_EQ(run.Global(5), 0);
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
}

// S@Add adds v to the member x in place and returns the sum. The object's x starts at 0, so the
// call with 5 gives 5. The object page is pushed before the argument, which is the order
// CALLMETHOD expects.
TEST_F(Calls, MethodRunsOnItsObjectAndDropsItsHoldOnReturn)
{
  MachineRunner run;
  run.SetProgram(R"(
    global result: int
    global obj: S
    struct S
      x: int
    end
    function S@Add int(v: int)
      PUSH_STRUCT_PAGE
      PUSH x
      PUSH_LOCAL_PAGE
      PUSH v
      REF
      PLUSA
      RETURN
    end
  )" + Main(R"(
      PUSH_GLOBAL_PAGE
      PUSH result
      PUSH_GLOBAL_PAGE
      PUSH obj
      REF
      PUSH 5
      CALLMETHOD S@Add
      ASSIGN
      POP)"));
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  // The object is created with the global area, so its page number can already be read after Init.
  int32_t obj = run.Global(1);
  ASSERT_NE(vm.Pages().GetPage(obj), nullptr);
  vm.Run();
  EXPECT_EQ(run.Global(0), 5);
  // The method's object was pushed on this stack for the call, and the return has to take it off
  // again.
  EXPECT_EQ(vm.StructPageStack().Count(), 0);
  EXPECT_EQ(LivePages(vm), 1);  // the object went with the global area; nothing leaked
  ASSERT_EQ(run.Shown().size(), 1u);
}

// S@Down calls itself without an end condition. Each body counts itself before calling on, so
// depth holds the number of frames that were really entered and leaves out the refused call.
TEST_F(Calls, MethodCallsStopAtTheFrameLimit)
{
  MachineRunner run;
  run.SetProgram(R"(
    global depth: int
    global obj: S
    struct S
      x: int
    end
    function S@Down void()
      PUSH_GLOBAL_PAGE
      PUSH depth
      INC
      PUSH_STRUCT_PAGE
      CALLMETHOD S@Down
      RETURN
    end
  )" + Main("PUSH_GLOBAL_PAGE\nPUSH obj\nREF\nCALLMETHOD S@Down"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Global(0), 254);  // main and 254 nested frames fit
  std::vector<std::string> shown = run.Shown();
  // One failure gives two reports, in this order: first the frame limit itself, then the
  // CALLMETHOD that could not be carried out.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].starts_with("関数呼び出しの深さ制限に到達しました"));
  EXPECT_TRUE(shown[1].starts_with("【 CALLMETHOD 】命令\nメソッド呼び出しに失敗しました"));
}

// RETURN is the first instruction of main, and the bottom marker is pushed by hand so that it is
// the top frame kind when RETURN runs. The instruction must then act as a no-op.
TEST_F(Calls, ReturnOnTheBottomMarkerChangesNothing)
{
  MachineRunner run;
  run.SetProgram(Main("RETURN"));
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  vm.FrameKindStack().Push(korv43vm::kFrameBottom);
  // The counts are read after the marker is pushed, so the push itself does not look like a
  // change.
  int32_t kinds = vm.FrameKindStack().Count(), locals = vm.LocalPageStack().Count();
  int32_t returns = vm.ReturnStack().Count(), at = vm.Offset();
  // A single step, because a full run would go on into the appended PUSH 0 and a second RETURN.
  vm.Step();
  EXPECT_EQ(vm.FrameKindStack().Count(), kinds);
  EXPECT_EQ(vm.LocalPageStack().Count(), locals);
  EXPECT_EQ(vm.ReturnStack().Count(), returns);
  EXPECT_EQ(vm.Offset(), at + 2);  // on to the next instruction
  EXPECT_TRUE(run.Shown().empty());
}

// One failing program and its expected outcome. The depth shows whether the instruction had
// already taken its operands when it reported.
struct CallErrorCase {
  const char* name;
  std::string program;  // whole listing
  std::string shown;    // prefix of the first report
  int depth;            // value-stack depth after the report, -1 not checked
};

// Builds a function with n int parameters named a0, a1 and so on, each taking one slot. With n =
// 257 it is one past the limit of 256 that the reports name.
std::string ManyArguments(const char* name, int n)
{
  std::string args;
  for (int i = 0; i < n; ++i) args += (i ? ", a" : "a") + std::to_string(i) + ": int";
  return std::string("function ") + name + " void(" + args + ")\n RETURN\nend\n";
}

TEST_F(Calls, FailingInstructionsReportTheirTexts)
{
  // A small struct with a method that takes no arguments, shared by the cases that need a valid
  // method or struct name.
  const std::string s = "struct S\n x: int\nend\nfunction S@Get int()\n PUSH 1\n RETURN\nend\n";
  // The depth separates checks made before popping from those made after. The null method call
  // pushes 9, -1, 1, 2 and drops the two arguments and the object, leaving only the 9, so its
  // depth is 1. The unknown function number is refused first, so both pushed values stay and the
  // depth is 2.
  const std::vector<CallErrorCase> cases = {
      {"method on null pops arguments and object",
       s + "function S@Two int(a: int, b: int)\n PUSH 0\n RETURN\nend\n" +
           Main("PUSH 9\nPUSH -1\nPUSH 1\nPUSH 2\nCALLMETHOD S@Two"),
       "【 CALLMETHOD 】命令\nNULLオブジェクトからメソッドが呼び出されました", 1},
      {"unknown method reports before popping", Main("PUSH 1\nPUSH 2\nCALLMETHOD 999"),
       "【 CALLMETHOD 】命令\n存在しない関数番号 999", 2},
      {"unknown function reports before popping", Main("PUSH 1\nPUSH 2\nCALLFUNC 999"),
       "存在しない関数番号999：命令コード【 CALLFUNC 】", 2},
      {"method on a page that does not exist", s + Main("PUSH 5000\nCALLMETHOD S@Get"),
       "【 CALLMETHOD 】命令\nメソッド呼び出しに失敗しました", 0},
      {"too many argument slots for a call", ManyArguments("big", 257) + Main("PUSH 1\nCALLFUNC big"),
       "【 CALLFUNC 】命令\n引数スロットの数 257 が上限 256 を超えています", 1},
      {"too many argument slots for a method", s + ManyArguments("S@Big", 257) + Main("PUSH 1\nCALLMETHOD S@Big"),
       "【 CALLMETHOD 】命令\n引数スロットの数 257 が上限 256 を超えています", 1},
      {"control entered a function", Main("FUNC_MARK main"), "main関数の中に処理が突入しました", -1},
      {"control entered an unknown function", Main("FUNC_MARK 999"), "関数の中に処理が突入しました", -1},
      {"end of a function", Main("FUNC_END_MARK main"), "【 main 】関数の終端に到達しました", -1},
      {"end of an unknown function", Main("FUNC_END_MARK 999"), "関数の中に処理が突入しました", -1},
      {"end of a source file", Main("FILE_END_MARK \"start.src\""), "start.srcファイルの終端に処理が到達しました", -1},
      {"end of an unknown source file", Main("FILE_END_MARK 77"), "ファイルの終端に処理が到達しました", -1},
      {"unknown int switch table", Main("PUSH 1\nCMD_SWITCH 9"), "無効なswitchテーブルです。命令コード【 CMD_SWITCH 】",
       0},
      {"unknown string switch table", Main("PUSH 1\nSTRSWITCH 9"),
       "無効なswitchテーブルです。命令コード【 CMD_STRSWITCH 】", 0},
      {"string switch on no page", "switch t string\n case \"a\" @a\nend\n" + Main("a:\nPUSH 5000\nSTRSWITCH t"),
       "ページの取得に失敗：命令コード【 CMD_STRSWITCH】", 0},
      {"SP_DEC of null", Main("PUSH -1\nSP_DEC"), "【 SP_DEC 】命令\nページ-1をデクリメントできません", 0},
      {"SP_INIT of no page", Main("PUSH 5000\nSP_INIT"), "【 SP_INIT 】命令\nページ5000をデクリメントできません", 0},
      {"SP_INC of no page", Main("PUSH 5000\nSP_INC"), "命令コード【 SP_INC 】\nページ5000をインクリメントできません",
       0},
      {"NEW of an unknown struct", Main("PUSH 99\nNEW"),
       "【 NEW 】命令\n構造体ページの作成に失敗しました StructNum = 99", 0},
      {"DELETE of no page", Main("PUSH 5000\nDELETE"), "【 DeletePage 】命令\nページ削除に失敗しました Page = 5000", 0},
      {"LOCALCREATE outside the frame's slots", s + Main("LOCALCREATE 99 S"),
       "【 LOCALCREATE 】命令\nインデックスの範囲が不正です", 0},
      {"LOCALDELETE outside the frame's slots", Main("LOCALDELETE 99"),
       "【 LOCALDELETE 】命令\n範囲外アクセスエラー (Index = 99)", 0},
      {"ASSERT with pages that do not exist", Main("PUSH 0\nPUSH 5001\nPUSH 5002\nPUSH 3\nASSERT"),
       "ページの取得に失敗１:5001：命令コード【 ASSERT 】", 0},
  };
  for (const CallErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine per case, since a failing instruction stops the program and leaves its
    // operands or reports behind.
    MachineRunner run;
    run.SetProgram(c.program);
    ASSERT_TRUE(run.InitAndRun());
    EXPECT_TRUE(FirstShown(run).starts_with(c.shown)) << FirstShown(run);
    // Exactly one report also means that main did not run on to its normal end, which would have
    // added another.
    EXPECT_EQ(run.Shown().size(), 1u);
    if (c.depth >= 0) {
      EXPECT_EQ(int(run.Machine().Stack().Depth()), c.depth);
    }
  }
}

// The number -1 stands for null, and these three instructions accept it silently. SP_DEC differs:
// the case table above expects it to report for the same value.
TEST_F(Calls, NullPagesAreNothingToTheCountersAndDelete)
{
  MachineRunner run;
  run.SetProgram(Main("PUSH -1\nSP_INIT\nPUSH -1\nSP_INC\nPUSH -1\nDELETE"));
  ASSERT_TRUE(run.InitAndRun());
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
}

// One switch instruction together with the code that prepares its operand, and the number the
// program must leave in the global out.
struct SwitchCase {
  const char* name;
  std::string instruction;  // the switch and what it switches on
  int32_t reached;          // 1, 7, 99 for the default, -1 for falling through
};

// Each place the switch can land writes its own number to out, and the code directly after the
// switch writes -1. Using a table of the wrong kind falls through even when that table has a
// default, as words and nums do here.
TEST_F(Calls, SwitchesJumpToTheCaseTheDefaultOrFallThrough)
{
  const std::string tables = R"(
    global out: int
    global word: string = b
    global empty: string
    switch nums int default @dflt
      case 1 @one
      case 7 @seven
    end
    switch bare int
      case 1 @one
    end
    switch words string default @dflt
      case "a" @one
      case "b" @seven
    end
  )";
  // A global string's page, with one more reference for the switch to drop.
  auto text = [](const char* global) {
    // REF leaves the page number on the stack, DUP copies it for SP_INC to consume, and the
    // remaining copy then stands for the added reference.
    return std::string("PUSH_GLOBAL_PAGE\nPUSH ") + global + "\nREF\nDUP\nSP_INC\n";
  };
  const std::vector<SwitchCase> cases = {
      {"int case", "PUSH 7\nCMD_SWITCH nums", 7},
      {"int default", "PUSH 3\nCMD_SWITCH nums", 99},
      {"int without a default", "PUSH 3\nCMD_SWITCH bare", -1},
      {"int switch on a string table", "PUSH 1\nCMD_SWITCH words", -1},
      {"string case", text("word") + "STRSWITCH words", 7},
      {"string default", text("empty") + "STRSWITCH words", 99},
      {"string switch on an int table", text("word") + "STRSWITCH nums", -1},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineRunner run;
    // The instruction comes first and its fall-through code follows it immediately. Every branch
    // then meets at done, which returns before the lines Main appends.
    run.SetProgram(tables + Main(c.instruction + R"(
      PUSH_GLOBAL_PAGE
      PUSH out
      PUSH -1
      ASSIGN
      POP
      JUMP @done
    one:
      PUSH_GLOBAL_PAGE
      PUSH out
      PUSH 1
      ASSIGN
      POP
      JUMP @done
    seven:
      PUSH_GLOBAL_PAGE
      PUSH out
      PUSH 7
      ASSIGN
      POP
      JUMP @done
    dflt:
      PUSH_GLOBAL_PAGE
      PUSH out
      PUSH 99
      ASSIGN
      POP
    done:
      PUSH 0
      RETURN)"));
    ASSERT_TRUE(run.Init());
    CHelvoVM& vm = run.Machine();
    vm.Run();
    EXPECT_EQ(run.Global(0), c.reached);
    ASSERT_EQ(run.Shown().size(), 1u) << run.Shown()[0];
    EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
    // The switch must have taken its operand on every path; a value left behind would show here.
    EXPECT_EQ(vm.Stack().Depth(), 0u);
  }
}

// The text zz matches no case in words, and nums is an int table, so neither run finds a match. In
// both the label x directly follows the switch, so every outcome continues in the same loop.
TEST_F(Calls, StringSwitchDropsTheStringWhetherOrNotACaseMatched)
{
  for (const char* table : {"words", "nums"}) {
    SCOPED_TRACE(table);
    MachineRunner run;
    run.SetProgram(std::string("global word: string = zz\nswitch words string\n case \"a\" @x\nend\n"
                               "switch nums int\n case 1 @x\nend\n") +
                   "function main int()\n PUSH_GLOBAL_PAGE\n PUSH word\n REF\n DUP\n SP_INC\n STRSWITCH " + table +
                   "\nx:\n CALLSYS 20\n JUMP @x\nend\n");
    ASSERT_TRUE(run.Init());
    CHelvoVM& vm = run.Machine();
    // The loop at x keeps main from returning, so the global area is still in place and the
    // string's page can be inspected.
    ASSERT_TRUE(vm.RunToNextFrame());
    // The count was 2 after SP_INC. The switch drops the stack's reference, and the global's own
    // hold is the one that remains.
    EXPECT_EQ(vm.Pages().GetPage(run.Global(0))->RefCount(), 1);
    EXPECT_TRUE(run.Shown().empty());
  }
}

// The message function receives the message's number, the total count and a string page. It passes
// them on to Note, adding a reference for the copy it gives away, so the notes show exactly what
// arrived.
TEST_F(Calls, MessageRunsTheRegisteredMessageFunction)
{
  const std::string program = std::string(kLibrary) + R"(
    function message void(m: int, count: int, text: string)
      PUSH_LOCAL_PAGE
      PUSH m
      REF
      PUSH_LOCAL_PAGE
      PUSH count
      REF
      PUSH_LOCAL_PAGE
      PUSH text
      REF
      DUP
      SP_INC
      CALLHLL Math Note
      RETURN
    end
  )" + Main("MESSAGE \"first\"\nMESSAGE \"二番目\"");
  MachineRunner run;
  run.SetProgram(program);
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  // Existing registrations are cleared so that the next one takes entry 0, the function ID that
  // MESSAGE asks for.
  vm.ClearSpecialFunctions();
  // The type numbers must match the declaration in the listing: 0 is the void result, 10 an int
  // and 12 a string.
  ASSERT_TRUE(vm.RegisterSpecialFunction("message", 0, {10, 10, 12}));
  vm.Run();
  // The numbering starts at 0 and the count is 2 for both calls, the number of messages in the
  // program.
  EXPECT_EQ(g_seen.notes, (std::vector<std::string>{"0,2,first", "1,2,二番目"}));
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
  EXPECT_EQ(vm.Pages().CountPages(), 1);  // the text pages went back
  EXPECT_EQ(vm.Stack().Depth(), 0u);

  // The same program with nothing registered: the function exists in the listing, but MESSAGE goes
  // through the registration and reports ID 0 as missing.
  MachineRunner unregistered;
  unregistered.SetProgram(program);
  ASSERT_TRUE(unregistered.Init());
  unregistered.Machine().ClearSpecialFunctions();
  unregistered.Machine().Run();
  EXPECT_TRUE(FirstShown(unregistered).starts_with("【 RunFunction 】命令\n関数情報の取得に失敗しました。関数ID = 0"));
}

// Each row asks for a signature, and all but the last must be refused. The report names the
// requested and the implemented side, and it counts arguments from 1, so the wrong type at index 1
// is called argument 2.
TEST_F(Calls, SpecialFunctionsAreCheckedAgainstTheirSignatures)
{
  struct Row {
    const char* name;
    int32_t result;
    std::vector<int32_t> args;
    std::string shown;  // empty: accepted
  };
  const std::vector<Row> rows = {
      {"nosuch", 0, {}, "関数【 nosuch 】の情報取得に失敗しました"},
      {"message", 10, {10, 10, 12}, "関数【 message 】の戻り値の型が一致しません\n要求型 = 10, 実装型 = 0"},
      {"message", 0, {10, 10}, "関数【 message 】の引数の数が一致しません\n要求数 = 2, 実装数 = 3"},
      {"message", 0, {10, 11, 12}, "関数【 message 】の第2引数の型が一致しません\n要求型 = 11, 実装型 = 10"},
      {"message::detail::GetReadMessageTextColor", 0, {18, 18, 18}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    MachineRunner run;
    // This listing defines only main, so the rows rely on message and the colour function being in
    // the program already.
    run.SetProgram(Main(""));
    ASSERT_TRUE(run.Init());
    CHelvoVM& vm = run.Machine();
    vm.ClearSpecialFunctions();
    bool ok = vm.RegisterSpecialFunction(r.name, r.result, r.args);
    EXPECT_EQ(ok, r.shown.empty());
    if (ok) {
      // With the list cleared beforehand, the accepted function must be entry 0 and carry the
      // number the program gives that name.
      EXPECT_EQ(vm.SpecialFunction(0), FunctionNumber(vm, r.name));
      EXPECT_TRUE(run.Shown().empty());
    } else {
      // A refused registration must leave the entry empty, or a later call would run a function
      // with the wrong argument layout.
      EXPECT_EQ(vm.SpecialFunction(0), -1);
      EXPECT_TRUE(FirstShown(run).starts_with(r.shown)) << FirstShown(run);
    }
  }
}

// S@0 runs when an object is created and S@1 when it is destroyed, and each counts its calls. The
// global after copies gone while main is still running, which shows that the destructors ran at
// once and not during the final cleanup.
TEST_F(Calls, LocalObjectsAreCreatedReplacedAndDeleted)
{
  MachineRunner run;
  run.SetProgram(R"(
    global made: int
    global gone: int
    global after: int
    struct S
      x: int
    end
    function S@0 void()
      PUSH_GLOBAL_PAGE
      PUSH made
      INC
      RETURN
    end
    function S@1 void()
      PUSH_GLOBAL_PAGE
      PUSH gone
      INC
      RETURN
    end
    function scoped void()
      local o: S
      LOCALCREATE o S
      RETURN
    end
  )" + std::string(R"(
    function main int()
      local o: S
      LOCALCREATE o S
      LOCALCREATE o S
      LOCALDELETE o
      LOCALDELETE o
      CALLFUNC scoped
      PUSH_GLOBAL_PAGE
      PUSH after
      PUSH_GLOBAL_PAGE
      PUSH gone
      REF
      ASSIGN
      POP
      PUSH 0
      RETURN
    end
  )"));
  ASSERT_TRUE(run.InitAndRun());
  // Two creations in main and one in scoped.
  EXPECT_EQ(run.Global(0), 3);
  EXPECT_EQ(run.Global(1), 3);  // replaced, deleted, and dropped with its frame
  EXPECT_EQ(run.Global(2), 3);  // a second LOCALDELETE of the emptied slot did nothing
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
  EXPECT_EQ(run.Machine().Pages().CountPages(), 1);
}

// The global p is a plain int, so it keeps the page number without owning it, and the listing
// controls the count itself: NEW gives 1, SP_INC makes it 2, SP_INIT brings it back to 1, and
// DELETE ends the object. The last SP_INC then fails on purpose, to show that the page is gone.
TEST_F(Calls, NewObjectsAndTheirReferenceCounts)
{
  MachineRunner run;
  run.SetProgram(R"(
    global p: int
    global x: int
    global gone: int
    struct S
      x: int
      y: int
    end
    function S@1 void()
      PUSH_GLOBAL_PAGE
      PUSH gone
      INC
      RETURN
    end
  )" + Main(R"(
      PUSH_GLOBAL_PAGE
      PUSH p
      PUSH 0
      NEW
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH p
      REF
      PUSH 1
      PUSH 9
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH x
      PUSH_GLOBAL_PAGE
      PUSH p
      REF
      PUSH 1
      REF
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH p
      REF
      SP_INC
      PUSH_GLOBAL_PAGE
      PUSH p
      REF
      SP_INIT
      PUSH_GLOBAL_PAGE
      PUSH p
      REF
      DELETE
      PUSH_GLOBAL_PAGE
      PUSH p
      REF
      SP_INC)"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Global(1), 9);  // the new object's second member holds what was written
  EXPECT_EQ(run.Global(2), 1);  // SP_INIT dropped the extra reference, DELETE the last
  // The released number names no page any more.
  EXPECT_TRUE(FirstShown(run).starts_with("命令コード【 SP_INC 】\nページ" + std::to_string(run.Global(0)) +
                                          "をインクリメントできません"));
}

// ASSERT takes the condition, the expression text, the file name and the line number, pushed in
// that order. Both texts are pushed with an added reference, which the instruction has to drop on
// each of its paths.
TEST_F(Calls, AssertShowsItsTextDropsBothPagesAndHaltsOnCancel)
{
  // A row sets the condition and the answer to the box. Debug mode adds the expression text
  // between the position and the question.
  struct Row {
    int condition;
    bool debug;
    const char* answer;
    std::string shown;  // the box, empty when none
    bool goesOn;        // main went on after the assertion
  };
  const std::string box = "【 start.src(12) 】\n\n";
  const std::vector<Row> rows = {
      {1, false, "", "", true},
      {0, false, "ok", box + "ＶＭを続行しますか？", true},
      {0, true, "ok", box + "a>b\n\nＶＭを続行しますか？", true},
      {0, false, "cancel", box + "ＶＭを続行しますか？", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    MachineRunner run({r.answer});
    run.main.debugMode = r.debug;
    run.main.debugFunctionCount = 4;
    // The marker is written directly after ASSERT, so it tells whether main went on. The loop at
    // the end keeps main from returning, so the globals and their pages can still be read.
    run.SetProgram(
        "global marker: int\nglobal file: string = start.src\nglobal expr: string = a>b\n"
        "function main int()\n PUSH " +
        std::to_string(r.condition) +
        "\n PUSH_GLOBAL_PAGE\n PUSH expr\n REF\n DUP\n SP_INC\n"
        " PUSH_GLOBAL_PAGE\n PUSH file\n REF\n DUP\n SP_INC\n PUSH 12\n ASSERT\n"
        " PUSH_GLOBAL_PAGE\n PUSH marker\n PUSH 1\n ASSIGN\n POP\n"
        "loop:\n CALLSYS 20\n JUMP @loop\nend\n");
    ASSERT_TRUE(run.Init());
    CHelvoVM& vm = run.Machine();
    vm.RunToNextFrame();
    EXPECT_EQ(run.Global(0), r.goesOn ? 1 : 0);
    // Cancel halts the machine, while ok and a true condition leave it running.
    EXPECT_EQ(vm.State(), r.goesOn ? korv43vm::kRunning : korv43vm::kHalted);
    std::vector<std::string> shown = run.Shown();
    ASSERT_EQ(shown.size(), r.shown.empty() ? 0u : 1u);
    if (!r.shown.empty()) {
      EXPECT_EQ(shown[0], r.shown);
    }
    // Each text lost the reference the stack held, whatever the condition.
    EXPECT_EQ(vm.Pages().GetPage(run.Global(1))->RefCount(), 1);
    EXPECT_EQ(vm.Pages().GetPage(run.Global(2))->RefCount(), 1);
  }
}

// Native and script code call each other in turn. From the inside out: down(0) is 0, so
// CallBack(0) is 1, down(1) is 11, CallBack(1) is 12, down(2) is 22, CallBack(2) is 23, down(3) is
// 33 and CallBack(3) is 34. A nested run that disturbed the outer stack or offset would break the
// sum.
TEST_F(Calls, NativeCodeRunsScriptFunctionsReentrantly)
{
  MachineRunner run;
  run.SetProgram(std::string(kLibrary) + R"(
    global result: int
    function down int(n: int)
      PUSH_LOCAL_PAGE
      PUSH n
      REF
      JUMPNZ @more
      PUSH 0
      RETURN
    more:
      PUSH_LOCAL_PAGE
      PUSH n
      REF
      PUSH 1
      SUB
      CALLHLL Math CallBack
      PUSH 10
      ADD
      RETURN
    end
  )" + Main(R"(
      PUSH_GLOBAL_PAGE
      PUSH result
      PUSH 3
      CALLHLL Math CallBack
      ASSIGN
      POP)"));
  ASSERT_TRUE(run.InitAndRun());
  // CallBack(n) = down(n) + 1 and down(n) = CallBack(n - 1) + 10: four levels deep.
  EXPECT_EQ(run.Global(0), 34);
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_TRUE(run.Shown()[0].starts_with(kMainEnded));
  EXPECT_EQ(run.Machine().Stack().Depth(), 0u);
  EXPECT_EQ(LivePages(run.Machine()), 1);
}

// Here the frame to unwind belongs to a nested run started by the test. The destructor is script
// code that must run during that return, without losing the result 6 and without ending the nested
// run too early or too late.
TEST_F(Calls, LocalObjectsOfANativelyRunFunctionAreDestroyedOnItsReturn)
{
  MachineRunner run;
  run.SetProgram(R"(
    global gone: int
    global ran: int
    struct S
      x: int
    end
    function S@1 void()
      PUSH_GLOBAL_PAGE
      PUSH gone
      INC
      RETURN
    end
    function scoped int()
      local o: S
      LOCALCREATE o S
      PUSH 6
      RETURN
    end
  )" + Main("PUSH_GLOBAL_PAGE\nPUSH ran\nINC"));
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  // The machine stands at the start of main. The nested run must bring it back to this offset, so
  // that main could still be run afterwards.
  int32_t at = vm.Offset();
  CHLLValue r;
  ASSERT_TRUE(vm.RunSubrutine(r, FunctionNumber(vm, "scoped"), -1, nullptr, nullptr));
  EXPECT_EQ(r.value, 6);
  EXPECT_EQ(run.Global(0), 1);  // the destructor ran while the frame unwound
  EXPECT_EQ(run.Global(1), 0);  // and the caller's code did not run on inside the nested run
  EXPECT_EQ(vm.Offset(), at);
  EXPECT_TRUE(vm.MayExecute());
  EXPECT_TRUE(run.Shown().empty());
}

// Native entry points called by the test itself while the machine stands at main's start.
class NativeEntry : public Calls {
protected:
  // Prepares the program but does not run it. Tests call this first, since the globals and the
  // function numbers exist only after Init. Global 0 is the text and global 1 the object.
  void Start()
  {
    run.SetProgram(std::string(kLibrary) + R"(
      global word: string = hello
      global obj: S
      struct S
        x: int
      end
      function S@Add int(v: int)
        PUSH_STRUCT_PAGE
        PUSH x
        PUSH_LOCAL_PAGE
        PUSH v
        REF
        PLUSA
        RETURN
      end
      function S@Word string()
        PUSH_GLOBAL_PAGE
        PUSH word
        REF
        DUP
        SP_INC
        RETURN
      end
      function note void(m: int, s: string)
        PUSH_LOCAL_PAGE
        PUSH m
        REF
        PUSH 0
        PUSH_LOCAL_PAGE
        PUSH s
        REF
        DUP
        SP_INC
        CALLHLL Math Note
        RETURN
      end
    )" + Main(""));
    ASSERT_TRUE(run.Init());
  }
  CHelvoVM& vm() { return run.Machine(); }
  int32_t Fn(const char* name) { return FunctionNumber(vm(), name); }
  MachineRunner run;
};

// Checks an int result and a string result from methods run on the global object, with the
// reference counts and the machine's position unchanged afterwards.
TEST_F(NativeEntry, MethodsGiveResultsAndKeepTheObjectsCount)
{
  Start();
  int32_t obj = run.Global(1), word = run.Global(0);
  int32_t start = vm().Offset();
  CHLLValue arg;
  arg.SetInt(4);
  CHLLValue r;
  ASSERT_TRUE(vm().RunSubrutine(r, Fn("S@Add"), obj, &arg, &arg + 1));
  EXPECT_EQ(r.type, 10);
  // The member x starts at 0, so adding 4 returns 4.
  EXPECT_EQ(r.value, 4);
  // The call holds the object while it runs. Only the global's own reference may be left.
  EXPECT_EQ(vm().Pages().GetPage(obj)->RefCount(), 1);
  EXPECT_EQ(vm().Offset(), start);  // back where the native call came in
  EXPECT_EQ(vm().StructPageStack().Count(), 0);

  // A string result is released by RunMethod: the global text keeps only its own hold.
  EXPECT_TRUE(vm().RunMethod(obj, Fn("S@Word"), nullptr, nullptr));
  EXPECT_EQ(vm().Pages().GetPage(word)->RefCount(), 1);
  EXPECT_TRUE(vm().MayExecute());
  EXPECT_TRUE(run.Shown().empty());
}

// Passing a string record to a script function must not use up the caller's reference. The
// function's slot takes its own and drops it when the frame goes.
TEST_F(NativeEntry, ArgumentRecordsStayWithTheirOwner)
{
  Start();
  int32_t before = vm().Pages().CountPages();
  {
    // Makes this machine's pages and program the current ones for the block, since the string
    // record is created and released without being given a machine.
    korv43vm::hll::CActiveScope active(&vm().Pages(), &vm().Program());
    CHLLValue args[2];
    args[0].SetInt(8);
    args[1].SetString("abc");
    CHLLValue r;
    ASSERT_TRUE(vm().RunSubrutine(r, Fn("note"), -1, args, args + 2));
    EXPECT_EQ(r.type, 0);
    // The slot had its own reference: the record's page is still there for its owner.
    ASSERT_NE(vm().Pages().GetPage(args[1].page), nullptr);
    EXPECT_EQ(vm().Pages().GetPage(args[1].page)->RefCount(), 1);
    // The test owns the record, so it returns the page itself, inside the scope. Otherwise the
    // page count below would be higher than before.
    args[1].Release();
  }
  EXPECT_EQ(g_seen.notes, (std::vector<std::string>{"8,0,abc"}));
  EXPECT_EQ(vm().Pages().CountPages(), before);
}

// Calls are refused for too few records, for a wrong record type and for an unknown function. In
// each case no half-built frame may stay on the stack.
TEST_F(NativeEntry, RefusedCallsLeaveNoFrame)
{
  Start();
  int32_t frames = vm().LocalPageStack().Count();
  CHLLValue one;
  one.SetInt(1);
  CHLLValue mixed[2];  // note takes (int, string)
  mixed[0].SetInt(1);
  mixed[1].SetFloat(1.0f);
  struct Row {
    const char* what;
    int32_t function;
    const CHLLValue* first;
    const CHLLValue* end;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {"too few records", Fn("note"), &one, &one + 1,
       "【 RunSubrutine 】命令\n引数の設定に失敗しました。関数名 = note"},
      {"a value where a page belongs", Fn("note"), mixed, mixed + 2,
       "【 RunSubrutine 】命令\n引数の設定に失敗しました。関数名 = note"},
      {"unknown function", 999, nullptr, nullptr,
       "【 RunSubrutine 】命令\n関数情報の取得に失敗しました。関数番号 = 999"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CHLLValue r;
    // Filled with a valid value first, so the type -1 checked below must have been written by the
    // refused call.
    r.SetInt(5);
    EXPECT_FALSE(vm().RunSubrutine(r, row.function, -1, row.first, row.end));
    EXPECT_EQ(r.type, -1);
    EXPECT_EQ(vm().LocalPageStack().Count(), frames);
    ASSERT_FALSE(run.Shown().empty());
    // The rows share one machine and its reports add up, so the newest is compared.
    EXPECT_EQ(run.Shown().back().substr(0, row.shown.size()), row.shown);
    // The report halted the machine; let the next row run.
    vm().SetState(korv43vm::kRunning);
    vm().SetMayExecute(true);
  }
  CHLLValue r;
  // Called without an object, so it finds the running machine by itself. Its number is a
  // registration ID, not a function number, as the report's wording shows.
  EXPECT_FALSE(CHelvoVM::RunFunction(r, 5, nullptr, nullptr));
  EXPECT_TRUE(run.Shown().back().starts_with("【 RunFunction 】命令\n関数情報の取得に失敗しました。関数ID = 5"));
  EXPECT_FALSE(vm().RunMethod(run.Global(1), 999, nullptr, nullptr));
  EXPECT_TRUE(run.Shown().back().starts_with("【 RunMethod 】命令\n関数情報の取得に失敗しました。関数番号 = 999"));

  // A machine stopped by an error runs no more script code, and says nothing more.
  size_t shown = run.Shown().size();
  // The state is not reset after the last two reports, so the machine is still stopped. The same
  // kind of call succeeds on a running machine in the test for method results.
  CHLLValue arg;
  arg.SetInt(1);
  EXPECT_FALSE(vm().RunSubrutine(r, Fn("S@Add"), run.Global(1), &arg, &arg + 1));
  EXPECT_EQ(r.type, -1);
  EXPECT_EQ(vm().LocalPageStack().Count(), frames);
  EXPECT_EQ(run.Shown().size(), shown);
}

TEST_F(NativeEntry, PageServicesOfTheMachine)
{
  Start();
  int32_t global = vm().GlobalPageNumber();
  // The new page has a single reference, which goes to the stack with the push. PopString copies
  // the text out and drops that reference, so the page must be gone afterwards.
  int32_t text = vm().Pages().CreateStringPage("abc");
  ASSERT_TRUE(vm().Push(text));
  std::string out;
  EXPECT_TRUE(vm().PopString(out, "TEST"));
  EXPECT_EQ(out, "abc");
  EXPECT_EQ(vm().Pages().GetPage(text), nullptr);  // the stack's reference was the last

  // Writes the number straight into the slot. Index 1 is the object's global, and it reads back as
  // the plain 9.
  EXPECT_TRUE(vm().SetPageSlot(global, 1, 9));
  EXPECT_EQ(run.Global(1), 9);
  EXPECT_TRUE(run.Shown().empty());

  struct Row {
    // Stored as a callable so that each failing call runs inside the loop, right before its own
    // report is checked, and not while the table is being built.
    std::function<bool()> call;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {[&] { return vm().Push(5000) && vm().PopString(out, "TEST"); }, "【 TEST 】命令\n関数ページの取得に失敗5000"},
      {[&] { return vm().SetPageSlot(5000, 1, 2); },
       "【 system.ResumeSave 】命令\nページが存在しません (Page : 5000, Index : 1)"},
      {[&] { return vm().SetPageSlot(global, 7, 3); },
       "【 system.ResumeSave 】命令\n変数設定エラー\nData(Page : " + std::to_string(global) +
           ", Index : 7) = 3\nPageの最大インデックス = 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_FALSE(row.call());
    ASSERT_FALSE(run.Shown().empty());
    EXPECT_TRUE(run.Shown().back().starts_with(row.shown)) << run.Shown().back();
  }
}

}  // namespace
