// The scroll rule: positions and rates clamped into the range, the rate kept as given,
// NaN and an empty range giving 1.0, and amounts that re-clamp the position.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "parts/controls/scroll_rule.h"

namespace {

using namespace parts::controls;

TEST(ScrollRule, PositionsAndRatesAreClampedIntoTheRange)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t range;
    bool byRate;
    int32_t position;
    float rate;
    int32_t wantPosition;
    float wantRate;
  };
  const Case cases[] = {
      {99, false, 200, 0.0f, 99, 1.0f}, {99, false, -5, 0.0f, 0, 0.0f}, {99, false, 49, 0.0f, 49, 49.0f / 99.0f},
      {0, false, 3, 0.0f, 0, 1.0f},  // 0 / 0
      {3, true, 0, 0.5f, 1, 0.5f},   // the rate stays as given
      {3, true, 0, 7.0f, 3, 1.0f},      {99, true, 0, 0.5f, 49, 0.5f},  {99, true, 0, nan, 99, 1.0f},
      {99, true, 0, -0.25f, 0, 0.0f},   {0, true, 0, 0.5f, 0, 0.5f},    {2147483647, true, 0, 1.0f, 2147483647, 1.0f},
  };
  for (const Case& c : cases) {
    const SScrollPlace place = c.byRate ? PlaceByRate(c.range, c.rate) : PlaceByPosition(c.range, c.position);
    EXPECT_EQ(place.position, c.wantPosition) << c.range << " " << c.position << " " << c.rate;
    EXPECT_EQ(place.rate, c.wantRate) << c.range << " " << c.position << " " << c.rate;
  }
}

TEST(ScrollRule, TheRangeNeverGoesBelowZeroNorOverflows)
{
  EXPECT_EQ(GetScrollRange(100, 1), 99);
  EXPECT_EQ(GetScrollRange(10, 20), 0);
  EXPECT_EQ(GetScrollRange(2147483647, -5), 2147483647);
  EXPECT_EQ(GetScrollRange(-2147483647 - 1, 5), 0);
}

TEST(ScrollRule, TheStateTellsChangesAndReclampsOnNewAmounts)
{
  CScrollState s(100, 1);
  EXPECT_TRUE(s.SetRate(0.5f));
  EXPECT_EQ(s.GetPosition(), 49);
  // The same position with the rate recomputed is a change.
  EXPECT_TRUE(s.SetPosition(49));
  EXPECT_EQ(s.GetRate(), 49.0f / 99.0f);
  EXPECT_FALSE(s.SetPosition(49));
  EXPECT_FALSE(s.SetTotal(100));
  EXPECT_TRUE(s.SetTotal(10));
  EXPECT_EQ(s.GetPosition(), 9);
  EXPECT_EQ(s.GetRate(), 1.0f);
  EXPECT_TRUE(s.SetVisible(20));
  EXPECT_EQ(s.GetRange(), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  // A stored NaN (from a record) never equals: the next set stores.
  s.Assign(10, 1, 0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(s.SetPosition(0));
  EXPECT_EQ(s.GetRate(), 0.0f);
}

}  // namespace
