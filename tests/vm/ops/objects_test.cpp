// Struct copies, and arrays whose elements are pages (strings, structs, delegate
// lists): values pushed for them are temporaries that the array takes over or drops,
// removed elements are released, and script comparison functions see the elements.
#include <gtest/gtest.h>

#include "tests/vm/ops/arrays_support.h"

using namespace ops_test;

namespace {

// x is slot 0 of P, so SetX, X, byx and samex reach it by that number, and P has to stay the first
// struct because one expected error text contains StructNumber = 0. tens compares only the tens,
// so 12 and 11 are equal, and it counts its runs in calls. clear and grow edit the global a while
// it is being sorted.
const char kStructDeclarations[] = R"(
  struct P
    x: int
    name: string
  end
  global p: P
  global q: P
  global ps: P[]
  global s: string[]
  global d: delegate[]
  global calls: int
  global a: int[]
  ; function 0 stands for the natural order, so no comparison may have that number
  function zero void()
    RETURN
  end
  function desc bool(l: int, r: int)
    PUSH_LOCAL_PAGE
    PUSH l
    REF
    PUSH_LOCAL_PAGE
    PUSH r
    REF
    GT
    RETURN
  end
  function tens bool(l: int, r: int)
    PUSH_GLOBAL_PAGE
    PUSH calls
    INC
    PUSH_LOCAL_PAGE
    PUSH l
    REF
    PUSH 10
    DIV
    PUSH_LOCAL_PAGE
    PUSH r
    REF
    PUSH 10
    DIV
    LT
    RETURN
  end
  function never bool(l: int, r: int)
    PUSH 0
    RETURN
  end
  function byx bool(l: P, r: P)
    PUSH_LOCAL_PAGE
    PUSH l
    REF
    PUSH 0
    REF
    PUSH_LOCAL_PAGE
    PUSH r
    REF
    PUSH 0
    REF
    LT
    RETURN
  end
  function samex bool(v: P, e: P)
    PUSH_LOCAL_PAGE
    PUSH v
    REF
    PUSH 0
    REF
    PUSH_LOCAL_PAGE
    PUSH e
    REF
    PUSH 0
    REF
    EQ
    RETURN
  end
  function clear bool(l: int, r: int)
    PUSH_GLOBAL_PAGE
    PUSH a
    A_FREE
    PUSH 1
    RETURN
  end
  function grow bool(l: int, r: int)
    PUSH_GLOBAL_PAGE
    PUSH a
    PUSH 0
    A_PUSHBACK
    PUSH 1
    RETURN
  end
  function P@scaled bool(l: int, r: int)
    PUSH_LOCAL_PAGE
    PUSH l
    REF
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    MUL
    PUSH_LOCAL_PAGE
    PUSH r
    REF
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    MUL
    LT
    RETURN
  end
  function textdesc bool(l: string, r: string)
    PUSH_LOCAL_PAGE
    PUSH l
    S_REF
    PUSH_LOCAL_PAGE
    PUSH r
    S_REF
    S_GT
    RETURN
  end
)";

// Runs after a case's own code so that the arrays give back their element pages; pages above the
// baseline are then leaks. p and q need no release, as the baseline program holds them too.
const std::string kFreeStructs = Op("ps", "A_FREE") + Op("s", "A_FREE") + Op("d", "A_FREE") + Op("a", "A_FREE");

std::string SetX(const std::string& global, int32_t x)
{
  return Page(global) + "PUSH 0\nPUSH " + N(x) + "\nASSIGN\nPOP\n";
}
std::string X(const std::string& structPage) { return structPage + "PUSH 0\nREF\n"; }
// Two reads in a row: the slot of ps holds the element's page number, and x is read from that
// page.
std::string ElementX(int32_t k) { return X(Page("ps") + "PUSH " + N(k) + "\nREF\n"); }
// Appends a copy of p with x set.
std::string PushP(int32_t x) { return SetX("p", x) + Var("ps") + Var("p") + "SR_REF P\nA_PUSHBACK\n"; }
std::string PushText(const char* text) { return Var("s") + "S_PUSH \"" + std::string(text) + "\"\nA_PUSHBACK\n"; }
std::string FindText(const char* text, int32_t from = 0, int32_t end = 99)
{
  // The default end of 99 lies past the arrays searched here, so the whole array is covered. -1
  // stands for no object and function 0 for the natural order; the result is an index, or -1 if
  // nothing matches.
  return Var("s") + "PUSH " + N(from) + "\nPUSH " + N(end) + "\nS_PUSH \"" + text + "\"\nPUSH -1\nPUSH 0\nA_FIND\n";
}
std::string Sort(const std::string& name, const std::string& function)
{
  // `function` is pasted in as text, so it may be a name, 0 for the natural order, or a number
  // such as 999 that belongs to no function.
  return Var(name) + "PUSH -1\nPUSH " + function + "\nA_SORT\n";
}

// In the first case the copy gets x = 6 while p keeps 4; SWAP puts the copy's page number above
// the value read, so that SR_POP releases the page and leaves 6 behind. In the string fill case
// the range from 1 with 5 elements is cut to the three allocated ones, so the count is 2, z is
// found at 1, and index 0 is untouched.
TEST(PageElements, ValuesAreTakenOverOrDroppedAndNothingLeaks)
{
  // An empty body shows how many pages the globals alone take, which is the count each case must
  // return to.
  Outcome baseline = RunProgram(kStructDeclarations, "");
  ASSERT_FALSE(baseline.halted()) << baseline.error();
  const Case cases[] = {
      {"struct copy by reference",
       SetX("p", 4) + Var("p") + "SR_REF P\nDUP\n" + "PUSH 0\nPUSH 6\nASSIGN\nPOP\n" + X("DUP\n") + "SWAP\nSR_POP\n" +
           X(Page("p")),
       {6, 4}},
      {"struct copy of a page", SetX("p", 4) + Page("p") + "SR_REF2 P\n" + X("DUP\n") + "SWAP\nSR_POP\n", {4}},
      {"struct assignment pushes the source",
       SetX("p", 8) + Page("q") + Page("p") + "PUSH 0\nSR_ASSIGN\n" + Page("p") + "EQ\n" + X(Page("q")),
       {1, 8}},
      {"struct push back", PushP(3) + PushP(1) + ElementX(0) + ElementX(1), {3, 1}},
      {"struct fill",
       PushP(1) + PushP(2) + SetX("p", 7) + Var("ps") + "PUSH 0\nPUSH 5\n" + Var("p") + "SR_REF P\nA_FILL\n" +
           ElementX(1),
       {2, 7}},
      {"struct erase", PushP(1) + PushP(2) + Var("ps") + "PUSH 0\nA_ERASE\n" + ElementX(0), {1, 2}},
      {"struct insert takes the value over",
       PushP(1) + Var("ps") + "PUSH 0\n" + Var("p") + "SR_REF P\nA_INSERT\n" + Var("ps") + "PUSH 1\nA_ERASE\n",
       {1}},
      {"struct pop back", PushP(1) + PushP(2) + Op("ps", "A_POPBACK") + Numof("ps", 1), {1}},
      {"string push back and find", PushText("b") + PushText("a") + FindText("a") + FindText("c"), {1, -1}},
      {"string fill copies and drops",
       Alloc("s", {3}) + Var("s") + "PUSH 1\nPUSH 5\nS_PUSH \"z\"\nA_FILL\n" + FindText("z") + FindText("", 0, 1),
       {2, 1, 0}},
      {"string insert and erase",
       PushText("a") + Var("s") + "PUSH 0\nS_PUSH \"b\"\nA_INSERT\n" + FindText("b") + Var("s") + "PUSH 0\nA_ERASE\n" +
           FindText("b"),
       {0, 1, -1}},
      {"string insert into an unallocated array", Var("s") + "PUSH 5\nS_PUSH \"b\"\nA_INSERT\n" + FindText("b"), {0}},
      {"string copy",
       PushText("a") + PushText("b") + Var("s") + "PUSH 0\n" + Page("s") + "PUSH 1\nPUSH 1\nA_COPY\n" + FindText("a"),
       {1, -1}},
      {"delegate push back",
       Var("d") + "DG_NEW\nA_PUSHBACK\n" + Var("d") + "DG_NEW\nA_PUSHBACK\n" + Numof("d", 1),
       {2}},
      {"delegate insert and erase",
       Var("d") + "PUSH 0\nDG_NEW\nA_INSERT\n" + Var("d") + "PUSH 0\nDG_NEW\nA_INSERT\n" + Var("d") +
           "PUSH 0\nA_ERASE\n" + Numof("d", 1),
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunProgram(kStructDeclarations, c.body + kFreeStructs);
    EXPECT_FALSE(o.halted()) << o.error();
    EXPECT_EQ(o.stack, c.stack);
    // Equality catches both errors: more pages mean that a temporary was not released, fewer that
    // a page still in use was.
    EXPECT_EQ(o.pages, baseline.pages) << "pages left behind";
  }
}

// P@scaled multiplies both sides by the x of the object given to A_SORT; with x = -1 the smaller
// product belongs to the larger number, so 1, 3, 2 becomes 3, 2, 1. The struct search passes p
// itself and no copy, so the page count also shows that A_FIND does not release it.
TEST(PageElements, SortsAndSearchesWithScriptComparisons)
{
  Outcome baseline = RunProgram(kStructDeclarations, "");
  const Case cases[] = {
      {"ints through a script", Ints("a", {1, 3, 2}) + Sort("a", "desc") + Dump("a", 3), {3, 2, 1}},
      // Equal tens keep their order; sorted input needs one call per element after the first.
      {"stable", Ints("a", {21, 12, 25, 11, 13}) + Sort("a", "tens") + Dump("a", 5), {12, 11, 13, 21, 25}},
      {"sorted input", Ints("a", {1, 2, 3, 4}) + Sort("a", "tens") + "PUSH_GLOBAL_PAGE\nPUSH calls\nREF\n", {3}},
      {"a method of an object",
       SetX("p", -1) + Ints("a", {1, 3, 2}) + Var("a") + Page("p") + "PUSH P@scaled\nA_SORT\n" + Dump("a", 3),
       {3, 2, 1}},
      {"a comparison that is never true", Ints("a", {3, 1, 2}) + Sort("a", "never") + Dump("a", 3), {3, 1, 2}},
      {"strings in byte order",
       PushText("b") + PushText("ab") + PushText("a") + Sort("s", "0") + FindText("a") + FindText("ab") + FindText("b"),
       {0, 1, 2}},
      {"strings through a script",
       PushText("b") + PushText("ab") + PushText("a") + Sort("s", "textdesc") + FindText("a") + FindText("ab") +
           FindText("b"),
       {2, 1, 0}},
      {"structs through a script",
       PushP(3) + PushP(1) + PushP(2) + Sort("ps", "byx") + ElementX(0) + ElementX(1) + ElementX(2),
       {1, 2, 3}},
      {"struct search through a script",
       PushP(3) + PushP(1) + PushP(1) + SetX("p", 1) + Var("ps") + "PUSH 0\nPUSH 9\n" + Page("p") +
           "PUSH -1\nPUSH samex\nA_FIND\n" + Var("ps") + "PUSH 2\nPUSH 9\n" + Page("p") +
           "PUSH -1\nPUSH samex\nA_FIND\n",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunProgram(kStructDeclarations, c.body + kFreeStructs);
    EXPECT_FALSE(o.halted()) << o.error();
    EXPECT_EQ(o.stack, c.stack);
    EXPECT_EQ(o.pages, baseline.pages) << "pages left behind";
  }
}

// A reversed array of 64 costs 255 comparisons, where exchanging neighbours took 2016; equal
// keys keep their order all the same.
TEST(PageElements, ASortTakesNLogNComparisons)
{
  std::vector<int32_t> reversed;
  // The tens run from 63 down to 0 and all differ. The last digit, 1 for multiples of 3, plays no
  // part in the comparison and only has to travel with its number, as in 631 for k = 63.
  for (int32_t k = 63; k >= 0; --k) reversed.push_back(k * 10 + (k % 3 == 0 ? 1 : 0));
  // The counter is pushed before the dump, so the expected list starts with the number of calls.
  // It is an exact count, so a changed sort method can fail here even when the order is right.
  std::vector<int32_t> stack = {255};
  for (int32_t k = 0; k < 64; ++k) stack.push_back(k * 10 + (k % 3 == 0 ? 1 : 0));
  Outcome o = RunProgram(kStructDeclarations, Ints("a", reversed) + Sort("a", "tens") + "PUSH_GLOBAL_PAGE\nPUSH calls\nREF\n" +
                                            Dump("a", 64) + kFreeStructs);
  EXPECT_FALSE(o.halted()) << o.error();
  EXPECT_EQ(o.stack, stack);
  // Ties of tens: each group keeps its input order.
  Outcome ties = RunProgram(kStructDeclarations, Ints("a", {35, 21, 31, 12, 25, 11, 13, 30}) + Sort("a", "tens") +
                                               Dump("a", 8) + kFreeStructs);
  // Tens 1 gives 12, 11, 13, tens 2 gives 21, 25 and tens 3 gives 35, 31, 30, each in input order.
  EXPECT_EQ(ties.stack, (std::vector<int32_t>{12, 11, 13, 21, 25, 35, 31, 30}));
}

TEST(PageElements, AComparisonThatChangesTheArrayEndsTheSort)
{
  // clear frees the array during the first comparison, so the sort must not write its elements
  // back.
  Outcome cleared = RunProgram(kStructDeclarations, Ints("a", {3, 1, 2}) + Sort("a", "clear") + Numof("a", 1));
  EXPECT_FALSE(cleared.halted()) << cleared.error();
  EXPECT_EQ(cleared.stack, std::vector<int32_t>{0});
  // The first call grows the array; the elements stay where they were.
  Outcome grown = RunProgram(kStructDeclarations, Ints("a", {3, 1, 2}) + Sort("a", "grow") + Dump("a", 4));
  EXPECT_FALSE(grown.halted()) << grown.error();
  // The 0 at the end was pushed by grow, and 3, 1, 2 are still unsorted because the sort gave up.
  EXPECT_EQ(grown.stack, (std::vector<int32_t>{3, 1, 2, 0}));
}

TEST(ObjectErrors, FailuresReportWithTheirTexts)
{
  // The SR_REF cases fail one step further each time: 99 is no page, then the global page has no
  // slot 99, then the slot exists but holds 99, which names no page to copy. Sorting {2, 1} needs
  // a comparison, so the missing function 999 is looked up and reported by the subroutine call,
  // not under the name A_SORT.
  const ErrorCase cases[] = {
      {"sr_pop", "PUSH 99\nSR_POP", "存在しない構造体ページを削除しようとしている：命令コード【 SR_POP 】"},
      {"sr_assign", Page("p") + "PUSH 99\nPUSH 0\nSR_ASSIGN",
       "構造体のコピーに失敗しました：命令コード【 SR_ASSIGN 】"},
      {"sr_ref page", "PUSH 99\nPUSH 0\nSR_REF P", "ページの取得に失敗：命令コード【 SR_REF 】"},
      {"sr_ref slot", "PUSH_GLOBAL_PAGE\nPUSH 99\nSR_REF P", "構造体ページ番号の取得に失敗：命令コード【 SR_REF 】"},
      {"sr_ref source", "PUSH_GLOBAL_PAGE\nPUSH calls\nPUSH 99\nASSIGN\nPOP\nPUSH_GLOBAL_PAGE\nPUSH calls\nSR_REF P",
       "構造体のコピー生成に失敗：命令コード【 SR_REF 】"},
      {"sr_ref2", "PUSH 99\nSR_REF2 P",
       "構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = 99, StructNumber = 0"},
      {"sort with a missing function", Ints("a", {2, 1}) + Sort("a", "999"),
       "【 RunSubrutine 】命令\n関数情報の取得に失敗しました。関数番号 = 999"},
      {"sort of a string element that names no page",
       Alloc("s", {2}) + Page("s") + "PUSH 1\nPUSH 99\nASSIGN\nPOP\n" + Sort("s", "0"),
       "文字列ページ【 99 】の取得に失敗しました"},
      {"find of a string that names no page", Var("s") + "PUSH 0\nPUSH 9\nPUSH 99\nPUSH -1\nPUSH 0\nA_FIND",
       "【 A_FIND 】命令\n検索するページの取得に失敗しました"},
      {"find in a delegate array", Var("d") + "PUSH 0\nPUSH 9\nPUSH 0\nPUSH -1\nPUSH 0\nA_FIND",
       "配列検索出来ない型【 66 】です"},
      {"fill of a delegate array", Var("d") + "PUSH 0\nPUSH 1\nPUSH 0\nA_FILL",
       "配列のＦＩＬＬに失敗：命令コード【 A_FILL 】"},
      {"insert into an empty row", Alloc("a", {2, 0}) + Page("a") + "PUSH 0\nPUSH 0\nPUSH 5\nA_INSERT",
       "【 A_INSERT 】命令\n配列構造体の取得に失敗１"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunProgram(kStructDeclarations, c.body);
    // Exactly one box means that the error was shown and nothing came after it.
    ASSERT_EQ(o.shown.size(), 1u);
    // rfind with position 0 matches only at the start of the text, so details may follow the
    // expected message.
    EXPECT_EQ(o.error().rfind(c.message, 0), 0u) << o.error();
  }
}

}  // namespace
