/*
 * Checks the containers the machine keeps its state in: the value stack, the fixed-capacity
 * integer stack, the frame records seen as four columns, and the growable buffers. Exact
 * capacities are part of what is tested, as are the answers at the edges, where a push, pop or
 * restore must be refused without changing the contents. The frame stack is compared step by step
 * with four plain integer stacks under a long random sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "vm/memory/fast_memory.h"
#include "vm/memory/frame_stack.h"
#include "vm/memory/int_stack.h"
#include "vm/memory/memory_file.h"

using namespace korv43vm;

// The stack doubles when a push would fill its last cell: 16383 values leave 0x4000 cells, and the
// next one makes 0x8000 although a cell was still free. Popping everything shows that the values
// survived the move.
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
  // The array goes in from its end, giving 3, 2, 1 from the bottom up. Peek(3) is then below the
  // bottom and answers 0.
  ASSERT_TRUE(stack.PushArray(in, 3));
  EXPECT_EQ(stack.Peek(), 1);  // values[0] is pushed last
  EXPECT_EQ(stack.Peek(2), 3);
  EXPECT_EQ(stack.Peek(3), 0);
  // Repeats the top two cells in order: 3, 2, 1 becomes 3, 2, 1, 2, 1. PopArray puts the top in
  // out[0], so four cells read 1, 2, 1, 2 and the 3 remains.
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
  // Restore replaces the contents, so the 100 pushed before is gone.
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
  // The saved form is the count followed by the cells, 4 bytes each: 1028 bytes for a full stack.
  EXPECT_EQ(out.Position(), 4u + 256 * 4);
  CReadFile in;
  in.SetData(out.Buffer().Data(), out.Position());
  CIntStack copy;
  ASSERT_TRUE(copy.Restore(in));
  EXPECT_EQ(copy.Count(), 256);
  EXPECT_EQ(copy.At(17), 17);
}

// Restore must know that the input is complete before it touches the stack. The words 3, 10, 20
// announce three cells and hold two, so the 42 pushed beforehand has to survive.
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

// The frame records seen as four stacks behave as four CIntStacks of their own, whatever
// the order of pushes, pops, sets and whole-stack loads; the depth the calls and returns
// take reads the local count exactly while the locals, kinds and returns stand together
// (kinds == locals == returns + 1) and kApart otherwise.
TEST(FrameStack, ColumnsActAsFourStacksAndTheDepthFollowsThem)
{
  CFrameStack frames;
  // The order matters: check and the steps below take 0 as locals, 1 as kinds, 2 as returns and 3
  // as objects.
  CFrameColumn* columns[] = {&frames.Locals(), &frames.Kinds(), &frames.Returns(), &frames.Objects()};
  CIntStack expected[4];
  int togetherSteps = 0;
  auto check = [&](int step) {
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(columns[c]->Count(), expected[c].Count()) << "step " << step << " column " << c;
      ASSERT_EQ(columns[c]->IsFull(), expected[c].IsFull());
      // The range includes one index below and one past the cells, so out-of-range reads must
      // agree too.
      for (int i = -1; i <= expected[c].Count(); ++i)
        ASSERT_EQ(columns[c]->At(i), expected[c].At(i)) << "step " << step << " column " << c << " cell " << i;
      ASSERT_EQ(columns[c]->Top(), expected[c].Top());
    }
    const int locals = expected[0].Count();
    // With 3 locals, 3 kinds and 2 returns the depth is 3; one more kind alone makes it kApart.
    const bool together = locals > 0 && expected[1].Count() == locals && expected[2].Count() + 1 == locals;
    ASSERT_EQ(frames.Depth(), together ? uint32_t(locals) : CFrameStack::kApart) << "step " << step;
    togetherSteps += together;
    ASSERT_EQ(frames.ObjectCount(), uint32_t(expected[3].Count()));
  };
  std::mt19937 rng(7001);
  check(0);
  for (int step = 1; step < 20000; ++step) {
    const int c = int(rng() % 4);
    const int32_t v = int32_t(rng() % 1000) - 500;
    switch (rng() % 8) {
    case 0:
    case 1:
    case 2: ASSERT_EQ(columns[c]->Push(v), expected[c].Push(v)); break;
    case 3:
    case 4: {
      // Both outputs start equal, so a refused pop that leaves them alone also passes the
      // comparison.
      int32_t a = 7, b = 7;
      ASSERT_EQ(columns[c]->Pop(&a), expected[c].Pop(&b));
      ASSERT_EQ(a, b);
      break;
    }
    case 5: {
      // Runs from -2 to 297, so sets are also tried below the bottom and beyond the 256-cell
      // capacity.
      const int i = int(rng() % 300) - 2;
      ASSERT_EQ(columns[c]->Set(i, v), expected[c].Set(i, v));
      break;
    }
    case 6:  // a call: a frame on all three, as the handlers make it
      for (int k = 0; k < 3; ++k) ASSERT_EQ(columns[k]->Push(v + k), expected[k].Push(v + k));
      break;
    default:
      if (rng() % 4 == 0) {  // kinds and returns brought back in line with the locals
        const int locals = expected[0].Count();
        for (int k = 1; k < 3; ++k) {
          // Returns need one cell fewer than locals. With no locals that is -1, hence the std::max
          // when popping.
          const int want = locals - (k == 2);
          int32_t cell;
          while (expected[k].Count() > std::max(want, 0)) ASSERT_EQ(columns[k]->Pop(&cell), expected[k].Pop(&cell));
          while (expected[k].Count() < want) ASSERT_EQ(columns[k]->Push(v), expected[k].Push(v));
        }
      } else if (rng() % 16 == 0) {  // a whole stack loaded, now and then emptied
        CIntStack load;
        const int n = rng() % 4 == 0 ? 0 : int(rng() % 257);
        for (int i = 0; i < n; ++i) load.Push(int32_t(rng()));
        columns[c]->Assign(load);
        expected[c] = load;
      } else if (rng() % 2) {
        columns[c]->Clear();
        expected[c].Clear();
      }
      break;
    }
    check(step);
  }
  // Guards the test itself: random steps alone would rarely line the columns up, and Depth would
  // then be checked almost only as kApart.
  EXPECT_GT(togetherSteps, 500);
  // Records written at the depth are what the columns read.
  for (CFrameColumn* column : columns) column->Clear();
  ASSERT_TRUE(frames.Locals().Push(-1) && frames.Kinds().Push(4));
  ASSERT_EQ(frames.Depth(), 1u);
  // The record at index 1 is written while the depth is still 1; SetDepth(2) then makes it visible
  // to the columns.
  frames.Record(1) = FrameRecord{12, 1, 345, 0};
  frames.SetDepth(2);
  EXPECT_EQ(frames.Locals().Top(), 12);
  EXPECT_EQ(frames.Kinds().Top(), 1);
  EXPECT_EQ(frames.Returns().Count(), 1);
  EXPECT_EQ(frames.Returns().Top(), 345);
  EXPECT_EQ(frames.Locals().At(0), -1);
}

// A Resize to n that is not below the capacity adds n to it: 0 + 10 = 10, then 10 + 10 = 20. A
// smaller n changes only the size.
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
