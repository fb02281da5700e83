// The libraries called by assembled programs, and the message special functions the
// machine registers at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/wex/math_library_listing.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/machine_services.h"
#include "vm/machine/machine.h"
#include "vm/views/page_views.h"
#include "vm/views/script_views.h"

using namespace korv43vm;
using testsupport::fakes::MachineRunner;

namespace {

// Searching backwards from position 0 can match just at the start, so the rest of the text isn't
// scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string GlobalText(MachineRunner& run, int32_t global)
{
  CPage* p = run.Machine().Pages().GetPage(run.Global(global));
  return p ? p->GetString() : "<none>";
}

// Declarations in the libraries' index order: CALLHLL names a function by its position.
const char* const kLibraries = R"(
library String
  int StringToInt(ref string)
  float StringToFloat(ref string)
  int StringLength(ref string)
  int StringByteLength(ref string)
  bool StringEmpty(ref string)
  int StringFind(ref string, string)
  string StringGetPart(ref string, int, int)
  void StringPushBack(ref string, int)
  void StringPopBack(ref string)
  void StringErase(ref string, int)
end
library Float
  string FloatToString(ref float, int)
end
)";

TEST(LibraryPrograms, StringFloatAndMathCalls)
{
  MachineRunner run;
  // Globals are numbered in the order declared, from s = 0 to outY = 11, and the checks below use
  // those numbers. A string or array argument is passed as its page, hence the REF; an int or
  // float reference is passed as page and slot, without REF. The target of a result is pushed
  // before the call's arguments, so that it lies beneath the result when ASSIGN or S_ASSIGN runs.
  // Moving a global or a call changes the expected values.
  run.SetProgram(std::string(kLibraries) + testsupport::wex::kMathLibraryListing + R"(
global s: string = "12abc"
global part: string
global number: int
global length: int
global f: float = 1.5
global text: string
global a: int = 3
global b: int = 4
global xs: int[]
global ok: bool
global outX: int
global outY: int
function main int()
  PUSH_GLOBAL_PAGE
  PUSH number
  PUSH_GLOBAL_PAGE
  PUSH s
  REF
  CALLHLL String StringToInt
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH part
  REF
  PUSH_GLOBAL_PAGE
  PUSH s
  REF
  PUSH 1
  PUSH 2
  CALLHLL String StringGetPart
  S_ASSIGN
  S_POP
  PUSH_GLOBAL_PAGE
  PUSH s
  REF
  CALLHLL String StringPopBack
  PUSH_GLOBAL_PAGE
  PUSH s
  REF
  PUSH 0x41
  CALLHLL String StringPushBack
  PUSH_GLOBAL_PAGE
  PUSH length
  PUSH_GLOBAL_PAGE
  PUSH s
  REF
  CALLHLL String StringLength
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH text
  REF
  PUSH_GLOBAL_PAGE
  PUSH f
  PUSH 2
  CALLHLL Float FloatToString
  S_ASSIGN
  S_POP
  PUSH_GLOBAL_PAGE
  PUSH a
  PUSH_GLOBAL_PAGE
  PUSH b
  CALLHLL Math Swap
  PUSH_GLOBAL_PAGE
  PUSH ok
  PUSH_GLOBAL_PAGE
  PUSH xs
  REF
  PUSH_GLOBAL_PAGE
  PUSH xs
  REF
  PUSH 2
  F_PUSH 0.25
  PUSH_GLOBAL_PAGE
  PUSH outX
  PUSH_GLOBAL_PAGE
  PUSH outY
  CALLHLL Math GetBezierPoint
  ASSIGN
  POP
  PUSH 0
  RETURN
end
)");
  ASSERT_TRUE(run.InitAndRun());
  // The [0] is evaluated just when the check fails, which is when there is an error to show.
  EXPECT_TRUE(run.Errors().empty()) << run.Errors()[0];
  EXPECT_EQ(run.Global(2), 12);
  // The part is taken before the edits: two characters from position 1 of "12abc" are "2a".
  EXPECT_EQ(GlobalText(run, 1), "2a");
  // PopBack turns "12abc" into "12ab" and PushBack adds 0x41, giving "12abA"; the length read
  // afterwards is therefore 5.
  EXPECT_EQ(GlobalText(run, 0), "12abA");
  EXPECT_EQ(run.Global(3), 5);
  EXPECT_EQ(GlobalText(run, 5), "1.50");
  // Swap exchanged 3 and 4 in the globals themselves, with no assignment in the program.
  EXPECT_EQ(run.Global(6), 4);
  EXPECT_EQ(run.Global(7), 3);
  EXPECT_EQ(run.Global(9), 0);  // the array holds no elements: no point
}

// A program with its own "message" function that records what it was given.
TEST(MessageFunctions, RegisteredAtStartUpAndRunByNativeCode)
{
  MachineRunner run;
  // The program brings its own versions of the three message functions. Their names and signatures
  // must match what the machine looks up at start-up. The message function stores n and text in
  // globals so that native code can see what arrived, and the colour function assigns r but not g
  // or b.
  run.SetProgram(R"(
global seen: string
global number: int
function message void(n: int, count: int, text: string)
  PUSH_GLOBAL_PAGE
  PUSH number
  PUSH_LOCAL_PAGE
  PUSH n
  REF
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH seen
  REF
  PUSH_LOCAL_PAGE
  PUSH text
  REF
  S_ASSIGN
  S_POP
  RETURN
end
function message::detail::GetMessageSpeedRate float()
  F_PUSH 2.5
  RETURN
end
function message::detail::GetReadMessageTextColor void(r: ref int, g: ref int, b: ref int)
  PUSH_LOCAL_PAGE
  PUSH r
  REFREF
  PUSH 200
  ASSIGN
  POP
  RETURN
end
function main int()
  PUSH 0
  RETURN
end
)");
  // Init is enough here: main is not started by this test, and the calls below enter the script
  // functions from native code.
  ASSERT_TRUE(run.Init());
  EXPECT_TRUE(run.Shown().empty());
  // The arguments arrive in declared order, n = 4, count = 9 and the text. Type 0 says that the
  // void function ran.
  CHLLValue r = CallMessageFunction(4, 9, "hello");
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(run.Global(1), 4);
  EXPECT_EQ(GlobalText(run, 0), "hello");
  CHLLValue rate = CallGetMessageSpeedRate();
  EXPECT_EQ(rate.type, 11);
  EXPECT_FLOAT_EQ(rate.GetFloat(), 2.5f);
  int32_t red = 1, blue = 3;
  // A null pointer is accepted for a colour the caller doesn't want. The script sets just the
  // first one, so red comes back as 200 and blue keeps the 3 it went in with.
  CHLLValue none = CallGetReadMessageTextColor(&red, nullptr, &blue);
  EXPECT_EQ(none.type, 0);
  EXPECT_TRUE(run.Errors().empty()) << run.Errors()[0];
  EXPECT_EQ(red, 200);
  EXPECT_EQ(blue, 3);

  std::vector<int32_t> types;
  ASSERT_TRUE(GetFunctionArgTypes(types, "message::detail::GetReadMessageTextColor"));
  // The three parameters are int references, code 18, listed one per parameter although a
  // reference takes two cells on the stack.
  EXPECT_EQ(types, (std::vector<int32_t>{18, 18, 18}));
  int32_t n = -1;
  EXPECT_TRUE(GetGlobalInt("number", n));
  EXPECT_EQ(n, 4);
  float f = 0;
  // The lookup is strict about type: the global exists, but as an int, so asking for a float fails
  // instead of converting 4.
  EXPECT_FALSE(GetGlobalFloat("number", f));
  EXPECT_EQ(FindGlobalIndex("seen"), 0);
  EXPECT_EQ(FindGlobalIndex("nothing"), -1);
}

TEST(MessageFunctions, AMissingOrMistypedOneFailsStartUp)
{
  struct Row {
    const char* functions;
    const char* shown;
  };
  // The first row starts without a message function. In the second the speed rate function exists
  // under the right name but returns int where float is needed. The two failures must give
  // different messages.
  const Row rows[] = {
      {"nospecial\n", "関数【 message 】の情報取得に失敗しました"},
      {"function message::detail::GetMessageSpeedRate int()\n PUSH 1\n RETURN\nend\n",
       "関数【 message::detail::GetMessageSpeedRate 】の戻り値の型が一致しません"},
  };
  for (const Row& r : rows) {
    MachineRunner run;
    run.SetProgram(std::string(r.functions) + "function main int()\n PUSH 0\n RETURN\nend\n");
    // Start-up has to stop here, and the reason is shown to the user instead of waiting for the
    // first native call to fail.
    EXPECT_FALSE(run.Init()) << r.shown;
    ASSERT_FALSE(run.Shown().empty());
    // Just the start of the message is compared, so text after it may change without breaking the
    // test.
    EXPECT_TRUE(StartsWith(run.Shown()[0], r.shown)) << run.Shown()[0];
  }
}

}  // namespace

namespace {

TEST(Korv43VMLibrary, FunctionNamesLeaveOutMethodsAndPagesAreCounted)
{
  MachineRunner run;
  // The struct method S@hit is there to be filtered out, while helper and main are plain functions
  // that must be listed.
  run.SetProgram(R"(
library Korv43VM
  bool GetFunctionNames(ref string[])
end
global names: string[]
global ok: bool
struct S
  x: int
end
function S@hit int()
  PUSH 0
  RETURN
end
function helper void()
  RETURN
end
function main int()
  PUSH_GLOBAL_PAGE
  PUSH ok
  PUSH_GLOBAL_PAGE
  PUSH names
  REF
  CALLHLL Korv43VM GetFunctionNames
  ASSIGN
  POP
  PUSH 0
  RETURN
end
)");
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_TRUE(run.Errors().empty()) << run.Errors()[0];
  EXPECT_EQ(run.Global(1), 1);
  // The global holds the array's page index; the view gives access to the strings that the library
  // call put there.
  IVMArray* names = views::ArrayView(&run.Machine().Pages(), run.Global(0));
  ASSERT_NE(names, nullptr);
  std::vector<std::string> got;
  for (int i = 0; i < names->GetNumof(); ++i) got.push_back(names->GetString(i)->Get());
  // The message functions are listed although this program doesn't define them, which is why five
  // names come back and not two.
  EXPECT_EQ(got, (std::vector<std::string>{"helper", "main", "message", "message::detail::GetMessageSpeedRate",
                                           "message::detail::GetReadMessageTextColor"}));

  HLLDispatcher vmLibrary = korv43vm::hll::CHLLBinder("Korv43VM").FindDispatcher();
  CHLLArgs none;
  CHLLNativeValue r;
  // The record r is reused for the calls that follow; this works because the dispatcher sets it
  // anew and returns its address. The library's page count must equal the page manager's own.
  EXPECT_EQ(vmLibrary(&r, 5, &none)->GetInt(), run.Machine().Pages().CountPages());
  EXPECT_GT(vmLibrary(&r, 6, &none)->GetInt(), 0);
  // Index 1 starts and index 2 stops, and they return false when there is nothing to change. The
  // order of these four calls matters: stop before start, start, start again, stop. The last one
  // also leaves nothing running.
  EXPECT_FALSE(vmLibrary(&r, 2, &none)->GetBool());  // not running
  EXPECT_TRUE(vmLibrary(&r, 1, &none)->GetBool());
  EXPECT_FALSE(vmLibrary(&r, 1, &none)->GetBool());  // already running
  EXPECT_TRUE(vmLibrary(&r, 2, &none)->GetBool());
  // Index 7 is not a function of this library, so the answer is the invalid type.
  EXPECT_EQ(vmLibrary(&r, 7, &none)->type, -1);
}

}  // namespace

namespace {

TEST(Korv43VMLibrary, SaveFileLogsNeedAFileInsideTheSaveFolder)
{
  MachineRunner run;
  run.SetProgram("function main int()\n PUSH 0\n RETURN\nend\n");
  ASSERT_TRUE(run.Init());
  HLLDispatcher vmLibrary = korv43vm::hll::CHLLBinder("Korv43VM").FindDispatcher();
  // The argument strings below are made as pages by SetString, which needs an active page table.
  hll::CActiveScope active(&run.Machine().Pages(), &run.Machine().Program());
  struct Row {
    int index;
    const char* file;
  };
  // Both functions are refused a missing file; one is also given a path that climbs out of the
  // folder, the other an empty name.
  for (const Row& r : {Row{3, "missing.sav"}, Row{3, "../outside.sav"}, Row{4, "missing.sav"}, Row{4, ""}}) {
    CHLLArgs args(3);
    // The guard is declared after args and so is destroyed first, while the records it refers to
    // still exist. This happens once per row.
    CHLLArgsGuard guard(args);
    args[0].SetString("key");
    args[1].SetString(r.file);
    args[2].SetString("log text");
    CHLLNativeValue result;
    EXPECT_FALSE(vmLibrary(&result, r.index, &args)->GetBool()) << r.index << " " << r.file;
    // A refused file is an ordinary false of type 47, not the -1 that marks a call the library
    // couldn't take.
    EXPECT_EQ(result.type, 47);
    EXPECT_EQ(args[2].GetString(), "log text");  // a failed read leaves the out text alone
  }
}

}  // namespace
