// The image's name index: later names win, growth keeps every name, names are compared
// by content through the records that hold them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vm/image/name_index.h"

using korv43vm::CNameIndex;

TEST(NameIndex, LaterNameWinsAndAbsentIsMinusOne)
{
  const std::vector<std::string> names = {"a", "b", "a", "", "long name beyond the small buffer", "b"};
  // The index is handed only numbers and calls this to read a name back, so `names` must stay
  // unchanged while the index is in use.
  const auto nameOf = [&](int32_t n) { return std::string_view(names[size_t(n)]); };
  CNameIndex index;
  EXPECT_EQ(index.Find("a", nameOf), -1);
  index.Reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) index.Set(names[i], static_cast<int32_t>(i), nameOf);
  // "a" was set for 0 and again for 2, so the second number replaces the first.
  EXPECT_EQ(index.Find("a", nameOf), 2);
  EXPECT_EQ(index.Find("b", nameOf), 5);
  EXPECT_EQ(index.Find("", nameOf), 3);
  // This temporary string has its own buffer, so only a comparison by content can find entry 4.
  EXPECT_EQ(index.Find(std::string("long name beyond the small buffer"), nameOf), 4);
  EXPECT_EQ(index.Find("c", nameOf), -1);
  index.Clear();
  EXPECT_EQ(index.Find("a", nameOf), -1);
}

TEST(NameIndex, GrowsPastItsReservation)
{
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("name" + std::to_string(i));
  const auto nameOf = [&](int32_t n) { return std::string_view(names[size_t(n)]); };
  CNameIndex index;
  // Room for 3 names against 1000 set, so the index must grow while it already holds entries.
  index.Reserve(3);
  for (size_t i = 0; i < names.size(); ++i) index.Set(names[i], static_cast<int32_t>(i), nameOf);
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(index.Find(names[i], nameOf), static_cast<int32_t>(i)) << names[i];
  // One past the last name, "name999".
  EXPECT_EQ(index.Find("name1000", nameOf), -1);
}
