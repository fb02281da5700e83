/*
 * Checks what pages hold: text, array elements, delegate entries, struct members and the raw
 * memory behind them. The tests build pages through a fresh CPageManager backed by a HostDouble
 * and keep page numbers rather than pointers, so looking a number up again shows whether its page
 * still lives. Ownership is checked by comparing live page counts or reference counts around an
 * operation. Struct declarations must be put into the host before a page that uses them is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/pages/page_host_double.h"
#include "vm/pages/page_manager.h"

using namespace korv43vm;
using pages_test::HostDouble;

namespace {

class PageContentsTest : public ::testing::Test {
protected:
  // Declared before pm, which is given its address: members are destroyed in reverse order, so the
  // host outlives the manager.
  HostDouble host;
  CPageManager pm{&host};

  CPage* P(int32_t n) { return pm.GetPage(n); }
  int32_t IntArray(std::vector<int32_t> values, int32_t type = 14)
  {
    int32_t n = pm.CreateArrayPage(type, -1);
    int32_t size = int32_t(values.size());
    EXPECT_TRUE(P(n)->AllocArray(1, &size, false));
    for (size_t i = 0; i < values.size(); ++i) P(n)->SetSlot(int32_t(i), values[i]);
    return n;
  }
  std::vector<int32_t> Cells(int32_t n)
  {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < P(n)->GetElementCount(); ++i) out.push_back(P(n)->Data().Slots()[i]);
    return out;
  }
};

// "a" + ＡＢ (CP932 82 60, 82 61) + "c"
const char kMixed[] =
    "a\x82\x60\x82\x61"
    "c";

TEST_F(PageContentsTest, CharactersCountDoubleBytePairsAsOne)
{
  int32_t s = pm.CreateStringPage(kMixed);
  EXPECT_EQ(P(s)->GetChar(0), 'a');
  // The first byte of a pair sits in the low eight bits: 0x82 + 256 * 0x60 = 0x6082. Both pairs
  // count as one character each, so 'c' is character 3 although it is byte 5.
  EXPECT_EQ(P(s)->GetChar(1), 0x82 + 256 * 0x60);
  EXPECT_EQ(P(s)->GetChar(3), 'c');
  EXPECT_EQ(P(s)->GetChar(4), 0);
  EXPECT_EQ(P(s)->GetChar(-1), 0);

  struct Case {
    int32_t index, c;
    const char* expected;
  } cases[] = {
      {1, 'x',
       "ax\x82\x61"
       "c"},  // pair -> one byte: shorter by one
      {0, 0x82 + 256 * 0x62,
       "\x82\x62\x82\x60\x82\x61"
       "c"},  // one byte -> pair: longer
      {3, 'z',
       "a\x82\x60\x82\x61"
       "z"},
      {4, 'q', kMixed},  // at the end: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    int32_t t = pm.CreateStringPage(kMixed);
    // Index 4 is just past the last character; the call still returns true there and leaves the
    // text as it was.
    EXPECT_TRUE(P(t)->SetChar(c.index, c.c));
    EXPECT_EQ(std::string(P(t)->GetString()), c.expected);
  }
}

TEST_F(PageContentsTest, TextCopyAndAppend)
{
  int32_t a = pm.CreateStringPage("ab");
  int32_t b = pm.CreateStringPage("a much longer text");
  EXPECT_TRUE(P(a)->CopyString(b));
  EXPECT_STREQ(P(a)->GetString(), "a much longer text");
  EXPECT_TRUE(P(b)->SetString("x"));
  // The page is its own source here, so the append has to cope with reading from the text it is
  // extending.
  EXPECT_TRUE(P(b)->AppendString(b));
  EXPECT_STREQ(P(b)->GetString(), "xx");
  EXPECT_FALSE(P(a)->CopyString(99));
  EXPECT_FALSE(P(a)->AppendString(-1));
}

TEST_F(PageContentsTest, MultiDimensionalAllocationTakesTheOutermostSizeLast)
{
  int32_t a = pm.CreateArrayPage(14, -1);
  // Two outer elements of three ints each. The outer page's slots hold the numbers of the
  // sub-array pages, and only those sub-pages hold ints.
  const int32_t sizes[] = {3, 2};
  ASSERT_TRUE(P(a)->AllocArray(2, sizes, false));
  EXPECT_EQ(P(a)->GetElementCount(), 2);
  EXPECT_EQ(P(a)->RemainingDims(), 1);
  EXPECT_EQ(P(a)->GetElementType(), 14);
  for (int i = 0; i < 2; ++i) {
    CPage* sub = P(P(a)->Data().Slots()[i]);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetElementCount(), 3);
    EXPECT_EQ(sub->GetElementType(), 10);
  }
  // Dimensions are reported outermost first, the reverse of the order in sizes, and
  // GetDimensionSize counts them from 1.
  EXPECT_EQ(P(a)->GetDimensions(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(P(a)->GetDimensionSize(1), 2);
  EXPECT_EQ(P(a)->GetDimensionSize(2), 3);
  EXPECT_FALSE(P(a)->AllocArray(1, sizes, false));  // already allocated

  int32_t copy = pm.CopyArrayPage(a);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(P(copy)->GetDimensions(), (std::vector<int32_t>{2, 3}));
  // The copy is deep: its slots name sub-pages of its own, so releasing one array leaves the other
  // whole.
  EXPECT_NE(P(copy)->Data().Slots()[0], P(a)->Data().Slots()[0]);

  int32_t pages = pm.CountPages();
  EXPECT_TRUE(pm.Release(a));
  // Three pages go: the outer array and its two sub-arrays.
  EXPECT_EQ(pm.CountPages(), pages - 3);

  // Absurd sizes from a program are refused, not allocated.
  int32_t big = pm.CreateArrayPage(14, -1);
  // 2^20 times 2^20 is 2^40 elements, more than a 32-bit count can hold.
  const int32_t huge[] = {1 << 20, 1 << 20};
  EXPECT_FALSE(P(big)->AllocArray(2, huge, false));
}

TEST_F(PageContentsTest, ElementPagesAreCreatedPerElementType)
{
  host.functions.resize(2);
  // Struct 0 has one member and constructor 4. No function 4 is declared, which is enough here
  // because the double just records the call.
  host.structs.push_back({{{10, -1}}, 4, -1});
  int32_t strings = pm.CreateArrayPage(16, -1);
  int32_t structs = pm.CreateArrayPage(17, 0);
  int32_t delegates = pm.CreateArrayPage(66, -1);
  const int32_t two = 2;
  ASSERT_TRUE(P(strings)->AllocArray(1, &two, false));
  ASSERT_TRUE(P(structs)->AllocArray(1, &two, true));
  ASSERT_TRUE(P(delegates)->AllocArray(1, &two, false));
  for (int32_t arr : {strings, structs, delegates}) {
    for (int32_t i = 0; i < 2; ++i) {
      int32_t el = P(arr)->Data().Slots()[i];
      ASSERT_NE(P(el), nullptr);
      // Page 0 is the strings array itself, so a slot left at zero would still pass the null check
      // above.
      EXPECT_NE(el, 0);  // never the first page of the program
    }
  }
  EXPECT_EQ(P(P(delegates)->Data().Slots()[1])->Kind(), kPageDelegate);
  EXPECT_EQ(host.runs.size(), 2u);  // constructors ran per struct element

  int32_t before = pm.CountPages();
  EXPECT_TRUE(P(delegates)->FreeArray());
  // Only the two element pages go; the array page stays, unallocated.
  EXPECT_EQ(pm.CountPages(), before - 2);
}

TEST_F(PageContentsTest, ResizeGrowsShrinksAndFrees)
{
  int32_t a = pm.CreateArrayPage(16, -1);
  EXPECT_TRUE(P(a)->ResizeArray(0));  // unallocated, 0: nothing
  EXPECT_FALSE(P(a)->Allocated());
  EXPECT_TRUE(P(a)->ResizeArray(3));
  EXPECT_EQ(P(a)->GetElementCount(), 3);
  // Kept before shrinking, because afterwards the slot can no longer be read to find the dropped
  // page.
  int32_t third = P(a)->Data().Slots()[2];
  EXPECT_TRUE(P(a)->ResizeArray(2));
  EXPECT_EQ(P(third), nullptr);  // dropped element released
  EXPECT_TRUE(P(a)->ResizeArray(4));
  EXPECT_EQ(P(P(a)->Data().Slots()[3])->Kind(), kPageString);
  int32_t before = pm.CountPages();
  EXPECT_TRUE(P(a)->ResizeArray(0));
  EXPECT_FALSE(P(a)->Allocated());
  EXPECT_EQ(pm.CountPages(), before - 4);
}

TEST_F(PageContentsTest, RangeCopyClipsNegativeIndexesAndHandlesOverlap)
{
  // Skipping elements before index 0 on one side advances the other side too. With source -2,
  // target 0 and count 4, two steps are skipped, so elements 0 and 1 land in cells 2 and 3.
  // Overlapping moves within one page must read each element before it is overwritten.
  struct Case {
    const char* name;
    int32_t sourceIndex, targetIndex, count;
    bool samePage;
    std::vector<int32_t> expected;
    int32_t copied;
  } cases[] = {
      {"plain", 1, 0, 2, false, {2, 3, 0, 0, 0}, 2},
      {"negative source", -2, 0, 4, false, {0, 0, 1, 2, 0}, 2},
      {"negative target", 0, -1, 3, false, {2, 3, 0, 0, 0}, 2},
      {"clipped", 3, 3, 10, false, {0, 0, 0, 4, 5}, 2},
      {"overlap right", 0, 1, 4, true, {1, 1, 2, 3, 4}, 4},
      {"overlap left", 1, 0, 4, true, {2, 3, 4, 5, 5}, 4},
      {"nothing", 5, 0, 3, false, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t src = IntArray({1, 2, 3, 4, 5});
    int32_t dst = c.samePage ? src : IntArray({0, 0, 0, 0, 0});
    // Passed as a variable because the call writes back how many elements were really copied.
    int32_t n = c.count;
    EXPECT_TRUE(pm.CopyArrayRange(dst, src, c.sourceIndex, c.targetIndex, n));
    EXPECT_EQ(n, c.copied);
    EXPECT_EQ(Cells(dst), c.expected);
  }
}

TEST_F(PageContentsTest, FillClipsANegativeStart)
{
  int32_t a = IntArray({0, 0, 0, 0});
  // The range -1 to 1 loses its first cell and is not shifted, so two cells are filled, not three.
  EXPECT_TRUE(pm.FillArray(a, -1, 3, 7));
  EXPECT_EQ(Cells(a), (std::vector<int32_t>{7, 7, 0, 0}));
  EXPECT_TRUE(pm.FillArray(a, 3, 9, 5));
  EXPECT_EQ(Cells(a), (std::vector<int32_t>{7, 7, 0, 5}));

  int32_t strings = pm.CreateArrayPage(16, -1);
  P(strings)->ResizeArray(2);
  int32_t text = pm.CreateStringPage("hi");
  EXPECT_TRUE(pm.FillArray(strings, 0, 2, text));
  EXPECT_STREQ(P(P(strings)->Data().Slots()[1])->GetString(), "hi");
  EXPECT_FALSE(pm.FillArray(IntArray({0}, 63), 0, 1, 0));  // no fill for that type
}

TEST_F(PageContentsTest, DelegateListsDropEntriesOfReleasedObjects)
{
  int32_t d = pm.CreateDelegatePage();
  int32_t obj = pm.CreateStringPage("object");
  int32_t serial = P(obj)->Serial();
  P(d)->setDelegateMethod(obj, 3, serial);
  P(d)->addDelegateMethod(-1, 4, 0);
  // The same object and function are already listed, so the count stays 2 and the entry is now at
  // index 1.
  P(d)->addDelegateMethod(obj, 3, serial);  // moves to the end
  DelegateEntry e{};
  ASSERT_TRUE(P(d)->GetDelegateEntry(1, e));
  EXPECT_EQ(e.function, 3);
  EXPECT_EQ(P(d)->DelegateCount(), 2);

  pm.Release(obj);
  // The number just freed is handed out first, so the new page sits where the old object was. Only
  // the serial stored in the entry tells them apart, and gcDelegate has to drop the entry on that
  // basis.
  int32_t reused = pm.CreateStringPage("new object");
  ASSERT_EQ(reused, obj);
  P(d)->gcDelegate();
  EXPECT_EQ(P(d)->DelegateCount(), 1);
  EXPECT_TRUE(P(d)->existDelegateMethod(-1, 4));

  int32_t other = pm.CreateDelegatePage();
  P(other)->setDelegateMethod(-1, 4, 0);
  P(other)->addDelegateMethod(-1, 6, 0);
  // Function 4 is in both lists and is not added twice, so only 6 joins. Subtracting then removes
  // both.
  EXPECT_TRUE(P(d)->addDelegatePage(other));
  EXPECT_EQ(P(d)->DelegateCount(), 2);
  EXPECT_TRUE(P(d)->subDelegatePage(other));
  EXPECT_EQ(P(d)->DelegateCount(), 0);
  P(d)->setDelegateMethod(-1, 0, 0);  // function 0 stores nothing
  EXPECT_EQ(P(d)->DelegateCount(), 0);
}

TEST_F(PageContentsTest, StructAssignmentCopiesMembersAndKeepsCountsBalanced)
{
  // struct 0 { int i; string s; int[] a; ref string r }
  host.structs.push_back({{{10, -1}, {12, -1}, {14, -1}, {20, -1}}, -1, -1});
  int32_t src = pm.CreateStructPage(0, false);
  int32_t dst = pm.CreateStructPage(0, false);
  int32_t shared = pm.CreateStringPage("shared");
  int32_t three = 3;
  pm.SetSlot(src, 0, 42);
  P(P(src)->Data().Slots()[1])->SetString("text");
  P(P(src)->Data().Slots()[2])->AllocArray(1, &three, false);
  P(P(src)->Data().Slots()[2])->SetSlot(2, 9);
  pm.SetSlot(src, 3, shared);
  // SetSlot stores the number without counting it, so the reference held by src is added by hand.
  pm.AddRef(shared);

  ASSERT_TRUE(pm.AssignStructPage(dst, src));
  ASSERT_TRUE(pm.AssignStructPage(dst, src));  // again: the old reference is dropped
  int32_t v = 0;
  pm.GetSlot(dst, 0, v);
  EXPECT_EQ(v, 42);
  EXPECT_STREQ(P(P(dst)->Data().Slots()[1])->GetString(), "text");
  CPage* arr = P(P(dst)->Data().Slots()[2]);
  // The array member gets a page of its own, while the ref member shares its page and only raises
  // the count.
  EXPECT_NE(P(dst)->Data().Slots()[2], P(src)->Data().Slots()[2]);
  pm.GetPage(P(dst)->Data().Slots()[2])->GetSlot(2, v);
  EXPECT_EQ(arr->GetElementCount(), 3);
  EXPECT_EQ(v, 9);
  // One reference each for the test, src and dst. The second assignment would make it 4 if the old
  // one were not dropped.
  EXPECT_EQ(P(shared)->RefCount(), 3);

  int32_t dup = pm.DuplicateStructPage(src, 0);
  EXPECT_EQ(P(shared)->RefCount(), 4);
  pm.Release(dup);
  pm.Release(dst);
  EXPECT_EQ(P(shared)->RefCount(), 2);
}

TEST_F(PageContentsTest, SwapExchangesDataAndArrayShape)
{
  int32_t a = IntArray({1, 2});
  int32_t b = pm.CreateArrayPage(15, -1);
  EXPECT_TRUE(pm.SwapPages(a, b));
  EXPECT_FALSE(P(a)->Allocated());
  // The element type travels with the data, so a now has the type b was made with.
  EXPECT_EQ(P(a)->ElementTypeField(), 15);
  EXPECT_EQ(Cells(b), (std::vector<int32_t>{1, 2}));
  int32_t s = pm.CreateStringPage("one"), t = pm.CreateStringPage("two");
  EXPECT_TRUE(pm.SwapPageData(s, t));
  EXPECT_STREQ(P(s)->GetString(), "two");
  EXPECT_FALSE(pm.SwapPageData(s, 99));
}

}  // namespace

namespace {

TEST_F(PageContentsTest, MemoryViewSharesThePageBuffer)
{
  int32_t s = pm.CreateStringPage("abc");
  IMemory* view = P(s)->GetMemory();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view, P(s)->GetMemory());  // one view per page
  // Three letters and the terminating zero.
  EXPECT_EQ(view->GetSize(), 4);
  EXPECT_STREQ(static_cast<const char*>(view->GetData()), "abc");
  ASSERT_TRUE(view->Resize(8));
  EXPECT_EQ(P(s)->Data().Size(), 8u);
  EXPECT_EQ(view->Release(), 0);
  EXPECT_EQ(view->Release(), 0);  // never below 0, never deleted
  // The view is still usable after both Release calls, since its count does not decide its
  // lifetime. Once cleared it has no buffer, yet the page must still read as empty text.
  view->Clear();
  EXPECT_EQ(view->GetData(), nullptr);
  EXPECT_STREQ(P(s)->GetString(), "");
}

}  // namespace
