#include "foundation/math/runtime_rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Fifteen-bit values that reach both ends of the range and keep changing; the sequence
// is one for the whole program, never started again.
TEST(RuntimeRand, GivesFifteenBitValuesFromOneSequence)
{
  int low = math::kRuntimeRandMax, high = 0;
  std::set<int> seen;
  for (int i = 0; i < 200000; ++i) {
    const int value = math::RuntimeRand();
    ASSERT_TRUE(value >= 0 && value <= math::kRuntimeRandMax) << value;
    low = std::min(low, value);
    high = std::max(high, value);
    seen.insert(value);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, math::kRuntimeRandMax);
  EXPECT_GT(seen.size(), 30000u);
}

}  // namespace
