// The parts table: pages, automatic numbers, the tree operations and their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "tests/parts/core/parts_fixture.h"

using parts::core::CGUIComponent;
using parts::core::CGUIComponentList;
using parts::core::SModelData;

namespace {

class PartsTable : public ::testing::Test {
protected:
  // Makes `child` a child of `parent` the way the script interface does.
  bool Attach(int32_t parent, int32_t child)
  {
    CGUIComponent* p = table.GetOrCreateComponent(parent);
    if (!p->GetTreeUnit().AttachChild(child)) return false;
    p->GetModel().AddChild(child);
    return true;
  }
  int32_t ParentOf(int32_t number) { return table.FindComponent(number)->GetModel().Data().parent; }

  parts_test::FakeHost host;
  CGUIComponentList table{host};
};

class RecordingMaker : public parts::core::IMakeGUIComponent {
public:
  void OnDeleteComponent(CGUIComponent& part) override { deleted.push_back(part.GetNumber()); }
  void OnCreateComponent(CGUIComponent& part) override { created.push_back(part.GetNumber()); }
  std::vector<int32_t> created, deleted;
};

}  // namespace

TEST_F(PartsTable, PagesAndNumbers)
{
  for (int32_t n : {0, -1, INT32_MIN}) {
    EXPECT_EQ(table.GetOrCreatePartsList(n), nullptr);
    EXPECT_EQ(table.GetOrCreateComponent(n), nullptr);
  }
  EXPECT_EQ(table.GetPageCount(), 0u);
  EXPECT_EQ(table.GetOrCreateComponent(9999)->GetNumber(), 9999);
  EXPECT_EQ(table.FindPartsList(10000), nullptr);  // never creates
  EXPECT_EQ(table.GetPageCount(), 1u);
  EXPECT_EQ(table.GetOrCreateComponent(10000)->GetNumber(), 10000);
  EXPECT_NE(table.FindPartsList(9999), table.FindPartsList(10000));
  EXPECT_EQ(table.FindPartsList(9999)->GetFirstNumber(), 0);
  EXPECT_EQ(table.FindPartsList(10000)->GetFirstNumber(), 10000);
  EXPECT_EQ(table.GetOrCreateComponent(INT32_MAX)->GetNumber(), INT32_MAX);
  EXPECT_EQ(table.GetPageCount(), 3u);
  EXPECT_EQ(table.GetOrCreateComponent(9999), table.FindComponent(9999));

  std::vector<int32_t> visited;
  table.ForEachComponent([&](CGUIComponent& p) { visited.push_back(p.GetNumber()); });
  EXPECT_EQ(visited, (std::vector<int32_t>{9999, 10000, INT32_MAX}));
  EXPECT_FALSE(table.DeleteComponent(5));
  EXPECT_TRUE(table.DeleteComponent(9999));
  EXPECT_EQ(table.FindComponent(9999), nullptr);
}

TEST_F(PartsTable, AutomaticNumbers)
{
  constexpr int32_t first = CGUIComponentList::kFirstAutoNumber;
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(table.AllocateAutoNumber(), first + i);
  // A part made at an automatic number marks it used; deleting it gives it back.
  table.GetOrCreateComponent(first + 10);
  EXPECT_EQ(table.AllocateAutoNumber(), first + 11);
  table.GetOrCreateComponent(first + 5);
  EXPECT_TRUE(table.DeleteComponent(first + 5));
  EXPECT_EQ(table.AllocateAutoNumber(), first + 5);
  EXPECT_TRUE(table.DeleteComponent(first + 10));
  EXPECT_EQ(table.AllocateAutoNumber(), first + 10);
  // Numbers below the range and above the upper bound take no automatic number.
  table.GetOrCreateComponent(first - 1);
  table.GetOrCreateComponent(first + CGUIComponentList::kAutoNumberCount);
  EXPECT_EQ(table.AllocateAutoNumber(), first + 12);
}

TEST(PartsTableNumbers, APartAtTheFirstAutomaticNumberMarksItUsed)
{
  parts_test::FakeHost host;
  CGUIComponentList table(host);
  table.GetOrCreateComponent(CGUIComponentList::kFirstAutoNumber);
  EXPECT_EQ(table.AllocateAutoNumber(), CGUIComponentList::kFirstAutoNumber + 1);
}

TEST(PartsTableNumbers, AllNumbersUsedRefusesAPair)
{
  parts_test::FakeHost host;
  CGUIComponentList table(host);
  int32_t last = 0;
  for (int32_t i = 0; i < CGUIComponentList::kAutoNumberCount - 1; ++i) last = table.AllocateAutoNumber();
  EXPECT_EQ(last, CGUIComponentList::kFirstAutoNumber + CGUIComponentList::kAutoNumberCount - 2);
  int32_t a = 0, b = 0;
  EXPECT_FALSE(table.AllocateAutoNumberPair(a, b));
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(table.AllocateAutoNumber(), last + 1);  // the refused pair gave its first back
  EXPECT_EQ(table.AllocateAutoNumber(), -1);
}

TEST_F(PartsTable, CyclesAndInvalidNumbersAreRefused)
{
  ASSERT_TRUE(Attach(10, 12));
  EXPECT_FALSE(Attach(12, 10));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0], "パーツの親子関係に循環が発生しました。\n子 10 -> 12 -> 10 親");
  EXPECT_EQ(ParentOf(12), 10);
  EXPECT_EQ(ParentOf(10), 0);
  EXPECT_FALSE(table.FindComponent(12)->GetModel().IsChild(10));

  EXPECT_FALSE(Attach(10, 10));
  EXPECT_EQ(host.Messages().back(), "パーツの親子関係に循環が発生しました。\n子 10 -> 10 親");

  EXPECT_FALSE(Attach(10, 0));
  EXPECT_FALSE(Attach(10, -7));
  ASSERT_EQ(host.Errors().size(), 2u);
  EXPECT_EQ(host.Errors()[1], "無効なパーツ番号【 -7 】です\n");

  table.GetOrCreateComponent(30)->SetControllerPart(true);
  EXPECT_FALSE(Attach(10, 30));
  EXPECT_EQ(ParentOf(30), 0);
}

TEST_F(PartsTable, ReattachingMovesTheChild)
{
  ASSERT_TRUE(Attach(1, 3));
  ASSERT_TRUE(Attach(2, 3));
  EXPECT_EQ(ParentOf(3), 2);
  EXPECT_FALSE(table.FindComponent(1)->GetModel().IsChild(3));
  EXPECT_TRUE(table.FindComponent(2)->GetModel().IsChild(3));
}

TEST_F(PartsTable, DeletingHandsChildrenToTheControllerRoot)
{
  CGUIComponent* root = table.GetOrCreateComponent(100);
  root->SetControllerPart(true);
  ASSERT_TRUE(Attach(100, 1));
  ASSERT_TRUE(Attach(1, 2));
  ASSERT_TRUE(Attach(1, 3));
  EXPECT_EQ(table.FindComponent(2)->GetControllerRoot(), root);

  EXPECT_FALSE(table.DeleteNonRootComponent(100));
  EXPECT_TRUE(table.DeleteNonRootComponent(1));
  EXPECT_EQ(ParentOf(2), 100);
  EXPECT_EQ(ParentOf(3), 100);
  EXPECT_EQ(root->GetModel().Data().children, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(table.FindComponent(1), nullptr);
}

TEST_F(PartsTable, DeleteAllGoesControllerPartsLast)
{
  RecordingMaker maker;
  table.SetComponentMaker(&maker);
  table.GetOrCreateComponent(5)->SetControllerPart(true);
  table.GetOrCreateComponent(20000);
  table.GetOrCreateComponent(7);
  EXPECT_EQ(maker.created, (std::vector<int32_t>{5, 20000, 7}));
  table.AddClipperRef(7);
  table.DeleteAll();
  EXPECT_EQ(maker.deleted, (std::vector<int32_t>{7, 20000, 5}));
  EXPECT_EQ(table.GetPageCount(), 0u);
  EXPECT_EQ(table.GetPartCount(), 0);
  EXPECT_TRUE(table.HasClipperEntry(7));  // the clipper map survives
  EXPECT_EQ(table.FindPartsList(7), nullptr);
  table.SetComponentMaker(nullptr);
}

TEST_F(PartsTable, CyclesReadFromDataEndEveryWalk)
{
  // Parent numbers and child lists as a damaged save could hold them.
  CGUIComponent* a = table.GetOrCreateComponent(1);
  CGUIComponent* b = table.GetOrCreateComponent(2);
  a->GetModel().Set(&SModelData::parent, 2);
  b->GetModel().Set(&SModelData::parent, 1);
  a->GetModel().Set(&SModelData::z, 3);
  a->GetModel().AddChild(2);
  b->GetModel().AddChild(1);
  EXPECT_EQ(a->GetControllerRoot(), nullptr);
  EXPECT_EQ(a->GetAbsoluteZ(), 3);  // a looping chain counts as no parent
  std::vector<int32_t> numbers;
  a->CollectDescendantNumbers(numbers);
  EXPECT_EQ(numbers, (std::vector<int32_t>{2}));
  a->Update(16, false, parts::core::SDrawState(1280, 720), 0, 0);
  b->GetTreeUnit().RelinkChildren();
  EXPECT_FALSE(b->GetModel().IsChild(1));
}

// Finds go back and forth between pages (a controller root's and its parts'): each finds
// its own page, and none finds a page of a table emptied since.
TEST_F(PartsTable, FindsBetweenPagesAndAfterDeleteAll)
{
  const int32_t numbers[] = {5, 100000, 2000000, 7};
  for (int32_t n : numbers) table.GetOrCreateComponent(n);
  for (int round = 0; round < 2; ++round)
    for (int32_t n : numbers) {
      ASSERT_NE(table.FindComponent(n), nullptr) << n;
      EXPECT_EQ(table.FindComponent(n)->GetNumber(), n);
    }
  EXPECT_EQ(table.FindComponent(100001), nullptr);
  table.DeleteAll();
  for (int32_t n : numbers) EXPECT_EQ(table.FindComponent(n), nullptr) << n;
  EXPECT_EQ(table.FindPartsList(100000), nullptr);
  table.GetOrCreateComponent(100000);
  EXPECT_EQ(table.FindComponent(100000)->GetNumber(), 100000);
  EXPECT_EQ(table.FindComponent(5), nullptr);
}

// The part found last is kept at hand; a deleted part is never handed out again, and the
// number's next part is a new one.
TEST_F(PartsTable, LastFoundPartIsForgottenWhenDeleted)
{
  table.GetOrCreateComponent(42)->GetModel().SetUserValue(7);
  ASSERT_EQ(table.FindComponent(42)->GetModel().Data().userValue, 7);
  ASSERT_TRUE(table.DeleteComponent(42));
  EXPECT_EQ(table.FindComponent(42), nullptr);
  CGUIComponent* again = table.GetOrCreateComponent(42);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetModel().Data().userValue, 7);
  EXPECT_EQ(table.FindComponent(42), again);
  table.DeleteAll();
  EXPECT_EQ(table.FindComponent(42), nullptr);
}

// A part held elsewhere may outlive its table: held by a script, by a draw state as its
// clipper, let go of earlier or when an update returned. When the table goes such a part
// forgets it, finds no parent, still updates and goes later without touching the table's
// memory (the address sanitizer checks that); until then its clipper count is kept.
TEST(PartsTableOutliving, PartsHeldElsewhereForgetTheTableWhenItGoes)
{
  using Held = common::CRef<CGUIComponent>;
  parts_test::FakeHost host;
  auto table = std::make_unique<CGUIComponentList>(host);
  for (int32_t n = 2; n <= 6; ++n) {
    CGUIComponent* parent = table->GetOrCreateComponent(1);
    ASSERT_TRUE(parent->GetTreeUnit().AttachChild(n));
    parent->GetModel().AddChild(n);
    table->FindComponent(n)->SetAlphaClipper(1);
  }
  const Held inTable = Held::Share(table->FindComponent(2));
  Held earlier = Held::Share(table->FindComponent(3));
  ASSERT_TRUE(table->DeleteComponent(3));
  Held afterUpdate = Held::Share(table->FindComponent(4));
  {
    const CGUIComponentList::CUpdateScope update(table.get());
    ASSERT_TRUE(table->DeleteComponent(4));
  }
  parts::core::SDrawState clipped(0, 0);
  clipped.SetClipper(table->FindComponent(5), nullptr);
  Held goneFirst = Held::Share(table->FindComponent(6));
  ASSERT_TRUE(table->DeleteComponent(6));
  goneFirst.Reset();
  EXPECT_EQ(table->GetClippers().at(1), 4);  // parts 2 to 5 still clip with part 1

  table.reset();
  for (CGUIComponent* part :
       {inTable.Get(), earlier.Get(), afterUpdate.Get(), static_cast<CGUIComponent*>(clipped.GetClipperPart())}) {
    SCOPED_TRACE(part->GetNumber());
    EXPECT_EQ(part->GetTable(), nullptr);
    EXPECT_EQ(part->GetParent(), nullptr);
    EXPECT_EQ(part->GetControllerRoot(), nullptr);
    part->Update(16, false, parts::core::SDrawState(0, 0), 0.0f, 0.0f);
  }
  earlier.Reset();
  clipped = parts::core::SDrawState(0, 0);
  afterUpdate.Reset();
}

// Relinking after a load: each listed part that exists and may be attached keeps its
// place, points at the part that lists it and leaves the list of the part it named as its
// parent before; a part above the lister (or the lister itself) is refused as a cycle, a
// controller's part is refused, and a part listed twice ends up once, at its last place.
TEST(PartsTableRelink, ListsAreRebuiltAsTheLoadedNumbersName)
{
  struct Case {
    std::vector<int32_t> listed;
    std::vector<int32_t> kept;
    size_t cycles;
  };
  const Case cases[] = {
      {{4, 2, 9, 3}, {4, 2, 3}, 0},  // 9 names no part
      {{2, 3, 2}, {3, 2}, 0},
      {{7, 2}, {2}, 1},  // 7 holds the lister
      {{1, 3}, {3}, 1},
      {{30, 3, 4}, {3, 4}, 0},  // 30 is a controller's part
      {{3}, {3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.listed));
    parts_test::FakeHost host;
    CGUIComponentList table{host};
    const auto part = [&](int32_t number) { return table.GetOrCreateComponent(number); };
    // 7 holds 1, the part relinked; 5 holds 2 and 6; 3 holds 8, whose parent number is lost.
    part(1)->GetModel().Set(&SModelData::parent, 7);
    part(7)->GetModel().AddChild(1);
    for (int32_t n : {2, 6}) {
      part(n)->GetModel().Set(&SModelData::parent, 5);
      part(5)->GetModel().AddChild(n);
    }
    part(3)->GetModel().AddChild(8);
    part(4);
    part(8);
    part(30)->SetControllerPart(true);
    part(1)->GetModel().SetChildren(c.listed);

    part(1)->GetTreeUnit().RelinkChildren();
    EXPECT_EQ(part(1)->GetModel().Data().children, c.kept);
    for (int32_t n : c.kept) EXPECT_EQ(part(n)->GetModel().Data().parent, 1) << n;
    const bool twoMoved = std::find(c.kept.begin(), c.kept.end(), 2) != c.kept.end();
    const std::vector<int32_t> fiveKeeps = twoMoved ? std::vector<int32_t>{6} : std::vector<int32_t>{2, 6};
    EXPECT_EQ(part(5)->GetModel().Data().children, fiveKeeps);
    EXPECT_EQ(part(7)->GetModel().Data().parent, 0);
    EXPECT_EQ(part(30)->GetModel().Data().parent, 0);
    // Every listed part's own list is relinked in turn.
    const bool threeListed = std::find(c.listed.begin(), c.listed.end(), 3) != c.listed.end();
    EXPECT_EQ(part(8)->GetModel().Data().parent, threeListed ? 3 : 0);
    EXPECT_EQ(host.Messages().size(), c.cycles);
  }
}
