/*
 * Runs small assembler programs on the virtual machine and checks how its delegate instructions
 * edit, call and report on lists of object and function pairs. Helpers such as Add and Call return
 * instruction text; a test joins these pieces into the body of main, and Program adds declarations
 * and callees and runs the whole text in its constructor, so results can be read as soon as it
 * exists. Most callees leave digits in the global r, so one number shows both order and omissions.
 * Globals are read back by slot number, which ties the Slot enum to the order of the global
 * declarations.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/fakes/machine_runner.h"

using testsupport::fakes::MachineRunner;

namespace {

// Global slots, in declaration order.
enum Slot { kSlotD, kR, kRes, kX, kO1, kO2, kAux, kHeld, kLog };

// f<n> multiplies r by 10, adds n and returns n: r records the order of the calls.
std::string Tally(const std::string& name, int digit, const std::string& extra = "")
{
  // `extra` runs before the digit is recorded, so calls made inside it show up in r ahead of the
  // function's own digit. DUP2 keeps the page and slot of r under the value read for ASSIGN to
  // write through: with r = 1 and digit 2, r becomes 12.
  return "function " + name + " int()\n" + extra + "\n PUSH_GLOBAL_PAGE\n PUSH r\n DUP2\n REF\n PUSH 10\n MUL\n PUSH " +
         std::to_string(digit) + "\n ADD\n ASSIGN\n POP\n PUSH " + std::to_string(digit) + "\n RETURN\nend\n";
}

// Appends `suffix` to its own string argument, then the argument to log, and counts
// through its reference argument.
std::string Appender(const std::string& name, const std::string& suffix)
{
  // s is changed before it is logged, so a string shared between callees would carry the earlier
  // suffix into log. DUP and SP_INC raise the reference count of s before S_ADD gets it. The
  // reference argument n takes two stack places, page and slot, which REFREF reads together.
  return "function " + name + " void(s: string, n: ref int)\n PUSH_LOCAL_PAGE\n PUSH s\n REF\n S_PUSH \"" + suffix +
         "\"\n S_ADD\n POP\n PUSH_GLOBAL_PAGE\n PUSH log\n REF\n PUSH_LOCAL_PAGE\n PUSH s\n REF\n DUP\n SP_INC\n"
         " S_ADD\n POP\n PUSH_LOCAL_PAGE\n PUSH n\n REFREF\n INC\n RETURN\nend\n";
}

const std::string kD = "PUSH_GLOBAL_PAGE\nPUSH d\nREF\n";
std::string Global(const char* name) { return std::string("PUSH_GLOBAL_PAGE\nPUSH ") + name + "\nREF\n"; }
// `value` must leave exactly one number on the stack. It goes between the location and ASSIGN,
// whose own result POP removes, so the stack ends as it began.
std::string Store(const char* name, const std::string& value)
{
  return std::string("PUSH_GLOBAL_PAGE\nPUSH ") + name + "\n" + value + "ASSIGN\nPOP\n";
}
std::string Add(const std::string& target, const std::string& object, const std::string& function)
{
  return target + object + "PUSH " + function + "\nDG_ADD\n";
}
// An object of -1 marks an entry that is a plain function.
std::string AddF(const std::string& function) { return Add(kD, "PUSH -1\n", function); }
std::string NewObject(const char* global, int id)
{
  return Store(global, "PUSH S\nNEW\n") + Global(global) + "PUSH S.id\nPUSH " + std::to_string(id) + "\nASSIGN\nPOP\n";
}

// Calls the delegate pushed by `target` with delegate type `type` (arguments pushed by
// `args`) and stores the result in res.
std::string Call(const std::string& target, const std::string& type = "DI", const std::string& args = "")
{
  // Label names must differ within one program, and a program may hold several calls, as in the
  // nested test. The counter gives again1 and done1, then again2 and done2.
  static int labels = 0;
  std::string again = "again" + std::to_string(++labels), done = "done" + std::to_string(labels);
  bool keep = type != "DV" && type != "DT";  // the void types
  // The location of res goes on the stack first, because the final ASSIGN needs it under the
  // result. Each pass of the loop lets DG_CALL run one entry, and JUMP comes back for the next;
  // with none left, DG_CALL goes to the done label, leaving a result unless the type is void.
  return (keep ? "PUSH_GLOBAL_PAGE\nPUSH res\n" : "") + target + args + "DG_CALLBEGIN " + type + "\n" + again +
         ":\nDG_CALL " + type + " @" + done + "\nJUMP @" + again + "\n" + done + ":\n" + (keep ? "ASSIGN\nPOP\n" : "");
}

// Function 0 is never a delegate entry, so it is a plain filler here.
const char* const kDeclarations = R"(
function filler void()
  RETURN
end
struct S
  id: int
end
delegate DI int()
delegate DS string()
delegate DV void(s: string, n: ref int)
global d: delegate
global r: int
global res: int
global x: int
global o1: int
global o2: int
global aux: int
global held: int
global log: string
function S@hit int()
  PUSH_GLOBAL_PAGE
  PUSH r
  DUP2
  REF
  PUSH 10
  MUL
  PUSH_STRUCT_PAGE
  PUSH id
  REF
  ADD
  ASSIGN
  POP
  PUSH 0
  RETURN
end
function g1 string()
  S_PUSH "a"
  RETURN
end
function g2 string()
  S_PUSH "b"
  RETURN
end
)";

class Program {
public:
  explicit Program(const std::string& body, const std::string& functions = "")
  {
    std::string text = kDeclarations + Tally("f1", 1) + Tally("f2", 2) + Tally("f3", 3) + Tally("f4", 4) +
                       Appender("catA", "a") + Appender("catB", "b") + functions + "function main int()\n" + body +
                       "\n PUSH 0\n RETURN\nend\n";
    m_run.SetProgram(text);
    // The ASSERT macros of gtest return from the function and cannot be used in a constructor, so
    // a failed run is only recorded here and the test goes on to its own checks.
    EXPECT_TRUE(m_run.InitAndRun());
  }
  int32_t operator[](Slot g) { return m_run.Global(int32_t(g)); }
  std::string Text(int32_t page)
  {
    const korv43vm::CPage* p = m_run.Machine().Pages().GetPage(page);
    // A missing page gives a text that no test expects, so the comparison fails with a message
    // instead of reading through null.
    return p ? p->GetString() : "<no page>";
  }
  korv43vm::CPageManager& Pages() { return m_run.Machine().Pages(); }
  // Every box shown; a clean run shows only the end of main.
  std::vector<std::string> Shown() const { return m_run.Shown(); }
  testing::AssertionResult Clean() const
  {
    std::vector<std::string> shown = Shown();
    if (shown.size() == 1 && shown[0].find("main関数の処理が終わりました") != std::string::npos) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << (shown.empty() ? "nothing shown" : shown[0]);
  }

private:
  MachineRunner m_run;
};

// Each case edits d, calls it once, and compares r and the count with the list that should remain.
// In minusa, [f1, f2, f4] less [f3, f2] leaves [f1, f4], hence 14 and 2.
TEST(DelegateLists, EditsLeaveTheEntriesInCallOrder)
{
  // Builds a temporary list and leaves its number on the stack; each DUP supplies the copy that
  // DG_ADD uses up. The cases release this list with DG_POP, whereas an operand read from d gets a
  // plain POP, since d still refers to it.
  const std::string f2f3 = "DG_NEW\nDUP\nPUSH -1\nPUSH f3\nDG_ADD\nDUP\nPUSH -1\nPUSH f2\nDG_ADD\n";
  struct Case {
    const char* name;
    std::string body;
    int32_t calls, count;
  } cases[] = {
      {"set with function 0 empties", AddF("f1") + kD + "PUSH -1\nPUSH 0\nDG_SET\n", 0, 0},
      {"set replaces every entry", AddF("f1") + AddF("f2") + kD + "PUSH -1\nPUSH f3\nDG_SET\n", 3, 1},
      {"adding again moves the entry to the end", AddF("f1") + AddF("f2") + AddF("f1"), 21, 2},
      {"adding function 0 changes nothing", AddF("f1") + AddF("0"), 1, 1},
      {"erase", AddF("f1") + AddF("f2") + AddF("f3") + kD + "PUSH -1\nPUSH f2\nDG_ERASE\n", 13, 2},
      {"erase of an absent pair", AddF("f1") + kD + "PUSH -1\nPUSH f2\nDG_ERASE\n", 1, 1},
      {"clear", AddF("f1") + AddF("f2") + kD + "DG_CLEAR\n", 0, 0},
      // The source is [f3, f2]: f2 leaves its place and both come after f1 in source order.
      {"plusa", AddF("f1") + AddF("f2") + kD + f2f3 + "DG_PLUSA\nDG_POP\n", 132, 3},
      {"plusa of itself", AddF("f1") + AddF("f2") + kD + kD + "DG_PLUSA\nPOP\n", 12, 2},
      {"minusa", AddF("f1") + AddF("f2") + AddF("f4") + kD + f2f3 + "DG_MINUSA\nDG_POP\n", 14, 2},
      {"assign", AddF("f1") + kD + f2f3 + "DG_ASSIGN\nDG_POP\n", 32, 2},
      {"a copy is independent", AddF("f1") + kD + "DG_COPY\nDUP\nPUSH -1\nPUSH f2\nDG_ADD\nDG_POP\n", 1, 1},
      {"new from method",
       NewObject("o1", 7) + kD + Global("o1") + "PUSH S@hit\nDG_NEW_FROM_METHOD\nDG_ASSIGN\nDG_POP\n", 7, 1},
      {"new is empty", kD + "DG_NEW\nDG_ASSIGN\nDG_POP\n", 0, 0},
      {"methods of two objects are two entries",
       NewObject("o1", 7) + NewObject("o2", 8) + Add(kD, Global("o1"), "S@hit") + Add(kD, Global("o2"), "S@hit"), 78,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(c.body + Call(kD) + Store("aux", kD + "DG_NUMOF\n"));
    EXPECT_EQ(p[kR], c.calls);
    EXPECT_EQ(p[kAux], c.count);
    EXPECT_TRUE(p.Clean());
  }
}

TEST(DelegateLists, AnEntryOfAReleasedObjectIsSkippedEvenWhenItsNumberIsReused)
{
  const std::string setup = NewObject("o1", 7) + NewObject("o2", 8) + Add(kD, Global("o1"), "S@hit") +
                            Add(kD, Global("o2"), "S@hit") + Global("o1") + "DELETE\n" + NewObject("aux", 9);
  // DG_EXIST comes before the call, so it meets the list before any call has passed over the dead
  // entry. The number and method asked for equal those of that entry, yet the answer must be 0.
  Program p(setup + Store("x", kD + Global("aux") + "PUSH S@hit\nDG_EXIST\n") + Call(kD) +
            Store("held", kD + "DG_NUMOF\n"));
  ASSERT_EQ(p[kAux], p[kO1]);  // the new object took the released number
  EXPECT_EQ(p[kR], 8);
  EXPECT_EQ(p[kX], 0);
  EXPECT_EQ(p[kHeld], 1);
  EXPECT_TRUE(p.Clean());
}

TEST(DelegateLists, ExistenceTest)
{
  Program p(AddF("f1") + Store("x", kD + "PUSH -1\nPUSH f1\nDG_EXIST\n") +
            Store("aux", kD + "PUSH -1\nPUSH f2\nDG_EXIST\n"));
  EXPECT_EQ(p[kX], 1);
  EXPECT_EQ(p[kAux], 0);
}

TEST(DelegateCalls, ResultIsTheLastCalleesOrTheDummy)
{
  // res starts at -1, so the check passes only if the call itself stores the number of a page that
  // Text can read.
  Program empty(Store("res", "PUSH -1\n") + Call(kD, "DS"));
  EXPECT_EQ(empty.Text(empty[kRes]), "");
  EXPECT_TRUE(empty.Clean());

  Program ints(AddF("f1") + AddF("f2") + Call(kD));
  EXPECT_EQ(ints[kRes], 2);
  EXPECT_EQ(ints[kR], 12);

  Program texts(AddF("g1") + AddF("g2") + Call(kD, "DS"));
  EXPECT_EQ(texts.Text(texts[kRes]), "b");
  EXPECT_TRUE(texts.Clean());
}

TEST(DelegateCalls, EmptyIntDelegateYieldsZero)
{
  // The 5 shows that the 0 was written by the call and is not just an initial value.
  Program p(Store("res", "PUSH 5\n") + Call(kD));
  EXPECT_EQ(p[kRes], 0);
}

// With separate copies the callees log qa and qb; one shared string would have become qab by the
// second call and given qaqab.
TEST(DelegateCalls, EachCalleeGetsItsOwnCopyOfAStringArgument)
{
  // The same call on an empty delegate gives the page count to compare with. Both programs have
  // the same globals and functions, so a higher count points to argument copies.
  const size_t before = [] {
    Program p(Call(kD, "DV", "S_PUSH \"q\"\nPUSH_GLOBAL_PAGE\nPUSH r\n"));
    return size_t(p.Pages().CountPages());
  }();
  Program p(AddF("catA") + AddF("catB") + Call(kD, "DV", "S_PUSH \"q\"\nPUSH_GLOBAL_PAGE\nPUSH r\n"));
  EXPECT_EQ(p.Text(p[kLog]), "qaqb");
  EXPECT_EQ(p[kR], 2);  // a reference argument reaches the same variable from every callee
  EXPECT_EQ(size_t(p.Pages().CountPages()), before);  // no argument copy is left behind
  EXPECT_TRUE(p.Clean());
}

TEST(DelegateCalls, EachCalleeGetsItsOwnCopyOfAStructArgument)
{
  // Each callee adds 1 to its object's id and records the id it sees.
  auto bump = [](const char* name) {
    return std::string("function ") + name +
           " void(o: S)\n PUSH_LOCAL_PAGE\n PUSH o\n REF\n PUSH S.id\n DUP2\n REF\n PUSH 1\n ADD\n ASSIGN\n"
           " POP\n PUSH_GLOBAL_PAGE\n PUSH r\n DUP2\n REF\n PUSH 10\n MUL\n PUSH_LOCAL_PAGE\n PUSH o\n REF\n"
           " PUSH S.id\n REF\n ADD\n ASSIGN\n POP\n RETURN\nend\n";
  };
  // The caller hands over a reference of its own, as a by-value argument does.
  Program p(NewObject("o1", 3) + AddF("bumpA") + AddF("bumpB") + Call(kD, "DT", Global("o1") + "DUP\nSP_INC\n"),
            "delegate DT void(o: S)\n" + bump("bumpA") + bump("bumpB"));
  EXPECT_EQ(p[kR], 44);  // a shared object would have shown 45
  EXPECT_TRUE(p.Clean());
}

// The list is [f1, e, f3], and e edits it before recording its 2. A call runs only the entries it
// began with: additions wait, removals ahead are honoured, and a removal at or behind the running
// entry must not cause the next one to be skipped. After e adds f1 again the list is [e, f3, f1];
// f3 still runs and f1 does not, hence 123 and 3.
TEST(DelegateCalls, EditsOfTheDelegateDuringItsCall)
{
  auto erase = [](const std::string& function) { return kD + "PUSH -1\nPUSH " + function + "\nDG_ERASE\n"; };
  struct Case {
    const char* name;
    std::string setup, callee;
    int32_t calls, countAfter;
  } cases[] = {
      {"erasing the running entry", "", erase("e"), 123, 2},
      {"erasing an entry already called", "", erase("f1"), 123, 2},
      {"erasing an entry not yet called", "", erase("f3"), 12, 2},
      {"clear ends the call", "", kD + "DG_CLEAR\n", 12, 0},
      {"set ends the call", "", kD + "PUSH -1\nPUSH f4\nDG_SET\n", 12, 1},
      {"an added entry waits for the next call", "", AddF("f4"), 123, 4},
      {"adding an entry already called moves it", "", AddF("f1"), 123, 3},
      // Every entry is moved to the end, after this call's share: f3 waits as well.
      {"plusa of the delegate itself", "", kD + kD + "DG_PLUSA\nPOP\n", 12, 3},
      {"adding an entry not yet called moves it past the call", "", AddF("f3"), 12, 3},
      {"minusa of the delegate itself", "", kD + kD + "DG_MINUSA\nPOP\n", 12, 0},
      // Counting drops the dead first entry while the call is past it.
      {"counting drops a released object", NewObject("o1", 7),
       Global("o1") + "DELETE\n" + Store("aux", kD + "DG_NUMOF\n"), 723, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the case with a setup needs an object as its first entry; there S@hit with id 7
    // replaces f1, so r starts with 7.
    bool object = !c.setup.empty();
    Program p(c.setup + (object ? Add(kD, Global("o1"), "S@hit") : AddF("f1")) + AddF("e") + AddF("f3") + Call(kD) +
                  Store("held", kD + "DG_NUMOF\n"),
              Tally("e", 2, c.callee));
    EXPECT_EQ(p[kR], c.calls);
    EXPECT_EQ(p[kHeld], c.countAfter);
    EXPECT_TRUE(p.Clean());
  }
}

TEST(DelegateCalls, DroppingTheDelegateInsideItsOwnCallKeepsTheListUntilTheCallEnds)
{
  // The callee drops the last reference and makes a new delegate, which would take the
  // number of a freed list.
  const std::string dropper = Global("held") + "DG_POP\n" + Store("aux", "DG_NEW\n");
  Program p(Store("held", "DG_NEW\n") + Add(Global("held"), "PUSH -1\n", "e") + Add(Global("held"), "PUSH -1\n", "f3") +
                Call(Global("held")),
            Tally("e", 2, dropper));
  EXPECT_EQ(p[kR], 23);
  // Different numbers show that the list still held its page while e created the new one.
  EXPECT_NE(p[kAux], p[kHeld]);
  EXPECT_EQ(p.Pages().GetPage(p[kHeld]), nullptr);  // freed once the call was over
  EXPECT_TRUE(p.Clean());
}

TEST(DelegateCalls, NestedCallsOfTheSameDelegate)
{
  // e calls the delegate again once (guarded by x): the inner call runs the whole list.
  const std::string again = Global("x") + "JUMPNZ @skip\n" + Store("x", "PUSH 1\n") + Call(kD) + "skip:\n";
  // r grows as 1, 11, 112, 1123 up to the end of the inner call, where e finds x set and only
  // records its 2; the outer e then gives 11232 and the outer f3 112323. x must be set before the
  // inner call, or e would call itself without end.
  Program p(AddF("f1") + AddF("e") + AddF("f3") + Call(kD), Tally("e", 2, again));
  EXPECT_EQ(p[kR], 112323);  // 1, then inside e: 1 and 3, then e's own 2, then 3
  EXPECT_TRUE(p.Clean());
}

TEST(DelegateNames, FunctionByNameWhenItsSignatureMatches)
{
  struct Case {
    const char* text;
    const char* type;
    bool found;
  } cases[] = {{"f1", "DI", true}, {"S@hit", "DI", true},    {"f1", "DS", false},
               {"g1", "DS", true}, {"nothing", "DI", false}, {"F1", "DI", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.type);
    std::string name = c.text;
    // The number from the lookup is compared with the one the assembler gives for the same name.
    // That PUSH is added only when a match is due, as nothing and F1 name no function.
    Program p(Store("x", "S_PUSH \"" + name + "\"\nPUSH " + c.type + "\nDG_STR_TO_METHOD\n") +
              (c.found ? Store("aux", "PUSH " + name + "\n") : ""));
    EXPECT_EQ(p[kX], c.found ? p[kAux] : 0);
    if (c.found) {
      EXPECT_GT(p[kX], 0);
    }
    EXPECT_TRUE(p.Clean());
  }
}

// Texts are matched as a part of the first box, so a case may give just the start of a message.
// DG_SET accepts catA, and only DG_CALL refuses it, since its two parameters do not fit DI.
TEST(DelegateErrors, ReportsNameTheInstructionAndHalt)
{
  struct Case {
    const char* name;
    std::string body, text;
  } cases[] = {
      {"object that is no page", kD + "PUSH 9999\nPUSH f1\nDG_ADD\n",
       "【 DG_ADD 】命令\n構造体ページ取得エラー\nページ番号 = 9999"},
      {"delegate that is no page", "PUSH 12345\nPUSH -1\nPUSH f1\nDG_SET\n",
       "【 DG_SET 】命令\nページ取得エラー\nページ番号 = 12345"},
      {"a page of another kind", Global("log") + "DG_NUMOF\n", "【 DG_NUMOF 】命令\nページ取得エラー"},
      {"pop of no page", "PUSH 4321\nDG_POP\n", "delegateページの削除に失敗しました\nページ番号 = 4321"},
      {"unknown delegate type", kD + "DG_CALLBEGIN 99\n", "delegate型情報取得エラー\ndelegate型番号 = 99"},
      {"call step without a call", "PUSH 0\nDG_CALL DI @end\nend:\n", "【 DG_CALL 】命令"},
      {"an entry of another shape", kD + "PUSH -1\nPUSH catA\nDG_SET\n" + Call(kD),
       "【 DG_CALL 】命令\n関数の呼び出しに失敗しました"},
      {"assign from no page", kD + "PUSH 777\nDG_ASSIGN\n", "【 DG_ASSIGN 】命令\nページ取得エラー\nページ番号 = 777"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(c.body + Store("x", "PUSH 1\n"));
    std::vector<std::string> shown = p.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find(c.text), std::string::npos) << shown[0];
    EXPECT_EQ(p[kX], 0);  // halted at the failing instruction
  }
}

}  // namespace
