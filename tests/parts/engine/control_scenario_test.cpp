// Controls clicked in the running engine: the messages of each frame as the program reads
// them, for a button's hover, press, release, double click and disabled state, and a check
// box toggled. The input's messages come first; the control's own hover follows from the
// frame's tree update.
#include "engine_fixture.h"
#include "parts/controls/button_view.h"
#include "parts/controls/check_box_view.h"
#include "parts/controls/form_view.h"

namespace engine_test {
namespace {

using Texts = std::vector<std::string>;
using parts_test::Mouse;

// Part 100 of scene A at (100, 100) made a control of the view's type, input enabled and
// one warm-up frame run.
template <class View, int32_t Type>
class ControlScenario : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    parts::core::CGUIScene& a = Engine().GetSceneA();
    a.GetControllers().EnableInput();
    parts::core::CGUIComponent& part = *a.GetOrCreateComponent(100);
    ASSERT_TRUE(part.SetType(Type, 1));
    control = dynamic_cast<View*>(part.GetView());
    ASSERT_NE(control, nullptr);
    part.SetComponentPos(100, 100);
    catcher = a.GetControllers().GetActiveController()->GetInputPart().GetNumber();
    Step(Mouse(1000, 700));  // warm-up: the draw states of this frame place the children
  }
  // One frame; the messages of scene A without those of the input part.
  Texts Step(const parts::core::SInputFrame& input, int32_t ms = 16)
  {
    Frame(input, ms);
    return parts_test::InputScene::WithoutCatcher(Drain(Engine().GetSceneA()), catcher);
  }

  View* control = nullptr;
  int32_t catcher = 0;
};

class ButtonScenario : public ControlScenario<parts::controls::CGUIButtonView, 0> {
protected:
  void SetUp() override
  {
    ControlScenario::SetUp();
    control->GetModel().SetText("OK");
  }
};
using CheckBoxScenario = ControlScenario<parts::controls::CGUICheckBoxView, 1>;

TEST_F(ButtonScenario, HoverPressReleaseAndDoubleClick)
{
  struct FrameCase {
    parts::core::SInputFrame input;
    Texts expected;
  };
  const FrameCase frames[] = {
      {Mouse(110, 110),
       {"0 MouseMove 110 110", "100 MouseMove 110 110", "100 MouseEnter 110 110", "100 MouseOnCursor 110 110 0"}},
      {Mouse(110, 110, {1}),
       {"0 KeyTrigger 1", "0 KeyDown 1", "0 KeyPress 1", "100 KeyTrigger 1", "100 KeyDown 1", "100 KeyPress 1",
        "100 Focus", "100 MouseOnCursor 110 110 16"}},
      {Mouse(110, 110),
       {"0 KeyUp 1", "0 MouseClick 110 110 1", "100 MouseClick 110 110 1", "100 KeyUp 1",
        "100 MouseOnCursor 110 110 32"}},
  };
  int index = 0;
  for (const FrameCase& f : frames) {
    EXPECT_EQ(Step(f.input), f.expected) << "frame " << index;
    ++index;
  }
  EXPECT_EQ(control->GetState(), 2);
  EXPECT_EQ(Engine().GetClickedPartNumber(), 0);  // the face does not report its clicks
  Step(Mouse(110, 110, {1}));
  const Texts second = Step(Mouse(110, 110));
  EXPECT_NE(std::find(second.begin(), second.end(), "100 MouseDoubleClick 110 110 1"), second.end());
  // Leaving the face leaves the button once.
  const Texts away = Step(Mouse(1000, 700));
  EXPECT_NE(std::find(away.begin(), away.end(), "100 MouseLeave 1000 700"), away.end());
  const Texts after = Step(Mouse(1000, 700));
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& t) { return t.rfind("100 ", 0) == 0; }), 0);
}

TEST_F(ButtonScenario, ADisabledButtonKeepsHoverAndKeysButNoClicks)
{
  control->GetModel().SetEnabled(false);
  Step(Mouse(110, 110));
  Step(Mouse(110, 110, {1}));
  const Texts released = Step(Mouse(110, 110));
  EXPECT_EQ(std::count_if(released.begin(), released.end(),
                          [](const std::string& t) { return t.rfind("100 MouseClick", 0) == 0; }),
            0);
  EXPECT_NE(std::find(released.begin(), released.end(), "100 KeyUp 1"), released.end());
  EXPECT_NE(std::find(released.begin(), released.end(), "0 MouseClick 110 110 1"), released.end());
}

TEST_F(CheckBoxScenario, AClickTogglesAndTheHeldButtonStopsTheHoverTime)
{
  Step(Mouse(108, 108));
  EXPECT_EQ(Step(Mouse(108, 108, {1})), (Texts{"0 KeyTrigger 1", "0 KeyDown 1", "0 KeyPress 1", "100 KeyTrigger 1",
                                               "100 KeyDown 1", "100 KeyPress 1", "100 Focus"}));
  EXPECT_EQ(Step(Mouse(108, 108, {1})), (Texts{"0 KeyDown 1", "100 KeyDown 1"}));  // no hover time while held
  EXPECT_EQ(Step(Mouse(108, 108)), (Texts{"0 KeyUp 1", "0 MouseClick 108 108 1", "100 MouseClick 108 108 1",
                                          "100 KeyUp 1", "100 ChangedFlg true", "100 MouseOnCursor 108 108 48"}));
  EXPECT_TRUE(control->IsChecked());
  Step(Mouse(108, 108, {1}));
  const Texts second = Step(Mouse(108, 108));
  EXPECT_NE(std::find(second.begin(), second.end(), "100 ChangedFlg false"), second.end());
  EXPECT_FALSE(control->IsChecked());
  // Disabled: the state stays and no click reaches the part.
  control->GetModel().SetEnabled(false);
  Step(Mouse(108, 108, {1}));
  const Texts third = Step(Mouse(108, 108));
  EXPECT_EQ(std::count_if(third.begin(), third.end(),
                          [](const std::string& t) {
                            return t.rfind("100 MouseClick", 0) == 0 || t.rfind("100 ChangedFlg", 0) == 0;
                          }),
            0);
  EXPECT_FALSE(control->IsChecked());
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A 200 x 200 form at (100, 100): its right edge spans x 297..303, its bottom edge y
// 297..303, its caption (100..300, 100..120) and the close button (280..300, 100..120).
class FormScenario : public ControlScenario<parts::controls::CGUIFormView, 13> {
protected:
  const parts::core::SModelData& Part() { return Engine().GetSceneA().GetOrCreateComponent(100)->GetModel().Data(); }
  // Presses at (x, y), moves to (x + dx, y + dy) and releases there.
  void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy)
  {
    Step(Mouse(x, y));
    Step(Mouse(x, y, {1}));
    Step(Mouse(x + dx, y + dy, {1}));
    Step(Mouse(x + dx, y + dy));
    Step(Mouse(1000, 700));
  }
  std::pair<int32_t, int32_t> Size() const { return {control->GetWidth(1), control->GetHeight(1)}; }
  std::pair<float, float> Position() { return {Part().x, Part().y}; }
};

TEST_F(FormScenario, EdgeAndCaptionDrags)
{
  Drag(300, 300, 30, 10);  // the bottom-right corner
  EXPECT_EQ(Size(), (std::pair<int32_t, int32_t>{230, 210}));
  EXPECT_EQ(Position(), (std::pair<float, float>{100, 100}));
  Drag(100, 200, -20, 0);  // the left edge
  EXPECT_EQ(Size(), (std::pair<int32_t, int32_t>{250, 210}));
  EXPECT_EQ(Position(), (std::pair<float, float>{80, 100}));
  Drag(150, 110, 25, 40);  // the caption
  EXPECT_EQ(Size(), (std::pair<int32_t, int32_t>{250, 210}));
  EXPECT_EQ(Position(), (std::pair<float, float>{105, 140}));
}

TEST_F(FormScenario, TheBarShowsTheEdgeUnderTheCursor)
{
  using Form = parts::controls::CGUIFormView;
  const parts::core::SModelData& bar = control->GetChild(Form::kVerticalBar).GetModel().Data();
  Step(Mouse(299, 200));
  Step(Mouse(299, 200));
  EXPECT_TRUE(bar.show);
  const parts::core::SModelData& edge = control->GetChild(Form::kRightEdge).GetModel().Data();
  EXPECT_EQ(std::make_pair(bar.x, bar.y), std::make_pair(edge.x + 1, edge.y + 1));
  EXPECT_FALSE(control->GetChild(Form::kHorizontalBar).GetModel().Data().show);
  Step(Mouse(1000, 700));
  Step(Mouse(1000, 700));
  EXPECT_FALSE(bar.show);
}

TEST_F(FormScenario, CloseButtonHandshake)
{
  auto closing = [](const Texts& texts) { return std::count(texts.begin(), texts.end(), "100 Closing"); };
  Step(Mouse(290, 110));
  Step(Mouse(290, 110, {1}));
  // The click comes in the frame's input, before its update: Closing in the same frame.
  const Texts clicked = Step(Mouse(290, 110));
  const auto click = std::find(clicked.begin(), clicked.end(), "100 MouseClick 290 110 1");
  ASSERT_NE(click, clicked.end());
  EXPECT_EQ(std::count(click, clicked.end(), "100 Closing"), 1);
  EXPECT_EQ(control->GetModel().GetCloseStep(), 2);
  EXPECT_TRUE(Part().show);
  EXPECT_EQ(closing(Step(Mouse(290, 110))), 0);
  EXPECT_FALSE(Part().show);  // hidden the update after
  EXPECT_EQ(control->GetModel().GetCloseStep(), 0);

  // Cancelled between Closing and the hiding update: the form stays.
  Engine().GetSceneA().GetOrCreateComponent(100)->GetModel().Set(&parts::core::SModelData::show, true);
  control->GetModel().SetCloseStep(1);
  EXPECT_EQ(closing(Step(Mouse(1000, 700))), 1);
  control->GetModel().SetCloseStep(0);
  EXPECT_EQ(closing(Step(Mouse(1000, 700))), 0);
  Step(Mouse(1000, 700));
  EXPECT_TRUE(Part().show);
}

}  // namespace
}  // namespace engine_test
