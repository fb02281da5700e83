// Functions 457-494 run from a program: a fresh spin box's numbers, the value kept within
// the limits, and which functions rewrite the shown text.
#include <gtest/gtest.h>

#include <string>

#include "parts/controls/spin_box_view.h"
#include "parts/controls/text_box_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using SpinBoxFunctions = ControlFunctions;

std::string ShownText(testsupport::parts::ScopedLibraryEngine& engine, int32_t number)
{
  parts::core::CGUIComponent* part = engine.Table().FindComponent(number);
  auto* view = part ? dynamic_cast<parts::controls::CGUISpinBoxView*>(part->GetView()) : nullptr;
  return view && view->GetValueBox() ? view->GetValueBox()->GetModel().GetText() : "<none>";
}

TEST_F(SpinBoxFunctions, AFreshSpinBox)
{
  const int32_t value = p.Call(463, {Int(3)});
  const int32_t defaultValue = p.Call(465, {Int(3)});
  const int32_t step = p.Call(471, {Int(3)});
  const int32_t maximum = p.Call(467, {Int(3)});
  const int32_t minimum = p.Call(469, {Int(3)});
  const int32_t back = p.Call(477, {Int(3)});
  p.Call(490, {Int(3), Text("cg")});
  const int32_t cg = p.Call(491, {Int(3)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.FloatAt(value), 0.0f);
  EXPECT_EQ(p.FloatAt(defaultValue), 0.0f);
  EXPECT_EQ(p.FloatAt(step), 1.0f);
  // The default limits are the largest finite float and its negative, so a fresh box does not
  // restrict ordinary values.
  EXPECT_EQ(p.FloatAt(maximum), 3.4028235e38f);
  EXPECT_EQ(p.FloatAt(minimum), -3.4028235e38f);
  EXPECT_EQ(p.IntAt(back), 255);
  EXPECT_EQ(p.TextAt(cg), "cg");
}

TEST_F(SpinBoxFunctions, TheValueIsKeptWithinTheLimits)
{
  struct Case {
    const char* name;
    float value, minimum, maximum;
    // Zero means that no limit is changed after the value is set.
    int32_t limitFunction;  // 466 or 468, applied after the value
    float limit;
    float expected;
    const char* shown;  // the text of the value's setting, which the limits leave
  };
  // When a later limit crosses the other one, the value follows the limit set last: a minimum of
  // 20 over a maximum of 10 turns 8 into 20, and a maximum of -3 under a minimum of 0 turns 5 into
  // -3. The text keeps the number written when the value was set, so it still shows 8.0 and 5.0.
  const Case cases[] = {
      {"above the maximum", 12.5f, 0.0f, 10.0f, 0, 0.0f, 10.0f, "10.0"},
      {"below the minimum", -1.0f, 0.0f, 10.0f, 0, 0.0f, 0.0f, "0.0"},
      {"a lowered maximum", 8.0f, -100.0f, 100.0f, 466, 5.0f, 5.0f, "8.0"},
      {"a minimum above the maximum", 8.0f, 0.0f, 10.0f, 468, 20.0f, 20.0f, "8.0"},
      {"a maximum below the minimum", 5.0f, 0.0f, 10.0f, 466, -3.0f, -3.0f, "5.0"},
  };
  int32_t number = 3;
  std::vector<int32_t> answers;
  for (const Case& c : cases) {
    // One decimal is asked for before the value is set, because setting the value writes the text.
    // With 12.5 and a maximum of 10 that text is already the clamped "10.0".
    p.Call(472, {Int(number), Int(1)});
    p.Call(468, {Int(number), Float(c.minimum)});
    p.Call(466, {Int(number), Float(c.maximum)});
    p.Call(462, {Int(number), Float(c.value)});
    if (c.limitFunction) p.Call(c.limitFunction, {Int(number), Float(c.limit)});
    answers.push_back(p.Call(463, {Int(number)}));
    ++number;
  }
  ASSERT_TRUE(p.Run(run));
  // ShownText needs the part number, so the count starts again at 3 and advances with the cases
  // exactly as it did while the program was built.
  number = 3;
  for (size_t i = 0; i < std::size(cases); ++i, ++number) {
    EXPECT_EQ(p.FloatAt(answers[i]), cases[i].expected) << cases[i].name;
    EXPECT_EQ(ShownText(engine, number), cases[i].shown) << cases[i].name;
  }
}

TEST_F(SpinBoxFunctions, SettingTheSameValueStillRewritesTheText)
{
  p.Call(462, {Int(3), Float(2.0f)});
  p.Call(472, {Int(3), Int(2)});
  // The number is the same as in the first call, but 472 has asked for two decimals in between.
  // The shown text must end as "2.00", so an unchanged value may not keep the old text.
  p.Call(462, {Int(3), Float(2.0f)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(ShownText(engine, 3), "2.00");
}

}  // namespace
