/*
 * Runs short listings of array instructions on the machine and compares what is left: the value
 * stack, the number of live pages and the dialog texts. Bodies are joined from the snippets in
 * arrays_support.h, and RunProgram wraps each in a main function and runs it on a new machine, so
 * rows share no state. RunTable handles programs that reach the end of main, RunErrors those that
 * an instruction stops with a report. Expected stacks are written bottom first, so they list
 * results in the order the instructions pushed them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/vm/ops/arrays_support.h"

using namespace ops_test;

namespace {

// The declaration order fixes the slots: a is 0, b is 1, f is 2, t is 3. The error tables use slot
// numbers, so new globals belong at the end.
const char kInts[] = "global a: int[]\nglobal b: int[]\nglobal f: float[]\nglobal t: bool[]\n";

// A_FREE pushes nothing and accepts an unallocated array, so this can follow any body without
// disturbing its expected stack.
const std::string kFreeAll = Op("a", "A_FREE") + Op("b", "A_FREE") + Op("f", "A_FREE") + Op("t", "A_FREE");

// Each case ends by freeing every array, so the pages alive afterwards are those of
// the globals alone.
void RunTable(const std::string& declarations, const std::vector<Case>& cases, const std::string& freeAll = kFreeAll)
{
  // An empty body gives the page count of the declarations alone, which each case must return to.
  Outcome baseline = RunProgram(declarations, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunProgram(declarations, c.body + freeAll);
    // Reaching the end of main also shows a dialog, the one halted() looks for, so the check is
    // for that single text and not for silence.
    EXPECT_FALSE(o.halted()) << o.error();
    EXPECT_EQ(o.stack, c.stack);
    EXPECT_EQ(o.pages, baseline.pages) << "pages left behind";
  }
}

// Dimensions count from 1: for sizes 2 and 3, A_NUMOF gives 2 for d = 1 and 3 for d = 2. A
// one-dimensional array gives its size for whatever d it is asked, 7 and -1 included.
TEST(ArrayShape, AllocationSizesAndEmptiness)
{
  // In the sub-array row the reference is slot 1 of a's own page, which is its second row. That
  // row is one-dimensional, so the 0 given as dimension is ignored and the answer is 3.
  RunTable(
      kInts,
      {
          {"two dimensions", Alloc("a", {2, 3}) + Numof("a", 1) + Numof("a", 2), {2, 3}},
          {"sub-arrays have the inner size", Alloc("a", {2, 3}) + Page("a") + "PUSH 1\nPUSH 0\nA_NUMOF\n", {3}},
          {"four dimensions", Alloc("a", {2, 3, 4, 5}) + Numof("a", 1) + Numof("a", 4), {2, 5}},
          {"one dimension ignores d", Alloc("a", {5}) + Numof("a", 1) + Numof("a", 7) + Numof("a", -1), {5, 5, 5}},
          {"unallocated", Numof("a", 1) + Op("a", "A_EMPTY"), {0, 1}},
          {"outer size 0 stays unallocated", Alloc("a", {0, 3}) + Numof("a", 1) + Op("a", "A_EMPTY"), {0, 1}},
          {"realloc of an allocated array", Alloc("a", {3, 2}) + Alloc("a", {4}) + Numof("a", 1), {4}},
          {"not empty", Alloc("a", {1}) + Op("a", "A_EMPTY"), {0}},
          {"free", Alloc("a", {2, 2}) + Op("a", "A_FREE") + Numof("a", 1) + Op("a", "A_FREE"), {0}},
          {"realloc grows with zeros",
           Ints("a", {1, 2}) + Var("a") + "PUSH 4\nPUSH 1\nA_REALLOC\n" + Dump("a", 4),
           {1, 2, 0, 0}},
          {"realloc shrinks", Ints("a", {1, 2, 3}) + Var("a") + "PUSH 1\nPUSH 1\nA_REALLOC\n" + Numof("a", 1), {1}},
          {"realloc to 0 frees", Ints("a", {1, 2}) + Var("a") + "PUSH 0\nPUSH 1\nA_REALLOC\n" + Numof("a", 1), {0}},
          {"realloc allocates", Var("a") + "PUSH 2\nPUSH 1\nA_REALLOC\n" + Numof("a", 1), {2}},
      });
}

TEST(ArrayShape, DeepCopyIsIndependent)
{
  // The copy keeps the value the source had when it was made.
  auto cell = [](const std::string& page) { return page + "PUSH 1\nREF\nPUSH 1\n"; };
  // The listing sets a[1][1] to 7, makes the copy, and swaps the copy's page above the size of its
  // row 0. It then sets a[1][1] to 9 and reads that cell from the copy and from a. The stack ends
  // as 2, the copy's page, 7, 9. A copy that shared its rows with the source would read 9 twice.
  std::string body = Alloc("a", {2, 2}) + cell(Page("a")) + "PUSH 7\nASSIGN\nPOP\n" + Page("a") + "A_TEMP\n" +
                     "DUP\nPUSH 0\nPUSH 1\nA_NUMOF\nSWAP\n" +  // size of the copy's row 0
                     cell(Page("a")) + "PUSH 9\nASSIGN\nPOP\n" + cell("DUP\n") + "REF\n" + cell(Page("a")) + "REF\n";
  // Run without RunTable because the body leaves both a and the copy allocated, and the copy's
  // page number on the stack is not a value to compare.
  Outcome o = RunProgram(kInts, body);
  EXPECT_FALSE(o.halted()) << o.error();
  ASSERT_EQ(o.stack.size(), 4u);
  EXPECT_EQ(o.stack[0], 2);
  EXPECT_EQ(o.stack[2], 7);  // the copy
  EXPECT_EQ(o.stack[3], 9);  // the source
}

TEST(ArrayRanges, CopyAndFillClipTheirRanges)
{
  std::string five = Ints("a", {1, 2, 3, 4, 5});
  // A_COPY pushes the number of elements really copied. Clipping keeps source and target aligned:
  // from source -2 with count 5, the first two positions are skipped on both sides, so b[2] to
  // b[4] receive 1, 2, 3 and the result is 3.
  auto copy = [](int32_t j, const char* src, int32_t k, int32_t n) {
    return Var("b") + "PUSH " + N(j) + "\n" + Page(src) + "PUSH " + N(k) + "\nPUSH " + N(n) + "\nA_COPY\n";
  };
  // A_FILL also pushes its clipped count: from -1 with count 3, only indexes 0 and 1 exist, so the
  // result is 2.
  auto fill = [](int32_t j, int32_t n, int32_t v) {
    return Var("a") + "PUSH " + N(j) + "\nPUSH " + N(n) + "\nPUSH " + N(v) + "\nA_FILL\n";
  };
  // Source and target are the same array. Copying 4 elements from index 0 to 1 must give 1, 1, 2,
  // 3, 4; a plain ascending loop would spread the first 1 over everything.
  auto selfCopy = [](int32_t j, int32_t k, int32_t n) {
    return Var("a") + "PUSH " + N(j) + "\n" + Page("a") + "PUSH " + N(k) + "\nPUSH " + N(n) + "\nA_COPY\n";
  };
  RunTable(
      kInts,
      {
          {"negative source index", five + Alloc("b", {5}) + copy(0, "a", -2, 5) + Dump("b", 5), {3, 0, 0, 1, 2, 3}},
          {"negative target index", five + Alloc("b", {5}) + copy(-1, "a", 0, 3) + Dump("b", 5), {2, 2, 3, 0, 0, 0}},
          {"count clipped to the target", five + Alloc("b", {3}) + copy(1, "a", 0, 9) + Dump("b", 3), {2, 0, 1, 2}},
          {"nothing to copy", five + Alloc("b", {3}) + copy(0, "a", 5, 2), {0}},
          {"overlap to a later index", five + selfCopy(1, 0, 4) + Dump("a", 5), {4, 1, 1, 2, 3, 4}},
          {"overlap to an earlier index", five + selfCopy(0, 1, 4) + Dump("a", 5), {4, 2, 3, 4, 5, 5}},
          {"fill from -1", Alloc("a", {4}) + fill(-1, 3, 7) + Dump("a", 4), {2, 7, 7, 0, 0}},
          {"fill past the end", Alloc("a", {4}) + fill(2, 9, 7) + Dump("a", 4), {2, 0, 0, 7, 7}},
          {"fill of an unallocated array", fill(0, 3, 7), {0}},
      });
}

TEST(ArrayEdits, EraseInsertPushPopReverse)
{
  // A_ERASE pushes 1 when it removed an element and 0 when the index was outside the array, as for
  // 3 and -1 with three elements.
  auto erase = [](int32_t k) { return Var("a") + "PUSH " + N(k) + "\nA_ERASE\n"; };
  // A_INSERT pushes nothing and clamps its index: -3 inserts at the front, 10 after the last
  // element.
  auto insert = [](int32_t k, int32_t v) { return Var("a") + "PUSH " + N(k) + "\nPUSH " + N(v) + "\nA_INSERT\n"; };
  auto push = [](int32_t v) { return Var("a") + "PUSH " + N(v) + "\nA_PUSHBACK\n"; };
  std::string three = Ints("a", {1, 2, 3});
  // Erasing a row must release the row's page as well, which only the page count in RunTable can
  // show. Erasing the last element leaves an array that counts 0 and can still be inserted into.
  RunTable(kInts,
           {
               {"erase the middle", three + erase(1) + Numof("a", 1) + Dump("a", 2), {1, 2, 1, 3}},
               {"erase at the count", three + erase(3) + erase(-1) + Dump("a", 3), {0, 0, 1, 2, 3}},
               {"erase a row", Alloc("a", {3, 2}) + erase(0) + Numof("a", 1), {1, 2}},
               {"erase the only element", Ints("a", {5}) + erase(0) + Op("a", "A_EMPTY") + Numof("a", 1), {1, 1, 0}},
               {"insert into an unallocated array ignores k", insert(7, 9) + Numof("a", 1) + Dump("a", 1), {1, 9}},
               {"insert below 0", three + insert(-3, 9) + Dump("a", 4), {9, 1, 2, 3}},
               {"insert beyond the end", three + insert(10, 9) + Dump("a", 4), {1, 2, 3, 9}},
               {"insert in the middle", three + insert(1, 9) + Dump("a", 4), {1, 9, 2, 3}},
               {"insert into an erased-empty array", Ints("a", {5}) + erase(0) + insert(0, 6) + Dump("a", 1), {1, 6}},
               {"push back", push(4) + push(5) + Dump("a", 2), {4, 5}},
               {"pop back", three + Op("a", "A_POPBACK") + Numof("a", 1), {2}},
               {"pop back of one element frees", Ints("a", {5}) + Op("a", "A_POPBACK") + Op("a", "A_EMPTY"), {1}},
               {"pop back of nothing", Op("a", "A_POPBACK") + Numof("a", 1), {0}},
               {"reverse", Ints("a", {1, 2, 3, 4}) + Op("a", "A_REVERSE") + Dump("a", 4), {4, 3, 2, 1}},
               {"reverse odd", three + Op("a", "A_REVERSE") + Dump("a", 3), {3, 2, 1}},
               {"reverse of one and of none",
                Ints("a", {5}) + Op("a", "A_REVERSE") + Op("b", "A_REVERSE") + Dump("a", 1),
                {5}},
           });
}

// Searches from index j up to, but not including, e. In 4, 5, 6, 5 the value 5 is found at 1 from
// index 0 and at 3 from index 2, while the range 0 to 1 gives -1. The result is an index into the
// whole array, not into the range.
std::string Find(const std::string& name, int32_t j, int32_t e, int32_t v)
{
  return Var(name) + "PUSH " + N(j) + "\nPUSH " + N(e) + "\nPUSH " + N(v) + "\nPUSH -1\nPUSH 0\nA_FIND\n";
}

TEST(ArraySearch, NaturalOrderSortAndFind)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Cells are 32-bit integers, so floats are stored as their bit patterns.
  std::string floats = Ints("f", {Bits(2.5f), Bits(nan), Bits(-1.0f), Bits(0.5f)});
  auto sort = [](const char* name) { return Var(name) + "PUSH -1\nPUSH 0\nA_SORT\n"; };
  // The unchanged order with NaN ties the sort to comparing neighbours; an algorithm that compared
  // -1.0 directly with 2.5 could move it. Find compares values and not bits: NaN misses its own
  // pattern, -0.0 matches 0.0, and a bool cell of 5 matches 1.
  RunTable(kInts,
           {
               {"ints", Ints("a", {3, 1, 2}) + sort("a") + Dump("a", 3), {1, 2, 3}},
               {"ints are signed", Ints("a", {1, -5, 0}) + sort("a") + Dump("a", 3), {-5, 0, 1}},
               {"unallocated", sort("a") + Numof("a", 1), {0}},
               // NaN is never before anything, so nothing passes it.
               {"floats", floats + sort("f") + Dump("f", 4), {Bits(2.5f), Bits(nan), Bits(-1.0f), Bits(0.5f)}},
               {"floats without nan",
                Ints("f", {Bits(2.5f), Bits(-1.0f), Bits(0.5f)}) + sort("f") + Dump("f", 3),
                {Bits(-1.0f), Bits(0.5f), Bits(2.5f)}},
               {"find an int",
                Ints("a", {4, 5, 6, 5}) + Find("a", 0, 4, 5) + Find("a", 2, 4, 5) + Find("a", 0, 1, 5),
                {1, 3, -1}},
               {"find clips both ends", Ints("a", {4, 5, 6}) + Find("a", -9, 99, 6) + Find("a", 5, 99, 6), {2, -1}},
               {"nan never matches", floats + Find("f", 0, 4, Bits(nan)) + Find("f", 0, 4, Bits(0.5f)), {-1, 3}},
               {"negative zero matches zero", Ints("f", {Bits(0.0f)}) + Find("f", 0, 1, Bits(-0.0f)), {0}},
               {"bools match by truth", Ints("t", {0, 5}) + Find("t", 0, 2, 1) + Find("t", 0, 2, 0), {1, 0}},
           });
}

// Takes bodies that must stop with one report. The message is compared as a prefix, so a row may
// give only the beginning of the text. Pages are not counted, since a halted program frees
// nothing.
void RunErrors(const std::string& declarations, const std::vector<ErrorCase>& cases)
{
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunProgram(declarations, c.body);
    // A row with another number of dialogs ends the whole table here, so later rows are not run.
    ASSERT_EQ(o.shown.size(), 1u);
    EXPECT_EQ(o.error().rfind(c.message, 0), 0u) << o.error();
    EXPECT_EQ(o.stack, c.stack);
  }
}

TEST(ArrayErrors, LookupFailuresUseEachInstructionsTexts)
{
  // Global 0 is a, global 4 is the int n; page 99 does not exist.
  const std::string decl = std::string(kInts) + "global n: int\n";
  // Three kinds of bad operand recur: page 99 does not exist, slot 9 lies past the globals, and n
  // holds 0, which names the globals' own page and so a page that is not an array. Rows without a
  // stack expect it empty, meaning the instruction took all its operands before reporting. That is
  // why the erased-empty row pops the result of A_ERASE. With sizes 2 and 3, dimensions 0 and 3
  // are errors, unlike in a one-dimensional array.
  RunErrors(
      decl,
      {
          {"alloc page", "PUSH 99\nPUSH 0\nPUSH 3\nPUSH 1\nA_ALLOC",
           "【 A_ALLOC 】命令\n配列ページ番号の取得に失敗しました\nPage = 99, Index = 0"},
          {"alloc slot", "PUSH_GLOBAL_PAGE\nPUSH 9\nPUSH 3\nPUSH 1\nA_ALLOC",
           "【 A_ALLOC 】命令\n配列ページ番号の取得に失敗しました\nPage = 0, Index = 9"},
          {"alloc no array", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH 3\nPUSH 1\nA_ALLOC",
           "array.Alloc()\n配列ページの取得に失敗しました"},
          {"realloc", "PUSH 99\nPUSH 0\nPUSH 3\nPUSH 1\nA_REALLOC",
           "配列ページ番号の取得に失敗：命令コード【 A_REALLOC 】"},
          {"realloc no array", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH 3\nPUSH 1\nA_REALLOC",
           "配列ページの取得に失敗：命令コード【 A_REALLOC 】"},
          {"realloc negative", Ints("a", {1}) + Var("a") + "PUSH -2\nPUSH 1\nA_REALLOC",
           "配列再確保に失敗しました：命令コード【 A_REALLOC 】"},
          {"free", "PUSH_GLOBAL_PAGE\nPUSH 9\nA_FREE",
           "【 A_FREE 】命令\n配列ページ番号の取得に失敗しました\nPage = 0, Index = 9"},
          {"free no array", "PUSH_GLOBAL_PAGE\nPUSH n\nA_FREE", "配列ページの取得に失敗：命令コード【 A_FREE 】"},
          {"numof null", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH -1\nASSIGN\nPOP\nPUSH_GLOBAL_PAGE\nPUSH n\nPUSH 1\nA_NUMOF",
           "【 A_NUMOF 】命令\nNULL配列オブジェクトに対してNumof関数が呼ばれました"},
          {"numof page", "PUSH 99\nPUSH 0\nPUSH 1\nA_NUMOF", "【 A_NUMOF 】命令\n配列ページの取得に失敗しました"},
          {"numof dimension", Alloc("a", {2, 3}) + Numof("a", 3), "【 A_NUMOF 】命令\n配列要素の取得に失敗しました"},
          {"numof dimension 0", Alloc("a", {2, 3}) + Numof("a", 0), "【 A_NUMOF 】命令\n配列要素の取得に失敗しました"},
          {"copy page", "PUSH 99\nPUSH 0\nPUSH 0\nPUSH 0\nPUSH 0\nPUSH 1\nA_COPY",
           "ページの取得に失敗１：命令コード【 A_COPY 】"},
          {"copy slot", "PUSH_GLOBAL_PAGE\nPUSH 9\nPUSH 0\nPUSH 0\nPUSH 0\nPUSH 1\nA_COPY",
           "配列ページ番号の取得に失敗１：命令コード【 A_COPY 】"},
          {"copy target", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH 0\nPUSH 0\nPUSH 0\nPUSH 1\nA_COPY",
           "配列ページの取得に失敗２：命令コード【 A_COPY 】"},
          {"copy source", Var("a") + "PUSH 0\nPUSH 99\nPUSH 0\nPUSH 1\nA_COPY",
           "配列ページの取得に失敗３：命令コード【 A_COPY 】"},
          {"fill page", "PUSH 99\nPUSH 0\nPUSH 0\nPUSH 1\nPUSH 1\nA_FILL",
           "ページの取得に失敗１：命令コード【 A_FILL 】"},
          {"fill slot", "PUSH_GLOBAL_PAGE\nPUSH 9\nPUSH 0\nPUSH 1\nPUSH 1\nA_FILL",
           "配列ページ番号の取得に失敗：命令コード【 A_FILL 】"},
          {"fill no array", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH 0\nPUSH 1\nPUSH 1\nA_FILL",
           "関数ページの取得に失敗２：命令コード【 A_FILL 】"},
          {"temp", "PUSH 99\nA_TEMP", "配列一時オブジェクトの作成に失敗しました"},
          {"push back", "PUSH 99\nPUSH 0\nPUSH 1\nA_PUSHBACK",
           "配列ページ番号の取得に失敗：命令コード【 A_PUSHBACK 】"},
          {"push back no array", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH 1\nA_PUSHBACK",
           "配列ページ【 0 】の取得に失敗：命令コード【 A_PUSHBACK 】"},
          {"push back two dimensions", Alloc("a", {2, 2}) + Var("a") + "PUSH 1\nA_PUSHBACK",
           "配列ページの確保に失敗：命令コード【 A_PUSHBACK 】"},
          {"pop back no array", "PUSH_GLOBAL_PAGE\nPUSH n\nA_POPBACK",
           "配列ページの取得に失敗：命令コード【 A_POPBACK 】"},
          {"pop back of an erased-empty array",
           Ints("a", {1}) + Var("a") + "PUSH 0\nA_ERASE\nPOP\n" + Op("a", "A_POPBACK"),
           "配列ページの確保に失敗：命令コード【 A_POPBACK 】"},
          {"empty page", "PUSH 99\nPUSH 0\nA_EMPTY", "【 A_EMPTY 】命令\nページの取得に失敗１"},
          {"empty slot", "PUSH_GLOBAL_PAGE\nPUSH 9\nA_EMPTY", "【 A_EMPTY 】命令\n配列ページ番号の取得に失敗１"},
          {"empty no array", "PUSH_GLOBAL_PAGE\nPUSH n\nA_EMPTY", "【 A_EMPTY 】命令\n関数ページの取得に失敗２"},
          {"erase page", "PUSH 99\nPUSH 0\nPUSH 0\nA_ERASE", "【 A_ERASE 】命令\nページの取得に失敗"},
          {"insert slot", "PUSH_GLOBAL_PAGE\nPUSH 9\nPUSH 0\nPUSH 0\nA_INSERT",
           "【 A_INSERT 】命令\n配列ページ番号の取得に失敗"},
          {"sort no array", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH -1\nPUSH 0\nA_SORT",
           "【 A_SORT 】命令\n配列ページの取得に失敗しました"},
          {"sort of bools", Var("t") + "PUSH -1\nPUSH 0\nA_SORT", "配列ソート出来ない型【 50 】です"},
          {"find no array", "PUSH_GLOBAL_PAGE\nPUSH n\nPUSH 0\nPUSH 1\nPUSH 0\nPUSH -1\nPUSH 0\nA_FIND",
           "【 A_FIND 】命令\n配列ページの取得に失敗しました"},
          {"reverse page", "PUSH 99\nPUSH 0\nA_REVERSE", "【 A_REVERSE 】命令\nページの取得に失敗"},
          {"insert into a two-dimensional array", Alloc("a", {2, 2}) + Var("a") + "PUSH 0\nPUSH 5\nA_INSERT",
           "【 A_INSERT 】命令\n"},
      });
}

TEST(ArrayErrors, ReallocIsOneDimensionalOnly)
{
  // Only the dimension count is popped before the report.
  Outcome o = RunProgram(kInts, Var("a") + "PUSH 4\nPUSH 2\nA_REALLOC");
  EXPECT_EQ(o.error().rfind("この命令は一次元のみ使用可能です【 A_REALLOC 】", 0), 0u) << o.error();
  // The reference to a, page 0 and slot 0, and the size 4 remain; the dimension count 2 is gone.
  EXPECT_EQ(o.stack, (std::vector<int32_t>{0, 0, 4}));
}

TEST(ArrayErrors, MoreThanFourDimensionsAreRefusedBeforeAnythingElse)
{
  // Five sizes: only the count is popped, the array stays unallocated and the sizes
  // stay where they were.
  Outcome o = RunProgram(kInts, Alloc("a", {1, 2, 3, 4, 5}));
  EXPECT_EQ(o.error().rfind("【 A_ALLOC 】命令\n", 0), 0u) << o.error();
  EXPECT_EQ(o.stack, (std::vector<int32_t>{0, 0, 1, 2, 3, 4, 5}));
  // The count is far larger than the one size on the stack, so it has to be checked before any
  // size is popped. The same holds for -1 below.
  Outcome huge = RunProgram(kInts, Var("a") + "PUSH 1\nPUSH 2147483647\nA_ALLOC");
  EXPECT_EQ(huge.stack, (std::vector<int32_t>{0, 0, 1}));
  Outcome negative = RunProgram(kInts, Var("a") + "PUSH 1\nPUSH -1\nA_ALLOC");
  EXPECT_EQ(negative.stack, (std::vector<int32_t>{0, 0, 1}));
}

TEST(ArrayErrors, AnOversizedAllocationIsRefused)
{
  // 65536 times 65536 is 2 to the 32nd, which would wrap to 0 in 32 bits and look like a tiny
  // request.
  Outcome o = RunProgram(kInts, Alloc("a", {65536, 65536}));
  EXPECT_EQ(o.error().rfind("配列確保に失敗しました：命令コード【 A_ALLOC 】", 0), 0u) << o.error();
}

}  // namespace
