/*
 * Exercises three small building blocks: an allocator that hands out the lowest free id of a
 * range, a rectangle hit test with the ordering of colour keys beside it, and a queue that owns
 * the messages pushed into it. The tests share no objects, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/bridgemessage/bridge_message_queue.h"
#include "foundation/common/id_manager.h"
#include "foundation/common/rect.h"

namespace {

TEST(IDManager, LowestFreeIdAndLimits)
{
  common::CIDManager m(2, 10);
  m.Reserve(2);
  m.Reserve(3);
  m.Reserve(5);
  m.Reserve(5);
  // With 2, 3 and 5 taken the lowest gap is 4; the next call has to jump over 5 and gives 6.
  EXPECT_EQ(m.Allocate(), 4);
  EXPECT_EQ(m.GetUsed(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(m.Allocate(), 6);
  m.Free(3);
  EXPECT_FALSE(m.IsUsed(3));
  EXPECT_EQ(m.Allocate(), 3);
  m.Reserve(1);   // below the range
  m.Reserve(12);  // at the end
  EXPECT_EQ(m.GetUsed(), (std::vector<int32_t>{2, 3, 4, 5, 6}));

  common::CIDManager full(1000, 2);
  EXPECT_EQ(full.Allocate(), 1000);
  EXPECT_EQ(full.Allocate(), 1001);
  EXPECT_EQ(full.Allocate(), -1);

  common::CIDManager process(2, 0x7FFFFFFE);
  // 2 + 0x7FFFFFFE is 0x80000000, one above INT32_MAX, yet allocation below must still work with
  // that negative end.
  EXPECT_EQ(process.GetEnd(), INT32_MIN);  // the stored end wraps, as kept in the files
  EXPECT_EQ(process.Allocate(), 2);
  process.Free(2);
  EXPECT_EQ(process.Allocate(), 2);
}

TEST(Rect, EdgesAndColourKeys)
{
  common::CRect r(10, 20, 5, 4);
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_TRUE(r.Contains(14, 23));
  EXPECT_FALSE(r.Contains(15, 20));
  EXPECT_FALSE(r.Contains(10, 24));
  EXPECT_FALSE(r.Contains(9, 20));
  // Adding x and width here would pass INT32_MAX, so a 32-bit right edge would wrap and miss the
  // point.
  EXPECT_TRUE(common::CRect(INT32_MAX - 1, 0, 10, 1).Contains(INT32_MAX, 0));
  EXPECT_TRUE(r.IsEqual(common::CRect(10, 20, 5, 4)));
  EXPECT_FALSE(r.IsEqual(common::CRect(10, 20, 5, 5)));

  // The first two channels tie and the third decides: 3 beats -3 as signed numbers, and the fourth
  // is no longer looked at.
  common::SColorKey a{{1, 2, 3, 4}}, b{{1, 2, -3, 9}};
  EXPECT_TRUE(common::CompareColorGreater(a, b));
  EXPECT_FALSE(common::CompareColorLess(a, b));
  EXPECT_FALSE(common::CompareColorLess(a, a));
  EXPECT_FALSE(common::CompareColorGreater(a, a));
}

TEST(BridgeMessageQueue, OwnsItsMessages)
{
  static int alive = 0;
  struct Counted : bridgemessage::CBridgeMessage {
    Counted() { ++alive; }
    ~Counted() override { --alive; }
  };
  {
    bridgemessage::CBridgeMessageQueue q;
    q.Push(std::make_unique<Counted>());
    q.Push(std::make_unique<Counted>());
    q.Push(nullptr);
    EXPECT_EQ(q.GetCount(), 2u);
    auto first = q.Pop();
    // Pop hands ownership to the caller: one message lives in the local pointer, the other still
    // in the queue.
    EXPECT_EQ(alive, 2);
    first.reset();
    q.Push(std::make_unique<Counted>());
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
