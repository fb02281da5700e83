#include "foundation/math/float_to_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Row {
  float in;
  int32_t orIntMin, orZero, saturating;
};

// The rules agree inside the int range and differ only at its edges and for NaN.
TEST(FloatToInt, EachRuleAtTheEdgesOfTheIntRange)
{
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {0.0f, 0, 0, 0},
      {-0.0f, 0, 0, 0},
      {2.9f, 2, 2, 2},
      {-2.9f, -2, -2, -2},
      {2147483520.0f, 2147483520, 2147483520, 2147483520},  // largest float below 2^31
      {-2147483648.0f, kMin, kMin, kMin},                   // -2^31 is in range
      {2147483648.0f, kMin, 0, kMax},
      {-2147483904.0f, kMin, 0, kMin},  // the float below -2^31
      {inf, kMin, 0, kMax},
      {-inf, kMin, 0, kMin},
      {nan, kMin, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(math::TruncateOrIntMin(r.in), r.orIntMin);
    EXPECT_EQ(math::TruncateOrZero(r.in), r.orZero);
    EXPECT_EQ(math::TruncateSaturating(r.in), r.saturating);
  }
}

}  // namespace
