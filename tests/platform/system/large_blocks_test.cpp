#include "platform/system/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using platform::system::kLargePageBytes;

// Blocks come aligned to a large page, zeroed and writable end to end, for any size; sizes
// no mapping can have are refused.
TEST(LargeBlocks, AlignedZeroedAndWritable)
{
  for (size_t bytes : {kLargePageBytes, 3 * kLargePageBytes, size_t{4096}}) {
    auto* block = static_cast<unsigned char*>(platform::system::MapLargeBlock(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePageBytes, 0u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[bytes - 1], 0);
    std::memset(block, 0xAB, bytes);
    EXPECT_EQ(block[bytes / 2], 0xAB);
    platform::system::UnmapLargeBlock(block, bytes);
  }
  EXPECT_EQ(platform::system::MapLargeBlock(0), nullptr);
  EXPECT_EQ(platform::system::MapLargeBlock(SIZE_MAX - 10), nullptr);
}
