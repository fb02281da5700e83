// The 80-key table and its shared repeat timer.
#include <gtest/gtest.h>

#include <set>

#include "parts/core/events/key_table.h"

namespace {

using namespace parts::core;

struct Lists {
  std::vector<int32_t> trigger, up, down, press;
};

Lists Poll(CKey& key, std::initializer_list<int32_t> held, int32_t ms)
{
  SInputFrame frame;
  for (int32_t k : held) frame.SetKey(k, true);
  key.AddTime(ms);
  Lists l;
  key.Poll(frame, l.trigger, l.up, l.down, l.press);
  return l;
}

TEST(KeyTable, PollsExactlyTheEightyKeys)
{
  std::set<int32_t> codes(std::begin(kPolledKeys), std::end(kPolledKeys));
  EXPECT_EQ(codes.size(), 80u);
  for (int32_t never : {18, 108, 121, 122, 0, 3, 41, 47, 91, 95}) EXPECT_FALSE(codes.count(never)) << never;
  for (int32_t polled : {1, 2, 4, 8, 9, 13, 16, 17, 27, 32, 40, 45, 46, 48, 57, 65, 90, 96, 107, 109, 120})
    EXPECT_TRUE(codes.count(polled)) << polled;
  CKey key;
  const Lists l = Poll(key, {18, 121, 65}, 16);
  EXPECT_EQ(l.trigger, std::vector<int32_t>{65});
}

TEST(KeyTable, HeldKeysRepeatAfter500AndThenEvery80Milliseconds)
{
  CKey key;
  // Frames of 100 ms with A held: press at 0, then once more than 500 ms passed, then
  // whenever more than 80 passed.
  std::vector<int> pressFrames;
  for (int frame = 0; frame < 10; ++frame) {
    const Lists l = Poll(key, {65}, frame == 0 ? 0 : 100);
    EXPECT_EQ(l.down, std::vector<int32_t>{65});
    EXPECT_EQ(l.trigger.size(), frame == 0 ? 1u : 0u);
    if (!l.press.empty()) pressFrames.push_back(frame);
  }
  EXPECT_EQ(pressFrames, (std::vector<int>{0, 6, 7, 8, 9}));

  // A second key restarts the delay for both (the timer is shared).
  const Lists second = Poll(key, {65, 66}, 100);
  EXPECT_EQ(second.press, (std::vector<int32_t>{65, 66}));
  EXPECT_TRUE(Poll(key, {65, 66}, 100).press.empty());
  const Lists released = Poll(key, {66}, 16);
  EXPECT_EQ(released.up, std::vector<int32_t>{65});
  std::vector<int32_t> held;
  key.CollectPressed(held);
  EXPECT_EQ(held, std::vector<int32_t>{66});
  EXPECT_FALSE(key.IsDown(66));
}

}  // namespace
