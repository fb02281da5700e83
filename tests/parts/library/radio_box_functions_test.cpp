// Functions 413-418 run from a program: a radio-button box's members listed, read by index
// and removed, and the group keeping one check box checked.
#include <gtest/gtest.h>

#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using RadioBoxFunctions = ControlFunctions;

TEST_F(RadioBoxFunctions, MembersByIndexAndTheGroupsRule)
{
  for (int32_t n : {11, 12, 13}) p.Call(223, {Int(n)});  // three check boxes
  for (int32_t n : {11, 12, 13, 12}) p.Call(415, {Int(20), Int(n)});
  const int32_t count = p.Call(417, {Int(20)});
  std::vector<int32_t> at;
  for (int32_t i : {-1, 0, 1, 2, 3}) at.push_back(p.Call(418, {Int(20), Int(i)}));
  const int32_t listed = p.Call(413, {Int(20), Int(13)});
  p.Call(222, {Int(11), Bool(true)});
  p.Call(222, {Int(13), Bool(true)});
  const int32_t first = p.Call(223, {Int(11)});
  p.Call(222, {Int(13), Bool(false)});  // the checked member stays checked
  const int32_t third = p.Call(223, {Int(13)});
  p.Call(416, {Int(20), Int(13)});
  const int32_t removed = p.Call(413, {Int(20), Int(13)});
  p.Call(414, {Int(20)});
  const int32_t cleared = p.Call(417, {Int(20)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(count), 3);
  EXPECT_EQ(p.IntsAt(at), (std::vector<int32_t>{0, 11, 13, 12, 0}));
  EXPECT_TRUE(p.BoolAt(listed));
  EXPECT_FALSE(p.BoolAt(first));
  EXPECT_TRUE(p.BoolAt(third));
  EXPECT_FALSE(p.BoolAt(removed));
  EXPECT_EQ(p.IntAt(cleared), 0);
}

}  // namespace
