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

// Advice keeps what a block holds and leaves it writable, over ranges that start and end
// inside large pages or hold no whole one; ranges no memory can have are ignored.
TEST(LargeBlocks, AdviceKeepsTheBytes)
{
  const size_t bytes = 4 * kLargePageBytes;
  auto* block = static_cast<unsigned char*>(platform::system::MapLargeBlock(bytes));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5A, kLargePageBytes);
  const struct {
    size_t offset, size;
  } ranges[] = {{100, 3 * kLargePageBytes}, {kLargePageBytes - 1, 2}, {0, bytes}, {4096, 10}};
  for (const auto& r : ranges) platform::system::AdviseLargePages(block + r.offset, r.size);
  platform::system::AdviseLargePages(nullptr, bytes);
  platform::system::AdviseLargePages(block, SIZE_MAX);
  EXPECT_EQ(block[0], 0x5A);
  EXPECT_EQ(block[kLargePageBytes - 1], 0x5A);
  EXPECT_EQ(block[kLargePageBytes], 0);
  std::memset(block, 0xC3, bytes);
  EXPECT_EQ(block[bytes - 1], 0xC3);
  platform::system::UnmapLargeBlock(block, bytes);
}
