// Functions 399-412 and 495-519 run from a program: the layout box's settings and the
// alignment it uses, the panel's colour and fades, and the form's properties and close
// request.
#include <gtest/gtest.h>

#include "parts/controls/form_view.h"
#include "parts/controls/layout_box_view.h"
#include "parts/controls/panel_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using LayoutPanelFormFunctions = ControlFunctions;

// Each p.Call only appends a call to the program and returns the index of the global that will
// hold its answer, so the engine sees nothing until p.Run. After the run, answers are read through
// p and the part's own state through the engine.
TEST_F(LayoutPanelFormFunctions, LayoutBoxSettingsAndTheAlignmentUsed)
{
  struct Case {
    int32_t type;
    bool wrap;
    int32_t alignment;
    int32_t used;
  };
  // Type 1 or wrapping makes 407 answer 1 whatever alignment was stored; otherwise the stored
  // value comes back. Type 2 with alignment 6 gives 1 when wrapping and 6 when not.
  const Case cases[] = {{1, false, 5, 1}, {0, false, 5, 5}, {2, true, 6, 1}, {2, false, 6, 6}, {1, true, 8, 1}};
  std::vector<int32_t> used;
  for (const Case& c : cases) {
    p.Call(399, {Int(5), Int(c.type)});
    p.Call(401, {Int(5), Bool(c.wrap), Float(100.0f)});
    p.Call(406, {Int(5), Int(c.alignment)});
    used.push_back(p.Call(407, {Int(5)}));
  }
  const int32_t noPart = p.Call(407, {Int(0)});
  const int32_t fresh = p.Call(400, {Int(6)});
  // The loop left a wrap size of 100, so this later call is the one that 402 and 403 must see.
  // 150.5 has an exact float form, so the comparison needs no tolerance.
  p.Call(401, {Int(5), Bool(true), Float(150.5f)});
  const int32_t wrap = p.Call(402, {Int(5)});
  const int32_t size = p.Call(403, {Int(5)});
  p.Call(404, {Int(5), Bool(true)});
  const int32_t rate = p.Call(405, {Int(5)});
  p.Call(408, {Int(5), Int(1), Int(2), Int(3), Int(4)});
  std::vector<int32_t> padding;
  for (int32_t f : {409, 410, 411, 412}) padding.push_back(p.Call(f, {Int(5)}));
  ASSERT_TRUE(p.Run(run));
  std::vector<int32_t> expected;
  for (const Case& c : cases) expected.push_back(c.used);
  EXPECT_EQ(p.IntsAt(used), expected);
  EXPECT_EQ(p.IntAt(noPart), 1);
  EXPECT_EQ(p.IntAt(fresh), 1);
  EXPECT_TRUE(p.BoolAt(wrap));
  EXPECT_EQ(p.FloatAt(size), 150.5f);
  EXPECT_TRUE(p.BoolAt(rate));
  EXPECT_EQ(p.IntsAt(padding), (std::vector<int32_t>{1, 2, 3, 4}));
  // The last row stored 8 and no later call sets the alignment, so the model still holds 8
  // although 407 answered 1 for that row: the override applies on reading and leaves the stored
  // value alone.
  auto* box = dynamic_cast<parts::controls::CGUILayoutBoxView*>(engine.Table().FindComponent(5)->GetView());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetModel().GetAlignment(), 8);  // stored as given
}

TEST_F(LayoutPanelFormFunctions, PanelColourAndFades)
{
  p.Call(495, {Int(7), Int(40), Int(30)});
  // The colour is kept unclamped: 300 and -1 both come back as given.
  p.Call(496, {Int(7), Int(300), Int(0), Int(0), Int(-1)});
  std::vector<int32_t> color;
  for (int32_t f : {497, 498, 499, 500}) color.push_back(p.Call(f, {Int(7)}));
  // A negative fade is raised to 0. The other three values differ, so a getter that reads the
  // wrong fade is caught.
  p.Call(501, {Int(7), Int(-10)});
  p.Call(502, {Int(7), Int(5)});
  p.Call(503, {Int(7), Int(6)});
  p.Call(504, {Int(7), Int(7)});
  std::vector<int32_t> fades;
  for (int32_t f : {505, 506, 507, 508}) fades.push_back(p.Call(f, {Int(7)}));
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntsAt(color), (std::vector<int32_t>{300, 0, 0, -1}));
  EXPECT_EQ(p.IntsAt(fades), (std::vector<int32_t>{0, 5, 6, 7}));
  auto* panel = dynamic_cast<parts::controls::CGUIPanelView*>(engine.Table().FindComponent(7)->GetView());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetWidth(1), 40);
}

TEST_F(LayoutPanelFormFunctions, FormPropertiesAndCloseRequest)
{
  const int32_t noTitle = p.Call(515, {Int(0)});
  p.Call(511, {Int(8), Int(320), Int(240)});
  p.Call(512, {Int(8), Text("icon")});
  const int32_t icon = p.Call(513, {Int(8)});
  p.Call(514, {Int(8), Text("Title")});
  const int32_t title = p.Call(515, {Int(8)});
  p.Call(516, {Int(8), Int(1), Int(-2), Int(300)});
  std::vector<int32_t> caption;
  for (int32_t f : {517, 518, 519}) caption.push_back(p.Call(f, {Int(8)}));
  p.Call(509, {Int(8)});
  // Form 9 has its request taken back by 510 and ends at close step 0, while form 8, with the
  // request alone, stays at 1.
  p.Call(509, {Int(9)});
  p.Call(510, {Int(9)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.TextAt(noTitle), "");
  EXPECT_EQ(p.TextAt(icon), "icon");
  EXPECT_EQ(p.TextAt(title), "Title");
  EXPECT_EQ(p.IntsAt(caption), (std::vector<int32_t>{1, -2, 300}));
  // Use this only after the run and for a part the program has made, because the lookup result is
  // dereferenced directly. A view of another kind gives null.
  auto form = [&](int32_t n) {
    return dynamic_cast<parts::controls::CGUIFormView*>(engine.Table().FindComponent(n)->GetView());
  };
  ASSERT_NE(form(8), nullptr);
  EXPECT_EQ(form(8)->GetWidth(1), 320);
  EXPECT_EQ(form(8)->GetModel().GetCloseStep(), 1);
  EXPECT_EQ(form(9)->GetModel().GetCloseStep(), 0);
}

}  // namespace
