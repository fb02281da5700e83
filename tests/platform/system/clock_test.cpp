/*
 * Checks the clock against real short sleeps and against a hook that replaces sleeping within its
 * scope.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

TEST(Clock, NeverDecreasesAndSleepAdvancesIt)
{
  uint64_t before = platform::system::MonotonicMilliseconds();
  platform::system::SleepMilliseconds(5);
  uint64_t after = platform::system::MonotonicMilliseconds();
  EXPECT_GE(after, before + 4);
}

TEST(Clock, ASleepHookTakesSleepingOverWhileItIsSet)
{
  // Static, so that the lambda can write it without a capture.
  static uint32_t asked = 0;
  {
    platform::system::ScopedSleepHook hook([](uint32_t ms) { asked = ms; });
    const uint64_t before = platform::system::MonotonicMilliseconds();
    // An hour: a real sleep would break the one-second bound below.
    platform::system::SleepMilliseconds(3600u * 1000u);
    EXPECT_LT(platform::system::MonotonicMilliseconds(), before + 1000);
    EXPECT_EQ(asked, 3600u * 1000u);
  }
  // Cleared so that a hook still in place would show.
  asked = 0;
  const uint64_t before = platform::system::MonotonicMilliseconds();
  platform::system::SleepMilliseconds(5);
  EXPECT_GE(platform::system::MonotonicMilliseconds(), before + 4);
  EXPECT_EQ(asked, 0u);
}
