// The big tables of a model load: blocks of tables gone serve the next table of the size.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine3d/models/large_table.h"

using namespace engine3d::models;

TEST(LargeTable, BigTablesTakeTheBlocksOfTablesGone)
{
  const size_t count = kLargeTableBytes / sizeof(uint64_t) + 1;
  const uint64_t* first = nullptr;
  {
    LargeTable<uint64_t> table(count, 1);
    first = table.data();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % (size_t{2} << 20), 0u);
    EXPECT_EQ(table[count - 1], 1u);
  }
  {
    LargeTable<uint64_t> table;
    table.reserve(count);
    EXPECT_EQ(table.data(), first);
    table.assign(count, 2);
    EXPECT_EQ(table[count - 1], 2u);
    // A small table comes from the heap and grows as any other.
    LargeTable<uint64_t> small(100, 3);
    small.resize(1000, 4);
    EXPECT_EQ(small[99], 3u);
    EXPECT_EQ(small[999], 4u);
  }
  FreeSpareLargeTableBlocks();
}
