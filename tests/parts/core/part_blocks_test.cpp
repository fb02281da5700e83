// Where a table's parts live: consecutive blocks in the order they were made, given back
// to the heap a run at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "parts/core/part.h"
#include "parts/core/part_blocks.h"
#include "parts/core/parts_table.h"
#include "parts_fixture.h"

using parts::core::CGUIComponent;
using parts::core::CGUIComponentList;
using parts::core::CPartBlocks;

namespace {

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
      if (at[i] > at[i - 1] && at[i] - at[i - 1] < sizeof(CGUIComponent) + 64) ++consecutive;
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

}  // namespace
