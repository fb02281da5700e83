/*
 * Reads the monotonic clock before and after a 5 ms sleep and compares them.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

TEST(Clock, NeverDecreasesAndSleepAdvancesIt)
{
  uint64_t before = platform::system::MonotonicMilliseconds();
  platform::system::SleepMilliseconds(5);
  uint64_t after = platform::system::MonotonicMilliseconds();
  // One millisecond less, for rounding to whole ones.
  EXPECT_GE(after, before + 4);
}
