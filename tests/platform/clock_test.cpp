#include "platform/system/clock.h"

#include <gtest/gtest.h>

TEST(Clock, NeverDecreasesAndSleepAdvancesIt)
{
  uint64_t before = platform::MonotonicMilliseconds();
  platform::SleepMilliseconds(5);
  uint64_t after = platform::MonotonicMilliseconds();
  EXPECT_GE(after, before + 4);
}
