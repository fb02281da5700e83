#include "platform/system/large_blocks.h"
#include "platform/system/spare_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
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

// A block whose size is no whole number of pages keeps only its own pages: the room mapped
// to spare beyond it goes back to the system.
TEST(LargeBlocks, NothingMappedPastTheBlock)
{
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  for (size_t bytes : {page + 100, kLargePageBytes + 1}) {
    auto* block = static_cast<unsigned char*>(platform::system::MapLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    const size_t pages = (bytes + page - 1) / page * page;
    EXPECT_EQ(msync(block + pages - page, page, MS_ASYNC), 0);
    EXPECT_EQ(msync(block + pages, page, MS_ASYNC), -1) << bytes;
    EXPECT_EQ(errno, ENOMEM);
    platform::system::UnmapLargeBlock(block, bytes);
  }
}

// Given-back blocks are handed out again for the same size only, up to the keeper's cap;
// FreeAll empties the keeper.
TEST(SpareBlocks, KeptForTheSameSizeUpToTheCap)
{
  platform::system::CSpareBlocks spare(3 * kLargePageBytes);
  void* a = spare.Take(2 * kLargePageBytes);
  void* b = spare.Take(kLargePageBytes);
  void* c = spare.Take(kLargePageBytes);
  ASSERT_TRUE(a && b && c);
  static_cast<unsigned char*>(a)[5] = 7;
  spare.Give(a, 2 * kLargePageBytes);
  spare.Give(b, kLargePageBytes);
  spare.Give(c, kLargePageBytes);  // over the cap: given back to the system
  EXPECT_EQ(spare.KeptBytes(), 3 * kLargePageBytes);
  void* again = spare.Take(2 * kLargePageBytes);
  EXPECT_EQ(again, a);
  EXPECT_EQ(static_cast<unsigned char*>(again)[5], 7);
  EXPECT_EQ(spare.Take(kLargePageBytes), b);
  void* fresh = spare.Take(kLargePageBytes);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(fresh)[0], 0);
  EXPECT_EQ(spare.KeptBytes(), 0u);
  spare.Give(again, 2 * kLargePageBytes);
  spare.Give(fresh, kLargePageBytes);
  spare.Give(b, kLargePageBytes);  // over the cap
  spare.FreeAll();
  EXPECT_EQ(spare.KeptBytes(), 0u);
  spare.Give(nullptr, kLargePageBytes);
  EXPECT_EQ(spare.KeptBytes(), 0u);
}
