// Functions 217-243 run from a program: the check box's defaults, its state set through the
// view (ignored while disabled), and its properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/controls/check_box_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using CheckBoxFunctions = ControlFunctions;

// One program covers three parts so that their states cannot mix: part 3 for the defaults and
// checking, part 4 for the disabled case, part 5 for the properties. Answers are indexes into the
// program's globals and are read after the single run. Sizes and colours are kept unclamped, as
// the -2 and 512 show.
TEST_F(CheckBoxFunctions, DefaultsStateAndProperties)
{
  const int32_t width = p.Call(218, {Int(3)});
  const int32_t position = p.Call(237, {Int(3)});
  const int32_t enabled = p.Call(221, {Int(3)});
  p.Call(222, {Int(3), Bool(true)});
  const int32_t checked = p.Call(223, {Int(3)});
  // Disabling has to come before the attempt to check, since the state is only refused while the
  // box is disabled.
  p.Call(220, {Int(4), Bool(false)});
  p.Call(222, {Int(4), Bool(true)});  // disabled: ignored
  // Still the unchecked state part 4 started with.
  const int32_t notChecked = p.Call(223, {Int(4)});
  p.Call(217, {Int(5), Int(40), Int(-2)});
  const int32_t height = p.Call(219, {Int(5)});
  p.Call(238, {Int(5), Bool(true)});
  const int32_t buttonMode = p.Call(239, {Int(5)});
  p.Call(224, {Int(5), Int(-9), Int(0), Int(512)});
  const int32_t blue = p.Call(227, {Int(5)});
  p.Call(234, {Int(5), Text("label")});
  const int32_t text = p.Call(235, {Int(5)});
  p.Call(230, {Int(5), Text("cg")});
  const int32_t cg = p.Call(231, {Int(5)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(width), 16);
  EXPECT_EQ(p.IntAt(position), 4);
  EXPECT_TRUE(p.BoolAt(enabled));
  EXPECT_TRUE(p.BoolAt(checked));
  EXPECT_FALSE(p.BoolAt(notChecked));
  EXPECT_EQ(p.IntAt(height), -2);
  EXPECT_TRUE(p.BoolAt(buttonMode));
  EXPECT_EQ(p.IntAt(blue), 512);
  EXPECT_EQ(p.TextAt(text), "label");
  EXPECT_EQ(p.TextAt(cg), "cg");
}

}  // namespace
