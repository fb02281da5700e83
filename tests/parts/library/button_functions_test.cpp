// Functions 196-216 run from a program: the button's defaults, its properties read back as
// set (colours unclamped, the font clamped), and any part turned into a fresh button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/controls/button_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

// Button calls are queued on a program, run once, and checked through the globals they filled and
// through the view each part ends up with. Naming a part in a button function is enough to make it
// a button, so the tests need no separate creation step. Properties without a getter are read from
// the view's model after the run.
class ButtonFunctions : public ControlFunctions {
protected:
  // Reads the font of a part into ten fresh globals; their indexes.
  std::vector<int32_t> GetFont(int32_t part)
  {
    // The part number goes first, then ten references in the order in which setter 203 takes its
    // values.
    std::vector<std::string> pushes{Int(part)};
    std::vector<int32_t> globals;
    for (int i = 0; i < 10; ++i) {
      // Positions 5 and 9 are floats and the rest ints; a reference of the wrong type would not
      // match the function's signature.
      pushes.push_back(p.Ref(i == 5 || i == 9 ? "float" : "int"));
      globals.push_back(p.LastGlobal());
    }
    // The globals are filled when the program runs, so the indexes returned here must not be read
    // before Run.
    p.Call(204, pushes);
    return globals;
  }
};

TEST_F(ButtonFunctions, AFreshButtonAnswersItsDefaults)
{
  // Part 3 does not exist yet; this getter makes it a button, and the later calls read that same
  // button.
  const int32_t enabled = p.Call(198, {Int(3)});
  const int32_t r = p.Call(200, {Int(3)});
  const int32_t position = p.Call(212, {Int(3)});
  const int32_t cg = p.Call(206, {Int(3)});
  const int32_t spacing = p.Call(214, {Int(3)});
  const std::vector<int32_t> font = GetFont(3);
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(enabled));
  EXPECT_EQ(p.IntAt(r), 200);
  EXPECT_EQ(p.IntAt(position), 5);
  EXPECT_EQ(p.TextAt(cg), "");
  EXPECT_EQ(p.IntAt(spacing), 0);
  EXPECT_EQ(p.IntAt(font[1]), 16);
  EXPECT_EQ(p.IntAt(font[2]), 0);  // black text
  auto* view = dynamic_cast<parts::controls::CGUIButtonView*>(engine.Table().FindComponent(3)->GetView());
  ASSERT_NE(view, nullptr);
}

TEST_F(ButtonFunctions, PropertiesReadBackAsSet)
{
  struct Case {
    int32_t setter;
    std::vector<std::string> values;
    int32_t getter;
    std::string expected;  // int as decimal, or the text
  };
  const Case cases[] = {
      {199, {Int(999), Int(-1), Int(0)}, 200, "999"},
      {199, {Int(999), Int(-1), Int(0)}, 201, "-1"},
      {199, {Int(999), Int(-1), Int(7)}, 202, "7"},
      {197, {Bool(false)}, 198, "0"},
      {205, {Text("btn")}, 206, "btn"},
      {207, {Text("fl")}, 208, "fl"},
      {209, {Text("OK")}, 210, "OK"},
      {211, {Int(42)}, 212, "42"},
      {213, {Int(-3)}, 214, "-3"},
      {215, {Int(4)}, 216, "4"},
  };
  std::vector<int32_t> answers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case has a part of its own, from 10 up, so the three colour cases do not depend on one
    // another.
    const int32_t part = 10 + static_cast<int32_t>(i);
    std::vector<std::string> pushes{Int(part)};
    pushes.insert(pushes.end(), cases[i].values.begin(), cases[i].values.end());
    p.Call(cases[i].setter, pushes);
    answers.push_back(p.Call(cases[i].getter, {Int(part)}));
  }
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The function table is indexed by function number, and its declared result type decides
    // whether the answer is read as text or as an int turned into decimal.
    const auto& row = parts::library::FunctionRows()[static_cast<size_t>(cases[i].getter)];
    const std::string got =
        row.result == parts::library::Result::String ? p.TextAt(answers[i]) : std::to_string(p.IntAt(answers[i]));
    EXPECT_EQ(got, cases[i].expected) << cases[i].setter;
  }
  // The size has no getter of its own: it is the model's.
  auto* view = dynamic_cast<parts::controls::CGUIButtonView*>(engine.Table().FindComponent(10)->GetView());
  ASSERT_NE(view, nullptr);
  // Part 10 had only its colour set, so its width is still the default 200.
  EXPECT_EQ(view->GetModel().GetWidth(), 200);
}

TEST_F(ButtonFunctions, FontIsClampedAndSizeStored)
{
  p.Call(203,
         {Int(4), Int(1), Int(24), Int(-5), Int(128), Int(255), Float(1.5f), Int(1), Int(2), Int(300), Float(2.0f)});
  // The negative height is deliberate: unlike the font colours, the size is stored as given.
  p.Call(196, {Int(4), Int(120), Int(-8)});
  const std::vector<int32_t> font = GetFont(4);
  ASSERT_TRUE(p.Run(run));
  std::vector<int32_t> ints;
  // Skips 5 and 9, the floats checked separately. Of the ints, -5 becomes 0 and 300 becomes 255,
  // while the size 24 passes unchanged.
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8}) ints.push_back(p.IntAt(font[static_cast<size_t>(i)]));
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 24, 0, 128, 255, 1, 2, 255}));
  EXPECT_EQ(p.FloatAt(font[5]), 1.5f);
  EXPECT_EQ(p.FloatAt(font[9]), 2.0f);
  auto* view = dynamic_cast<parts::controls::CGUIButtonView*>(engine.Table().FindComponent(4)->GetView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetModel().GetHeight(), -8);  // not clamped
}

TEST_F(ButtonFunctions, AnyPartBecomesAFreshButton)
{
  // Part 5 is a plain part: a button getter replaces its view; part 6 is made a button.
  engine.Stack().GetPartsView(5);
  // Part 6 is disabled in the same program, so part 5 answering enabled shows that the new button
  // starts from its own defaults.
  p.Call(197, {Int(6), Bool(false)});
  const int32_t enabled = p.Call(198, {Int(5)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(enabled));
  // Type 0 is the button's view type, reached both from an existing plain view and from a part not
  // made before.
  EXPECT_EQ(engine.Table().FindComponent(5)->GetView()->GetViewType(), 0);
  EXPECT_EQ(engine.Table().FindComponent(6)->GetView()->GetViewType(), 0);
}

}  // namespace
