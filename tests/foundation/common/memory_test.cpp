/*
 * Checks a reference-counted memory block and a small text holder. The first test watches the
 * count through a subclass that records its destruction; the second takes one block through a
 * chain of size changes, where each step starts from the content the previous one left, so their
 * order matters.
 */
#include "foundation/common/memory.h"
#include "foundation/common/string_wrapper.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts destructions so the tests see when Release destroys the buffer.
int g_destroyed = 0;
class CCountedMemory : public common::CIMemory {
public:
  ~CCountedMemory() override { ++g_destroyed; }
};

}  // namespace

TEST(CIMemory, LockedCountDestroysAtZeroAndNeverGoesNegative)
{
  g_destroyed = 0;
  auto* memory = new CCountedMemory;
  // A new object already carries its creator's reference, hence 2 here. After the second Release
  // the pointer dangles, so the test then reads only the global counter.
  EXPECT_EQ(memory->AddRef(), 2);
  EXPECT_EQ(memory->Release(), 1);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(memory->Release(), 0);
  EXPECT_EQ(g_destroyed, 1);

  thread::CRefCounter counter;
  EXPECT_EQ(counter.Release(), 0);
  EXPECT_EQ(counter.Release(), 0);  // clamped
}

TEST(CIMemory, SizesAndContent)
{
  common::CRef<common::CIMemory> memory = common::CRef<common::CIMemory>::Adopt(common::CIMemory::Create());
  EXPECT_EQ(memory->GetSize(), 0);
  EXPECT_EQ(memory->GetData(), nullptr);

  ASSERT_TRUE(memory->Alloc(0));
  EXPECT_EQ(memory->GetSize(), 0);
  EXPECT_EQ(memory->GetData(), nullptr);

  ASSERT_TRUE(memory->Alloc(4));
  std::memcpy(memory->GetData(), "abcd", 4);
  // A refused size must leave the block as it was, so the four bytes are checked again afterwards.
  EXPECT_FALSE(memory->Alloc(-1));
  EXPECT_FALSE(memory->Resize(-1));
  ASSERT_EQ(memory->GetSize(), 4);
  EXPECT_EQ(std::memcmp(memory->GetData(), "abcd", 4), 0);

  // Shrinking keeps the leading bytes; growing again must not bring old bytes back.
  ASSERT_TRUE(memory->Resize(2));
  ASSERT_TRUE(memory->Resize(6));
  EXPECT_EQ(std::memcmp(memory->GetData(), "ab\0\0\0\0", 6), 0);

  ASSERT_TRUE(memory->Resize(100));
  // Fetched again after Resize, because growing may move the buffer.
  const auto* bytes = static_cast<const char*>(memory->GetData());
  EXPECT_EQ(std::memcmp(bytes, "ab", 2), 0);
  for (int i = 2; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << i;

  // Unlike Resize, Alloc keeps nothing: the block began with "ab" and now holds three zero bytes.
  ASSERT_TRUE(memory->Alloc(3));  // old content discarded
  EXPECT_EQ(std::memcmp(memory->GetData(), "\0\0\0", 3), 0);

  memory->Clear();
  EXPECT_EQ(memory->GetSize(), 0);
  EXPECT_EQ(memory->GetData(), nullptr);
}

TEST(CStringWrapper, NullAndEmptyGiveEmptyText)
{
  common::CStringWrapper text;
  EXPECT_STREQ(text.Get(), "");
  text.Set("abc");
  EXPECT_STREQ(text.Get(), "abc");
  text.Set(nullptr);
  // Setting null stores an empty text, so callers can pass Get() on as a C string without a null
  // check.
  ASSERT_NE(text.Get(), nullptr);
  EXPECT_STREQ(text.Get(), "");
  text.Set("x");
  text.Set("");
  EXPECT_STREQ(text.Get(), "");
}
