// Where a table's parts live: consecutive blocks in the order they were made, given back
// to the heap a run at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "parts/core/geometry/part_blocks.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view.h"
#include "tests/parts/core/parts_fixture.h"

using parts::core::CGUIComponent;
using parts::core::CGUIComponentList;
using parts::core::CGUIView;
using parts::core::CPartBlocks;

namespace {

// The most a slot holds besides the part: what is made beside it, the block's header and its
// rounding up to whole cache lines.
const size_t kBesideAtMost = CGUIComponent::RoomBeside() + 128;

TEST(PartBlocks, ATablesPartsLieInOrderAndTheirRunsGoWithThem)
{
  parts_test::FakeHost host;
  const size_t runsBefore = CPartBlocks::LiveRuns();
  {
    common::CRef<CGUIComponent> kept;
    CGUIComponentList table(host);
    std::vector<uintptr_t> at;
    for (int32_t n = 1; n <= 200; ++n) at.push_back(reinterpret_cast<uintptr_t>(table.GetOrCreateComponent(n)));
    // Runs of 4, 8, 16, 32, 64, 64, 64 blocks: inside a run each part follows the last.
    size_t consecutive = 0;
    for (size_t i = 1; i < at.size(); ++i) {
      ASSERT_NE(at[i], at[i - 1]);
      if (at[i] > at[i - 1] && at[i] - at[i - 1] < sizeof(CGUIComponent) + kBesideAtMost) ++consecutive;
    }
    EXPECT_GE(consecutive, at.size() - 7);
    EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 7);

    // Deleting every part of the early runs gives those runs back; a part held elsewhere
    // keeps its run until it goes.
    kept = common::CRef<CGUIComponent>::Share(table.FindComponent(3));
    for (int32_t n = 1; n <= 28; ++n) table.DeleteComponent(n);
    EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 5);
    EXPECT_EQ(kept->GetNumber(), 3);
    kept.Reset();
    EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 4);
    // A number made again takes a new block of the current run, not the one given back.
    EXPECT_NE(reinterpret_cast<uintptr_t>(table.GetOrCreateComponent(2)), at[1]);
    EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 4);
  }
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore);

  // A part of no table comes from the heap alone and goes back there.
  auto alone = common::CRef<CGUIComponent>::Adopt(new CGUIComponent(1, nullptr, nullptr, host));
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore);
  EXPECT_EQ(alone->GetNumber(), 1);
}

// A table made after another went takes the emptied runs again: the scene a load makes
// next lands on the pages the last one left, not on fresh ones.
TEST(PartBlocks, EmptiedRunsAreTakenAgainByTheNextTable)
{
  parts_test::FakeHost host;
  std::set<uintptr_t> before;
  {
    CGUIComponentList table(host);
    for (int32_t n = 1; n <= 100; ++n) before.insert(reinterpret_cast<uintptr_t>(table.GetOrCreateComponent(n)));
  }
  CGUIComponentList table(host);
  size_t again = 0;
  for (int32_t n = 1; n <= 100; ++n) again += before.count(reinterpret_cast<uintptr_t>(table.GetOrCreateComponent(n)));
  EXPECT_EQ(again, 100u);
}

// Whether `p` lies in the slot of `part` (its block and the room beside it).
bool Beside(const CGUIComponent& part, const void* p)
{
  const auto at = reinterpret_cast<uintptr_t>(&part);
  const auto view = reinterpret_cast<uintptr_t>(p);
  return view > at && view < at + sizeof(CGUIComponent) + kBesideAtMost;
}

TEST(PartBlocks, APartsViewAndTransformLiveBesideItAndKeepTheRunWhileHeld)
{
  parts_test::FakeHost host;
  const size_t runsBefore = CPartBlocks::LiveRuns();
  common::CRef<CGUIView> first;
  parts::core::SDrawState held(0, 0);
  {
    CGUIComponentList table(host);
    CGUIComponent& part = *table.GetOrCreateComponent(1);
    ASSERT_NE(part.GetView(), nullptr);
    EXPECT_TRUE(Beside(part, part.GetView()));
    // The transform stack of its own comes with the first update, beside the part.
    EXPECT_FALSE(Beside(part, &part.GetDrawState().GetTransform()));
    part.Update(0, false, parts::core::SDrawState(0, 0), 0.0f, 0.0f);
    EXPECT_TRUE(Beside(part, &part.GetDrawState().GetTransform()));
    EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 1);
    // A copy of the draw state shares its transform stack, which then outlives the part.
    held = part.GetDrawState();

    // A view held elsewhere stays where it is when the part is given a new one; the new
    // one does not take the room again but comes from the heap.
    first = common::CRef<CGUIView>::Share(part.GetView());
    ASSERT_TRUE(part.SetType(16, 1));
    part.AdoptView(nullptr);
    ASSERT_TRUE(part.SetType(14, 1));
    CGUIView* second = part.GetView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    EXPECT_FALSE(Beside(part, second));
    EXPECT_EQ(first->GetType(1), 16);
    EXPECT_EQ(second->GetType(1), parts::core::CPlainViewStandIn::kDefaultKind);

    // A view replaced and let go of gives its room back with the part's.
    CGUIComponent& other = *table.GetOrCreateComponent(2);
    ASSERT_TRUE(Beside(other, other.GetView()));
    other.AdoptView(new parts::core::CPlainViewStandIn());
    EXPECT_FALSE(Beside(other, other.GetView()));
  }
  // The table and its parts are gone; the held view and transform keep their run.
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 1);
  EXPECT_EQ(first->GetType(1), 16);
  EXPECT_TRUE(first->SetSpriteType(20, 2));
  first.Reset();
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 1);
  held.MakeTransformUnique().SetCenter(1.0f, 2.0f);
  EXPECT_EQ(held.GetTransform().GetCenterY(), 2.0f);
  held = parts::core::SDrawState(0, 0);
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore);
}

// Blocks and the pieces beside them start cache lines, so that a part's hot fields fall on
// the same lines in every block; a piece too large for what is left goes to the heap.
TEST(PartBlocks, BlocksAndPiecesStartCacheLines)
{
  const auto lineStart = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; };
  {
    CPartBlocks blocks(40, CPartBlocks::RoomBeside(24) + CPartBlocks::RoomBeside(72));
    std::vector<void*> taken;
    for (int i = 0; i < 12; ++i) {  // across runs of 4 and 8
      void* block = blocks.Take(40);
      void* first = CPartBlocks::TakeBeside(block, 24);
      void* second = CPartBlocks::TakeBeside(block, 72);
      for (void* p : {block, first, second}) {
        EXPECT_TRUE(lineStart(p)) << i;
        taken.push_back(p);
      }
    }
    for (void* p : taken) CPartBlocks::Give(p);
  }
  parts_test::FakeHost host;
  CGUIComponentList table(host);
  for (int32_t n = 1; n <= 20; ++n) {
    CGUIComponent& part = *table.GetOrCreateComponent(n);
    EXPECT_TRUE(lineStart(&part)) << n;
    EXPECT_TRUE(lineStart(part.GetView())) << n;
    // A new part shares the starting transform; its own comes with the first update.
    part.Update(0, false, parts::core::SDrawState(0, 0), 0.0f, 0.0f);
    EXPECT_TRUE(lineStart(&part.GetDrawState().GetTransform())) << n;
  }
}

TEST(PartBlocks, PiecesBesideABlockAreTakenInTurnWhileTheyFit)
{
  const size_t runsBefore = CPartBlocks::LiveRuns();
  void* kept = nullptr;
  {
    const size_t room = CPartBlocks::RoomBeside(24) + CPartBlocks::RoomBeside(8);
    CPartBlocks blocks(40, room);
    void* a = blocks.Take(40);
    void* b = blocks.Take(40);
    const auto between = [](void* p, void* from, void* to) {
      return reinterpret_cast<uintptr_t>(p) > reinterpret_cast<uintptr_t>(from) &&
             reinterpret_cast<uintptr_t>(p) < reinterpret_cast<uintptr_t>(to);
    };
    void* tooBig = CPartBlocks::TakeBeside(a, room);  // a piece also needs its header
    void* first = CPartBlocks::TakeBeside(a, 24);
    void* second = CPartBlocks::TakeBeside(a, 8);
    void* full = CPartBlocks::TakeBeside(a, 8);
    EXPECT_FALSE(between(tooBig, a, b));
    EXPECT_TRUE(between(first, a, b));
    EXPECT_TRUE(between(second, static_cast<char*>(first) + 23, b));
    EXPECT_FALSE(between(full, a, b));
    // Each piece is usable whole and overlaps nothing else.
    std::memset(a, 0xa1, 40);
    std::memset(b, 0xb2, 40);
    std::memset(second, 0xc3, 8);
    std::memset(first, 0xd4, 24);
    EXPECT_EQ(static_cast<unsigned char*>(second)[0], 0xc3);
    EXPECT_EQ(static_cast<unsigned char*>(a)[39], 0xa1);

    // A block alone, or none, has no room beside it.
    void* alone = CPartBlocks::TakeAlone(40);
    void* aloneBeside = CPartBlocks::TakeBeside(alone, 8);
    void* noBlock = CPartBlocks::TakeBeside(nullptr, 8);
    EXPECT_FALSE(between(aloneBeside, alone, static_cast<char*>(alone) + 128));
    for (void* p : {tooBig, full, alone, aloneBeside, noBlock, a, b, first}) CPartBlocks::Give(p);
    kept = second;
  }
  // A piece keeps the run after its block and the blocks' owner went.
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore + 1);
  EXPECT_EQ(static_cast<unsigned char*>(kept)[7], 0xc3);
  CPartBlocks::Give(kept);
  EXPECT_EQ(CPartBlocks::LiveRuns(), runsBefore);
}

// New parts of one base size share the transform they start from until each gets its own:
// moving one changes none of the others nor a part made after, and a part of another size
// starts from that size's.
TEST(PartBlocks, NewPartsShareTheStartingTransformUntilEachChangesIt)
{
  const auto same = [](const parts::core::STransformStack& a, const parts::core::STransformStack& b) {
    return std::memcmp(&a.GetComposed(), &b.GetComposed(), sizeof a.GetComposed()) == 0 &&
           a.GetSteps().size() == b.GetSteps().size() && a.GetCenterX() == b.GetCenterX() &&
           a.GetCenterY() == b.GetCenterY() && a.GetProjection().IsSame(b.GetProjection());
  };
  parts_test::FakeHost host;
  host.baseWidth = 800;
  host.baseHeight = 600;
  const parts::core::SDrawState fresh(800, 600);
  CGUIComponentList table(host);
  CGUIComponent& a = *table.GetOrCreateComponent(1);
  CGUIComponent& b = *table.GetOrCreateComponent(2);
  EXPECT_EQ(&a.GetDrawState().GetTransform(), &b.GetDrawState().GetTransform());
  for (int round = 0; round < 2; ++round) {
    a.SetComponentPos(30.0f + static_cast<float>(round), 40.0f);
    a.GetModel().Set(&parts::core::SModelData::rotationZ, 45.0f);
    a.Update(0, false, fresh, 0.0f, 0.0f);
    EXPECT_FALSE(same(a.GetDrawState().GetTransform(), fresh.GetTransform())) << round;
    EXPECT_TRUE(same(b.GetDrawState().GetTransform(), fresh.GetTransform())) << round;
    EXPECT_TRUE(same(table.GetOrCreateComponent(3 + round)->GetDrawState().GetTransform(), fresh.GetTransform()))
        << round;
  }
  parts_test::FakeHost wide;
  wide.baseWidth = 1920;
  wide.baseHeight = 1080;
  CGUIComponentList other(wide);
  const parts::core::STransformStack& started = other.GetOrCreateComponent(1)->GetDrawState().GetTransform();
  EXPECT_TRUE(same(started, parts::core::SDrawState(1920, 1080).GetTransform()));
  EXPECT_EQ(started.GetCenterX(), 960.0f);
  EXPECT_TRUE(same(table.GetOrCreateComponent(9)->GetDrawState().GetTransform(), fresh.GetTransform()));
}

}  // namespace
