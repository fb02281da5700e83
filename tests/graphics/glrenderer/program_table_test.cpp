#include "graphics/glrenderer/program_table.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace glrenderer {
namespace {

// Pairs shaped like the shader keys (pass bits low, settings bits above), enough of them to
// make the table grow several times and to put many pairs into colliding runs; every one is
// found with its program, misses answer 0, and a second insert replaces.
TEST(ProgramTable, FindsEveryPairThroughGrowthAndAnswersZeroForOthers)
{
  CProgramTable table;
  EXPECT_EQ(table.Find(CProgramTable::Pair(3, 7)), 0u);
  std::unordered_map<uint64_t, uint32_t> reference;
  for (uint32_t i = 0; i < 5000; ++i) {
    const uint64_t pair = CProgramTable::Pair(3u | (i % 61) << 4, 7u | (i / 61) << 4);
    ASSERT_TRUE(table.Insert(pair, i + 1));
    reference[pair] = i + 1;
  }
  EXPECT_EQ(table.Size(), reference.size());
  for (const auto& [pair, program] : reference) ASSERT_EQ(table.Find(pair), program) << pair;
  EXPECT_EQ(table.Find(CProgramTable::Pair(1, 5)), 0u);
  EXPECT_EQ(table.Find(CProgramTable::Pair(3, 7u | 200u << 4)), 0u);

  const uint64_t first = CProgramTable::Pair(3, 7);
  EXPECT_TRUE(table.Insert(first, 9999));
  EXPECT_EQ(table.Find(first), 9999u);
  EXPECT_EQ(table.Size(), reference.size());

  EXPECT_FALSE(table.Insert(0, 5));
  EXPECT_FALSE(table.Insert(first, 0));
  size_t visited = 0;
  table.ForEachProgram([&visited](uint32_t program) { visited += program != 0; });
  EXPECT_EQ(visited, reference.size());

  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Find(first), 0u);
  EXPECT_TRUE(table.Insert(first, 1));
  EXPECT_EQ(table.Find(first), 1u);
}

}  // namespace
}  // namespace glrenderer
