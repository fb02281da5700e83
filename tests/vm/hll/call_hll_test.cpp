/*
 * Runs small scripts whose CALLHLL instructions reach native code by two routes: a dispatcher
 * function bound to a library name, and a plug-in loaded as a shared library. For the first route
 * TestDispatch is bound as "Math" and notes the arguments of each call in g_seen; for the second
 * the plug-in's exported probes tell what arrived. The tests then look at globals, stack, pages
 * and error texts after the run. Several run the same script with joined steps and one instruction
 * at a time and demand the same heap. Dispatcher bindings outlast a test, so the fixtures put the
 * old one back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "platform/ffi/native_call.h"
#include "platform/system/dynamic_library.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/hll/hll_binder.h"
#include "vm/views/script_views.h"

using namespace korv43vm;
using ::testing::HasSubstr;
using testsupport::fakes::MachineRunner;

namespace {

// What the test library saw; reset by each test.
struct Seen {
  std::vector<std::vector<std::string>> calls;  // per call: "type:text" of every argument
  // Number of the page that MakeText answered with, kept so that a test can ask after the run
  // whether that page is gone.
  int32_t madePage = -1;
} g_seen;

// Stands in for a built-in library: 0 Record(ref int, string) -> int, 1 MakeText() -> string,
// 2 Take(string), 3 Unknown(int) (not known to the dispatcher), 4 Nothing(),
// 5 Echo(string) -> string. 6 to 11 answer in pairs, the text first through SetText and
// then through SetString: Text() and MakeText(), EchoText(string) and Echo(string),
// Repeat(int) and RepeatString(int) (n times "x"; SetText is given a NUL and a tail after
// them), TwoTexts() and TwoStrings() (answering "first", then "second").
CHLLNativeValue* TestDispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  // Noted before the switch, so a call that ends in SetInvalid is recorded too.
  std::vector<std::string> seen;
  for (const CHLLValue& v : *args) seen.push_back(std::to_string(v.type) + ":" + v.GetString());
  g_seen.calls.push_back(seen);
  switch (index) {
  case 0:
    if (int32_t* cell = (*args)[0].GetRefInt()) *cell = 77;
    result->SetInt(5);
    break;
  case 1:
    result->SetString("made");
    // Read after SetString, since the page number belongs to the text just answered.
    g_seen.madePage = result->page;
    break;
  case 2:
  case 4: result->SetVoid(); break;
  case 5: result->SetString((*args)[0].GetString()); break;
  case 6: result->SetText("made"); break;
  case 7: result->SetText((*args)[0].GetString()); break;
  // The length 5 keeps the leading NUL, which a plain literal would end at. For 3 the text handed
  // over is "xxx", a NUL and "tail", and the script must get "xxx" as from case 9.
  case 8: result->SetText(std::string(size_t((*args)[0].GetInt()), 'x') + std::string("\0tail", 5)); break;
  case 9: result->SetString(std::string(size_t((*args)[0].GetInt()), 'x')); break;
  case 10:
    // The second answer has to replace the first without leaving a page of it behind; the heap
    // comparison would show one.
    result->SetText("first");
    result->SetText("second");
    break;
  case 11:
    result->SetString("first");
    result->SetString("second");
    break;
  // Makes the machine report the call as failed and halt, which the Unknown case relies on.
  default: result->SetInvalid(); break;
  }
  return result;
}

// Installs TestDispatch as the "Math" library for one test.
class BuiltinCall : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_seen = {};
    // SetDispatcher hands back the binding it replaces; TearDown needs it to undo the change for
    // the tests that follow.
    m_old = korv43vm::hll::SetDispatcher("Math", &TestDispatch);
  }
  void TearDown() override { korv43vm::hll::SetDispatcher("Math", m_old); }

  // The order of the declarations is part of the contract: a function's place in the library is
  // the index TestDispatch gets (Record 0 to TwoStrings 11), and x and r are globals 0 and 1.
  static std::string Program(const std::string& body)
  {
    return "global x: int\nglobal r: int\n"
           "library Math\n int Record(ref int, string)\n string MakeText()\n void Take(string)\n"
           " int Unknown(int)\n void Nothing()\n string Echo(string)\n string Text()\n string EchoText(string)\n"
           " string Repeat(int)\n string RepeatString(int)\n string TwoTexts()\n string TwoStrings()\nend\n"
           "function main int()\n" +
           body + "\n PUSH 0\n RETURN\nend\n";
  }

  // Runs `body` with its joined steps, or one instruction at a time (a step bound turns
  // the joins off), and returns what `read` takes from the finished run.
  template <typename Read>
  static auto RunJoinedOrOneByOne(const std::string& body, bool oneByOne, Read read)
  {
    MachineRunner run;
    run.SetProgram(Program(body));
    EXPECT_TRUE(run.Init());
    // The bound is about 10^12 steps, far beyond what these bodies take, so it changes how the run
    // steps but never ends it.
    if (oneByOne) run.Machine().LimitSteps(uint64_t(1) << 40);
    run.Machine().Run();
    EXPECT_TRUE(run.Errors().empty());
    // The machine dies with this function, so the reader has to return copies and not pointers
    // into the run.
    return read(run);
  }

private:
  HLLDispatcher m_old = nullptr;
};

// Lists the cells from the bottom up. The 0 that main returns is not among them after a run, so a
// balanced body gives an empty list.
std::vector<int32_t> StackOf(MachineRunner& run)
{
  std::vector<int32_t> out;
  auto& s = run.Machine().Stack();
  for (size_t i = 0; i < s.Depth(); ++i) out.push_back(s[i]);
  return out;
}

TEST(Binding, BuiltinNamesMatchWholeAndCaseSensitively)
{
  for (const char* name : korv43vm::hll::kBuiltinNames) {
    EXPECT_NE(korv43vm::hll::CHLLBinder(name).FindDispatcher(), nullptr) << name;
  }
  // Near misses of names: other case, one character more or less, nothing at all, and a trailing
  // space.
  for (const char* name : {"int", "INT", "Int2", "In", "", "MainEXFile ", "mainexfile"}) {
    EXPECT_EQ(korv43vm::hll::CHLLBinder(name).FindDispatcher(), nullptr) << name;
  }
  // Five characters with a NUL in the middle: a comparison that stopped at the NUL would take this
  // for "Int".
  EXPECT_EQ(korv43vm::hll::CHLLBinder(std::string("Int\0x", 5)).FindDispatcher(), nullptr);
  EXPECT_EQ(korv43vm::hll::SetDispatcher("NoSuchLibrary", &TestDispatch), nullptr);
}

// Told apart from TestDispatch by its address alone; the test below compares bindings and makes no
// call through it.
CHLLNativeValue* OtherDispatch(CHLLNativeValue* result, int, CHLLArgs*)
{
  result->SetVoid();
  return result;
}

TEST(Binding, OwnersRegisterWholeRowListsThatResettingPutsBack)
{
  // "CGManager" belongs to no library this test program carries.
  auto bound = [] { return korv43vm::hll::CHLLBinder("CGManager").FindDispatcher(); };
  // Builds a new binder each time, so it shows the binding of the moment. Each refused list below
  // starts with a good row and ends with a bad one (a name in the wrong case, no dispatcher, no
  // name), which shows that the list is checked before its first row is added.
  const korv43vm::hll::LibraryRow refused[][2] = {
      {{"CGManager", &TestDispatch}, {"cgmanager", &TestDispatch}},
      {{"CGManager", &TestDispatch}, {"TextFile", nullptr}},
      {{"CGManager", &TestDispatch}, {nullptr, &TestDispatch}},
  };
  for (const auto& rows : refused) {
    EXPECT_FALSE(korv43vm::hll::RegisterLibraries(rows)) << rows[1].name;
    // A known name without a registered row binds to UnavailableDispatcher and not to null. This
    // can be seen only while the name is unregistered, so the refused lists go before the accepted
    // one.
    EXPECT_EQ(bound(), &korv43vm::hll::UnavailableDispatcher) << "nothing of a refused list is added";
  }

  const korv43vm::hll::LibraryRow rows[] = {{"CGManager", &TestDispatch}};
  ASSERT_TRUE(korv43vm::hll::RegisterLibraries(rows));
  EXPECT_EQ(bound(), &TestDispatch);
  // A dispatcher set this way lies over the registered row. Each call returns what was bound until
  // then, and null takes the upper one away, so the row shows again.
  EXPECT_EQ(korv43vm::hll::SetDispatcher("CGManager", &OtherDispatch), &TestDispatch);
  EXPECT_EQ(korv43vm::hll::SetDispatcher("CGManager", nullptr), &OtherDispatch);
  EXPECT_EQ(bound(), &TestDispatch) << "resetting puts the registered row back";
}

TEST_F(BuiltinCall, ArgumentsArriveInDeclarationOrderAndTheResultIsPushed)
{
  MachineRunner run;
  // The first page and index pair stays below the call's arguments as the target of ASSIGN, which
  // stores the 5 that Record answers in r. Record itself takes the pair for x and the text
  // MakeText left on top.
  run.SetProgram(Program(R"(
  PUSH_GLOBAL_PAGE
  PUSH r
  PUSH_GLOBAL_PAGE
  PUSH x
  CALLHLL Math MakeText
  CALLHLL Math Record
  ASSIGN
  POP)"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_TRUE(run.Errors().empty());
  ASSERT_EQ(g_seen.calls.size(), 2u);
  // Entry 0 is MakeText, which has no arguments. In Record's entry the reference comes first
  // although the text was on top of the stack.
  EXPECT_EQ(g_seen.calls[1], (std::vector<std::string>{"18:0", "12:made"}));
  EXPECT_EQ(run.Global(0), 77);  // written through the reference
  EXPECT_EQ(run.Global(1), 5);
  EXPECT_TRUE(StackOf(run).empty());
  // The temporary string went with the argument records.
  EXPECT_EQ(run.Machine().Pages().GetPage(g_seen.madePage), nullptr);
}

// A text result dropped right after the call: the argument's page goes before the
// result's, so later pages get the numbers and serials they get one instruction at a
// time (a step bound runs them so).
TEST_F(BuiltinCall, ADroppedTextResultLeavesThePagesAsOneByOne)
{
  // The first two calls drop their result, one with a text argument and one without, while b and c
  // stay on the stack. The last Echo keeps its result, so its number and serial, and those of "e",
  // show what the drops left behind.
  const std::string body = R"(
  S_PUSH "a"
  CALLHLL Math Echo
  S_POP
  S_PUSH "b"
  S_PUSH "c"
  CALLHLL Math MakeText
  S_POP
  S_PUSH "d"
  CALLHLL Math Echo
  S_PUSH "e")";
  auto pages = [&](bool oneByOne) {
    return RunJoinedOrOneByOne(body, oneByOne, [](MachineRunner& run) {
      std::vector<int32_t> out;
      for (int32_t n : StackOf(run)) {
        const CPage* page = run.Machine().Pages().GetPage(n);
        // Number and serial for each cell, with -1 where no page lives, so a page freed too early
        // cannot pass for a live one.
        out.insert(out.end(), {n, page ? page->Serial() : -1});
      }
      out.push_back(run.Machine().Pages().SerialCounter());
      return out;
    });
  };
  const std::vector<int32_t> joined = pages(false);
  EXPECT_EQ(joined.size(), 9u);  // b, c, the echo of d and e, then the counter
  EXPECT_EQ(joined, pages(true));
}

// A dropped text result of a call without arguments, made by SetString or SetText, with
// the stack one cell short of growing, at it and past it: the stack's cells grow as one by
// one, where the push grows them.
TEST_F(BuiltinCall, ADroppedTextResultGrowsTheStackAsOneByOne)
{
  const size_t full = CValueStack::kInitialCells;
  struct Answer {
    const char* before;  // SetText prepares its page only in a pooled page that holds the text
    const char* call;
  };
  for (const Answer answer : {Answer{"", "MakeText"}, Answer{"S_PUSH \"pooled page\"\nS_POP\n", "Text"}})
    for (size_t depth : {full - 2, full - 1, full}) {
      SCOPED_TRACE(std::string(answer.call) + " " + std::to_string(depth));
      std::string body = answer.before;
      // Fills the stack to the wanted depth, so that the call's push is the one that meets the
      // limit. With depth equal to full the result needs cell full + 1.
      for (size_t i = 0; i < depth; ++i) body += "PUSH 1\n";
      body += std::string("CALLHLL Math ") + answer.call + "\nS_POP\n";
      for (size_t i = 0; i < depth; ++i) body += "POP\n";
      auto cells = [&](bool oneByOne) {
        return RunJoinedOrOneByOne(body, oneByOne, [](MachineRunner& run) {
          // Depth is back at 0 after the pops, so growth shows in CellCount. The pool size and
          // serial counter are compared as well, because the dropped page passes through both.
          return std::vector<size_t>{run.Machine().Stack().CellCount(), run.Machine().Stack().Depth(),
                                     run.Machine().Pages().PoolSize(), size_t(run.Machine().Pages().SerialCounter())};
        });
      };
      EXPECT_EQ(cells(false), cells(true));
    }
}

// What a run leaves on the heap: every stack cell's page (number, serial, reference count,
// buffer size and text), the serial counter, the pooled objects and the live pages.
std::vector<std::string> HeapOf(MachineRunner& run)
{
  const CPageManager& pages = run.Machine().Pages();
  std::vector<std::string> out;
  for (int32_t n : StackOf(run)) {
    const CPage* p = pages.GetPage(n);
    // A cell whose number has no live page gives the number alone, which differs from every entry
    // of a live page.
    out.push_back(std::to_string(n) + (p ? " " + std::to_string(p->Serial()) + " " + std::to_string(p->RefCount()) +
                                               " " + std::to_string(p->Data().Size()) + " " + p->GetString()
                                         : ""));
  }
  out.push_back("serial " + std::to_string(pages.SerialCounter()) + ", pooled " + std::to_string(pages.PoolSize()) +
                ", live " + std::to_string(pages.CountPages()));
  return out;
}

// A text answered through SetText leaves the heap as the same text answered through
// SetString one instruction at a time, kept or dropped, with the steps joined or not. Two
// pooled pages whose buffers hold the short answers and two free numbers are there first;
// the pages made after show the order the free numbers were left in.
TEST_F(BuiltinCall, ATextAnswerLeavesTheHeapAsAStringAnswer)
{
  struct Case {
    const char* name;
    std::string text, string;
  };
  // Puts two steps between the call and its S_POP, so the drop does not follow the call directly.
  const std::string dropLater = "\n PUSH 1\n POP\n S_POP";
  const Case cases[] = {
      {"dropped", "CALLHLL Math Text\n S_POP", "CALLHLL Math MakeText\n S_POP"},
      {"kept", "CALLHLL Math Text", "CALLHLL Math MakeText"},
      {"dropped a step later", "CALLHLL Math Text" + dropLater, "CALLHLL Math MakeText" + dropLater},
      {"dropped, a text argument", "S_PUSH \"a\"\n CALLHLL Math EchoText\n S_POP",
       "S_PUSH \"a\"\n CALLHLL Math Echo\n S_POP"},
      {"dropped, an int argument", "PUSH 3\n CALLHLL Math Repeat\n S_POP",
       "PUSH 3\n CALLHLL Math RepeatString\n S_POP"},
      {"kept, ending at the NUL", "PUSH 3\n CALLHLL Math Repeat", "PUSH 3\n CALLHLL Math RepeatString"},
      {"dropped, longer than a pooled buffer", "PUSH 300\n CALLHLL Math Repeat\n S_POP",
       "PUSH 300\n CALLHLL Math RepeatString\n S_POP"},
      {"answered twice, dropped", "CALLHLL Math TwoTexts\n S_POP", "CALLHLL Math TwoStrings\n S_POP"},
      {"answered twice, kept", "CALLHLL Math TwoTexts", "CALLHLL Math TwoStrings"},
  };
  const std::string before = " S_PUSH \"pooled page one\"\n S_PUSH \"pooled page two\"\n S_POP\n S_POP\n ";
  // Three new pages, one more than the two free numbers set up before, so both a reused number and
  // a fresh one can appear.
  const std::string after = "\n S_PUSH \"p\"\n S_PUSH \"q\"\n S_PUSH \"r\"";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The measure is the SetString script one instruction at a time. The SetText script is held
    // against it joined and unjoined, so a failure of only the first comparison points at the
    // joined steps, and a failure of both at SetText itself.
    const auto expected = RunJoinedOrOneByOne(before + c.string + after, true, HeapOf);
    EXPECT_EQ(RunJoinedOrOneByOne(before + c.text + after, false, HeapOf), expected);
    EXPECT_EQ(RunJoinedOrOneByOne(before + c.text + after, true, HeapOf), expected);
  }
}

TEST_F(BuiltinCall, VoidLeavesTheStackAsAfterThePops)
{
  MachineRunner run;
  // The 11 lies under both calls. Nothing has no argument and pushes no result, and Take removes
  // the text MakeText pushed, so 11 alone is left.
  run.SetProgram(Program(" PUSH 11\n CALLHLL Math Nothing\n CALLHLL Math MakeText\n CALLHLL Math Take"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_TRUE(run.Errors().empty());
  EXPECT_EQ(StackOf(run), std::vector<int32_t>{11});
}

TEST_F(BuiltinCall, FailuresAreReportedAndHalt)
{
  struct Case {
    const char* name;
    std::string body;
    const char* message;
  };
  // The two raw "op 90" lines name what a declared call cannot: library 7 where the script has
  // just library 0, and function 99 where Math ends at 11. Record on an empty stack lacks three
  // cells, two for the reference and one for the text.
  const Case cases[] = {
      {"unknown index", " PUSH 1\n CALLHLL Math Unknown", "HLL関数【 Unknown 】呼び出しに失敗しました"},
      {"library out of range", " op 90 7 0", "HLL情報の取得に失敗しました"},
      {"function out of range", " op 90 0 99", "HLL関数情報の取得に失敗：命令コード【 CALLHLL 】"},
      {"too few cells", " CALLHLL Math Record", "スタックアンダーフロー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineRunner run;
    // The added code sets r to 1, a marker that stays 0 only if the machine halted at the failing
    // call.
    run.SetProgram(Program(c.body + "\n PUSH_GLOBAL_PAGE\n PUSH r\n PUSH 1\n ASSIGN"));
    run.InitAndRun();
    ASSERT_FALSE(run.Errors().empty());
    EXPECT_THAT(run.Errors().front(), HasSubstr(c.message));
    EXPECT_EQ(run.Global(1), 0);  // halted: the code after the call never ran
  }
}

TEST_F(BuiltinCall, StandInLibrariesReportTheCallAsFailed)
{
  MachineRunner run;
  // The name binds, so the script loads without a complaint; the one error comes from the call.
  run.SetProgram(
      "library PartsEngine\n void Init()\nend\n"
      "function main int()\n CALLHLL PartsEngine Init\n PUSH 0\n RETURN\nend\n");
  run.InitAndRun();
  ASSERT_EQ(run.Errors().size(), 1u);
  EXPECT_THAT(run.Errors()[0], HasSubstr("HLL関数【 Init 】呼び出しに失敗しました"));
}

// --- calls into the test plug-in

class PluginCall : public ::testing::Test {
protected:
  // Opened once and held for the whole suite, so the plug-in's state carries over from test to
  // test. That is why the call counter is compared with its value from before a run and not with
  // 0.
  static void SetUpTestSuite()
  {
    s_library = new platform::system::DynamicLibrary;
    ASSERT_TRUE(s_library->Open(BRENVIK_HLLTEST_LIBRARY)) << s_library->LastError();
  }
  static void TearDownTestSuite()
  {
    delete s_library;
    s_library = nullptr;
  }
  void SetUp() override
  {
    g_seen = {};
    // Math is bound here too, because MakeText supplies the temporary text that a script then
    // passes to the plug-in.
    m_old = korv43vm::hll::SetDispatcher("Math", &TestDispatch);
  }
  void TearDown() override { korv43vm::hll::SetDispatcher("Math", m_old); }

  // Calls an export that takes no arguments. R has to be the export's true return type, since the
  // cast is not checked; a missing export gives R{}, that is 0 or null.
  template <class R>
  static R Probe(const char* name)
  {
    auto fn = reinterpret_cast<R (*)()>(s_library->Symbol(name));
    return fn ? fn() : R{};
  }

  // The text in `functions` has to end with a line break, because "end" is put right behind it.
  // The order in `globals` fixes the numbers the tests pass to Global().
  static std::string Program(const std::string& globals, const std::string& functions, const std::string& body)
  {
    return globals + "\nlibrary Math\n int Record(ref int, string)\n string MakeText()\nend\nlibrary hlltest\n" +
           functions + "end\nfunction main int()\n" + body + "\n PUSH 0\n RETURN\nend\n";
  }

  static platform::system::DynamicLibrary* s_library;

private:
  HLLDispatcher m_old = nullptr;
};

platform::system::DynamicLibrary* PluginCall::s_library = nullptr;

TEST_F(PluginCall, IntFloatAndStringArriveAsDeclared)
{
  MachineRunner run;
  run.SetProgram(Program("global r: int\nglobal h: float", " int Mixed(int, float, string)\n float Half(float)\n", R"(
  PUSH_GLOBAL_PAGE
  PUSH r
  PUSH -3
  F_PUSH 2.5
  CALLHLL Math MakeText
  CALLHLL hlltest Mixed
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH h
  F_PUSH 7.0
  CALLHLL hlltest Half
  F_ASSIGN
  POP)"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_TRUE(run.Errors().empty());
  EXPECT_EQ(Probe<int>("hlltest_LastInt"), -3);
  EXPECT_EQ(Probe<float>("hlltest_LastFloat"), 2.5f);
  EXPECT_STREQ(Probe<const char*>("hlltest_LastText"), "made");
  EXPECT_EQ(run.Global(0), -3 + 4);
  // A float global is kept as its bit pattern in an integer cell, so it is cast back bit by bit:
  // 7.0 comes back halved as 3.5.
  EXPECT_EQ(std::bit_cast<float>(run.Global(1)), 3.5f);
  EXPECT_EQ(run.Machine().Pages().GetPage(g_seen.madePage), nullptr);
}

TEST_F(PluginCall, ReferencesAndOutParametersChangeTheProgramsData)
{
  MachineRunner run;
  // Globals 0 to 4 are x, s, untouched, f and positive. A reference to an int or float is passed
  // as page and index, while a string goes through REF first, so that its own page is passed. The
  // string named untouched goes to no call and serves as the measure for the reference count of s.
  run.SetProgram(
      Program("global x: int\nglobal s: string\nglobal untouched: string\n"
              "global f: float = 1.25\nglobal positive: bool",
              " void SetRef(ref int)\n void SetText(ref string)\n"
              " void Tick()\n void ScaleRef(ref float)\n bool IsPositive(int)\n",
              R"(
  PUSH_GLOBAL_PAGE
  PUSH f
  CALLHLL hlltest ScaleRef
  PUSH_GLOBAL_PAGE
  PUSH positive
  PUSH 3
  CALLHLL hlltest IsPositive
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH x
  CALLHLL hlltest SetRef
  PUSH_GLOBAL_PAGE
  PUSH s
  REF
  CALLHLL hlltest SetText
  CALLHLL hlltest Tick)"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_TRUE(run.Errors().empty());
  EXPECT_EQ(run.Global(0), 5);
  // ScaleRef doubled the 1.25 in place, through the reference.
  EXPECT_EQ(std::bit_cast<float>(run.Global(3)), 2.5f);
  EXPECT_EQ(run.Global(4), 1);
  CPage* text = run.Machine().Pages().GetPage(run.Global(1));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetString(), "written by plug-in");
  // The reference argument gave its reference back.
  EXPECT_EQ(text->RefCount(), run.Machine().Pages().GetPage(run.Global(2))->RefCount());
  EXPECT_EQ(StackOf(run), std::vector<int32_t>{});
}

TEST_F(PluginCall, ArraysAndStructsArriveAsViews)
{
  MachineRunner run;
  run.SetProgram("struct Point\n x: int\nend\n" +
                 Program("global sum: int\nglobal first: int\nglobal a: int[]\nglobal p: Point",
                         " int ArraySum(ref int[])\n int StructFirst(ref Point)\n", R"(
  PUSH_GLOBAL_PAGE
  PUSH sum
  PUSH_GLOBAL_PAGE
  PUSH a
  REF
  CALLHLL hlltest ArraySum
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH first
  PUSH_GLOBAL_PAGE
  PUSH p
  REF
  CALLHLL hlltest StructFirst
  ASSIGN
  POP)"));
  // Init and Run are apart here because the array and the struct are filled between them: the
  // globals exist after Init, and the script reads them in Run.
  ASSERT_TRUE(run.Init());
  GUID id = IID_IVMGlobal;
  auto* globals = static_cast<IVMGlobal*>(run.Machine().GetInterface(&id));
  ASSERT_NE(globals, nullptr);
  // The casts rely on the declared order: global 2 is the int array and global 3 the Point. Get is
  // asked by number and the cast itself checks nothing.
  auto* array = static_cast<IVMArray*>(globals->Get(2));
  const int size = 3;
  ASSERT_TRUE(array->Alloc(&size, 1));
  // Fills in 10, 20 and 30, which ArraySum has to add up to 60.
  for (int i = 0; i < size; ++i) array->SetInt(i, 10 * (i + 1));
  static_cast<IVMStruct*>(globals->Get(3))->SetInt(0, 17);
  run.Machine().Run();
  EXPECT_TRUE(run.Errors().empty());
  EXPECT_EQ(run.Global(0), 60);
  EXPECT_EQ(run.Global(1), 17);
}

TEST_F(PluginCall, TwentySixArgumentsOfMixedTypes)
{
  // The target of the final ASSIGN goes below the 26 arguments, so it has to be pushed before
  // them.
  std::string body = " PUSH_GLOBAL_PAGE\n PUSH r\n";
  std::vector<int> ints;
  for (int i = 0; i < 26; ++i) {
    if (i == 5)
      body += " F_PUSH 1.5\n";
    else if (i == 12)
      body += " PUSH 1\n";
    else if (i == 20)
      body += " PUSH_GLOBAL_PAGE\n PUSH s\n REF\n";
    else
      body += " PUSH " + std::to_string(i + 1) + "\n";
  }
  body += " CALLHLL hlltest Wide\n ASSIGN\n POP";
  std::string types;
  // Has to pick the same places as the loop above (5 float, 12 bool, 20 ref string), or the pushed
  // cells would not match the declaration.
  for (int i = 0; i < 26; ++i) {
    types += i ? ", " : "";
    types += i == 5 ? "float" : i == 12 ? "bool" : i == 20 ? "ref string" : "int";
  }
  MachineRunner run;
  run.SetProgram(Program("global r: int\nglobal s: string = \"abc\"", " int Wide(" + types + ")\n", body));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_TRUE(run.Errors().empty());
  int expected = 0;
  // The squares of 1 to 26 make 6201; without 36, 169 and 441 for the three other places 5555 is
  // left. With 15000, 100000 and 3000000 for those the result is 3120555.
  for (int i = 0; i < 26; ++i) {
    if (i != 5 && i != 12 && i != 20) expected += (i + 1) * (i + 1);
  }
  expected += 15 * 1000 + 100000 + 3 * 1000000;
  EXPECT_EQ(run.Global(0), expected);
}

TEST_F(PluginCall, ADelegateArgumentIsRefusedWithoutACall)
{
  // The export is found at load time, so the error is the call's own. An unchanged counter shows
  // that the machine refused before any native code ran.
  int before = Probe<int>("hlltest_Calls");
  MachineRunner run;
  run.SetProgram(Program("", " int TakesDelegate(delegate)\n", " PUSH -1\n CALLHLL hlltest TakesDelegate"));
  run.InitAndRun();
  ASSERT_EQ(run.Errors().size(), 1u);
  EXPECT_THAT(run.Errors()[0], HasSubstr("対応してない形式のＨＬＬ引数 63：命令コード【 CALLHLL 】"));
  EXPECT_EQ(Probe<int>("hlltest_Calls"), before);
}

TEST_F(PluginCall, AResultTypeNativeCodeCannotGiveIsRefusedWithoutACall)
{
  int before = Probe<int>("hlltest_Calls");
  MachineRunner run;
  // The script declares a struct as the result type; the message names its type number, 13, and
  // again the counter must not move.
  run.SetProgram("struct Point\n x: int\nend\n" + Program("", " Point Answer()\n", " CALLHLL hlltest Answer\n POP"));
  run.InitAndRun();
  ASSERT_FALSE(run.Errors().empty());
  EXPECT_EQ(run.Errors()[0], "CCallDLL::DynaCall() Couldn't receive result object type [13]");
  EXPECT_EQ(Probe<int>("hlltest_Calls"), before);
}

TEST(ModuleNames, GameNamesAreLookedForAsSharedObjects)
{
  // Directories go, with either slash; ".dll" in any case becomes ".so" and a bare name gets
  // ".so". A name that already holds ".so" stays, even with a number behind it.
  const std::pair<const char*, const char*> cases[] = {
      {"Plugin", "Plugin.so"},    {"Plugin.dll", "Plugin.so"},      {"Plugin.DLL", "Plugin.so"},
      {"libc.so.6", "libc.so.6"}, {"dir\\Plugin.dll", "Plugin.so"}, {"a/b.so", "b.so"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(platform::ffi::LoadedModuleFileName(name), file) << name;
}

TEST_F(PluginCall, MissingModulesAndExportsFailTheLoadWithOneList)
{
  MachineRunner run;
  // Three kinds of outcome in one load: a module that cannot be found is listed by name, a missing
  // export as module.function(), and Answer, which exists, not at all. The library "int" is no
  // built-in, since names match by case, so it is looked for as a module and fails too.
  run.SetProgram(
      "library nosuch\n void F()\nend\nlibrary hlltest\n int Answer()\n int Missing()\nend\n"
      "library int\n void G()\nend\nfunction main int()\n PUSH 0\n RETURN\nend\n");
  EXPECT_FALSE(run.Init());
  ASSERT_FALSE(run.Errors().empty());
  EXPECT_EQ(run.Errors()[0], "以下のHLL関数アドレス取得に失敗しました\n\nnosuch\nhlltest.Missing()\nint\n");
}

}  // namespace
