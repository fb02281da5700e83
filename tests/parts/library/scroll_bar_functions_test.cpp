// Functions 244-289 run from a program: the position and rate rules through both twins,
// the properties read back as set, the size's x and y by direction, the linked amounts
// (a missing link part is not made), and a bar of the other direction made afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "parts/controls/scrollbar_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;
using parts::controls::CGUIScrollbarView;

// Both families have the same layout, so a test names a function by its offset and adds one of
// these two bases. Offset 7, for example, is function 251 for a vertical bar and 274 for a
// horizontal one.
constexpr int32_t kV = 244;  // first vertical function
constexpr int32_t kH = 267;  // first horizontal function

class ScrollbarFunctions : public ControlFunctions {
protected:
  // Gives null for a missing part and for a part whose view is not a scroll bar. The lookup does
  // not create the part.
  CGUIScrollbarView* Bar(int32_t number)
  {
    parts::core::CGUIComponent* part = engine.Table().FindComponent(number);
    return part ? dynamic_cast<CGUIScrollbarView*>(part->GetView()) : nullptr;
  }
};

TEST_F(ScrollbarFunctions, PositionsAndRatesFollowTheRules)
{
  struct Call {
    int32_t offset;  // from the family's first function
    std::string argument;
  };
  struct Case {
    int32_t first;  // the family
    std::vector<Call> calls;
    int32_t position;
    float rate;
  };
  // The highest position is the total minus the visible amount. A fresh bar has total 100 and
  // range 99, so 200 becomes 99. With total 4 the range is 3, and rate 0.5 gives 1.5, cut to
  // position 1, while the rate still reads 0.5. Setting a position derives the rate anew: 49 gives
  // 49/99, whatever rate was set before. With range 0 the position is 0 and the rate 1.
  const Case cases[] = {
      {kV, {{7, Int(200)}}, 99, 1.0f},
      {kV, {{7, Int(-5)}}, 0, 0.0f},
      {kH, {{5, Int(10)}, {6, Int(10)}, {7, Int(3)}}, 0, 1.0f},  // range 0
      {kV, {{5, Int(4)}, {8, Float(0.5f)}}, 1, 0.5f},            // range 3
      {kH, {{5, Int(4)}, {8, Float(7.0f)}}, 3, 1.0f},
      {kV, {{7, Int(50)}, {5, Int(10)}}, 9, 1.0f},  // a smaller total re-clamps
      {kH, {{8, Float(0.5f)}, {7, Int(49)}}, 49, 49.0f / 99.0f},
  };
  std::vector<std::pair<int32_t, int32_t>> answers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Every case has a part of its own, so totals and positions set by one case do not reach
    // another.
    const int32_t part = 10 + static_cast<int32_t>(i);
    for (const Call& call : cases[i].calls) p.Call(cases[i].first + call.offset, {Int(part), call.argument});
    // C++ does not fix the order in which these two arguments are evaluated. Both calls only read,
    // and each returns the index of its own global, so either order gives the same result.
    answers.emplace_back(p.Call(cases[i].first + 12, {Int(part)}), p.Call(cases[i].first + 13, {Int(part)}));
  }
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(p.IntAt(answers[i].first), cases[i].position) << i;
    EXPECT_EQ(p.FloatAt(answers[i].second), cases[i].rate) << i;
  }
}

TEST_F(ScrollbarFunctions, PropertiesReadBackAsSetInBothTwins)
{
  struct Case {
    int32_t setter;  // offset
    // Values are kept as program text and expectations as strings, so integer and name properties
    // fit into one table.
    std::string value;
    int32_t getter;
    std::string expected;
  };
  // The amounts are stored without limits: a total of -20 reads back as -20. Clamping concerns the
  // position and the rate, not these properties.
  const Case cases[] = {
      {1, Int(30), 3, "30"},      {2, Int(0), 4, "0"},        {9, Int(-4), 14, "-4"},
      {15, Text("sb"), 16, "sb"}, {17, Text("fl"), 18, "fl"}, {19, Int(77), 21, "77"},
      {20, Int(78), 22, "78"},    {5, Int(-20), 10, "-20"},   {6, Int(7), 11, "7"},
  };
  std::vector<int32_t> answers;
  for (int32_t first : {kV, kH}) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      // The part number is the family's base plus the row, giving 244 to 252 and 267 to 275, so no
      // two rows share a part.
      const int32_t part = first + static_cast<int32_t>(i);
      p.Call(first + cases[i].setter, {Int(part), cases[i].value});
      answers.push_back(p.Call(first + cases[i].getter, {Int(part)}));
    }
  }
  ASSERT_TRUE(p.Run(run));
  size_t at = 0;
  for (int32_t first : {kV, kH}) {
    for (const Case& c : cases) {
      // Offsets 15 and 17 set names, whose answers are strings. The other answers are integers and
      // are turned into text before the comparison.
      const bool text = c.setter == 15 || c.setter == 17;
      EXPECT_EQ(text ? p.TextAt(answers[at]) : std::to_string(p.IntAt(answers[at])), c.expected)
          << first << " " << c.setter;
      ++at;
    }
  }
  // The click step does not mark the model.
  EXPECT_EQ(Bar(kV + 2)->GetModel().GetClickStep(), -4);
  // Row 3 of the vertical family set the name "sb" on this part. The picture name of the bar is
  // that name followed by a suffix in code page 932.
  EXPECT_EQ(Bar(kV + 3)->GetModel().GetDerivedCGName(parts::controls::kScrollBar), common::ToSjis("sb／バー"));
}

TEST_F(ScrollbarFunctions, SizeTakesXAndYByDirection)
{
  // Both bars get x 24 and y 300. The length runs along the bar, so it is y for the vertical one
  // and x for the horizontal one, and the width is the other value.
  p.Call(kV, {Int(3), Int(24), Int(300)});
  p.Call(kH, {Int(4), Int(24), Int(300)});
  ASSERT_TRUE(p.Run(run));
  ASSERT_NE(Bar(3), nullptr);
  ASSERT_NE(Bar(4), nullptr);
  EXPECT_EQ(Bar(3)->GetModel().GetLength(), 300);
  EXPECT_EQ(Bar(3)->GetModel().GetWidth(), 24);
  EXPECT_EQ(Bar(4)->GetModel().GetLength(), 24);
  EXPECT_EQ(Bar(4)->GetModel().GetWidth(), 300);
  EXPECT_EQ(Bar(4)->GetViewType(), 3);
}

TEST_F(ScrollbarFunctions, LinkedAmountsAskTheLinkedPartWithoutMakingIt)
{
  p.Call(322, {Int(60), Int(120), Int(500)});  // a list box of 120 x 500
  // Offset 19 links the total and offset 20 the visible amount. A vertical bar takes the linked
  // part's height, 500, and a horizontal bar its width, 120.
  p.Call(kV + 19, {Int(3), Int(60)});
  p.Call(kH + 20, {Int(4), Int(60)});
  p.Call(kV + 19, {Int(5), Int(50)});  // no part 50
  const int32_t total = p.Call(kV + 10, {Int(3)});
  const int32_t visible = p.Call(kH + 11, {Int(4)});
  // Part 50 does not exist, so the bar falls back to its own total of 100. The check on the table
  // below makes sure that asking did not create the part.
  const int32_t missing = p.Call(kV + 10, {Int(5)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(total), 500);
  EXPECT_EQ(p.IntAt(visible), 120);
  EXPECT_EQ(p.IntAt(missing), 100);
  EXPECT_EQ(engine.Table().FindComponent(50), nullptr);
  EXPECT_EQ(Bar(3)->GetModel().GetTotal(), 100);  // the query stores nothing
}

TEST_F(ScrollbarFunctions, AFunctionOfTheOtherDirectionMakesAFreshBar)
{
  p.Call(kH + 7, {Int(7), Int(40)});
  const int32_t horizontal = p.Call(kH + 12, {Int(7)});
  // Asking a vertical function about a horizontal bar replaces it with a new vertical one, so the
  // position 40 is lost and 0 comes back. The horizontal query must stand before this line to see
  // the 40.
  const int32_t vertical = p.Call(kV + 12, {Int(7)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(horizontal), 40);
  EXPECT_EQ(p.IntAt(vertical), 0);
  ASSERT_NE(Bar(7), nullptr);
  EXPECT_TRUE(Bar(7)->IsVertical());
}

}  // namespace
