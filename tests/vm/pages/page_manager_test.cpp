#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/common/sjis.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/pages/page_manager.h"

using namespace korv43vm;
using pages_test::HostDouble;

namespace {

class PageManagerTest : public ::testing::Test {
protected:
  HostDouble host;
  CPageManager pm{&host};

  int32_t Slot(int32_t page, int32_t i)
  {
    int32_t v = -99;
    EXPECT_TRUE(pm.GetSlot(page, i, v));
    return v;
  }
};

TEST_F(PageManagerTest, FreedNumbersComeBackLastInFirstOut)
{
  EXPECT_EQ(pm.CreateStringPage("a"), 0);
  EXPECT_EQ(pm.CreateStringPage("b"), 1);
  EXPECT_EQ(pm.CreateStringPage("c"), 2);
  EXPECT_TRUE(pm.Release(1));
  EXPECT_TRUE(pm.Release(2));
  EXPECT_EQ(pm.GetPage(1), nullptr);
  EXPECT_EQ(pm.CreateStringPage("d"), 2);
  EXPECT_EQ(pm.CreateStringPage("e"), 1);
  EXPECT_EQ(pm.TableSize(), 3u);
  EXPECT_FALSE(pm.Release(7));
  EXPECT_FALSE(pm.Release(-1));
}

TEST_F(PageManagerTest, PoolKeepsThirtyTwoPagesAndReusesThemReset)
{
  std::vector<int32_t> pages;
  for (int i = 0; i < 40; ++i) pages.push_back(pm.CreateStringPage("x"));
  for (int i = 0; i < 33; ++i) pm.Release(pages[size_t(i)]);
  EXPECT_EQ(pm.PoolSize(), 32u);
  pm.Release(pages[33]);
  EXPECT_EQ(pm.PoolSize(), 32u);
  EXPECT_EQ(pm.CountPages(), 6);

  // A pooled page comes back as a fresh page of the asked kind.
  int32_t a = pm.CreateArrayPage(14, -1);
  CPage* p = pm.GetPage(a);
  EXPECT_EQ(p->Kind(), kPageArray);
  EXPECT_EQ(p->RefCount(), 1);
  EXPECT_EQ(p->Data().Size(), 0u);
  EXPECT_EQ(pm.PoolSize(), 31u);
  int32_t s = pm.CreatePage(kPageString);
  EXPECT_STREQ(pm.GetPage(s)->GetString(), "");
}

TEST_F(PageManagerTest, SerialsWrapBeforeTenMillion)
{
  int32_t a = pm.CreateStringPage("");
  int32_t b = pm.CreateStringPage("");
  EXPECT_EQ(pm.GetPage(a)->Serial(), 1);
  EXPECT_EQ(pm.GetPage(b)->Serial(), 2);
  pm.SetSerialCounter(9999999);
  EXPECT_EQ(pm.GetPage(pm.CreateStringPage(""))->Serial(), 9999999);
  EXPECT_EQ(pm.GetPage(pm.CreateStringPage(""))->Serial(), 1);
  pm.SetSerialCounter(10000000);
  EXPECT_EQ(pm.GetPage(pm.CreateStringPage(""))->Serial(), 1);
}

// Passing two temporaries leaves what making two string pages and releasing them in the
// same order leaves: the same page objects and numbers come next, with the same serials.
TEST(PageManagerTemporaries, PassingTwoIsMakingAndReleasingThem)
{
  struct Start {
    const char* name;
    std::vector<int32_t> released;  // of the pages 0-5, in this order
    int32_t serial;
  };
  const Start starts[] = {
      {"two pooled", {4, 1}, 5},
      {"more pooled", {0, 5, 2, 3}, 5},
      {"serials at the wrap", {3, 1, 2}, 9999999},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    std::vector<int32_t> next[2];  // page object (by its first number), number, serial
    for (int passed = 0; passed < 2; ++passed) {
      CPageManager pm(nullptr);
      std::vector<CPage*> objects;
      for (int i = 0; i < 6; ++i) objects.push_back(pm.GetPage(pm.CreateStringPage("p")));
      for (int32_t n : start.released) pm.Release(n);
      pm.SetSerialCounter(start.serial);
      ASSERT_TRUE(pm.CanPassTwoTemporaries());
      if (passed) {
        pm.PassTwoTemporaries();
      } else {
        const int32_t a = pm.CreateStringPage("a"), b = pm.CreateStringPage("b");
        pm.Release(a);
        pm.Release(b);
      }
      for (size_t i = 0; i < start.released.size(); ++i) {
        const int32_t n = pm.CreateStringPage("");
        const CPage* page = pm.GetPage(n);
        next[passed].push_back(int32_t(std::find(objects.begin(), objects.end(), page) - objects.begin()));
        next[passed].push_back(n);
        next[passed].push_back(page->Serial());
      }
      next[passed].push_back(pm.SerialCounter());
    }
    EXPECT_EQ(next[1], next[0]);
  }
}

// Dropping a temporary after another leaves what making a page, dropping the temporary
// and then that page leaves.
TEST(PageManagerTemporaries, DroppingAfterAnotherIsMakingOneAndReleasingBoth)
{
  std::vector<int32_t> next[2];  // page object (by its first number), number, serial
  for (int passed = 0; passed < 2; ++passed) {
    CPageManager pm(nullptr);
    std::vector<CPage*> objects;
    for (int i = 0; i < 5; ++i) objects.push_back(pm.GetPage(pm.CreateStringPage("p")));
    for (int32_t n : {3, 0, 2}) pm.Release(n);
    const int32_t temporary = 4;
    if (passed) {
      ASSERT_TRUE(pm.ReleaseTemporaryAfterAnother(temporary));
    } else {
      const int32_t made = pm.CreateStringPage("m");
      pm.Release(temporary);
      pm.Release(made);
    }
    for (int i = 0; i < 4; ++i) {
      const int32_t n = pm.CreateStringPage("");
      next[passed].push_back(int32_t(std::find(objects.begin(), objects.end(), pm.GetPage(n)) - objects.begin()));
      next[passed].push_back(n);
      next[passed].push_back(pm.GetPage(n)->Serial());
    }
  }
  EXPECT_EQ(next[1], next[0]);
  // Nothing to take the made page from, or a page that is no temporary: nothing changes.
  CPageManager pm(nullptr);
  const int32_t held = pm.CreateStringPage("h"), alone = pm.CreateStringPage("a");
  pm.AddRef(held);
  EXPECT_FALSE(pm.ReleaseTemporaryAfterAnother(alone));
  EXPECT_FALSE(pm.ReleaseTemporaryAfterAnother(held));
  EXPECT_EQ(pm.CountPages(), 2);
  EXPECT_EQ(pm.SerialCounter(), 3);
}

TEST(PageManagerTemporaries, PassingNeedsTwoPooledPagesAndTwoFreeNumbers)
{
  for (const std::vector<int32_t>& released : {std::vector<int32_t>{}, {2}, {1, 2}}) {
    CPageManager pm(nullptr);
    for (int i = 0; i < 3; ++i) pm.CreateStringPage("p");
    for (int32_t n : released) pm.Release(n);
    EXPECT_EQ(pm.CanPassTwoTemporaries(), released.size() == 2);
  }
}

TEST_F(PageManagerTest, ReleaseRunsDestructorAndDropsOwnedPagesOnlyAtLastReference)
{
  // struct 0 { string s; int[] a; ref int r (two slots) }, constructor 7, destructor 8
  host.functions.resize(5);
  host.structs.push_back({{{12, -1}, {14, -1}, {18, -1}, {0, -1}}, 7, 8});
  int32_t target = pm.CreateStringPage("t");
  int32_t obj = pm.CreateStructPage(0, true);
  ASSERT_GE(obj, 0);
  ASSERT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(host.runs[0], std::make_pair(7, obj));
  EXPECT_EQ(pm.GetPage(obj)->TypeNumber(), 5);
  int32_t str = Slot(obj, 0), arr = Slot(obj, 1);
  EXPECT_EQ(pm.GetPage(str)->Kind(), kPageString);
  EXPECT_EQ(pm.GetPage(arr)->Kind(), kPageArray);
  EXPECT_EQ(Slot(obj, 2), -1);
  pm.SetSlot(obj, 2, target);
  pm.AddRef(target);

  pm.AddRef(obj);
  EXPECT_TRUE(pm.Release(obj));
  EXPECT_EQ(pm.GetPage(obj)->RefCount(), 1);
  EXPECT_EQ(host.runs.size(), 1u);

  EXPECT_TRUE(pm.Release(obj));
  ASSERT_EQ(host.runs.size(), 2u);
  EXPECT_EQ(host.runs[1], std::make_pair(8, obj));
  EXPECT_EQ(pm.GetPage(obj), nullptr);
  EXPECT_EQ(pm.GetPage(str), nullptr);
  EXPECT_EQ(pm.GetPage(arr), nullptr);
  EXPECT_EQ(pm.GetPage(target)->RefCount(), 1);
}

TEST_F(PageManagerTest, SlotsStartAtTheirTypesDefaults)
{
  host.structs.push_back({{{10, -1}}, -1, -1});
  const std::vector<SlotDecl> vars = {{10, -1}, {11, -1}, {47, -1}, {0, -1},  {12, -1}, {13, 0},  {14, -1}, {17, 0},
                                      {50, -1}, {63, -1}, {66, -1}, {18, -1}, {21, 0},  {24, -1}, {67, -1}};
  host.functions.push_back(vars);
  int32_t local = pm.CreateLocalPage(0);
  int32_t global = pm.CreateGlobalPage(vars, 9, false);
  ASSERT_GE(local, 0);
  ASSERT_GE(global, 0);
  EXPECT_EQ(pm.GlobalPageNumber(), global);
  auto kindOf = [&](int32_t page, int32_t i) {
    CPage* p = pm.GetPage(Slot(page, i));
    return p ? p->Kind() : -1;
  };
  for (int32_t page : {local, global}) {
    bool isLocal = page == local;
    SCOPED_TRACE(isLocal ? "local" : "global");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Slot(page, i), 0);
    EXPECT_EQ(kindOf(page, 4), kPageString);
    EXPECT_EQ(kindOf(page, 5), isLocal ? -1 : kPageStruct);
    EXPECT_EQ(kindOf(page, 6), kPageArray);
    EXPECT_EQ(pm.GetPage(Slot(page, 7))->ElementStruct(), 0);
    EXPECT_FALSE(pm.GetPage(Slot(page, 7))->Allocated());
    EXPECT_EQ(kindOf(page, 8), kPageArray);
    EXPECT_EQ(kindOf(page, 9), kPageDelegate);
    EXPECT_EQ(kindOf(page, 10), kPageArray);
    for (int i = 11; i < 15; ++i) EXPECT_EQ(Slot(page, i), -1);
  }
  // A type with no slot form fails the page.
  host.functions.push_back({{99, -1}});
  EXPECT_EQ(pm.CreateLocalPage(1), -1);
  EXPECT_EQ(pm.CreateLocalPage(5), -1);
}

TEST_F(PageManagerTest, ArgumentsLandInPushOrderAndTakeOverPages)
{
  // f(int a, string s, ref int r (two slots), int[] v) with one local
  host.functions.push_back({{10, -1}, {12, -1}, {18, -1}, {0, -1}, {14, -1}, {10, -1}});
  int32_t local = pm.CreateLocalPage(0);
  int32_t freshString = Slot(local, 1), freshArray = Slot(local, 4);
  int32_t arg = pm.CreateStringPage("arg");
  int32_t target = pm.CreateStringPage("cell owner");
  int32_t array = pm.CreateArrayPage(14, -1);
  // Pushed: 5, arg, target, 3, array; popped into values top first.
  const int32_t values[] = {array, 3, target, arg, 5};
  ASSERT_TRUE(pm.GetPage(local)->SetArguments(values, 5));
  EXPECT_EQ(Slot(local, 0), 5);
  EXPECT_EQ(Slot(local, 1), arg);
  EXPECT_EQ(Slot(local, 2), target);
  EXPECT_EQ(Slot(local, 3), 3);
  EXPECT_EQ(Slot(local, 4), array);
  EXPECT_EQ(pm.GetPage(freshString), nullptr);
  EXPECT_EQ(pm.GetPage(freshArray), nullptr);
  EXPECT_EQ(pm.GetPage(arg)->RefCount(), 1);
  EXPECT_EQ(pm.GetPage(target)->RefCount(), 2);

  // Leaving the frame drops everything the slots hold, from the last slot down.
  EXPECT_TRUE(pm.Release(local));
  EXPECT_EQ(pm.GetPage(arg), nullptr);
  EXPECT_EQ(pm.GetPage(array), nullptr);
  EXPECT_EQ(pm.GetPage(target)->RefCount(), 1);
}

TEST_F(PageManagerTest, ReleasePageKeepsTheObjectInTheTable)
{
  host.functions.push_back({{12, -1}});
  int32_t local = pm.CreateLocalPage(0);
  int32_t str = Slot(local, 0);
  EXPECT_TRUE(pm.ReleasePage(local));
  ASSERT_NE(pm.GetPage(local), nullptr);
  EXPECT_EQ(pm.GetPage(local)->RefCount(), 0);
  EXPECT_EQ(pm.GetPage(str)->RefCount(), 0);
  EXPECT_EQ(pm.PoolSize(), 0u);
  EXPECT_FALSE(pm.ReleasePage(str));  // below zero
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(common::ToUtf8(host.notices[0]), "ReleasePage(1)で参照カウンタが【 -1 】です");
}

TEST_F(PageManagerTest, PageChangesMoveWhenPagesOrTheirBuffersDo)
{
  const int32_t text = pm.CreateStringPage("t");
  const int32_t other = pm.CreateStringPage("u");
  const int32_t array = pm.CreateArrayPage(14, -1);
  int32_t frame = -1;
  const std::vector<int32_t>& layout = pm.ShareLayout({10});
  struct Step {
    const char* name;
    std::function<void()> run;
    bool moves;
  } steps[] = {
      {"a page made", [&] { pm.CreateStringPage("v"); }, true},
      {"an array laid out",
       [&] {
         const int32_t n = 4;
         EXPECT_TRUE(pm.GetPage(array)->AllocArray(1, &n, true));
       },
       true},
      {"an element written", [&] { EXPECT_TRUE(pm.SetSlot(array, 3, 9)); }, false},
      {"an array grown past its buffer", [&] { EXPECT_TRUE(pm.GetPage(array)->ResizeArray(4096)); }, true},
      {"pages trading their data", [&] { EXPECT_TRUE(pm.SwapPageData(text, other)); }, true},
      {"a page released", [&] { EXPECT_TRUE(pm.Release(other)); }, true},
      {"a frame made from the pool", [&] { frame = pm.CreatePlainLocalPage(0, layout); }, true},
      {"a frame released", [&] { EXPECT_TRUE(pm.ReleaseFrame(frame)); }, true},
      {"a frame taken from the pool", [&] { EXPECT_NE(pm.CreatePooledFrame(0, layout, 1, 0, frame), nullptr); }, true},
      {"a frame detached and pooled",
       [&] {
         const CPageManager::DetachedFrame detached{pm.GetPage(frame), frame};
         pm.DetachPlainFrame(frame, detached.page);
         pm.PoolDetachedFrames(&detached, 1);
       },
       true},
  };
  for (Step& step : steps) {
    SCOPED_TRACE(step.name);
    const uint64_t before = pm.PageChanges();
    step.run();
    EXPECT_EQ(pm.PageChanges() != before, step.moves);
  }
}

TEST_F(PageManagerTest, GlobalPageAtLastReferenceDropsSlotsInPlaceAndForgetsItself)
{
  const std::vector<SlotDecl> globals = {{12, -1}, {10, -1}};
  int32_t g = pm.CreateGlobalPage(globals, 0, false);
  int32_t s = Slot(g, 0);
  EXPECT_TRUE(pm.Release(g));
  EXPECT_EQ(pm.GlobalPageNumber(), -1);
  EXPECT_EQ(pm.GetPage(g), nullptr);
  ASSERT_NE(pm.GetPage(s), nullptr);  // dropped through ReleasePage: count 0, kept
  EXPECT_EQ(pm.GetPage(s)->RefCount(), 0);
}

TEST_F(PageManagerTest, RebuildFreeNumbersAndTotals)
{
  int32_t a = pm.CreateStringPage("abc");
  int32_t b = pm.CreateArrayPage(14, -1);
  int32_t c = pm.CreateStringPage("");
  int32_t three = 3;
  pm.GetPage(b)->AllocArray(1, &three, false);
  EXPECT_EQ(pm.TotalDataSize(), 4 + 12 + 1);
  pm.Release(a);
  pm.Release(c);
  pm.RebuildFreeNumbers();
  // Free numbers are pushed in ascending order, so the highest comes back first.
  EXPECT_EQ(pm.CreateStringPage(""), 2);
  EXPECT_EQ(pm.CreateStringPage(""), 0);
}

}  // namespace

// Frames made from a shared layout and dropped the short way leave the same trail as the
// declared way: numbers, serials, pooled objects, slot values and types.
TEST(PageManagerFrames, SharedLayoutFramesMatchDeclaredFrames)
{
  HostDouble host;
  const std::vector<SlotDecl> vars = {{10, -1}, {11, -1}, {47, -1}};
  host.functions = {vars, {{12, -1}}};
  CPageManager declared(&host);
  CPageManager shared(&host);
  const std::vector<int32_t>& layout = shared.ShareLayout({10, 11, 47});
  EXPECT_EQ(&shared.ShareLayout({10, 11, 47}), &layout);

  std::vector<CPage*> declaredPages;
  std::vector<CPage*> sharedPages;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    int32_t a = declared.CreateLocalPage(0);
    int32_t b = declared.CreateLocalPage(0);
    int32_t c = shared.CreatePlainLocalPage(0, layout);
    int32_t d = shared.CreatePlainLocalPage(0, layout);
    ASSERT_EQ(a, c);
    ASSERT_EQ(b, d);
    for (auto [x, y] : {std::pair{a, c}, std::pair{b, d}}) {
      const CPage* p = declared.GetPage(x);
      const CPage* q = shared.GetPage(y);
      EXPECT_EQ(p->Serial(), q->Serial());
      EXPECT_EQ(p->TypeNumber(), q->TypeNumber());
      EXPECT_EQ(p->Kind(), q->Kind());
      EXPECT_EQ(p->HoldsNoPages(), q->HoldsNoPages());
      ASSERT_EQ(p->SlotCount(), q->SlotCount());
      for (uint32_t i = 0; i < p->SlotCount(); ++i) EXPECT_EQ(p->Data().Slots()[i], q->Data().Slots()[i]);
      EXPECT_TRUE(std::ranges::equal(p->SlotTypes(), q->SlotTypes()));
    }
    declaredPages.push_back(declared.GetPage(a));
    sharedPages.push_back(shared.GetPage(c));
    // Something writes a slot, a reference keeps one frame a little longer.
    declared.GetPage(a)->Data().Slots()[1] = 5;
    shared.GetPage(c)->Data().Slots()[1] = 5;
    declared.AddRef(b);
    shared.AddRef(d);
    EXPECT_TRUE(declared.Release(b));
    EXPECT_TRUE(shared.ReleaseFrame(d));
    EXPECT_TRUE(declared.Release(a));
    EXPECT_TRUE(shared.ReleaseFrame(a));
    EXPECT_TRUE(declared.Release(b));
    EXPECT_TRUE(shared.ReleaseFrame(d));
    EXPECT_EQ(declared.PoolSize(), shared.PoolSize());
  }
  // The same pooled object comes back each round, in both.
  EXPECT_EQ(declaredPages[0], declaredPages[2]);
  EXPECT_EQ(sharedPages[0], sharedPages[2]);

  // A pooled frame reused for a page with its own layout reads that layout.
  int32_t s = shared.CreateLocalPage(1);
  ASSERT_GE(s, 0);
  EXPECT_TRUE(std::ranges::equal(shared.GetPage(s)->SlotTypes(), std::vector<int32_t>{12}));
  EXPECT_FALSE(shared.GetPage(s)->HoldsNoPages());
}

// A frame detached and taken again for the next call must be what pooling it and making a
// frame from the pool leaves: the same page or none, number, serial, function, slots and
// buffer. Its own function takes it back in place; the case that matters is a frame whose
// size was changed through its memory view meanwhile, or whose buffer is exactly its slots'
// size (made new the long way), which the pool would not hand out as it is, or a frame
// with its own declared layout in a page that was a frame of the next function before.
TEST(PageManagerFrames, FrameTakenAgainIsFramePooledAndMadeAgain)
{
  enum class Buffer { kAboveSlots, kExactlySlots, kDeclaredOverFrame };
  enum class Touch { kNone, kCleared, kGrown };
  struct Case {
    const char* name;
    Buffer buffer;
    Touch touch;
    int32_t next;  // the function taking the frame next: 0 made it, 1 has two slots
  };
  const Case cases[] = {
      {"its function, buffer above its slots", Buffer::kAboveSlots, Touch::kNone, 0},
      {"its function, memory cleared", Buffer::kAboveSlots, Touch::kCleared, 0},
      {"its function, memory grown", Buffer::kAboveSlots, Touch::kGrown, 0},
      {"another function", Buffer::kAboveSlots, Touch::kNone, 1},
      {"its function, buffer exactly its slots", Buffer::kExactlySlots, Touch::kNone, 0},
      {"its function, buffer exactly its slots, memory cleared", Buffer::kExactlySlots, Touch::kCleared, 0},
      {"a declared frame in a page that was the next function's", Buffer::kDeclaredOverFrame, Touch::kNone, 1},
  };
  struct Made {
    bool made = false;
    int32_t number = -1, serial = 0, function = 0, serialCounter = 0;
    size_t capacity = 0, pooled = 0;
    std::vector<int32_t> slots, types;
    bool operator==(const Made&) const = default;
  };
  // Makes function 0's frame as the case says, touches it, drops it and makes the next
  // call's frame, with its argument 7: through the pool, or detached and taken again.
  auto run = [](const Case& c, bool detach) {
    HostDouble host;
    host.functions = {{{10, -1}}};
    CPageManager pm(&host);
    const std::vector<int32_t>* layouts[] = {&pm.ShareLayout({10}), &pm.ShareLayout({10, 11}),
                                             &pm.ShareLayout({10, 11, 47})};
    if (c.buffer == Buffer::kAboveSlots) {
      // A wider frame first leaves a pooled page with room.
      const int32_t wide = pm.CreatePlainLocalPage(2, *layouts[2]);
      EXPECT_TRUE(pm.ReleaseFrame(wide));
    }
    int32_t number = -1;
    CPage* p = c.buffer == Buffer::kAboveSlots ? pm.CreatePooledFrame(0, *layouts[0], 1, 0, number) : nullptr;
    if (c.buffer == Buffer::kExactlySlots) {
      number = pm.CreatePlainLocalPage(0, *layouts[0]);
      p = pm.GetPage(number);
    }
    if (c.buffer == Buffer::kDeclaredOverFrame) {
      // Function 1's frame in a roomy pooled page, then function 0's declared one in it.
      const int32_t wide = pm.CreatePlainLocalPage(2, *layouts[2]);
      EXPECT_TRUE(pm.ReleaseFrame(wide));
      int32_t first = -1;
      EXPECT_NE(pm.CreatePooledFrame(1, *layouts[1], 2, 0, first), nullptr);
      EXPECT_TRUE(pm.ReleaseFrame(first));
      number = pm.CreateLocalPage(0);
      p = pm.GetPage(number);
      EXPECT_TRUE(p && p->HoldsNoPages() && p->Data().Memory().Capacity() > 8);
    }
    EXPECT_NE(p, nullptr);
    if (!p) return Made{};
    p->Data().Slots()[0] = 3;
    if (c.touch == Touch::kCleared) p->GetMemory()->Clear();
    if (c.touch == Touch::kGrown) {
      EXPECT_TRUE(p->GetMemory()->Resize(64));
    }
    const uint32_t count = uint32_t(layouts[c.next]->size());
    CPage* q = nullptr;
    int32_t n = -1;
    if (detach) {
      pm.DetachPlainFrame(number, p);
      const CPageManager::DetachedFrame frame{p, number};
      q = pm.ReattachFrame(frame, c.next, *layouts[c.next], count, 1);
      n = number;
      if (!q) pm.PoolDetachedFrames(&frame, 1);
    } else {
      EXPECT_TRUE(pm.ReleasePlainFrame(number, p));
      q = pm.CreatePooledFrame(c.next, *layouts[c.next], count, 1, n);
    }
    Made m;
    m.serialCounter = pm.SerialCounter();
    m.pooled = pm.PoolSize();
    if (!q) return m;
    q->Data().Slots()[0] = 7;
    m.made = true;
    m.number = n;
    m.serial = q->Serial();
    m.function = q->TypeNumber();
    m.capacity = q->Data().Memory().Capacity();
    m.slots.assign(q->Data().Slots(), q->Data().Slots() + q->SlotCount());
    m.types.assign(q->SlotTypes().begin(), q->SlotTypes().end());
    EXPECT_EQ(pm.GetPage(n), q);
    return m;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Made pooled = run(c, false);
    EXPECT_EQ(pooled.made, c.buffer != Buffer::kExactlySlots);
    EXPECT_EQ(run(c, true), pooled);
  }
}

// Making a string page from a pooled object writes the text straight into its buffer where
// that fits; the heap must end exactly as making a bare string page and then setting its
// text leaves it: number, serial, pooled object, buffer size and capacity, text.
TEST(PageManagerStrings, MadeWithTextAsSetAfterMaking)
{
  HostDouble host;
  CPageManager direct(&host);
  CPageManager stepwise(&host);
  std::map<const CPage*, const CPage*> twin;
  std::set<const CPage*> twins;
  const auto make = [&](std::string_view text) {
    const int32_t n = stepwise.CreatePage(kPageString);
    EXPECT_TRUE(stepwise.GetPage(n)->SetText(text));
    const int32_t m = direct.CreateStringPage(text);
    EXPECT_EQ(m, n) << text;
    return m;
  };
  const auto same = [&](int32_t n) {
    CPage* p = stepwise.GetPage(n);
    CPage* q = direct.GetPage(n);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Kind(), kPageString);
    EXPECT_EQ(q->RefCount(), 1);
    EXPECT_EQ(q->Serial(), p->Serial());
    EXPECT_EQ(q->TypeNumber(), -1);
    ASSERT_EQ(q->Data().Size(), p->Data().Size());
    EXPECT_EQ(q->Data().Memory().Capacity(), p->Data().Memory().Capacity());
    EXPECT_EQ(std::string_view(q->Data().Bytes(), q->Data().Size()),
              std::string_view(p->Data().Bytes(), p->Data().Size()));
    // The same pooled object each time: objects pair up one to one across the two.
    const auto [at, added] = twin.emplace(q, p);
    EXPECT_EQ(at->second, p);
    if (added) {
      EXPECT_TRUE(twins.insert(p).second);
    }
  };
  // Texts one below, at and above what a reused buffer holds without growing, the empty
  // text, and one after a struct-like page of slots went back to the pool.
  const std::vector<std::string_view> texts = {"abc", "ab", "abcd", "", "abcdefgh", "abcdefg", "a", "abcdefghij"};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<int32_t> made;
    for (std::string_view t : texts) {
      made.push_back(make(t));
      same(made.back());
      if (made.size() % 3 == 0) {
        // Released at once: the next text reuses this object and number.
        ASSERT_TRUE(stepwise.Release(made.back()));
        ASSERT_TRUE(direct.Release(made.back()));
        made.pop_back();
      }
    }
    const int32_t slots = stepwise.CreatePage(kPageLocal);
    ASSERT_EQ(direct.CreatePage(kPageLocal), slots);
    ASSERT_TRUE(stepwise.GetPage(slots)->Data().Memory().Resize(64));
    ASSERT_TRUE(direct.GetPage(slots)->Data().Memory().Resize(64));
    made.push_back(slots);
    for (int32_t n : made) {
      ASSERT_TRUE(stepwise.Release(n));
      ASSERT_TRUE(direct.Release(n));
    }
    EXPECT_EQ(direct.PoolSize(), stepwise.PoolSize());
    EXPECT_EQ(direct.TableSize(), stepwise.TableSize());
  }
  const int32_t last = make("the slots' buffer");
  same(last);
  EXPECT_EQ(direct.CountPages(), stepwise.CountPages());
}
