/*
 * Checks how value records convert, borrow pages and travel between native code and the value
 * stack. A record carries a type code with either a plain value or a page and slot, and the
 * page-backed kinds are resolved through whichever page table is active. The tests follow a record
 * from PopArg, through reads and WriteBack, to PushResult and Release, and count page references
 * at the steps where ownership changes. The last test needs no page table, as it just flattens
 * records into argument cells.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "tests/vm/hll/record_pages.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_value.h"
#include "vm/memory/int_stack.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

using namespace korv43vm;

namespace {

// A page table made active for record operations, with a value stack.
class Records : public RecordPages {
protected:
  // Tests push raw cells here, so a page index pushed by hand stands for a reference the stack
  // owns.
  CValueStack stack;

  int32_t Text(const char* s) { return pages.CreateStringPage(s); }
  // A float record keeps its bits in the integer value field, so the bits are copied rather than
  // the number converted.
  CHLLValue Float(float f) { return Rec(11, std::bit_cast<int32_t>(f)); }
  CHLLValue String(const char* s) { return Rec(12, 0, Text(s)); }
};

TEST_F(Records, ConversionsFollowScanfAndPrintfRules)
{
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    CHLLValue v;
    int32_t i;
    float f;
    bool b;
    std::string s;
  };
  // The columns are the expected int, float, bool and text of one record. Text counts as true when
  // it isn't empty, so "0" is true although its int is 0. A false bool prints as "", not "0". Void
  // and struct records give the defaults even though a value of 5 is stored in them.
  const Case cases[] = {
      {"int", Rec(10, -7), -7, -7.0f, true, "-7"},
      {"zero int", Rec(10, 0), 0, 0.0f, false, "0"},
      {"float truncates toward zero", Float(-2.9f), -2, -2.9f, true, "-2.900000"},
      {"float out of int range", Float(3e9f), 0, 3e9f, true, "3000000000.000000"},
      {"nan is true", Float(nan), 0, nan, true, "nan"},
      {"bool true", Rec(47, 1), 1, 1.0f, true, "1"},
      {"bool false", Rec(47, 0), 0, 0.0f, false, ""},
      {"digits then letters", String(" 42x"), 42, 42.0f, true, " 42x"},
      {"leading letter", String("x42"), 0, 0.0f, true, "x42"},
      {"digit zero is a text", String("0"), 0, 0.0f, true, "0"},
      {"empty text", String(""), 0, 0.0f, false, ""},
      {"float text", String("2.5kg"), 2, 2.5f, true, "2.5kg"},
      {"void", Rec(0, 5), 0, 0.0f, false, ""},
      {"struct", Rec(13, 5, 1), 0, 0.0f, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.v.GetInt(), c.i);
    // NaN compares unequal to itself, so that row needs its own check.
    if (std::isnan(c.f))
      EXPECT_TRUE(std::isnan(c.v.GetFloat()));
    else
      EXPECT_FLOAT_EQ(c.v.GetFloat(), c.f);
    EXPECT_EQ(c.v.GetBool(), c.b);
    EXPECT_EQ(c.v.GetString(), c.s);
  }
}

TEST_F(Records, ReferencesReadThroughTheirCellAndFailSoftly)
{
  int32_t a = IntArray({7, 1});
  CHLLValue refInt = Rec(18, 0, a, 0);
  CHLLValue refBool = Rec(51, 0, a, 1);
  // The array has two cells, so slot 2 is the first one past its end.
  CHLLValue outOfRange = Rec(18, 0, a, 2);
  CHLLValue noPage = Rec(18, 0, 999, 0);
  EXPECT_EQ(refInt.GetInt(), 7);
  EXPECT_EQ(refBool.GetString(), "1");
  EXPECT_EQ(outOfRange.GetInt(), 0);
  EXPECT_EQ(noPage.GetString(), "");
  // The pointer leads to the page's own storage, so a write through it changes the script's
  // variable without a write-back.
  EXPECT_EQ(refInt.GetRefInt(), pages.GetPage(a)->Data().Slots());
  EXPECT_NE(refBool.GetRefInt(), nullptr);  // a bool cell is an int cell too
  // The reverse is refused: an int reference is not handed out as a bool one, since its cell may
  // hold values other than 0 and 1.
  EXPECT_EQ(refInt.GetRefBool(), nullptr);
  EXPECT_NE(refBool.GetRefBool(), nullptr);
  EXPECT_EQ(outOfRange.GetRefInt(), nullptr);
  EXPECT_EQ(refInt.GetRefFloat(), nullptr);

  int32_t i = 99;
  // The Try readers demand a matching kind and don't convert: a float record fails here although
  // GetInt would turn it into 1. On failure the out variable keeps its 99.
  EXPECT_FALSE(outOfRange.TryGetInt(i));
  EXPECT_FALSE(Float(1.0f).TryGetInt(i));
  EXPECT_EQ(i, 99);
  EXPECT_TRUE(refInt.TryGetInt(i));
  EXPECT_EQ(i, 7);
  bool b = false;
  EXPECT_TRUE(refBool.TryGetBool(b));
  EXPECT_TRUE(b);
  std::string s;
  // GetString would give "1" for this record, but TryGetString refuses an int.
  EXPECT_FALSE(Rec(10, 1).TryGetString(s));
  EXPECT_TRUE(String("abc").TryGetString(s));
  EXPECT_EQ(s, "abc");
}

TEST_F(Records, WithoutAnActiveMachineEverythingFailsSoftly)
{
  // The text is made while the fixture's table is active; the scope on the next line then replaces
  // that table with none, so the page exists but can't be reached.
  CHLLValue v = String("text");
  hll::CActiveScope none(nullptr, nullptr);
  EXPECT_EQ(v.GetString(), "");
  EXPECT_EQ(v.GetIString(), nullptr);
  CHLLValue made;
  made.SetString("x");
  // Without a table no page can be made, and the record ends up invalid instead of holding a page
  // index that leads nowhere.
  EXPECT_EQ(made.type, -1);
  EXPECT_FALSE(made.MakeRefInt(1));
}

TEST_F(Records, PopArgTakesCellsByDeclaredTypeAndOwnsOneReference)
{
  int32_t a = IntArray({3});
  int32_t s = Text("abc");
  // A reference takes two cells, page first and slot above it. Arguments come off in reverse, so
  // the text pushed last is popped first.
  stack.Push(a);
  stack.Push(0);  // slot on top of the page
  stack.Push(s);

  CHLLValue text, ref;
  ASSERT_TRUE(text.PopArg(12, stack));
  ASSERT_TRUE(ref.PopArg(18, stack));
  EXPECT_EQ(stack.Depth(), 0u);
  EXPECT_EQ(text.page, s);
  EXPECT_EQ(pages.GetPage(s)->RefCount(), 1);  // took over the stack's reference
  EXPECT_EQ(ref.page, a);
  EXPECT_EQ(ref.slot, 0);
  // The array page still has the count it was created with, and the record adds one, giving 2. The
  // string record above took over the count that was there and stayed at 1.
  EXPECT_EQ(pages.GetPage(a)->RefCount(), 2);  // a reference adds its own

  ref.Release();
  EXPECT_EQ(pages.GetPage(a)->RefCount(), 1);
  ref.Release();  // a released record owns nothing
  EXPECT_EQ(pages.GetPage(a)->RefCount(), 1);

  CHLLValue nothing;
  // Void needs no cell, so popping it succeeds even on an empty stack.
  EXPECT_TRUE(nothing.PopArg(0, stack));
  EXPECT_FALSE(nothing.PopArg(10, stack));  // empty stack
  EXPECT_EQ(nothing.type, -1);
  stack.Push(1);
  EXPECT_FALSE(nothing.PopArg(18, stack));  // needs two cells, one is there
  // The refused pop leaves the lone cell in place rather than taking half a reference.
  EXPECT_EQ(stack.Depth(), 1u);
}

TEST_F(Records, PushResultPushesByTypeAndGivesTheStackItsOwnReference)
{
  CHLLValue v;
  v.SetVoid();
  // Void succeeds without pushing a cell, while an invalid record reports failure; the depth stays
  // 0 after both.
  EXPECT_TRUE(v.PushResult(stack));
  v.SetInvalid();
  EXPECT_FALSE(v.PushResult(stack));
  EXPECT_EQ(stack.Depth(), 0u);

  CHLLValue s;
  s.SetString("made");
  ASSERT_EQ(s.type, 12);
  EXPECT_TRUE(s.PushResult(stack));
  // One reference belongs to the record and one to the stack, so releasing the record leaves the
  // page alive with a count of 1.
  EXPECT_EQ(pages.GetPage(s.page)->RefCount(), 2);
  s.Release();
  EXPECT_EQ(stack.Peek(), s.page);
  EXPECT_EQ(pages.GetPage(stack.Peek())->RefCount(), 1);

  CHLLValue r;
  ASSERT_TRUE(r.MakeRefInt(9));
  r.type = 18;
  EXPECT_TRUE(r.PushResult(stack));
  // The slot lies on top and the page beneath it, the order in which PopArg takes a reference off.
  EXPECT_EQ(stack.Peek(0), 0);
  EXPECT_EQ(stack.Peek(1), r.page);
  EXPECT_EQ(r.GetInt(), 9);
}

// A library's result record: the stack ends up holding the only reference a fresh page had.
TEST_F(Records, PushResultAndReleaseLeavesTheStackItsReference)
{
  for (int32_t type : {kTypeString, kTypeIntArray}) {
    CHLLNativeValue v;
    v.type = type;
    v.page = type == kTypeString ? Text("made") : IntArray({1, 2});
    const int32_t page = v.page;
    // The push adds a reference for the stack and the release drops the record's own, so the count
    // goes from 1 to 2 and back to 1. Releasing first would free the page before the stack held
    // it.
    ASSERT_TRUE(v.PushResultAndRelease(stack)) << type;
    EXPECT_EQ(v.type, -1);
    EXPECT_EQ(stack.Peek(), page);
    v.Release();  // released already: drops nothing more
    ASSERT_NE(pages.GetPage(page), nullptr) << type;
    EXPECT_EQ(pages.GetPage(page)->RefCount(), 1) << type;
  }
  // A reference is written back to its native variable, and the stack takes its own.
  int32_t out = -1;
  CHLLNativeValue r;
  ASSERT_TRUE(r.MakeRefInt(9));
  r.type = kTypeRefInt;
  r.native = &out;
  const int32_t page = r.page;
  // Three things happen in one call: the 9 in the cell is copied to out, the page and slot are
  // pushed, and the record gives up its reference.
  ASSERT_TRUE(r.PushResultAndRelease(stack));
  EXPECT_EQ(out, 9);
  EXPECT_EQ(r.type, -1);
  EXPECT_EQ(stack.Peek(1), page);
  ASSERT_NE(pages.GetPage(page), nullptr);
  EXPECT_EQ(pages.GetPage(page)->RefCount(), 1);
}

TEST_F(Records, WriteBackCopiesReferenceArgumentsIntoNativeVariables)
{
  int32_t a = IntArray({4, 5});
  int32_t out = -1;
  CHLLNativeValue cell;
  cell.type = 18;
  cell.page = a;
  cell.slot = 1;
  cell.native = &out;
  // Slot 1 of {4, 5} is copied to the int that native points to.
  cell.WriteBack();
  EXPECT_EQ(out, 5);

  cell.slot = 2;  // out of range: unchanged
  out = -1;
  cell.WriteBack();
  EXPECT_EQ(out, -1);

  std::vector<int32_t> all{9, 9, 9};
  CHLLNativeValue array;
  // Code 22 is an array reference, whose native pointer must be a vector. The whole vector is
  // replaced, so its size drops from 3 to 2.
  array.type = 22;
  array.page = a;
  array.native = &all;
  array.WriteBack();
  EXPECT_EQ(all, (std::vector<int32_t>{4, 5}));

  std::string text;
  CHLLNativeValue str;
  str.type = 20;
  str.page = Text("back");
  str.native = &text;
  str.WriteBack();
  EXPECT_EQ(text, "back");
}

TEST_F(Records, ViewsAreOnePerPageAndOnlyForTheirKind)
{
  CHLLValue a = String("one");
  // Codes 12 and 20, a string and a string reference, name the same page here. Both must give the
  // same view object, so the pointers themselves are compared.
  CHLLValue b = Rec(20, 0, a.page);
  ASSERT_NE(a.GetIString(), nullptr);
  EXPECT_EQ(a.GetIString(), b.GetIString());
  EXPECT_STREQ(a.GetIString()->Get(), "one");
  EXPECT_EQ(a.GetIVMArray(), nullptr);
  EXPECT_EQ(Rec(14, 0, IntArray({1})).GetIVMArray()->GetNumof(), 1);
  EXPECT_EQ(Rec(12, 0, 12345).GetIString(), nullptr);
}

TEST(ArgumentCells, RefusesMoreThan256CellsAndRecordsThatDoNotFillTheSlots)
{
  // Fills plain records without a page table; the page numbers are just cell contents here, so
  // they needn't exist.
  auto rec = [](int32_t type, int32_t value, int32_t page = -1, int32_t slot = 0) {
    CHLLValue v;
    v.type = type;
    v.value = value;
    v.page = page;
    v.slot = slot;
    return v;
  };
  std::vector<CHLLValue> args{rec(10, 7), rec(18, 0, 3, 4), rec(12, 0, 5)};
  std::vector<int32_t> cells;
  // The int fills one cell, the reference two (page 3, then slot 4) and the string one (page 5),
  // which makes the 4 slots asked for.
  ASSERT_TRUE(hll::BuildArgumentCells(args.data(), args.data() + args.size(), 4, cells));
  EXPECT_EQ(cells, (std::vector<int32_t>{7, 3, 4, 5}));

  // The same records make 4 cells, not 5. A refusal also clears the output, so the cells of the
  // earlier call don't linger.
  EXPECT_FALSE(hll::BuildArgumentCells(args.data(), args.data() + args.size(), 5, cells));
  EXPECT_TRUE(cells.empty());
  EXPECT_FALSE(hll::BuildArgumentCells(args.data(), args.data() + args.size(), 3, cells));

  // Here the cell and slot counts agree, so it is the limit of 256 that refuses them; the next
  // call, with one record fewer, passes.
  std::vector<CHLLValue> many(257, rec(10, 1));
  EXPECT_FALSE(hll::BuildArgumentCells(many.data(), many.data() + many.size(), 257, cells));
  EXPECT_TRUE(hll::BuildArgumentCells(many.data(), many.data() + 256, 256, cells));

  // An invalid record can't be an argument, even though one record for one slot would fit by
  // count.
  std::vector<CHLLValue> invalid{rec(-1, 0)};
  EXPECT_FALSE(hll::BuildArgumentCells(invalid.data(), invalid.data() + 1, 1, cells));
}

}  // namespace
