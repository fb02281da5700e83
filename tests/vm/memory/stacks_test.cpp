#include <gtest/gtest.h>

#include "vm/memory/fast_memory.h"
#include "vm/memory/int_stack.h"
#include "vm/memory/memory_file.h"

using namespace korv43vm;

TEST(ValueStack, DoublesOnThe16384thPushAndKeepsValues)
{
  CValueStack stack;
  EXPECT_EQ(stack.CellCount(), 0x4000u);
  for (int i = 0; i < 16383; ++i) ASSERT_TRUE(stack.Push(i));
  EXPECT_EQ(stack.CellCount(), 0x4000u);
  ASSERT_TRUE(stack.Push(16383));
  EXPECT_EQ(stack.CellCount(), 0x8000u);
  EXPECT_EQ(stack.Depth(), 16384u);
  for (int i = 16383; i >= 0; --i) {
    int32_t v = -1;
    ASSERT_TRUE(stack.Pop(&v));
    ASSERT_EQ(v, i);
  }
  int32_t v;
  EXPECT_FALSE(stack.Pop(&v));  // an empty stack refuses instead of reading below
}

TEST(ValueStack, ArraysDupAndSnapshots)
{
  CValueStack stack;
  const int32_t in[] = {1, 2, 3};
  ASSERT_TRUE(stack.PushArray(in, 3));
  EXPECT_EQ(stack.Peek(), 1);  // values[0] is pushed last
  EXPECT_EQ(stack.Peek(2), 3);
  EXPECT_EQ(stack.Peek(3), 0);
  ASSERT_TRUE(stack.Dup2());
  int32_t out[4];
  ASSERT_TRUE(stack.PopArray(out, 4));
  EXPECT_EQ((std::vector<int32_t>(out, out + 4)), (std::vector<int32_t>{1, 2, 1, 2}));
  EXPECT_FALSE(stack.PopArray(out, 2));  // only one left: nothing popped
  EXPECT_EQ(stack.Depth(), 1u);
  EXPECT_FALSE(CValueStack().Dup2());

  ASSERT_TRUE(stack.Push(9));
  std::vector<int32_t> saved;
  stack.Save(saved);
  EXPECT_EQ(saved, (std::vector<int32_t>{3, 9}));
  CValueStack other;
  other.Push(100);
  ASSERT_TRUE(other.Restore(saved));
  EXPECT_EQ(other.Depth(), 2u);
  EXPECT_EQ(other.Peek(), 9);
}

TEST(IntStack, LimitSaveAndRestore)
{
  CIntStack stack;
  for (int i = 0; i < CIntStack::kCapacity; ++i) ASSERT_TRUE(stack.Push(i));
  EXPECT_FALSE(stack.Push(256));
  EXPECT_EQ(stack.Top(), 255);

  CWriteFile out;
  ASSERT_TRUE(stack.Save(out));
  EXPECT_EQ(out.Position(), 4u + 256 * 4);
  CReadFile in;
  in.SetData(out.Buffer().Data(), out.Position());
  CIntStack copy;
  ASSERT_TRUE(copy.Restore(in));
  EXPECT_EQ(copy.Count(), 256);
  EXPECT_EQ(copy.At(17), 17);
}

TEST(IntStack, RestoreRefusesShortOrOversizedData)
{
  auto data = [](std::vector<int32_t> words) {
    CReadFile f;
    f.SetData(words.data(), words.size() * 4);
    return f;
  };
  struct Case {
    const char* what;
    std::vector<int32_t> words;
  } cases[] = {
      {"count 3, two cells", {3, 10, 20}},
      {"count above 256", {257}},
      {"negative count", {-1, 1}},
      {"no count", {}},
  };
  for (auto& c : cases) {
    CReadFile f = data(c.words);
    CIntStack stack;
    stack.Push(42);
    EXPECT_FALSE(stack.Restore(f)) << c.what;
    EXPECT_EQ(stack.Count(), 1) << c.what;  // unchanged
    EXPECT_EQ(stack.Top(), 42) << c.what;
  }
}

TEST(FastBuffers, GrowthRules)
{
  memory::CFastMemory bytes;
  ASSERT_TRUE(bytes.Resize(10));
  EXPECT_EQ(bytes.Capacity(), 10u);
  ASSERT_TRUE(bytes.Resize(10));  // not below the capacity: grows by n
  EXPECT_EQ(bytes.Capacity(), 20u);
  ASSERT_TRUE(bytes.Resize(3));  // shrinking never frees
  EXPECT_EQ(bytes.Capacity(), 20u);
  EXPECT_EQ(bytes.Size(), 3u);

  memory::CFastIntVector ints;
  ASSERT_TRUE(ints.PushBack(1));
  ASSERT_TRUE(ints.PushBack(2));
  ASSERT_TRUE(ints.PushBack(3));
  EXPECT_EQ(ints.Capacity(), 3u);  // 0+0+1, then 1+1+1
  const memory::CFastIntVector copy(ints);
  EXPECT_EQ(copy.Count(), 3u);
  EXPECT_EQ(copy.Capacity(), 3u);
  EXPECT_EQ(copy[2], 3);
}
