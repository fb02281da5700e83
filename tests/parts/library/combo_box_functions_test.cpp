// Functions 347-358 run from a program: the combo box's defaults and its properties read
// back as set.
#include <gtest/gtest.h>

#include "parts/controls/combo_box_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using ComboBoxFunctions = ControlFunctions;

// Calls are only recorded here and run in order at p.Run, so each returned value names a global to
// read afterwards.
TEST_F(ComboBoxFunctions, DefaultsAndProperties)
{
  // Nothing is set on part 3, so its margins, 8 and 2, are the defaults.
  const int32_t marginX = p.Call(349, {Int(3)});
  const int32_t marginY = p.Call(350, {Int(3)});
  p.Call(347, {Int(4), Int(300), Int(24)});
  // A margin of -1 is kept as given, not raised to 0.
  p.Call(348, {Int(4), Int(-1), Int(5)});
  const int32_t newMarginX = p.Call(349, {Int(4)});
  p.Call(351, {Int(4), Text("bg")});
  const int32_t cg = p.Call(352, {Int(4)});
  p.Call(353, {Int(4), Text("item")});
  const int32_t text = p.Call(354, {Int(4)});
  p.Call(357, {Int(4), Int(3)});
  const int32_t spacing = p.Call(358, {Int(4)});
  // No getter is called for 355, so its colour is read from the view's model: red goes in as 999
  // and is held at 255.
  p.Call(355, {Int(4), Int(0), Int(20), Int(999), Int(0), Int(0), Float(0.0f), Int(0), Int(0), Int(0), Float(0.0f)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(marginX), 8);
  EXPECT_EQ(p.IntAt(marginY), 2);
  EXPECT_EQ(p.IntAt(newMarginX), -1);
  EXPECT_EQ(p.TextAt(cg), "bg");
  EXPECT_EQ(p.TextAt(text), "item");
  EXPECT_EQ(p.IntAt(spacing), 3);
  auto* view = dynamic_cast<parts::controls::CGUIComboBoxView*>(engine.Table().FindComponent(4)->GetView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetWidth(1), 300);
  EXPECT_EQ(view->GetModel().GetCharProperty().color[0], 255);  // clamped
}

}  // namespace
