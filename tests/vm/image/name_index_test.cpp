// The image's name index: later names win, growth keeps every name, views are compared
// by content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vm/image/name_index.h"

using korv43vm::CNameIndex;

TEST(NameIndex, LaterNameWinsAndAbsentIsMinusOne)
{
  const std::vector<std::string> names = {"a", "b", "a", "", "long name beyond the small buffer", "b"};
  CNameIndex index;
  EXPECT_EQ(index.Find("a"), -1);
  index.Reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) index.Set(names[i], static_cast<int32_t>(i));
  EXPECT_EQ(index.Find("a"), 2);
  EXPECT_EQ(index.Find("b"), 5);
  EXPECT_EQ(index.Find(""), 3);
  EXPECT_EQ(index.Find(std::string("long name beyond the small buffer")), 4);
  EXPECT_EQ(index.Find("c"), -1);
  index.Clear();
  EXPECT_EQ(index.Find("a"), -1);
}

TEST(NameIndex, GrowsPastItsReservation)
{
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("name" + std::to_string(i));
  CNameIndex index;
  index.Reserve(3);
  for (size_t i = 0; i < names.size(); ++i) index.Set(names[i], static_cast<int32_t>(i));
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i]), static_cast<int32_t>(i)) << names[i];
  EXPECT_EQ(index.Find("name1000"), -1);
}
